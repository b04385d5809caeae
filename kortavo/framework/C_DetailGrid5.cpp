// TF_DetailGrid5: its tool bar, menus and questions over the shared record base, and the rights query.
#include "kortavo/framework/C_DetailGrid5.h"

#include "components/JanelaBase.h"
#include "kortavo/framework/C_Global_Form5.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_MORVA.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

namespace {

using montagem::BotaoBarra;
using montagem::Cria;

} // namespace

// Each call asks the database again. NVL turns a missing flag into 0, and only a value of exactly
// 1 sets a prohibition, so a right that was never defined counts as allowed.
TDireitos LeDireitos() {
    rtl::TQuery q("Q_Direitos");
    q.DatabaseName = "Data_Base";
    q.SQL.SetText("SELECT NVL(MORVA.PKG_MORVA.get_NO_INSERT, 0) NO_INSERT,\n"
                  "       NVL(MORVA.PKG_MORVA.get_NO_UPDATE, 0) NO_UPDATE,\n"
                  "       NVL(MORVA.PKG_MORVA.get_NO_DELETE, 0) NO_DELETE\n"
                  "  FROM DUAL");
    q.Open();
    TDireitos d;
    d.NO_Insert = q.FieldByName("NO_INSERT")->AsFloat() == 1;
    d.NO_Update = q.FieldByName("NO_UPDATE")->AsFloat() == 1;
    d.NO_Delete = q.FieldByName("NO_DELETE")->AsFloat() == 1;
    q.Close();
    return d;
}

// A query already tied to a database object uses that one; otherwise the session opens the
// database by the query's DatabaseName, such as "Data_Base" in LeDireitos.
rtl::TDatabase& BancoDaQuery(rtl::TQuery& query) {
    if (rtl::TDatabase* db = query.Database()) return *db;
    return *rtl::Session().OpenDatabase(query.DatabaseName);
}

bool TDetalheKortavo::RegistroAlterado(const rtl::TDataSet* query) {
    // The namespace qualifier is essential: without it the name would resolve to this static
    // member, which would call itself endlessly.
    return kortavo::RegistroAlterado(query);
}

} // namespace kortavo

// The header declares this instantiation extern, so other units rely on the one made here;
// removing it would leave them with unresolved symbols. It stands outside kortavo because an
// explicit instantiation must appear in a namespace enclosing the template's own.
template class morva::TBaseDetalhe<kortavo::TDetalheKortavo>;

namespace kortavo {

TF_DetailGrid5::TF_DetailGrid5(rtl::TComponent* owner) : TBaseDetalhe(owner, morva::TFeitioDetalhe{}) {
    SetName("F_DetailGrid5");
    BorderStyle = rtl::bsSingle;
    Position = rtl::poScreenCenter;
    KeyPreview = true;

    const TBarraFerramentas5 barra = MontaBarraFerramentas5(*this);
    Panel_ToolBar = barra.Panel_ToolBar;
    ToolBar1 = barra.ToolBar1;
    B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro", 0);
    B_Grava = BotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela", 70);
    ToolButton1 = Cria<rtl::TToolButton>(this, "ToolButton1", ToolBar1);
    ToolButton1->Style = rtl::tbsDivider;
    // Two buttons of 70 plus a divider of 8 give 148. A button added before this one shifts the
    // offset by 70.
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 148);

    PopupMenu1 = Cria<rtl::TPopupMenu>(this, "PopupMenu1", nullptr);
    SetPopupMenu(PopupMenu1);
    // The items are created with no handler; Novo1, Grava1 and Sair1 receive theirs at the end of
    // the constructor.
    Novo1 = rtl::NewItem(this, PopupMenu1->Items(), "&Novo", rtl::TextToShortCut("Insert"), nullptr, "Novo1");
    Grava1 =
        rtl::NewItem(this, PopupMenu1->Items(), "&Grava", rtl::TextToShortCut("Ctrl+S"), nullptr, "Grava1");
    N1 = rtl::NewItem(this, PopupMenu1->Items(), "-", 0, nullptr, "N1");
    Sair1 = rtl::NewItem(this, PopupMenu1->Items(), "&Sair", rtl::TextToShortCut("Esc"), nullptr, "Sair1");
    // Only PopupMenu1 is made the window's own menu. This second one also uses Insert, so
    // attaching both to the same control would make the shortcut ambiguous.
    PopupMenu2 = Cria<rtl::TPopupMenu>(this, "PopupMenu2", nullptr);
    Adiciona1 = rtl::NewItem(this, PopupMenu2->Items(), "&Adiciona", rtl::TextToShortCut("Insert"), nullptr,
                             "Adiciona1");
    Modifica1 = rtl::NewItem(this, PopupMenu2->Items(), "&Modifica", rtl::TextToShortCut("Enter"), nullptr,
                             "Modifica1");
    Exclui1 = rtl::NewItem(this, PopupMenu2->Items(), "&Exclui", rtl::TextToShortCut("Ctrl+Del"), nullptr,
                           "Exclui1");

    siLang_F_DetailGrid5 = Cria<rtl::TsiLang>(this, "siLang_F_DetailGrid5", nullptr);
    // The keys IDS_0 and IDS_1 are the ones PerguntaExclusao and PerguntaGravacao look up, so a
    // renamed key must change in the header too. Texts go in the order Portuguese, Spanish,
    // English.
    siLang_F_DetailGrid5->AddString("IDS_0", "Deseja excluir registro?", "Desea borrar el registro?",
                                    "Do you delete record?");
    siLang_F_DetailGrid5->AddString("IDS_1", "Dados alterados. Deseja gravar o registro?",
                                    "Desea gravar el registro?", "Do you save record?");
    // Without the library's data module the window is still built; its table just stays
    // unconnected to the shared language dispatcher.
    if (DataModule_Library != nullptr && DataModule_Library->siLangDispatcher_Main != nullptr)
        siLang_F_DetailGrid5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

    // Must follow the creation of the buttons and menus. The assignments after it come last on
    // purpose: they replace a handler already set on the same event.
    LigaEventos();
    // Here the menu items act through their buttons and activation applies read-only mode.
    Novo1->OnClick = [this](rtl::TObject* s) { Novo1Click(s); };
    Grava1->OnClick = [this](rtl::TObject* s) { Grava1Click(s); };
    Sair1->OnClick = [this](rtl::TObject* s) { Sair1Click(s); };
    OnActivate = [this](rtl::TObject* s) { FormActivate(s); };
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

} // namespace kortavo
