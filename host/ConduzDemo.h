// The base of a main-job step's driver: for its lifetime it is the modal driver and the dialog
// responder, drives the windows its step knows and hands every other one to the driver below.
#pragma once

#include "host/PecasJanela.h"
#include "host/Roteiro.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <cstdint>

#include <string>

namespace host {

// A message's text on one transcript line.
inline std::string EmUmaLinha(std::string texto) {
    for (char& c : texto)
        if (c == '\r' || c == '\n') c = ' ';
    return texto;
}

class ConduzDemo : public rtl::ModalDriver, public rtl::DialogResponder {
public:
    explicit ConduzDemo(Transcricao& t) : t_(t) {
        modalAnterior_ = rtl::InstallModalDriver(this);
        dialogoAnterior_ = rtl::InstallDialogResponder(this);
    }
    ~ConduzDemo() override {
        rtl::InstallModalDriver(modalAnterior_);
        rtl::InstallDialogResponder(dialogoAnterior_);
    }
    ConduzDemo(const ConduzDemo&) = delete;
    ConduzDemo& operator=(const ConduzDemo&) = delete;

protected:
    // A window the step does not drive goes to the driver installed before it.
    void Passa(rtl::TCustomForm& janela) {
        if (modalAnterior_ != nullptr) modalAnterior_->Run(janela);
    }
    // The list searched for this month and the order numbered numero opened for change; linha is
    // what the transcript says of it.
    void AlteraDaLista(rtl::TCustomForm& lista, std::int64_t numero, const std::string& linha) {
        Peca<rtl::TComboBox>(lista, "ComboPeriodo").SetItemIndex(4);
        Peca<rtl::TSpeedButton>(lista, "B_Localiza").Click();
        auto& view = Peca<rtl::TcxCustomGridTableView>(lista, "view_Pedido");
        rtl::TDataSource* fonte = view.DataController().DataSource();
        if (fonte == nullptr || fonte->DataSet() == nullptr || !fonte->DataSet()->Locate("NUMERO_PEDIDO", numero))
            throw rtl::Exception("A lista não mostra o pedido " + std::to_string(numero) + ".");
        t_.Linha(linha);
        Peca<rtl::TSpeedButton>(lista, "B_Altera").Click();
        lista.SetModalResult(rtl::mrOk);
    }
    // A question is answered No and written as one, anything else is a message taken with OK.
    rtl::DialogAnswer PerguntaNao(const rtl::DialogRequest& pedido) {
        const std::string texto = EmUmaLinha(pedido.Text);
        if (pedido.Buttons.Contains(rtl::mbYes)) {
            t_.Linha("pergunta: " + texto + " -> Não");
            return {rtl::mrNo, {}};
        }
        t_.Linha("mensagem: " + texto);
        return {rtl::mrOk, {}};
    }
    // Every box written as a message; one that asks is answered No.
    rtl::DialogAnswer MensagemNao(const rtl::DialogRequest& pedido) {
        t_.Linha("mensagem: " + EmUmaLinha(pedido.Text));
        return {pedido.Buttons.Contains(rtl::mbYes) ? rtl::mrNo : rtl::mrOk, {}};
    }

    Transcricao& t_;
    rtl::ModalDriver* modalAnterior_ = nullptr;
    rtl::DialogResponder* dialogoAnterior_ = nullptr;
};

} // namespace host
