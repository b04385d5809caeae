// The lookup windows' shared behaviour (statement around the caller's SELECT, search with a bound
// value, title-click order, result column), its data path over a query, and TF_PesquisaGlobalXE
// over a client dataset.
#include "components/C_PesquisaGlobalXE.h"

#include "components/ClausulaSQL.h"
#include "components/Montagem.h"
#include "platform/core/SysUtils.h"

namespace morva {

namespace {

using montagem::BotaoBarra;
using montagem::Cria;

} // namespace

// The parameter has been moved from by the time the body runs, so the body must read feitio_ and
// not feitio.
TPesquisaGlobalBase::TPesquisaGlobalBase(rtl::TComponent* owner, TPesquisaFeitio feitio)
    : rtl::TForm(owner), feitio_(std::move(feitio)) {
    SetCaption("Pesquisa ");
    BorderStyle = rtl::bsSizeable;
    Position = rtl::poScreenCenter;
    KeyPreview = true;

    Panel_ToolBar = Cria<rtl::TPanel>(this, "Panel_ToolBar", this);
    Panel_ToolBar->SetAlign(rtl::alTop);
    Panel_ToolBar->SetCaption("");
    ToolBar1 = Cria<rtl::TToolBar>(this, "ToolBar1", Panel_ToolBar);
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    ToolBar1->ShowCaptions = true;
    B_OK = BotaoBarra(this, ToolBar1, "B_OK", "&OK", 0);
    B_Cancela = BotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", 70);
    Divisor1 = Cria<rtl::TToolButton>(this, "Divisor1", ToolBar1);
    Divisor1->Style = rtl::tbsDivider;
    // Starts at 148, not 140: two buttons of 70 and 8 left for the divider.
    B_Localiza = BotaoBarra(this, ToolBar1, feitio_.BotaoPesquisa, feitio_.LegendaBotao, 148);
    B_Localiza->SetHint("Localiza um registro");
    B_Localiza->SetShowHint(true);
    // Stays off until Word_SearchChange finds text in the edit.
    B_Localiza->SetEnabled(false);
    B_Tabela = BotaoBarra(this, ToolBar1, "B_Tabela", "&Tabela", 218);
    B_Tabela->SetVisible(false);

    Panel1 = Cria<rtl::TPanel>(this, "Panel1", this);
    Panel1->SetAlign(rtl::alTop);
    Panel1->SetCaption("");
    Word_Search = Cria<rtl::TEdit>(this, "Word_Search", Panel1);
    Word_Search->SetBounds(8, 8, 250, 21);
    ComboBox1 = Cria<rtl::TComboBox>(this, "ComboBox1", Panel1);
    ComboBox1->Style = rtl::csDropDownList;
    ComboBox1->SetBounds(264, 8, 160, 21);
    ComboBox2 = Cria<rtl::TComboBox>(this, "ComboBox2", Panel1);
    ComboBox2->Style = rtl::csDropDownList;
    ComboBox2->SetBounds(430, 8, 90, 21);
    // The order counts: Executa picks the default operator by its position here, and the chosen
    // text goes to Predicado as it stands.
    for (const std::string& item : feitio_.Operadores)
        ComboBox2->Items().Add(item);
    RadioMaiuscula = Cria<rtl::TRadioButton>(this, "RadioMaiuscula", Panel1);
    RadioMaiuscula->SetCaption("&Maiúsculas");
    RadioMinuscula = Cria<rtl::TRadioButton>(this, "RadioMinuscula", Panel1);
    RadioMinuscula->SetCaption("Mi&núsculas");
    RadioIdentico = Cria<rtl::TRadioButton>(this, "RadioIdentico", Panel1);
    RadioIdentico->SetCaption("&Idêntico");
    RadioMaiuscula->SetChecked(true);

    DataSource1 = std::make_unique<rtl::TDataSource>("DataSource1");
    DBGrid1 = Cria<rtl::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetAlign(rtl::alClient);
    DBGrid1->SetDataSource(DataSource1.get());
    DBGrid1->ReadOnly = true;

    PopupMenu1 = Cria<rtl::TPopupMenu>(this, "PopupMenu1", nullptr);
    Pesquisar1 = rtl::NewItem(this, PopupMenu1->Items(), feitio_.LegendaMenu, rtl::TextToShortCut("F3"),
                              nullptr, "Pesquisar1");
    rtl::NewItem(this, PopupMenu1->Items(), "-", 0, nullptr, "N1");
    OK1 = rtl::NewItem(this, PopupMenu1->Items(), "OK", rtl::TextToShortCut("Enter"), nullptr, "OK1");
    Cancela1 =
        rtl::NewItem(this, PopupMenu1->Items(), "Cancela", rtl::TextToShortCut("Esc"), nullptr, "Cancela1");
    DBGrid1->SetPopupMenu(PopupMenu1);
    PopupMenu2 = Cria<rtl::TPopupMenu>(this, "PopupMenu2", nullptr);
    // Enter means two things: in the search edit it runs the search through this menu, in the grid
    // it confirms the row through PopupMenu1.
    Localizar1 = rtl::NewItem(this, PopupMenu2->Items(), "Localizar", rtl::TextToShortCut("Enter"), nullptr,
                              "Localizar1");
    Word_Search->SetPopupMenu(PopupMenu2);
    SetActiveControl(Word_Search);

    B_OK->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    B_Localiza->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
    Pesquisar1->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
    OK1->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    Cancela1->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    Localizar1->OnClick = [this](rtl::TObject* s) { Localizar1Click(s); };
    Word_Search->OnChange = [this](rtl::TObject* s) { Word_SearchChange(s); };
    DBGrid1->OnTitleClick = [this](rtl::TColumn* c) { DBGrid1TitleClick(c); };
    DBGrid1->OnDblClick = [this](rtl::TObject* s) { DBGrid1DblClick(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { FormKeyDown(s, k, sh); };
}

// The grid is freed with the other components before this runs.
TPesquisaGlobalBase::~TPesquisaGlobalBase() = default;

// Returns the right side of the condition and leaves the value to bind in valorPredicado_, so the
// typed text does not enter the SQL. For " ana ", "Contendo" gives LIKE with "%ana%", "Iniciado"
// "ana%" and "Finalizado" "%ana". The value is kept in a field because a later title click has to
// bind it again.
std::string TPesquisaGlobalBase::Predicado(const std::string& operador, const std::string& valor) {
    const std::string v = rtl::Trim(valor);
    const std::string parametro = std::string(":") + kParametroPesquisa;
    if (operador == "Contendo") {
        valorPredicado_ = "%" + v + "%";
        return "LIKE " + parametro;
    }
    if (operador == "Iniciado") {
        valorPredicado_ = v + "%";
        return "LIKE " + parametro;
    }
    if (operador == "Finalizado") {
        valorPredicado_ = "%" + v;
        return "LIKE " + parametro;
    }
    valorPredicado_ = v;
    // Other operators go into the statement unchanged, so an entry of feitio_.Operadores outside
    // the three words above must be valid SQL, such as "=".
    return operador + " " + parametro;
}

// Shows the window modally and returns the chosen row's field. resultField, defaultField and
// defaultOperator count from 1, and resultField counts the query's fields, a hidden ROWID
// included.
rtl::Variant TPesquisaGlobalBase::Executa(const std::string& sql, int resultField, int defaultField,
                                          int defaultOperator, pgStyle style, const std::string& orderField) {
    Fecha();
    rtl::TSQLLines& linhas = Linhas();
    linhas.BeginUpdate();
    linhas.Clear();
    // The caller's SELECT becomes a subquery, so a search or an order can be added outside it by
    // result column name, without parsing what the caller wrote.
    linhas.Add("SELECT * FROM (");
    const rtl::TStringList texto(sql);
    for (const std::string& l : texto.Lines())
        linhas.Add(l);
    linhas.Add(")");
    // The markers must follow the closing parenthesis in this order: a search rewrites the lines
    // between them, a title click those from the second to the end.
    linhas.Add(kMarcaWhere);
    linhas.Add(kMarcaOrderBy);
    if (!rtl::Trim(orderField).empty()) linhas.Add("ORDER BY " + NomeEntreAspas(rtl::Trim(orderField)));
    linhas.EndUpdate();
    // Opened before the combo is filled, because the field names come from the open dataset.
    Abre();

    // Whatever happens while the window is up, the query does not stay open.
    struct Fechamento {
        TPesquisaGlobalBase& janela;
        ~Fechamento() {
            // An exception leaving a destructor would end the program, so a failed close is
            // swallowed here.
            try {
                janela.Fecha();
            } catch (...) {
            }
        }
    } fechamento{*this};

    const bool pesquisa = style == pgWordSearch;
    B_Localiza->SetVisible(pesquisa);
    Panel1->SetVisible(pesquisa);
    // FormKeyDown tests this too, so F3 does nothing when the window has no search panel.
    Pesquisar1->Enabled = pesquisa;
    if (pesquisa) {
        ComboBox1->Items().Clear();
        for (const rtl::TField* f : Dados().Fields)
            ComboBox1->Items().Add(f->FieldName);
        ComboBox1->SetItemIndex(defaultField - 1);
        if (feitio_.OcultaRowid) {
            // The default is chosen by its position among all fields, so its name is noted before
            // ROWID goes. With ROWID, CODIGO, NOME and defaultField 3, NOME is at index 2 and is
            // found again at 1. If ROWID itself was the default, nothing stays selected.
            const std::string escolhida = ComboBox1->ItemIndex() >= 0 ? ComboBox1->Text() : std::string();
            // Backwards, so a deletion does not shift the items still to be tested.
            for (int i = ComboBox1->Items().Count() - 1; i >= 0; --i)
                if (rtl::UpperCase(ComboBox1->Items()[i]) == "ROWID") ComboBox1->Items().Delete(i);
            int nova = -1;
            for (int i = 0; i < ComboBox1->Items().Count() && !escolhida.empty(); ++i)
                if (ComboBox1->Items()[i] == escolhida) nova = i;
            ComboBox1->SetItemIndex(nova);
        }
        ComboBox2->SetItemIndex(defaultOperator - 1);
        // The last search text stays, selected, so typing replaces it.
        Word_SearchChange(Word_Search);
        SetActiveControl(Word_Search);
    } else {
        SetActiveControl(DBGrid1);
    }

    const rtl::TModalResult resultado = ShowModal();
    rtl::Variant valor = rtl::Null();
    // Cancelling, an empty result or a resultField out of range gives Null. The value is read here
    // because fechamento closes the dataset on return.
    if (resultado == rtl::mrOk && !Dados().IsEmpty() && resultField >= 1 &&
        resultField <= Dados().FieldCount())
        valor = Dados().Fields[resultField - 1]->Value();
    return valor;
}

// Runs after every open, so the old columns are cleared or they would pile up with each search.
// ROWID is only made invisible; its field stays in the dataset and can still be the result.
void TPesquisaGlobalBase::MontaColunas() {
    DBGrid1->Columns().Clear();
    for (const rtl::TField* f : Dados().Fields) {
        rtl::TColumn& c = DBGrid1->Columns().Add();
        c.FieldName = f->FieldName;
        c.Title.Caption = f->GetDisplayLabel();
        if (feitio_.OcultaRowid && rtl::UpperCase(f->FieldName) == "ROWID") c.Visible = false;
    }
}

void TPesquisaGlobalBase::B_OKClick(rtl::TObject*) {
    // Setting the modal result ends ShowModal, and Executa then reads the current row.
    SetModalResult(rtl::mrOk);
}

void TPesquisaGlobalBase::B_CancelaClick(rtl::TObject*) {
    SetModalResult(rtl::mrCancel);
}

void TPesquisaGlobalBase::B_LocalizaClick(rtl::TObject*) {
    const rtl::TCursorGuard ampulheta;
    rtl::TSQLLines& linhas = Linhas();
    linhas.BeginUpdate();
    const int where = UltimaLinhaCom(linhas, kMarcaWhere);
    const int orderBy = UltimaLinhaCom(linhas, kMarcaOrderBy);
    // Without a WHERE marker the condition goes before the ORDER BY marker, and without either at
    // the end.
    int posicao = where >= 0 ? where : (orderBy >= 0 ? orderBy : linhas.Count());
    if (where >= 0 && orderBy > where)
        for (int i = where; i < orderBy; ++i)
            linhas.Delete(where);

    const std::string coluna = NomeEntreAspas(ComboBox1->Text());
    std::string expressao = coluna;
    std::string texto = Word_Search->Text();
    // Column and text are converted alike, so "Ana" finds "ANA" in either case mode. With neither
    // radio checked both are compared as they are.
    if (RadioMaiuscula->Checked()) {
        expressao = "Upper(" + coluna + ")";
        texto = rtl::AnsiUpperCase(texto);
    } else if (RadioMinuscula->Checked()) {
        expressao = "Lower(" + coluna + ")";
        texto = rtl::AnsiLowerCase(texto);
    }
    const std::string condicao = Predicado(ComboBox2->Text(), texto);
    linhas.Insert(posicao, kMarcaWhere);
    linhas.Insert(posicao + 1, "WHERE " + expressao + " " + condicao);
    linhas.EndUpdate();
    Fecha();
    // Bound only after EndUpdate, when the new statement names the parameter, and before Abre runs
    // it. Predicado has set the value above.
    Parametros().ParamByName(kParametroPesquisa).SetAsString(valorPredicado_);
    Abre();

    // A single match is accepted at once: the click sets the modal result and the window closes
    // with that row.
    if (feitio_.ConfirmaUnico && Dados().RecordCount() == 1) {
        B_OK->Click();
        return;
    }
    if (!Dados().IsEmpty()) Dados().First();
}

void TPesquisaGlobalBase::Localizar1Click(rtl::TObject* Sender) {
    B_LocalizaClick(Sender);
    // Moves to the grid so that the next Enter confirms a row. When the search has already
    // accepted a single match the window is closing and the focus is left alone.
    if (ModalResult() == rtl::mrNone && DBGrid1->CanFocus()) DBGrid1->SetFocus();
}

void TPesquisaGlobalBase::Word_SearchChange(rtl::TObject*) {
    B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

// Rewrites only the end of the statement, so the last search's WHERE stays in force. The cut also
// removes the order Executa was given.
void TPesquisaGlobalBase::DBGrid1TitleClick(rtl::TColumn* Column) {
    if (Column == nullptr) return;
    const rtl::TCursorGuard ampulheta;
    rtl::TSQLLines& linhas = Linhas();
    linhas.BeginUpdate();
    CortaDesdeUltimaLinhaCom(linhas, kMarcaOrderBy);
    linhas.Add(kMarcaOrderBy);
    linhas.Add("ORDER BY " + NomeEntreAspas(Column->FieldName));
    linhas.EndUpdate();
    Fecha();
    // The rewritten statement may still hold the search parameter, so its value is bound again.
    // Before the first search there is no such parameter, hence FindParam and the null test.
    if (rtl::TParam* p = Parametros().FindParam(kParametroPesquisa)) p->SetAsString(valorPredicado_);
    Abre();
}

void TPesquisaGlobalBase::DBGrid1DblClick(rtl::TObject* Sender) {
    B_OKClick(Sender);
}

void TPesquisaGlobalBase::FormShow(rtl::TObject*) {
    if (Panel1->Visible() && Word_Search->CanFocus()) Word_Search->SelectAll();
}

// Esc and F3 wherever the focus is; the grid's menu has them too and takes them first there.
void TPesquisaGlobalBase::FormKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_ESCAPE) {
        // Zeroing the key marks it as handled, so the focused control does not act on it as well.
        Key = 0;
        B_CancelaClick(Sender);
    } else if (Key == rtl::VK_F3 && Pesquisar1->Enabled) {
        Key = 0;
        B_LocalizaClick(Sender);
    }
}

TPesquisaGlobalQuery::TPesquisaGlobalQuery(rtl::TComponent* owner, TPesquisaFeitio feitio)
    : TPesquisaGlobalBase(owner, std::move(feitio)) {
    Query = std::make_unique<rtl::TQuery>("Query");
    Query->DatabaseName = "Data_Base";
    Query->AfterOpen = [this](rtl::TDataSet* d) { QueryAfterOpen(d); };
    DataSource1->SetDataSet(Query.get());
}

TPesquisaGlobalQuery::~TPesquisaGlobalQuery() {
    // Query is destroyed before the base's DataSource1, which must not be left pointing at it.
    // AfterOpen goes too, as its lambda holds this window.
    DataSource1->SetDataSet(nullptr);
    Query->AfterOpen = nullptr;
}

void TPesquisaGlobalQuery::QueryAfterOpen(rtl::TDataSet*) {
    MontaColunas();
}

TF_PesquisaGlobalXE::TF_PesquisaGlobalXE(rtl::TComponent* owner)
    : TPesquisaGlobalBase(owner, TPesquisaFeitio{}) {
    SetName("F_PesquisaGlobalXE");
    query = std::make_unique<rtl::TFDQuery>("query");
    dspMain = std::make_unique<rtl::TDataSetProvider>("dspMain");
    // Rows travel from query through dspMain to cdsMain, and DataSource1 shows them in the grid.
    // The SQL belongs to query, while the grid and Executa read the client dataset.
    dspMain->DataSet = query.get();
    cdsMain = std::make_unique<rtl::TClientDataSet>("cdsMain");
    cdsMain->ProviderName = "dspMain";
    cdsMain->Provider = dspMain.get();
    cdsMain->AfterOpen = [this](rtl::TDataSet* d) { cdsMainAfterOpen(d); };
    DataSource1->SetDataSet(cdsMain.get());
}

TF_PesquisaGlobalXE::~TF_PesquisaGlobalXE() {
    // Detached first because cdsMain dies before the base's DataSource1.
    DataSource1->SetDataSet(nullptr);
    cdsMain->AfterOpen = nullptr;
}

rtl::Variant TF_PesquisaGlobalXE::Open(const std::string& SQL, int ResultField, int DefaultField,
                                       int DefaultOperator, pgStyle Style, const std::string& OrderField) {
    return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobalXE::cdsMainAfterOpen(rtl::TDataSet*) {
    MontaColunas();
}

// The client dataset closes before the query that feeds it.
void TF_PesquisaGlobalXE::Fecha() {
    cdsMain->Close();
    query->Close();
}

void TF_PesquisaGlobalXE::Abre() {
    // Both are closed first so that the open fetches with the current SQL and parameter, not the
    // rows already held. Only cdsMain is opened: its provider opens query when it needs the data.
    query->Close();
    cdsMain->Close();
    cdsMain->Open();
}

} // namespace morva
