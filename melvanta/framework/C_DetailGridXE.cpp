// The record base's buttons and menus, and how it finds this library's connection.
#include "melvanta/framework/C_DetailGridXE.h"

#include "components/ClausulaSQL.h"
#include "components/JanelaBase.h"
#include "components/Montagem.h"
#include "melvanta/framework/U_Direitos.h"
#include "melvanta/framework/U_MORVA7.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace {

using morva::montagem::BotaoBarra;
using morva::montagem::Cria;

// Passed to the shared record base by the constructor below. LimiteObjetosSalvos takes its 513
// from kSavedObjects, so the table size is changed in one place only. Designated initialisers must
// follow the field order of TFeitioDetalhe.
constexpr morva::TFeitioDetalhe kFeitioMelvanta{.LimiteObjetosSalvos = TCF_DetailGridXE::kSavedObjects,
                                                .RecusaSemDireito = true,
                                                .LembraGravacaoFalha = true,
                                                .SaidaDeOutrosControles = true,
                                                .AmpulhetaAoReordenar = true,
                                                .MostraAntesDeSomenteLeitura = true};

} // namespace

rtl::TCustomConnection& TDetalheMelvanta::Conexao(rtl::TFDQuery& query) {
    // Tested before the dereference, so a query without a connection raises a readable message
    // instead of yielding an invalid reference.
    if (query.Connection == nullptr) throw rtl::Exception("O registro não tem conexão com o banco de dados.");
    return *query.Connection;
}

bool TDetalheMelvanta::RegistroAlterado(const rtl::TDataSet* dataSet) {
    // The namespace qualifier is essential: unqualified, the name would find this static member
    // first and the call would recurse without end.
    return melvanta::RegistroAlterado(dataSet);
}

} // namespace melvanta

// Matches the extern template declaration in the header: units including it do not instantiate the
// base implicitly and link against this copy. It stands outside namespace melvanta because a morva
// template cannot be instantiated from there.
template class morva::TBaseDetalhe<melvanta::TDetalheMelvanta>;

namespace melvanta {

TCF_DetailGridXE::TCF_DetailGridXE(rtl::TComponent* owner) : TBaseDetalhe(owner, kFeitioMelvanta) {
    B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Gravar e inserir um registro", 0);
    B_Grava = BotaoBarra(this, ToolBar1, "B_Grava", "&Grava", "Gravar e fechar a tela", 70);
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 148);

    Detail_PopupMenu = Cria<rtl::TPopupMenu>(this, "Detail_PopupMenu", nullptr);
    SetPopupMenu(Detail_PopupMenu);
    rtl::TMenuItem& itens = Detail_PopupMenu->Items();
    Novo1 = rtl::NewItem(this, itens, "&Novo", rtl::TextToShortCut("Insert"), nullptr, "Novo1");
    Grava1 = rtl::NewItem(this, itens, "&Grava", rtl::TextToShortCut("Ctrl+S"), nullptr, "Grava1");
    Sair1 = rtl::NewItem(this, itens, "&Sair", rtl::TextToShortCut("Ctrl+F4"), nullptr, "Sair1");
    // Unlike Detail_PopupMenu, this menu is not attached to the window here. Its shortcuts use
    // Ctrl+Ins, Ctrl+Enter and Ctrl+Del, so none collides with Insert, Ctrl+S or Ctrl+F4 above.
    Child_PopupMenu = Cria<rtl::TPopupMenu>(this, "Child_PopupMenu", nullptr);
    rtl::TMenuItem& filhos = Child_PopupMenu->Items();
    Adiciona1 =
        rtl::NewItem(this, filhos, "&Adiciona", rtl::TextToShortCut("Ctrl+Ins"), nullptr, "Adiciona1");
    Modifica1 =
        rtl::NewItem(this, filhos, "&Modifica", rtl::TextToShortCut("Ctrl+Enter"), nullptr, "Modifica1");
    Exclui1 = rtl::NewItem(this, filhos, "&Exclui", rtl::TextToShortCut("Ctrl+Del"), nullptr, "Exclui1");

    // Kept last so that the buttons and both menus already exist when the base's event set-up
    // runs.
    LigaEventos();
}

TCF_DetailGridXE::~TCF_DetailGridXE() = default;

} // namespace melvanta
