// The reason dialog: "&Ok" stands only with a reason typed; "&Cancelar" and the close box leave
// no reason.
#include "kortavo/orders/U_MotivoSintegra.h"

#include "kortavo/framework/Montagem.h"
#include "platform/vcl/Dialogs.h"

namespace kortavo {

// Takes a free-text reason in Memo1 and holds the window open when it is confirmed empty. Both
// buttons simply close; ok tells FormClose which one was used, and the check sits there.
TF_MotivoSintegra* F_MotivoSintegra = nullptr;

TF_MotivoSintegra::TF_MotivoSintegra(rtl::TComponent* owner) : TF_Single_Form5(owner) {
    SetName("F_MotivoSintegra");
    SetCaption("Motivo para Liberação do Pedido");
    SetBounds(0, 0, 420, 260);
    B_Sair->SetCaption("&Ok");
    B_Sair->SetHint("Ok e Fechar a tela");
    SpeedButton1 = montagem::BotaoBarra(this, ToolBar1, "SpeedButton1", "&Cancelar", "Cancelar", ToolBar1->ButtonWidth);
    Memo1 = montagem::Cria<rtl::TMemo>(this, "Memo1", this);
    Memo1->SetAlign(rtl::alClient);
    SpeedButton1->OnClick = [this](rtl::TObject* s) { SpeedButton1Click(s); };
    OnClose = [this](rtl::TObject* s, rtl::TCloseAction& a) { FormClose(s, a); };
}

TF_MotivoSintegra::~TF_MotivoSintegra() {
    if (F_MotivoSintegra == this) F_MotivoSintegra = nullptr;
}

// A window shown again must not start with the acceptance of its previous use.
void TF_MotivoSintegra::FormShow(rtl::TObject* Sender) {
    TF_Single_Form5::FormShow(Sender);
    ok = false;
}

void TF_MotivoSintegra::B_SairClick(rtl::TObject*) {
    // Set before Close, because FormClose runs inside that call and reads it.
    ok = true;
    Close();
}

void TF_MotivoSintegra::SpeedButton1Click(rtl::TObject*) {
    Close();
}

void TF_MotivoSintegra::FormClose(rtl::TObject*, rtl::TCloseAction& Action) {
    // Only a confirmed close is checked. Refusing it also clears ok, so leaving by the close box
    // afterwards counts as a cancel.
    if (ok && Memo1->Text().empty()) {
        rtl::MessageDlg("Informe um Motivo!", rtl::mtWarning, {rtl::mbOK});
        ok = false;
        Action = rtl::caNone;
    }
}

} // namespace kortavo
