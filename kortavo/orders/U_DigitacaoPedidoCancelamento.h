// TF_DigitacaoPedidoCancelamento: asks for the reason of a cancellation, undoes the order's card
// payment at the acquirer when it was paid by a checkout link, then cancels the order on the server.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>

namespace kortavo {

class TCieloCheckout;

class TF_DigitacaoPedidoCancelamento : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoCancelamento(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoCancelamento() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoCancelamento"; }

    // SEQUENCIAL_PEDIDO of the order to cancel, set before the dialog shows.
    double pedido = 0;

    rtl::TLabel* lbMotivo;
    rtl::TDBLookupComboBox* cmbMotivo;
    rtl::TSpeedButton* btnConfirmar;

    std::unique_ptr<rtl::TQuery> Q_Motivo;
    std::unique_ptr<rtl::TDataSource> DS_Motivo;
    std::unique_ptr<rtl::TQuery> Q_Pedido;

    // Makes the checkout client of one call (tests put a double in its place).
    std::function<std::unique_ptr<TCieloCheckout>()> CriaCheckout;

    void FormShow(rtl::TObject* Sender) override;
    void btnConfirmarClick(rtl::TObject* Sender);

private:
    // False when the order must not be cancelled; a refusal of the acquirer raises.
    bool CancelaPagamentoCartao(const std::string& idPedido);
    void AbrePedido(const std::string& idPedido);
};

extern TF_DigitacaoPedidoCancelamento* F_DigitacaoPedidoCancelamento;

} // namespace kortavo
