// TF_DigitacaoPedidoDetalheReservaCaixa: the window in which the single boxes of the item's product that can
// still be reserved are ticked and reserved for the order item at once.
#pragma once

#include "kortavo/items/C_SelecaoReserva.h"

#include <string>

namespace kortavo {

class TF_DigitacaoPedidoDetalheReservaCaixa : public TSelecaoReserva {
public:
    TF_DigitacaoPedidoDetalheReservaCaixa(rtl::TComponent* owner, TItemPedidoExpedicao& item);
    ~TF_DigitacaoPedidoDetalheReservaCaixa() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheReservaCaixa"; }

    void B_GravaClick(rtl::TObject* Sender) override;
};

extern TF_DigitacaoPedidoDetalheReservaCaixa* F_DigitacaoPedidoDetalheReservaCaixa;

} // namespace kortavo
