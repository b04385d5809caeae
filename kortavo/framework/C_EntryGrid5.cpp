// TF_EntryGrid5: rights and buttons, title-click re-sorting, the filter round trip and the listing.
#include "kortavo/framework/C_EntryGrid5.h"

#include "components/BaseEntrada.h"
#include "components/JanelaBase.h"
#include "kortavo/framework/C_Global_Form5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_Listagem5.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"

#include <algorithm>

namespace kortavo {

namespace {

using montagem::BotaoBarra;
using montagem::Cria;

} // namespace

// Replaces the destination's rows with the source's, matching columns by position and not by name,
// so both must keep the same column order. With 5 columns against 3, the first 3 are copied and
// the other 2 keep what Append gave them.
void CopiaCriterios(rtl::TDataSet& destino, rtl::TDataSet& origem) {
    destino.Close();
    destino.Open();
    // The destination was reopened before this test, so a closed source still leaves it open, with
    // nothing copied.
    if (!origem.Active()) return;
    const int colunas = std::min(destino.FieldCount(), origem.FieldCount());
    // This walk moves the source's own cursor and leaves it at the end; a caller that needs the
    // former position must save it.
    for (origem.First(); !origem.Eof(); origem.Next()) {
        destino.Append();
        for (int i = 0; i < colunas; ++i)
            destino.Fields[i]->SetValue(origem.Fields[i]->Value());
        destino.Post();
    }
    destino.First();
}

TF_EntryGrid5::TF_EntryGrid5(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetName("F_EntryGrid5");
    Position = rtl::poScreenCenter;
    KeyPreview = true;

    const TBarraFerramentas5 barra = MontaBarraFerramentas5(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    ToolBar1 = barra.ToolBar1;
    // Offsets are fixed: 70 for a button and 8 for a divider. Three buttons and a divider give 218
    // for B_Localiza, and B_Sair lands at 358 + 70 + 8 = 436.
    B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro", 0);
    B_Altera = BotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente", 70);
    B_Exclui = BotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente", 140);
    ToolButton1 = Cria<rtl::TToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = rtl::tbsDivider;
    B_Localiza = BotaoBarra(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro", 218);
    B_Pesquisa_Principal = BotaoBarra(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "", 288);
    // Hidden because it shares offset 288 with B_Filtro; a descendant that shows it must also move
    // the buttons from B_Filtro onward.
    B_Pesquisa_Principal->SetVisible(false);
    B_Filtro = BotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados", 288);
    B_Print = BotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência", 358);
    ToolButton2 = Cria<rtl::TToolButton>(this, "ToolButton2", ToolBar1);
    ToolButton2->Style = rtl::tbsDivider;
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 436);

    PopupMenu1 = Cria<rtl::TPopupMenu>(this, "PopupMenu1", nullptr);
    SetPopupMenu(PopupMenu1);
    rtl::TMenuItem& raiz = PopupMenu1->Items();
    Novo1 = rtl::NewItem(this, raiz, "&Novo", rtl::TextToShortCut("Insert"), nullptr, "Novo1");
    Altera1 = rtl::NewItem(this, raiz, "&Altera", rtl::scAlt | rtl::VK_RETURN, nullptr, "Altera1");
    Exclui1 = rtl::NewItem(this, raiz, "&Exclui", rtl::TextToShortCut("Ctrl+Del"), nullptr, "Exclui1");
    N1 = rtl::NewItem(this, raiz, "-", 0, nullptr, "N1");
    Filtro1 = rtl::NewItem(this, raiz, "&Filtro", rtl::TextToShortCut("Ctrl+F"), nullptr, "Filtro1");
    Imprime1 = rtl::NewItem(this, raiz, "&Imprime", rtl::TextToShortCut("Ctrl+P"), nullptr, "Imprime1");
    N2 = rtl::NewItem(this, raiz, "-", 0, nullptr, "N2");
    Sair1 = rtl::NewItem(this, raiz, "&Sair", rtl::scAlt | rtl::VK_F4, nullptr, "Sair1");

    UPD_MainTable = std::make_unique<rtl::TUpdateSQL>("UPD_MainTable");
    MainTable = std::make_unique<rtl::TQuery>("MainTable");
    MainTable->DatabaseName = "Data_Base";
    // With cached updates a Post stays in the dataset until the updates are applied, and
    // UPD_MainTable supplies the statements that then write it.
    MainTable->SetCachedUpdates(true);
    MainTable->UpdateObject = UPD_MainTable.get();
    morva::LigaEventosDaLista(*MainTable, *this);
    DS_MainTable = std::make_unique<rtl::TDataSource>("DS_MainTable");
    DS_MainTable->SetDataSet(MainTable.get());
    // The saved criteria live in memory only: nothing of them is ever written to the database.
    Upd_Criterio = std::make_unique<rtl::TUpdateSQL>("Upd_Criterio");
    Q_Criterio_Filtro2 = std::make_unique<rtl::TClientDataSet>("Q_Criterio_Filtro2");
    // The criteria fields have to exist before FormShow opens this dataset, since no query
    // supplies them.
    DefineCriterios(*Q_Criterio_Filtro2);
    Q_Criterio_Filtro2->SetCachedUpdates(true);

    siLang_F_EntryGrid5 = Cria<rtl::TsiLang>(this, "siLang_F_EntryGrid5", nullptr);
    siLang_F_EntryGrid5->AddString("IDS_0", "Listagem ", "Listado", "Report");
    if (DataModule_Library != nullptr && DataModule_Library->siLangDispatcher_Main != nullptr)
        siLang_F_EntryGrid5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

    B_Novo->OnClick = [this](rtl::TObject* s) { B_NovoClick(s); };
    B_Altera->OnClick = [this](rtl::TObject* s) { B_AlteraClick(s); };
    B_Exclui->OnClick = [this](rtl::TObject* s) { B_ExcluiClick(s); };
    B_Localiza->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
    B_Filtro->OnClick = [this](rtl::TObject* s) { B_FiltroClick(s); };
    B_Print->OnClick = [this](rtl::TObject* s) { B_PrintClick(s); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    // The menu items click the buttons instead of calling the methods, so a descendant that
    // replaces a button's OnClick changes the menu item as well.
    Novo1->OnClick = [this](rtl::TObject*) { B_Novo->Click(); };
    Altera1->OnClick = [this](rtl::TObject*) { B_Altera->Click(); };
    Exclui1->OnClick = [this](rtl::TObject*) { B_Exclui->Click(); };
    Filtro1->OnClick = [this](rtl::TObject*) { B_Filtro->Click(); };
    Imprime1->OnClick = [this](rtl::TObject*) { B_Print->Click(); };
    Sair1->OnClick = [this](rtl::TObject*) { B_Sair->Click(); };
    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnClose = [this](rtl::TObject* s, rtl::TCloseAction& a) { FormClose(s, a); };
    OnDestroy = [this](rtl::TObject* s) { FormDestroy(s); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
}

// This body runs before the members are freed. It first cuts the links through which MainTable
// could still reach the window or its controls, so that closing or freeing the table cannot call
// into an object being destroyed.
TF_EntryGrid5::~TF_EntryGrid5() {
    DS_MainTable->SetDataSet(nullptr);
    MainTable->AfterOpen = nullptr;
    MainTable->AfterPost = nullptr;
    MainTable->AfterDelete = nullptr;
}

void TF_EntryGrid5::FormCreate(rtl::TObject*) {}

void TF_EntryGrid5::FormShow(rtl::TObject*) {
    // Opened only when closed, so showing the window again while it is open keeps the criteria
    // already saved.
    if (!Q_Criterio_Filtro2->Active()) Q_Criterio_Filtro2->Open();
    // Lets pending messages, such as painting, run before the queries below block the thread.
    // Other handlers may run here too, before the rights are known.
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
    // The rights are read before MainTable opens because its AfterOpen event refreshes the buttons
    // from these flags; in the opposite order they would first be set from old values.
    const TDireitos d = LeDireitos();
    NO_Insert = d.NO_Insert;
    NO_Update = d.NO_Update;
    NO_Delete = d.NO_Delete;
    MainTable->Open();
    // Repeated after Open because a table that is already open raises no AfterOpen, and the rights
    // may have changed since the last show.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    // Linhas is true only for an open table with at least one row; IsEmpty is not asked of a
    // closed one. The menu items are passed with their buttons so that both change together.
    morva::HabilitaBotoesLista({B_Novo, B_Altera, B_Exclui, B_Print, Novo1, Altera1, Exclui1, Imprime1},
                               {.Linhas = MainTable->Active() && !MainTable->IsEmpty(),
                                .SemInclusao = NO_Insert,
                                .SemExclusao = NO_Delete,
                                .NovoOcultoGuardaEstado = true});
}

void TF_EntryGrid5::CliqueTitulo(rtl::TColumn* Column) {
    // The flag is the opposite of the one TF_Consult_Form5 passes, so the two kinds of window do
    // not share the same marker rule.
    ReordenaPorTitulo(Column, false);
}

// The column comes from the grid's focus, not from the second argument. An ascending column NOME
// gives ORDER BY with the quoted name and DESC; a descending or unsorted one gives ASC. A missing
// source, a dataset that is not a query or no focused column leaves the order as it was.
void TF_EntryGrid5::CliqueTituloCxGrid(rtl::TcxCustomGridTableView* pGrid, rtl::TcxGridColumn*) {
    if (pGrid == nullptr) return;
    const rtl::TCursorGuard ampulheta;
    rtl::TDataSource* fonte = pGrid->DataController().DataSource();
    auto* query = dynamic_cast<rtl::TCustomQuery*>(fonte != nullptr ? fonte->DataSet() : nullptr);
    rtl::TcxGridColumn* focada = pGrid->FocusedColumn();
    if (query == nullptr || focada == nullptr) return;
    ReordenaQuery(*query,
                  "ORDER BY " + NomeEntreAspas(focada->DataBinding.FieldName) + " " +
                      (focada->SortOrder() == rtl::soAscending ? "DESC" : "ASC"),
                  false);
}

void TF_EntryGrid5::B_FiltroClick(rtl::TObject*) {
    F_FiltroGlobal2 = rtl::New<TF_FiltroGlobal2>(this);
    // Frees the dialog and sets the global back to nullptr on every way out, including an
    // exception from the copy or from Filtro. It holds a reference to the pointer so that the
    // global itself is cleared.
    struct Libera {
        TF_FiltroGlobal2*& janela;
        ~Libera() { rtl::FreeAndNil(janela); }
    } libera{F_FiltroGlobal2};
    // The last accepted criteria go into the dialog before it runs, so the user continues from
    // them. They are copied back only when OK is set; a cancelled dialog leaves the saved set
    // untouched.
    CopiaCriterios(*F_FiltroGlobal2->Q_Criterio, *Q_Criterio_Filtro2);
    F_FiltroGlobal2->Filtro(*MainTable);
    if (F_FiltroGlobal2->OK) CopiaCriterios(*Q_Criterio_Filtro2, *F_FiltroGlobal2->Q_Criterio);
}

void TF_EntryGrid5::B_PrintClick(rtl::TObject*) {
    // A window that has set none of the three grids has nothing to list, and this test also lets
    // the last branch below use cxGridBandTV without checking it.
    if (Grid == nullptr && cxGridTV == nullptr && cxGridBandTV == nullptr) return;
    rtl::TApplication* app = rtl::FindApplication(this);
    // The application owns the report when there is one, otherwise this window does. In both cases
    // Libera frees it as soon as Preview returns or something throws, so Report must not be used
    // after this method.
    Report = rtl::New<TF_Listagem5>(app != nullptr ? static_cast<rtl::TComponent*>(app) : this);
    struct Libera {
        TF_Listagem5*& relatorio;
        ~Libera() { rtl::FreeAndNil(relatorio); }
    } libera{Report};
    // The first grid that is set wins, in the order Grid, cxGridTV, cxGridBandTV; a window with
    // several prints only one.
    if (Grid != nullptr)
        Report->CriaRelatorio(Grid);
    else if (cxGridTV != nullptr)
        Report->CriaRelatorio(cxGridTV);
    else
        Report->CriaRelatorio(cxGridBandTV);
    Report->QRLabel1->Caption = siLang_F_EntryGrid5->GetText("IDS_0") + Caption();
    Report->Preview();
}

// These three do nothing by themselves, though their buttons are already wired: what to insert,
// change or delete depends on the concrete window.
void TF_EntryGrid5::B_NovoClick(rtl::TObject*) {}
void TF_EntryGrid5::B_AlteraClick(rtl::TObject*) {}
void TF_EntryGrid5::B_ExcluiClick(rtl::TObject*) {}

// Clearing the active control runs its exit handler; descendants add their search.
void TF_EntryGrid5::B_LocalizaClick(rtl::TObject*) {
    SetActiveControl(nullptr);
}

void TF_EntryGrid5::B_SairClick(rtl::TObject*) {
    Close();
}

void TF_EntryGrid5::FormClose(rtl::TObject*, rtl::TCloseAction&) {
    // Only the criteria close here; MainTable stays open until FormDestroy. FormShow opens the
    // criteria again if the window returns.
    Q_Criterio_Filtro2->Close();
}

void TF_EntryGrid5::FormDestroy(rtl::TObject*) {
    MainTable->Close();
}

// Enter moves on everywhere but in a data grid, where it moves to the next column.
void TF_EntryGrid5::FormKeyPress(rtl::TObject*, char& Key) {
    morva::NavegacaoEnter(*this, Key, false);
}

// Opening, posting and deleting can each change whether the list has rows. Deleting the last one,
// for instance, makes Linhas false, and the buttons must follow at once.
void TF_EntryGrid5::MainTableAfterOpen(rtl::TDataSet*) {
    Ativa_Desativa_Botoes();
}
void TF_EntryGrid5::MainTableAfterPost(rtl::TDataSet*) {
    Ativa_Desativa_Botoes();
}
void TF_EntryGrid5::MainTableAfterDelete(rtl::TDataSet*) {
    Ativa_Desativa_Botoes();
}

} // namespace kortavo
