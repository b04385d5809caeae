// TF_FiltroGlobal2: criteria editing, the WHERE lines with bound values, the test statement and
// applying the filter to the list query.
#include "kortavo/framework/C_FiltroGlobal2.h"

#include "kortavo/framework/C_Global_Form5.h"
#include "kortavo/framework/ClausulaSQL.h"
#include "kortavo/framework/Montagem.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

namespace {

// Turns the rows of Q_Criterio into SQL conditions with bound values and puts them into a caller's
// query. Filtro drives a run: it copies the statement and parameter values, shows the window,
// replaces the old condition block in the copy, tries it on QryTeste and only then changes the
// caller's query. OK tells whether that last step was reached. The criteria rows stay in
// Q_Criterio after a run, while ParametersValues is emptied at its end.
constexpr rtl::TCursor crNo = -18;

using montagem::Cria;

rtl::TLabel* Rotulo(rtl::TForm* form, const char* nome, const char* texto, rtl::TWinControl* pai,
                    int esquerda) {
    auto* l = Cria<rtl::TLabel>(form, nome, pai);
    l->SetCaption(texto);
    l->SetLeft(esquerda);
    return l;
}

// The three text searches share LIKE because their difference lies in where MontaCondicoes puts
// the % in the value. A word not listed here goes into the statement unchanged, so a new item in
// DBComboBox2 needs a line here too.
std::string Operador(const std::string& op) {
    if (op == "CONTENDO" || op == "INICIADO" || op == "FINALIZADO") return "LIKE";
    if (op == "ENTRE") return "BETWEEN";
    if (op == "IGUAL") return "=";
    if (op == "MAIOR") return ">";
    if (op == "MAIOR IGUAL") return ">=";
    if (op == "MENOR") return "<";
    if (op == "MENOR IGUAL") return "<=";
    if (op == "DIFERENTE") return "<>";
    if (op == "NULO") return "IS NULL";
    if (op == "DENTRO") return "IN";
    return op;
}

// Gives at least one part, so a DENTRO list is never an empty pair of parentheses: "1, 2" gives
// "1" and "2", "1,,2" has an empty middle part, and empty text gives one empty part.
std::vector<std::string> PartesPorVirgula(const std::string& texto) {
    std::vector<std::string> partes;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t virgula = texto.find(',', inicio);
        partes.push_back(rtl::Trim(
            texto.substr(inicio, virgula == std::string::npos ? std::string::npos : virgula - inicio)));
        if (virgula == std::string::npos) break;
        inicio = virgula + 1;
    }
    return partes;
}

// Thrown by liga to leave the criteria loop at once. MontaCondicoes catches only this type, so
// other exceptions pass through it.
struct DataInvalida {};

} // namespace

TDBComboBox::TDBComboBox(rtl::TComponent* owner) : rtl::TComboBox(owner) {
    Style = rtl::csDropDownList;
    MakeFocusable();
    link_.OnDataChange = [this] {
        rtl::TField* f = link_.Field();
        const std::string texto = f != nullptr ? f->AsString() : std::string();
        SetItemIndex(Items().IndexOf(texto));
        // A stored value that is not among the items selects nothing, so its text is set directly.
        if (ItemIndex() < 0) rtl::TComboBox::SetText(texto);
    };
}

// The field is written before the inherited Click, so whatever that call triggers finds the new
// value in the row.
void TDBComboBox::Click() {
    if (link_.Field() != nullptr && link_.Edit()) link_.Field()->SetAsString(Text());
    rtl::TComboBox::Click();
}

// The column order matters because the list windows copy criteria by position. VALOR1 also holds a
// whole DENTRO list, so its items and commas share the 40 characters.
void DefineCriterios(rtl::TDataSet& criterios) {
    criterios.FieldDefs.Clear();
    criterios.FieldDefs.Add("CONECTOR", rtl::ftString, 2);
    criterios.FieldDefs.Add("CAMPO", rtl::ftString, 30);
    criterios.FieldDefs.Add("OPERADOR", rtl::ftString, 15);
    criterios.FieldDefs.Add("VALOR1", rtl::ftString, 40);
    criterios.FieldDefs.Add("VALOR2", rtl::ftString, 40);
}

TF_FiltroGlobal2::TF_FiltroGlobal2(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_FiltroGlobal2");
    SetCaption("Filtro");
    BorderStyle = rtl::bsSingle;
    BorderIcons = rtl::TBorderIcons{rtl::biSystemMenu};
    Position = rtl::poScreenCenter;

    const TBarraFerramentas5 barra = MontaBarraFerramentas5(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    ToolBar1 = barra.ToolBar1;
    B_OK = Cria<rtl::TSpeedButton>(this, "B_OK", ToolBar1);
    B_OK->SetCaption("&OK");
    B_OK->SetBounds(0, 0, ToolBar1->ButtonWidth, ToolBar1->ButtonHeight);
    B_Cancela = Cria<rtl::TSpeedButton>(this, "B_Cancela", ToolBar1);
    B_Cancela->SetCaption("&Cancela");
    B_Cancela->SetBounds(ToolBar1->ButtonWidth, 0, ToolBar1->ButtonWidth, ToolBar1->ButtonHeight);

    Label1 = Rotulo(this, "Label1", "Critério de Seleção", this, 8);
    Label2 = Rotulo(this, "Label2", "Campo", this, 60);
    Label3 = Rotulo(this, "Label3", "Operador", this, 230);
    Label4 = Rotulo(this, "Label4", "Valor", this, 340);

    Q_Criterio = std::make_unique<rtl::TClientDataSet>("Q_Criterio");
    DefineCriterios(*Q_Criterio);
    Q_Criterio->SetCachedUpdates(true);
    Q_Criterio->AfterInsert = [this](rtl::TDataSet* d) { Q_CriterioAfterInsert(d); };
    DS_Criterio = std::make_unique<rtl::TDataSource>("DS_Criterio");
    DS_Criterio->SetDataSet(Q_Criterio.get());
    QryTeste = std::make_unique<rtl::TQuery>("QryTeste");

    DBCtrlGrid1 = Cria<rtl::TPanel>(this, "DBCtrlGrid1", this);
    DBCtrlGrid1->SetCaption("");
    DBCtrlGrid1->SetTag(8); // rows shown at a time
    DBComboBox3 = Cria<TDBComboBox>(this, "DBComboBox3", DBCtrlGrid1);
    DBComboBox3->Items().Add("E");
    DBComboBox3->Items().Add("OU");
    DBComboBox3->SetDataSource(DS_Criterio.get());
    DBComboBox3->SetDataField("CONECTOR");
    // Its items stay empty here; Filtro fills them with the field names of the query being
    // filtered.
    DBComboBox1 = Cria<TDBComboBox>(this, "DBComboBox1", DBCtrlGrid1);
    DBComboBox1->SetDataSource(DS_Criterio.get());
    DBComboBox1->SetDataField("CAMPO");
    DBComboBox2 = Cria<TDBComboBox>(this, "DBComboBox2", DBCtrlGrid1);
    // These words are stored in OPERADOR and compared literally by MontaCondicoes, Operador and
    // the edit handlers, so renaming one means changing all of them.
    for (const char* op : {"CONTENDO", "DENTRO", "DIFERENTE", "ENTRE", "FINALIZADO", "IGUAL", "INICIADO",
                           "MAIOR", "MAIOR IGUAL", "MENOR", "MENOR IGUAL", "NULO"})
        DBComboBox2->Items().Add(op);
    DBComboBox2->SetDataSource(DS_Criterio.get());
    DBComboBox2->SetDataField("OPERADOR");
    DBEdit1 = Cria<rtl::TDBEdit>(this, "DBEdit1", DBCtrlGrid1);
    DBEdit1->SetDataSource(DS_Criterio.get());
    DBEdit1->SetDataField("VALOR1");
    DBEdit2 = Cria<rtl::TDBEdit>(this, "DBEdit2", DBCtrlGrid1);
    DBEdit2->SetDataSource(DS_Criterio.get());
    DBEdit2->SetDataField("VALOR2");

    DBNavigator1 = Cria<rtl::TPanel>(this, "DBNavigator1", this);
    DBNavigator1->SetCaption("");
    nbInsert = Cria<rtl::TSpeedButton>(this, "nbInsert", DBNavigator1);
    nbInsert->SetHint("Insere");
    nbDelete = Cria<rtl::TSpeedButton>(this, "nbDelete", DBNavigator1);
    nbDelete->SetHint("Exclui");

    B_OK->OnClick = [this](rtl::TObject* s) { B_OK1Click(s); };
    B_Cancela->OnClick = [this](rtl::TObject* s) { B_Cancela1Click(s); };
    // Insert places the row before the current one. That position counts, because the connector of
    // the first row is ignored.
    nbInsert->OnClick = [this](rtl::TObject*) { Q_Criterio->Insert(); };
    nbDelete->OnClick = [this](rtl::TObject*) {
        if (!Q_Criterio->IsEmpty()) Q_Criterio->Delete();
    };
    DBEdit1->OnClick = [this](rtl::TObject* s) { DBEdit1Click(s); };
    DBEdit2->OnClick = [this](rtl::TObject* s) { DBEdit2Click(s); };
    DBEdit2->OnDblClick = [this](rtl::TObject* s) { DBEdit2Click(s); };
    // Entering by keyboard involves no click, so the read-only state is worked out here as well.
    DBEdit2->OnEnter = [this](rtl::TObject* s) { DBEdit2Click(s); };
    DBComboBox2->OnChange = [this](rtl::TObject* s) { DBComboBox2Change(s); };
}

// Cuts both links before the members are destroyed, so the end of the data set can neither reach
// bound controls through DS_Criterio nor call the handler that captures this window.
TF_FiltroGlobal2::~TF_FiltroGlobal2() {
    DS_Criterio->SetDataSet(nullptr);
    Q_Criterio->AfterInsert = nullptr;
}

// Ends ShowModal inside Filtro, which checks and applies the criteria after the window has closed.
void TF_FiltroGlobal2::B_OK1Click(rtl::TObject*) {
    SetModalResult(rtl::mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click(rtl::TObject*) {
    SetModalResult(rtl::mrCancel);
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert(rtl::TDataSet* DataSet) {
    DataSet->FieldByName("CONECTOR")->SetAsString("E");
    DataSet->FieldByName("OPERADOR")->SetAsString("IGUAL");
    // An inserted row has an empty CAMPO, which matches no item, so it starts with the query's
    // first column.
    if (DBComboBox1->ItemIndex() < 0) DataSet->FieldByName("CAMPO")->SetAsString(CampoDefault);
}

// NULO compares with no value, so VALOR1 is locked for it.
void TF_FiltroGlobal2::DBEdit1Click(rtl::TObject*) {
    const bool nulo = Q_Criterio->Active() && Q_Criterio->FieldByName("OPERADOR")->AsString() == "NULO";
    DBEdit1->SetReadOnly(nulo);
    DBEdit1->SetCursor(nulo ? crNo : rtl::crIBeam);
}

// Only ENTRE uses a second value; with any other operator, or a closed data set, the field is
// locked.
void TF_FiltroGlobal2::DBEdit2Click(rtl::TObject*) {
    const bool entre = Q_Criterio->Active() && Q_Criterio->FieldByName("OPERADOR")->AsString() == "ENTRE";
    DBEdit2->SetReadOnly(!entre);
    DBEdit2->SetCursor(entre ? rtl::crIBeam : crNo);
}

// Drops values the new operator does not use. Going from ENTRE with 10 and 20 to IGUAL keeps 10
// and clears 20; NULO clears both.
void TF_FiltroGlobal2::DBComboBox2Change(rtl::TObject*) {
    if (!Q_Criterio->Active()) return;
    const std::string op = DBComboBox2->Text();
    if (op == "ENTRE") return;
    Q_Criterio->Edit();
    if (op == "NULO") Q_Criterio->FieldByName("VALOR1")->Clear();
    Q_Criterio->FieldByName("VALOR2")->Clear();
}

// Rows NOME INICIADO "AB" and OU IDADE ENTRE 10, 20 give the marker, "WHERE ", a NOME line ending
// in LIKE :FILTRO_1 and an OR line ending in BETWEEN :FILTRO_2 AND :FILTRO_3, with "AB%", 10 and
// 20 in valores. No rows give no lines and true. After false, linhas may be half filled and must
// be discarded.
bool TF_FiltroGlobal2::MontaCondicoes(rtl::TQuery& MTable, std::vector<std::string>& linhas,
                                      std::vector<std::pair<std::string, rtl::Variant>>& valores) {
    int numero = 0;
    // Each value is a parameter of its own, never text inside the statement.
    auto liga = [&](const rtl::TField& campo, const std::string& texto) {
        // The counter runs on across rows, so no two values share a name.
        const std::string nome = "FILTRO_" + std::to_string(++numero);
        rtl::Variant valor{texto};
        if (campo.DataType() == rtl::ftDateTime) {
            rtl::TDateTime data;
            if (!rtl::TryStrToDate(texto, data)) throw DataInvalida{};
            valor = rtl::Variant(data);
        }
        valores.emplace_back(nome, valor);
        return ":" + nome;
    };
    try {
        bool primeira = true;
        for (Q_Criterio->First(); !Q_Criterio->Eof(); Q_Criterio->Next()) {
            const std::string op = Q_Criterio->FieldByName("OPERADOR")->AsString();
            const std::string nomeCampo = rtl::Trim(Q_Criterio->FieldByName("CAMPO")->AsString());
            // Looked up in the list query because liga needs the column's type to choose between
            // date and text.
            const rtl::TField& campo = *MTable.FieldByName(nomeCampo);
            const std::string v1 = rtl::Trim(Q_Criterio->FieldByName("VALOR1")->AsString());
            const std::string v2 = rtl::Trim(Q_Criterio->FieldByName("VALOR2")->AsString());
            std::string conector;
            // The first condition follows WHERE directly and takes no connector; anything but OU
            // counts as AND.
            if (!primeira) conector = Q_Criterio->FieldByName("CONECTOR")->AsString() == "OU" ? "OR" : "AND";
            std::string valor;
            if (op == "INICIADO")
                valor = liga(campo, v1 + "%");
            else if (op == "FINALIZADO")
                valor = liga(campo, "%" + v1);
            else if (op == "CONTENDO")
                valor = liga(campo, "%" + v1 + "%");
            else if (op == "ENTRE") {
                valor = liga(campo, v1);
                valor += " AND " + liga(campo, v2);
            } else if (op == "DENTRO") {
                valor = "(";
                const std::vector<std::string> itens = PartesPorVirgula(v1);
                for (std::size_t i = 0; i < itens.size(); ++i)
                    valor += (i > 0 ? ", " : "") + liga(campo, itens[i]);
                valor += ")";
            } else if (op != "NULO")
                valor = liga(campo, v1);
            // Written with the first row only, so an empty criteria table leaves no WHERE. The
            // marker lets the next run find this block and remove it.
            if (primeira) {
                linhas.push_back(kMarcaWhere);
                linhas.push_back("WHERE ");
            }
            std::string linha = conector + "  " + NomeEntreAspas(nomeCampo) + " " + Operador(op);
            // Empty only for NULO, whose IS NULL is already complete.
            if (!valor.empty()) linha += " " + valor;
            linhas.push_back(linha);
            primeira = false;
        }
    } catch (const DataInvalida&) {
        rtl::MessageDlg("Data Inválida!\n\rFormato válido : DD/MM/AAAA", rtl::mtError, {rtl::mbOK});
        return false;
    }
    return true;
}

// Changing the SQL rebuilds the parameters, so the saved values return by position, which requires
// the query's own parameters to come before the filter's. The named pass must come second: saved
// values may include those of an earlier filter, and it overwrites them.
void TF_FiltroGlobal2::AtribuiParametros(rtl::TQuery& query,
                                         const std::vector<std::pair<std::string, rtl::Variant>>& valores) {
    for (int i = 0; i < query.Params.Count() && i < static_cast<int>(ParametersValues.size()); ++i)
        query.Params[i].SetValue(ParametersValues[static_cast<std::size_t>(i)]);
    for (const auto& [nome, valor] : valores) {
        rtl::TParam& p = query.ParamByName(nome);
        // Only dates keep their type; liga made the rest text, even for numeric columns.
        if (valor.VarType() == rtl::varDate)
            p.SetAsDateTime(valor.AsDateTime());
        else
            p.SetAsString(valor.AsString());
    }
}

void TF_FiltroGlobal2::Filtro(rtl::TQuery& MTable) {
    // Empties ParametersValues on every way out, early returns and exceptions included.
    struct Limpa {
        std::vector<rtl::Variant>& valores;
        ~Limpa() { valores.clear(); }
    } limpa{ParametersValues};

    DBComboBox1->Items().Clear();
    for (const rtl::TField* f : MTable.Fields)
        DBComboBox1->Items().Add(f->FieldName);
    CampoDefault = MTable.FieldCount() > 0 ? MTable.Fields[0]->FieldName : std::string();
    ParametersValues.clear();
    for (int i = 0; i < MTable.Params.Count(); ++i)
        ParametersValues.push_back(MTable.Params[i].Value());

    rtl::TStringList trabalho;
    // The work is done on a copy, so a cancelled or rejected filter leaves the caller's statement
    // as it was.
    trabalho.Assign(MTable.SQL.Strings());
    rtl::TStringList ordem;

    OK = false;
    // Opened only when closed, so criteria already loaded are kept.
    if (!Q_Criterio->Active()) Q_Criterio->Open();
    Q_Criterio->First();
    if (ShowModal() != rtl::mrOk) return;
    // Posts a row still being edited, so that its last changes are in the table before it is read.
    Q_Criterio->CheckBrowseMode();

    const int where = UltimaLinhaCom(trabalho, kMarcaWhere);
    const int orderBy = UltimaLinhaCom(trabalho, kMarcaOrderBy);
    if (orderBy >= 0) {
        for (int i = orderBy; i < trabalho.Count(); ++i)
            ordem.Add(trabalho[i]);
        while (trabalho.Count() > orderBy)
            trabalho.Delete(orderBy);
    }
    if (where >= 0)
        while (trabalho.Count() > where)
            trabalho.Delete(where);

    std::vector<std::string> condicoes;
    std::vector<std::pair<std::string, rtl::Variant>> valores;
    if (!MontaCondicoes(MTable, condicoes, valores)) return;
    for (const std::string& l : condicoes)
        trabalho.Add(l);

    bool passou = true;
    try {
        QryTeste->Close();
        QryTeste->DatabaseName = MTable.DatabaseName;
        rtl::TStringList teste;
        teste.Assign(trabalho);
        // The extra condition opens with WHERE only when the criteria wrote none, since a second
        // WHERE would be a syntax error.
        teste.Add(condicoes.empty() ? "WHERE 1 = 0" : "AND 1 = 0");
        QryTeste->SQL.Assign(teste);
        AtribuiParametros(*QryTeste, valores);
        QryTeste->Open();
    } catch (const std::exception&) {
        passou = false;
    }
    // Closing may fail too after a failed open; that error is dropped so the message below still
    // appears.
    try {
        QryTeste->Close();
    } catch (const std::exception&) {
    }
    if (!passou) {
        rtl::MessageDlg("Erro no Critério de Seleção!", rtl::mtError, {rtl::mbOK});
        return;
    }

    // The ORDER BY lines return with their marker, so the next run can find them again.
    trabalho.AddStrings(ordem);
    MTable.Close();
    MTable.SQL.Assign(trabalho);
    // Must come after the SQL is assigned, which rebuilds the parameters, and before Open, which
    // uses them.
    AtribuiParametros(MTable, valores);
    MTable.Open();
    // Set last, so an exception from Open leaves it false.
    OK = true;
}

} // namespace kortavo
