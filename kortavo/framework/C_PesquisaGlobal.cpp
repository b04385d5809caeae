// TF_PesquisaGlobal: search through the caller's WordSearch parameter and title-click order by
// rewriting the statement text.
#include "kortavo/framework/C_PesquisaGlobal.h"

#include "kortavo/framework/ClausulaSQL.h"
#include "kortavo/framework/Montagem.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Runs a modal pick of one row over a statement the caller has put in Query. The caller sets
// Query, ResultField and WordSearch, then calls Open, which shows the window; FormShow opens the
// query, and each opening rebuilds the grid's columns through AfterOpen. Searching only changes
// the WordSearch parameter and reopens, while a title click rewrites the ORDER BY of the statement
// text itself. On OK the row's values are copied into Results before the query closes, so
// GetResults still answers afterwards.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

using montagem::Cria;

rtl::TSpeedButton* Botao(rtl::TForm* form, const char* nome, const char* texto, rtl::TWinControl* pai,
                         int esquerda) {
    auto* b = Cria<rtl::TSpeedButton>(form, nome, pai);
    b->SetCaption(texto);
    b->Layout = rtl::blGlyphTop;
    b->SetBounds(esquerda, 0, 70, 26);
    return b;
}

// Finds a keyword whatever its case in the statement; palavra must be given in lower case.
// LowerCase keeps the length, so the position also holds in the original text; npos means absent.
std::size_t Acha(const std::string& texto, const std::string& palavra) {
    return rtl::LowerCase(texto).find(palavra);
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_PesquisaGlobal");
    SetCaption("Pesquisa ");
    BorderStyle = rtl::bsSizeable;
    Position = rtl::poScreenCenter;

    Panel_ToolBar = Cria<rtl::TPanel>(this, "Panel_ToolBar", this);
    Panel_ToolBar->SetAlign(rtl::alTop);
    ToolBar1 = Cria<rtl::TToolBar>(this, "ToolBar1", Panel_ToolBar);
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    B_OK = Botao(this, "B_OK", "&OK", ToolBar1, 0);
    B_Cancela = Botao(this, "B_Cancela", "&Cancela", ToolBar1, 70);

    Panel1 = Cria<rtl::TPanel>(this, "Panel1", this);
    Panel1->SetAlign(rtl::alTop);
    Panel1->SetCaption("");
    B_Pesquisa = Botao(this, "B_Pesquisa", "&Pesquisar", Panel1, 8);
    Label1 = Cria<rtl::TLabel>(this, "Label1", Panel1);
    Label1->SetCaption("Modo de Pesquisa:");
    Word_Search = Cria<rtl::TEdit>(this, "Word_Search", Panel1);
    // Only a starting text: FormShow empties the edit at each showing.
    Word_Search->SetText("%");
    RadioButton1 = Cria<rtl::TRadioButton>(this, "RadioButton1", Panel1);
    RadioButton1->SetCaption("Conteúdo");
    RadioButton2 = Cria<rtl::TRadioButton>(this, "RadioButton2", Panel1);
    RadioButton2->SetCaption("Iniciado por");
    RadioButton3 = Cria<rtl::TRadioButton>(this, "RadioButton3", Panel1);
    RadioButton3->SetCaption("Finalizado por");
    // One mode is checked from the start; AtribuiPesquisa tests only the other two and falls back
    // to this one.
    RadioButton1->SetChecked(true);

    Query = std::make_unique<rtl::TQuery>("Query");
    Query->DatabaseName = "Data_Base";
    // Hooked before any opening, so that first showing, search and title click all get their
    // columns from the same place.
    Query->AfterOpen = [this](rtl::TDataSet*) { MontaColunas(); };
    DataSource1 = std::make_unique<rtl::TDataSource>("DataSource1");
    DataSource1->SetDataSet(Query.get());
    DBGrid1 = Cria<rtl::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetAlign(rtl::alClient);
    DBGrid1->SetDataSource(DataSource1.get());
    DBGrid1->ReadOnly = true;

    PopupMenu1 = Cria<rtl::TPopupMenu>(this, "PopupMenu1", nullptr);
    Pesquisar1 = rtl::NewItem(this, PopupMenu1->Items(), "&Localizar", rtl::TextToShortCut("F3"), nullptr,
                              "Pesquisar1");
    rtl::NewItem(this, PopupMenu1->Items(), "-", 0, nullptr, "N1");
    OK1 = rtl::NewItem(this, PopupMenu1->Items(), "OK", rtl::TextToShortCut("Enter"), nullptr, "OK1");
    Cancela1 =
        rtl::NewItem(this, PopupMenu1->Items(), "Cancela", rtl::TextToShortCut("Esc"), nullptr, "Cancela1");
    DBGrid1->SetPopupMenu(PopupMenu1);
    // The edit has a menu of its own because Enter means something else there: it searches, while
    // in the grid Enter accepts the row.
    PopupMenu2 = Cria<rtl::TPopupMenu>(this, "PopupMenu2", nullptr);
    Pesquisar2 = rtl::NewItem(this, PopupMenu2->Items(), "&Localizar", rtl::TextToShortCut("Enter"), nullptr,
                              "Pesquisar2");
    Word_Search->SetPopupMenu(PopupMenu2);

    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    B_OK->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    B_Pesquisa->OnClick = [this](rtl::TObject* s) { B_PesquisaClick(s); };
    Pesquisar1->OnClick = [this](rtl::TObject* s) { B_PesquisaClick(s); };
    Pesquisar2->OnClick = [this](rtl::TObject* s) { B_PesquisaClick(s); };
    OK1->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    Cancela1->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    DBGrid1->OnTitleClick = [this](rtl::TColumn* c) { DBGrid1TitleClick(c); };
    DBGrid1->OnDblClick = [this](rtl::TObject* s) { B_OKClick(s); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() {
    // Both hooks are cut while the members still exist, so nothing that happens to the query
    // during destruction calls back into the window.
    DataSource1->SetDataSet(nullptr);
    Query->AfterOpen = nullptr;
}

rtl::Variant TF_PesquisaGlobal::Open() {
    // Emptied first, so that after a cancel GetResults gives Null and not the row of an earlier
    // call.
    Results.clear();
    // Closes the query on each way out, including an exception. The destructor swallows a failing
    // Close because an exception leaving it would end the program; the return value is already
    // built when it runs.
    struct Fechamento {
        rtl::TQuery& q;
        ~Fechamento() {
            try {
                q.Close();
            } catch (...) {
            }
        }
    } fechamento{*Query};
    // FormShow opens the query inside ShowModal. OK on an empty result counts as a cancel.
    if (ShowModal() != rtl::mrOk || Query->IsEmpty()) return rtl::Null();
    for (const rtl::TField* f : Query->Fields)
        Results.push_back(f->Value());
    // Checked after Results is filled: a ResultField outside 1 to FieldCount gives Null here, yet
    // GetResults can still read the row.
    if (ResultField < 1 || ResultField > Query->FieldCount()) return rtl::Null();
    return Query->Fields[ResultField - 1]->Value();
}

rtl::Variant TF_PesquisaGlobal::GetResults(int index) const {
    if (index < 1 || index > static_cast<int>(Results.size())) return rtl::Null();
    return Results[static_cast<std::size_t>(index - 1)];
}

void TF_PesquisaGlobal::AtribuiPesquisa() {
    // The text is trimmed and put in upper case, so the caller's statement has to compare it with
    // upper-case data. Typing " silva " gives "%SILVA%" by default, "SILVA%" with RadioButton2 and
    // "%SILVA" with RadioButton3.
    const std::string texto = rtl::AnsiUpperCase(rtl::Trim(Word_Search->Text()));
    std::string valor = "%" + texto + "%";
    if (RadioButton2->Checked()) valor = texto + "%";
    if (RadioButton3->Checked()) valor = "%" + texto;
    Query->ParamByName("WordSearch").SetAsString(valor);
}

void TF_PesquisaGlobal::FormShow(rtl::TObject*) {
    Pesquisar1->Enabled = WordSearch;
    Word_Search->SetText("");
    Panel1->SetVisible(WordSearch);
    // The parameter is touched only in search mode, so a statement without WordSearch can be used
    // when the flag is false. It must be set before the opening below; the emptied edit gives "%%"
    // in the default mode.
    if (WordSearch) {
        if (Word_Search->CanFocus()) SetActiveControl(Word_Search);
        AtribuiPesquisa();
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_PesquisaClick(rtl::TObject*) {
    AtribuiPesquisa();
    // A new parameter value takes effect only when the query is opened again.
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::B_OKClick(rtl::TObject*) {
    SetModalResult(rtl::mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick(rtl::TObject*) {
    SetModalResult(rtl::mrCancel);
}

void TF_PesquisaGlobal::MontaColunas() {
    // Cleared first, since each reopening would otherwise add the same columns once more.
    // FieldName is what the title click later orders by; the caption is only for display.
    DBGrid1->Columns().Clear();
    for (const rtl::TField* f : Query->Fields) {
        rtl::TColumn& c = DBGrid1->Columns().Add();
        c.FieldName = f->FieldName;
        c.Title.Caption = f->GetDisplayLabel();
    }
}

void TF_PesquisaGlobal::DBGrid1TitleClick(rtl::TColumn* Column) {
    if (Column == nullptr) return;
    const std::string antigo = Query->SQL.Text();
    // Copied out of Column now, because the reopening below clears the grid's columns.
    const std::string campo = NomeEntreAspas(Column->FieldName);
    const std::size_t posWhere = Acha(antigo, "where");
    const std::size_t posOrder = Acha(antigo, "order by");
    // npos is the largest size_t, so min picks whichever keyword is present, and gives npos only
    // when both are absent; then the whole text is the head.
    const std::size_t fimCabeca = std::min(posWhere, posOrder);
    const std::string cabeca = antigo.substr(0, fimCabeca == std::string::npos ? antigo.size() : fimCabeca);
    std::string condicao;
    if (posWhere != std::string::npos) {
        // 5 and 8 are the lengths of "where" and "order by". In "select * from T where A = 1 order
        // by B" the keywords stand at 16 and 28, which gives the condition "A = 1" and the order
        // "B".
        const std::size_t inicio = posWhere + 5;
        const std::size_t fim =
            posOrder != std::string::npos && posOrder > posWhere ? posOrder : antigo.size();
        condicao = rtl::Trim(antigo.substr(inicio, fim - inicio));
    }
    const std::string ordem =
        posOrder != std::string::npos ? rtl::Trim(antigo.substr(posOrder + 8)) : std::string();

    std::string novo = rtl::TrimRight(cabeca);
    if (!condicao.empty()) novo += " where " + condicao;
    if (ordem != campo) {
        // The comment written into the statement marks the direction in force. A first click finds
        // no mark and orders ascending, a second finds it and turns to DESC, a third goes back to
        // ASC.
        const std::string ascendente = campo + " ASC /* ORDER ASC */";
        novo += " order by " + campo +
                (antigo.find(ascendente) != std::string::npos ? " DESC /* ORDER DESC */"
                                                              : " ASC /* ORDER ASC */");
    }

    // A copy taken before the text changes, since the new text may rebuild the parameters; both
    // the new statement and the restored one get their search value from it.
    const rtl::TParams valores = Query->Params;
    const rtl::TCursorGuard ampulheta;
    Query->Close();
    Query->SQL.SetText(novo);
    Query->Params.AssignValues(valores);
    try {
        Query->Open();
    } catch (const rtl::Exception&) {
        rtl::MessageDlg("Erro no filtro!", rtl::mtError, {rtl::mbOK});
        // When the new order cannot be opened, the previous text and values return and the user
        // keeps the former list. A failure of this second opening goes on to the caller.
        Query->Close();
        Query->SQL.SetText(antigo);
        Query->Params.AssignValues(valores);
        Query->Open();
    }
}

} // namespace kortavo
