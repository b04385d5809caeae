// The main job's look at moving an order: on the open list, an order already on a load list is
// chosen and "Mover" refuses it with its warning; nothing is written, so every run shows the same.
#include "host/DemoPedidos.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/cxGrid.h"

namespace host {

namespace {

// Writes each message of the command into the transcript and answers OK (No to a question).
class RespostasMover : public rtl::DialogResponder {
public:
    explicit RespostasMover(Transcricao& t) : t_(t), anterior_(rtl::InstallDialogResponder(this)) {}
    ~RespostasMover() override { rtl::InstallDialogResponder(anterior_); }
    RespostasMover(const RespostasMover&) = delete;
    RespostasMover& operator=(const RespostasMover&) = delete;

    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        t_.Linha("mensagem: " + pedido.Text);
        return {pedido.Buttons.Contains(rtl::mbYes) ? rtl::mrNo : rtl::mrOk, {}};
    }

private:
    Transcricao& t_;
    rtl::DialogResponder* anterior_;
};

} // namespace

void DemoMoverPedido(rtl::TCustomForm& lista, Transcricao& t) {
    auto* view = dynamic_cast<rtl::TcxCustomGridTableView*>(lista.FindComponent("view_Pedido"));
    auto* mover = dynamic_cast<rtl::TSpeedButton*>(lista.FindComponent("B_MoverPedido"));
    if (view == nullptr || mover == nullptr) throw rtl::Exception("A lista de pedidos não tem view_Pedido ou B_MoverPedido.");
    rtl::TcxDataController& dados = view->DataController();
    for (int i = 0; i < view->RecordCountShown(); ++i) {
        const int registro = view->Records(i).RecordIndex;
        const std::string romaneio = rtl::VarToStr(dados.FieldValue(registro, "SEQUENCIAL_ROMANEIO"));
        if (romaneio.empty() || romaneio == "0") continue;
        view->SetFocusedRowIndex(i);
        t.Linha("Mover: pedido " + rtl::VarToStr(dados.FieldValue(registro, "NUMERO_PEDIDO")) + ", no romaneio " +
                romaneio + "; clica Mover");
        RespostasMover respostas(t);
        mover->Click();
        return;
    }
    t.Linha("Mover: nenhum pedido em romaneio na lista");
}

} // namespace host
