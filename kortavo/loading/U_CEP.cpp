// The postal-code lookup: Consulta and the tables it completes, and the search window over the
// service's address search. Statements run on "Data_Base" inside whatever transaction the caller has.
#include "kortavo/loading/U_CEP.h"

#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/loading/WS_CEP.h"
#include "platform/core/Settings.h"
#include "platform/data/DBTables.h"

#include <cctype>

namespace kortavo {

namespace {

// "-" before the sixth character.
std::string ComHifen(const std::string& cep) {
    // Expects the bare digits: "90010000" becomes "90010-000". A text of fewer than six characters
    // has no sixth one to put the hyphen before and comes back unchanged.
    return cep.size() < 6 ? cep : cep.substr(0, 5) + "-" + cep.substr(5);
}

// Five digits, a hyphen, three digits. A code that is not digits is refused here too, so nothing
// the user typed goes to the service as a postal code unless it is one.
bool CEPBemFormado(const std::string& c) {
    // The length is tested first, which is what makes reading c[5] valid for a short or empty
    // text. Eight digits typed without the hyphen are refused as well.
    if (c.size() != 9 || c[5] != '-') return false;
    // The cast matters because isdigit is undefined for negative values, which an accented letter
    // can give where char is signed.
    for (std::size_t i = 0; i < c.size(); ++i)
        if (i != 5 && !std::isdigit(static_cast<unsigned char>(c[i]))) return false;
    return true;
}

// Nothing is kept here: Consulta and B_LocalizaClick each ask the settings again at every call.
std::string HashAut() {
    return rtl::Settings::Instance().Get(WS_CEP::kConfiguracaoHashAut, "");
}

rtl::TLabel* Rotulo(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                    const std::string& texto, int left, int top) {
    auto* l = montagem::Cria<rtl::TLabel>(dono, nome, pai);
    l->SetCaption(texto);
    l->SetBounds(left, top, 120, 13);
    return l;
}

// Upper case is forced in the edit itself, so B_LocalizaClick passes the texts on without
// converting them.
rtl::TEdit* Campo(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome, int left, int top,
                  int width) {
    auto* e = montagem::Cria<rtl::TEdit>(dono, nome, pai);
    e->SetBounds(left, top, width, 21);
    e->SetCharCase(rtl::ecUpperCase);
    return e;
}

// The column finds its data by field name, so campo must be one of the fields defined for CDS. The
// component name is the view's name followed by the field, for instance "cxGrid1DBTableView1Cep".
rtl::TcxGridColumn* Coluna(rtl::TcxGridDBTableView* v, const std::string& campo, const std::string& titulo,
                           int largura) {
    rtl::TcxGridColumn* c = v->CreateColumn();
    c->SetName(v->Name() + campo);
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    c->Width = largura;
    c->Options.Editing = false;
    return c;
}

} // namespace

// Oracle's SYS_CONTEXT supplies each piece, and the statement joins them into one string, so a
// single row with a single column is read. Both service calls send the result as their last
// argument.
std::string InformacaoSessao() {
    rtl::TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT 'SR:' || SYS_CONTEXT('USERENV', 'SERVER_HOST') ||\n"
                  "       ' CL:' || SYS_CONTEXT('USERENV', 'HOST') ||\n"
                  "       ' DB:' || SYS_CONTEXT('USERENV', 'DB_NAME') ||\n"
                  "       ' U:' || SYS_CONTEXT('USERENV', 'OS_USER') ||\n"
                  "       ' UC:' || SYS_CONTEXT('USERENV', 'SESSION_USER') INFO\n"
                  "  FROM DUAL");
    q.Open();
    return q.IsEmpty() ? std::string() : q.FieldByName("INFO")->AsString();
}

// The build order counts: the dataset exists before the data source, the data source before the
// grid view that shows it, and the buttons before the handlers that click them.
TF_CEP::TF_CEP(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_CEP");
    SetCaption("Pesquisa CEP");
    SetBounds(0, 0, 822, 476);
    SetColor(rtl::clWhite);
    Position = rtl::poScreenCenter;

    Panel1 = montagem::Cria<rtl::TPanel>(this, "Panel1", this);
    Panel1->SetAlign(rtl::alTop);
    Panel1->SetHeight(96);
    Rotulo(this, Panel1, "Label1", "Município", 8, 8);
    edtMunic = Campo(this, Panel1, "edtMunic", 8, 24, 300);
    Rotulo(this, Panel1, "Label2", "UF", 316, 8);
    edtUf = Campo(this, Panel1, "edtUf", 316, 24, 40);
    Rotulo(this, Panel1, "Label3", "Endereço", 8, 50);
    edtEnd = Campo(this, Panel1, "edtEnd", 8, 66, 300);
    Rotulo(this, Panel1, "Label4", "Bairro", 316, 50);
    edtBairro = Campo(this, Panel1, "edtBairro", 316, 66, 240);
    Rotulo(this, Panel1, "Label5", "Limitar ao máximo", 580, 50);
    spnLimite = montagem::Cria<rtl::TSpinEdit>(this, "spnLimite", Panel1);
    spnLimite->SetBounds(580, 66, 80, 21);
    // The starting limit; B_LocalizaClick sends whatever the field holds at the moment of the
    // search.
    spnLimite->SetValue(30);
    Rotulo(this, Panel1, "Label6", "Resultados", 8, 80);

    ToolBar1 = montagem::Cria<rtl::TToolBar>(this, "ToolBar1", this);
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    ToolBar1->ShowCaptions = true;
    B_OK = montagem::BotaoBarra(this, ToolBar1, "B_OK", "&OK", 0);
    B_Cancela = montagem::BotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", 70);
    B_Localiza = montagem::BotaoBarra(this, ToolBar1, "B_Localiza", "&Localizar", 140);

    // The rows live only in memory. The field definitions must be complete before CreateDataSet
    // builds the dataset from them, and their names are the ones used by the grid columns,
    // B_LocalizaClick and Pesquisa.
    CDS = std::make_unique<rtl::TClientDataSet>("CDS");
    CDS->FieldDefs.Add("Cep", rtl::ftString, 20);
    CDS->FieldDefs.Add("Endereco", rtl::ftString, 100);
    CDS->FieldDefs.Add("Bairro", rtl::ftString, 100);
    CDS->FieldDefs.Add("Municipio", rtl::ftString, 100);
    CDS->FieldDefs.Add("Uf", rtl::ftString, 20);
    CDS->CreateDataSet();
    DS = std::make_unique<rtl::TDataSource>("DS");
    DS->SetDataSet(CDS.get());

    cxGrid1 = montagem::Cria<rtl::TcxGrid>(this, "cxGrid1", this);
    cxGrid1->SetAlign(rtl::alClient);
    // The view is created with no parent control; it becomes visible through the grid level that
    // takes it below.
    cxGrid1DBTableView1 = montagem::Cria<rtl::TcxGridDBTableView>(this, "cxGrid1DBTableView1", nullptr);
    cxGrid1DBTableView1->OptionsView.GroupByBox = false;
    cxGrid1DBTableView1->OptionsData.Editing = false;
    Coluna(cxGrid1DBTableView1, "Cep", "CEP", 80);
    Coluna(cxGrid1DBTableView1, "Endereco", "Endereco", 300);
    Coluna(cxGrid1DBTableView1, "Bairro", "Bairro", 160);
    Coluna(cxGrid1DBTableView1, "Municipio", "Municipio", 200);
    Coluna(cxGrid1DBTableView1, "Uf", "UF", 40);
    cxGrid1DBTableView1->DataController().SetDataSource(DS.get());
    cxGrid1->Levels().Add()->SetGridView(cxGrid1DBTableView1);

    PopupMenu1 = montagem::Cria<rtl::TPopupMenu>(this, "PopupMenu1", nullptr);
    Localizar1 = rtl::NewItem(this, PopupMenu1->Items(), "&Localizar", rtl::TextToShortCut("F3"), nullptr,
                              "Localizar1");
    OK1 = rtl::NewItem(this, PopupMenu1->Items(), "OK", rtl::TextToShortCut("Enter"), nullptr, "OK1");
    Cancela1 =
        rtl::NewItem(this, PopupMenu1->Items(), "Cancela", rtl::TextToShortCut("Esc"), nullptr, "Cancela1");
    cxGrid1->SetPopupMenu(PopupMenu1);

    B_OK->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
    // The double click and the menu items go through the buttons' Click instead of calling the
    // handlers, so each action has one path whichever way it is started.
    cxGrid1DBTableView1->OnDblClick = [this](rtl::TObject*) { B_OK->Click(); };
    Localizar1->OnClick = [this](rtl::TObject*) { B_Localiza->Click(); };
    OK1->OnClick = [this](rtl::TObject*) { B_OK->Click(); };
    Cancela1->OnClick = [this](rtl::TObject*) { B_Cancela->Click(); };
}

TConsultaCEP* NovaConsultaCEP(rtl::TComponent* owner) {
    return new TF_CEP(owner);
}

void TF_CEP::Inicializa() {
    Dados = TDadosCEP();
}

// Checks the form of the code, asks the service, copies the first address into Dados and then
// completes the tables. Dados can be relied on only after the answer 0, since a failure may come
// when it is cleared or already filled.
int TF_CEP::Consulta(const std::string& pCEP) {
    // This return comes before Inicializa, so a malformed code leaves Dados as the previous lookup
    // left it.
    if (!CEPBemFormado(pCEP)) return -1;
    Inicializa();
    try {
        std::string cep = pCEP;
        // The service is asked with the bare digits: "90010-000" goes out as "90010000", and
        // ComHifen puts the hyphen back on the code it returns.
        cep.erase(5, 1);
        auto servico = WS_CEP::GetIQDLCep(false, "");
        // Read inside the try, so a database failure here also ends as 9 and does not reach the
        // caller as an exception.
        const std::string info = InformacaoSessao();
        const WS_CEP::CepStructArray enderecos = servico->ConsultaCep(HashAut(), cep, info);
        if (enderecos.empty()) return -1;
        // Only the first address is used, even if the service returns several. The reference stays
        // valid because the array lives until the end of the block.
        const WS_CEP::CepStruct& e = *enderecos.front();
        Dados.CodigoMunicipio = e.cod_munic();
        Dados.CEP = ComHifen(e.cep());
        Dados.Endereco = e.endereco();
        Dados.UF = e.uf();
        Dados.Municipio = e.nome_munic();
        Dados.Bairro = e.bairro();
        // Must follow the assignments above, because it takes its values from Dados and writes the
        // city key back there.
        SincronizaTabelas();
        return 0;
    } catch (...) {
        // Never raises: every failure, of the service or of a statement, is the answer 9.
        return 9;
    }
}

// The city is settled first because a new postal-code row stores its key. Nothing is committed
// here, so the inserts stand or fall with the caller's transaction.
void TF_CEP::SincronizaTabelas() {
    // Names are compared without regard to case: "Porto Alegre" and "PORTO ALEGRE" are one city.
    rtl::TQuery cidade;
    cidade.DatabaseName = "Data_Base";
    // A city typed by hand has only this database's key, CODIGO_CIDADE.
    cidade.SQL.SetText("SELECT NVL(ID_CIDADE, CODIGO_CIDADE) ID_CIDADE FROM MORVA_FIN.CIDADE\n"
                       " WHERE UF = :UF\n"
                       "   AND UPPER(DESCRICAO) = UPPER(:DESCRICAO)");
    cidade.ParamByName("UF").SetAsString(Dados.UF);
    cidade.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
    cidade.Open();
    if (!cidade.IsEmpty()) {
        Dados.IDCidade = cidade.FieldByName("ID_CIDADE")->AsFloat();
    } else {
        // The conversion comes before the sequence and the insert: a municipality code that is not
        // a number throws here, before a key is drawn or a row is written, and Consulta answers 9.
        const long long ibge = std::stoll(Dados.CodigoMunicipio);
        Dados.IDCidade = ProximoSequencial("MORVA_FIN.SQ_CIDADE");
        rtl::TQuery insere;
        insere.DatabaseName = "Data_Base";
        // CODIGO_CIDADE is this database's key of the city; it takes the same number.
        insere.SQL.SetText(
            "INSERT INTO MORVA_FIN.CIDADE\n"
            "  (ID_CIDADE, CODIGO, CODIGO_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE)\n"
            "VALUES\n"
            "  (:ID_CIDADE, :CODIGO, :CODIGO_CIDADE, :DESCRICAO, :UF, :CODIGO_MUNICIPIO_IBGE)");
        insere.ParamByName("ID_CIDADE").SetAsFloat(Dados.IDCidade);
        insere.ParamByName("CODIGO").SetAsFloat(Dados.IDCidade);
        insere.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
        insere.ParamByName("DESCRICAO").SetAsString(Dados.Municipio);
        insere.ParamByName("UF").SetAsString(Dados.UF);
        insere.ParamByName("CODIGO_MUNICIPIO_IBGE").SetAsLargeInt(ibge);
        insere.ExecSQL();
    }
    cidade.Close();

    rtl::TQuery cep;
    cep.DatabaseName = "Data_Base";
    cep.SQL.SetText("SELECT CEP FROM MORVA_FIN.CEP WHERE CEP = :CEP");
    // The table is searched with the hyphenated form, the same one the insert below stores; bare
    // digits would miss the row and lead to a second insert.
    cep.ParamByName("CEP").SetAsString(Dados.CEP);
    cep.Open();
    // A postal code already in the table is left untouched, even when the service now gives
    // another street or district.
    if (!cep.IsEmpty()) return;
    cep.Close();
    rtl::TQuery insere;
    insere.DatabaseName = "Data_Base";
    insere.SQL.SetText("INSERT INTO MORVA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO)\n"
                       "VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)");
    insere.ParamByName("CEP").SetAsString(Dados.CEP);
    insere.ParamByName("LOGRADOURO").SetAsString(Dados.Endereco);
    insere.ParamByName("CODIGO_CIDADE").SetAsFloat(Dados.IDCidade);
    insere.ParamByName("BAIRRO").SetAsString(Dados.Bairro);
    insere.ExecSQL();
}

// Runs the full lookup on the chosen row, so choosing a code also fills Dados and completes the
// tables. The result may therefore be any of Consulta's answers as well as -2.
int TF_CEP::Pesquisa() {
    if (ShowModal() != rtl::mrOk) return -2;
    // With no rows the code is empty, which Consulta refuses as malformed, so OK on an empty grid
    // gives -1.
    const std::string cep = CDS->IsEmpty() ? std::string() : CDS->FieldByName("Cep")->AsString();
    return Consulta(cep);
}

void TF_CEP::B_OKClick(rtl::TObject*) {
    // Setting the modal result is what ends ShowModal in Pesquisa; the current row is read only
    // afterwards.
    SetModalResult(rtl::mrOk);
}

void TF_CEP::B_CancelaClick(rtl::TObject*) {
    SetModalResult(rtl::mrCancel);
}

void TF_CEP::B_LocalizaClick(rtl::TObject*) {
    // The answer is read whole before the grid is touched: a failed search leaves the rows as they were.
    auto servico = WS_CEP::GetIQDLCep(false, "");
    // Nothing is caught here, unlike in Consulta: a failure of the service or of the session query
    // leaves this handler as an exception.
    const WS_CEP::CepStructArray enderecos =
        servico->ConsultaEndereco(HashAut(), edtEnd->Text(), edtBairro->Text(), edtMunic->Text(),
                                  edtUf->Text(), spnLimite->Value(), InformacaoSessao());
    // Keeps the grid from following every appended row. Each DisableControls needs its
    // EnableControls, hence the one in the catch and the one after the loop.
    CDS->DisableControls();
    try {
        CDS->EmptyDataSet();
        for (const auto& e : enderecos) {
            CDS->Append();
            // Stored with the hyphen because Pesquisa hands this text straight to Consulta, which
            // accepts no other form.
            CDS->FieldByName("Cep")->SetAsString(ComHifen(e->cep()));
            CDS->FieldByName("Endereco")->SetAsString(e->endereco());
            CDS->FieldByName("Bairro")->SetAsString(e->bairro());
            CDS->FieldByName("Municipio")->SetAsString(e->nome_munic());
            CDS->FieldByName("Uf")->SetAsString(e->uf());
            CDS->Post();
        }
        // Appending leaves the last row current; going back to the first makes that the row OK
        // takes when the user selects nothing.
        CDS->First();
    } catch (...) {
        CDS->EnableControls();
        throw;
    }
    CDS->EnableControls();
    cxGrid1->SetFocus();
}

} // namespace kortavo
