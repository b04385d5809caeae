// The list base: its layout, the enabled state of its buttons and menu items, and its handlers.
#include "melvanta/framework/C_EntryGridXE.h"

#include "components/BaseEntrada.h"
#include "components/Montagem.h"
#include "melvanta/framework/U_Global_Library.h"

namespace melvanta {

using morva::montagem::BotaoBarra;
using morva::montagem::Cria;

// Builds the toolbar and menu first, then the two queries with their data sources, and hooks the
// events last, when everything the handlers touch has been created. HabilitaBotoes, for example,
// reads MainTable and passes on both buttons and menu items.
TCF_EntryGridXE::TCF_EntryGridXE(rtl::TComponent* owner) : TCF_Global_FormXE(owner) {
    btnNovo = BotaoBarra(this, ToolBar1, "btnNovo", "&Novo", "Cria um novo registro", 0);
    btnAltera = BotaoBarra(this, ToolBar1, "btnAltera", "&Altera", "Altera o registro corrente", 70);
    btnExclui = BotaoBarra(this, ToolBar1, "btnExclui", "&Exclui", "Exclui o registro corrente", 140);
    btnLocaliza = BotaoBarra(this, ToolBar1, "btnLocaliza", "&Localiza", "Localiza um registro", 210);
    btnPesquisa = BotaoBarra(this, ToolBar1, "btnPesquisa", "&Pesquisa", 280);
    // Hidden because it shares position 280 with btnFiltro below; showing both would need one of
    // them moved.
    btnPesquisa->SetVisible(false);
    btnFiltro = BotaoBarra(this, ToolBar1, "btnFiltro", "&Filtro", "Filtra os dados", 280);
    btnImprime =
        BotaoBarra(this, ToolBar1, "btnImprime", "&Imprime", "Imprime relatório de conferência", 350);
    btnSair = BotaoBarra(this, ToolBar1, "btnSair", "&Sair", "Fechar a janela", 420);

    Main_PopupMenu = Cria<rtl::TPopupMenu>(this, "Main_PopupMenu", nullptr);
    rtl::TMenuItem& itens = Main_PopupMenu->Items();
    Novo1 = rtl::NewItem(this, itens, "&Novo", rtl::TextToShortCut("Insert"), nullptr, "Novo1");
    Altera1 = rtl::NewItem(this, itens, "&Altera", rtl::TextToShortCut("Alt+Enter"), nullptr, "Altera1");
    Exclui1 = rtl::NewItem(this, itens, "&Exclui", rtl::TextToShortCut("Ctrl+Del"), nullptr, "Exclui1");
    Localizar = rtl::NewItem(this, itens, "Localizar", rtl::TextToShortCut("F9"), nullptr, "Localizar");
    LimparFiltro =
        rtl::NewItem(this, itens, "Limpar Filtro", rtl::TextToShortCut("F10"), nullptr, "LimparFiltro");
    Imprime1 = rtl::NewItem(this, itens, "&Imprime", rtl::TextToShortCut("Ctrl+P"), nullptr, "Imprime1");
    Sair1 = rtl::NewItem(this, itens, "&Sair", rtl::TextToShortCut("Ctrl+F4"), nullptr, "Sair1");

    MainTable = std::make_unique<rtl::TFDQuery>("MainTable");
    dsMainTable = std::make_unique<rtl::TDataSource>("dsMainTable");
    dsMainTable->SetDataSet(MainTable.get());
    qryEmpresa = std::make_unique<rtl::TFDQuery>("qryEmpresa");
    // The database function filters row by row, so only companies for which it returns 1 are
    // listed, sorted by RAZAO_SOCIAL. MainTable, by contrast, gets no SQL in this constructor.
    qryEmpresa->SQL.SetText("SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL\n"
                            "  FROM MORVA_FIS.EMPRESA E\n"
                            " WHERE MORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1\n"
                            " ORDER BY E.RAZAO_SOCIAL");
    dsEmpresa = std::make_unique<rtl::TDataSource>("dsEmpresa");
    dsEmpresa->SetDataSet(qryEmpresa.get());
    // Global_Library is null before start-up and again after LibExit. The window can still be
    // built then, but both queries are left without this connection.
    if (Global_Library != nullptr) {
        MainTable->Connection = Global_Library->DBXConnection;
        qryEmpresa->Connection = Global_Library->DBXConnection;
    }

    morva::LigaEventosDaLista(*MainTable, *this);
    btnSair->OnClick = [this](rtl::TObject* s) { btnSairClick(s); };
    // FormCreate is hooked, not called, so the two filter menu items are untouched until OnCreate
    // fires.
    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
}

// The datasets close before the window's components go.
TCF_EntryGridXE::~TCF_EntryGridXE() {
    // Each data source goes before the dataset it points to, so it never holds a pointer to a
    // destroyed query.
    dsEmpresa.reset();
    qryEmpresa.reset();
    dsMainTable.reset();
    MainTable.reset();
}

bool TCF_EntryGridXE::LocalizaComponenteFiltro() {
    // No window of this library owns a filter component.
    return false;
}

void TCF_EntryGridXE::FormCreate(rtl::TObject*) {
    // With the lookup above returning false, the F9 and F10 menu items are both hidden; the
    // toolbar's btnLocaliza and btnFiltro are not changed here.
    if (!LocalizaComponenteFiltro()) {
        Localizar->Visible = false;
        LimparFiltro->Visible = false;
    }
}

void TCF_EntryGridXE::HabilitaBotoes() {
    // Active is tested first, so IsEmpty is not called on a closed table. An open table with 0
    // rows gives Linhas false, one with 3 rows gives true. The insert and delete restrictions come
    // from Direitos as last read in MainTableAfterOpen.
    morva::HabilitaBotoesLista({btnNovo, btnAltera, btnExclui, btnImprime, Novo1, Altera1, Exclui1, Imprime1},
                               {.Linhas = MainTable->Active() && !MainTable->IsEmpty(),
                                .SemInclusao = Direitos.NO_Insert,
                                .SemExclusao = Direitos.NO_Delete,
                                .NovoOcultoGuardaEstado = false});
}

void TCF_EntryGridXE::btnSairClick(rtl::TObject*) {
    Close();
}

void TCF_EntryGridXE::MainTableAfterOpen(rtl::TDataSet*) {
    // Must precede HabilitaBotoes, which uses these rights. They are read again at each opening,
    // while posts and deletions reuse the stored copy.
    Direitos = LeDireitos();
    HabilitaBotoes();
}

void TCF_EntryGridXE::MainTableAfterPost(rtl::TDataSet*) {
    // The first record posted to an empty list turns Linhas from false to true, so the state is
    // worked out again.
    HabilitaBotoes();
}

void TCF_EntryGridXE::MainTableAfterDelete(rtl::TDataSet*) {
    // The reverse case: deleting the last remaining row makes Linhas false.
    HabilitaBotoes();
}

} // namespace melvanta
