// TF_DigitacaoPedidoDetalheReservaPallet: the window in which whole pallets of the item's product that can
// still be reserved are ticked and reserved for the order item at once.
#pragma once

#include "kortavo/items/C_SelecaoReserva.h"

#include <string>

namespace kortavo {

class TF_DigitacaoPedidoDetalheReservaPallet : public TSelecaoReserva {
public:
    TF_DigitacaoPedidoDetalheReservaPallet(rtl::TComponent* owner, TItemPedidoExpedicao& item);
    ~TF_DigitacaoPedidoDetalheReservaPallet() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheReservaPallet"; }

    void B_GravaClick(rtl::TObject* Sender) override;
};

extern TF_DigitacaoPedidoDetalheReservaPallet* F_DigitacaoPedidoDetalheReservaPallet;

} // namespace kortavo
