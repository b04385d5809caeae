// TF_DigitacaoPedidoDetalhe: the item window opened for one record operation from the item menu,
// kept in F_DigitacaoPedidoDetalheProduto while it is open and freed with the variable cleared.
#include "kortavo/orders/U_DigitacaoPedidoDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedidoDetalheProduto.h"

namespace kortavo {

void TF_DigitacaoPedidoDetalhe::LigaJanelaItem() {
    Adiciona2->OnClick = [this](rtl::TObject*) { AbreJanelaItem(true); };
    Modifica2->OnClick = [this](rtl::TObject*) { AbreJanelaItem(false); };
}

void TF_DigitacaoPedidoDetalhe::AbreJanelaItem(bool novo) {
    if (!novo && (!Q_Item_Pedido->Active() || Q_Item_Pedido->IsEmpty())) return;
    auto* janela = rtl::New<TF_DigitacaoPedidoDetalheProduto>(this);
    F_DigitacaoPedidoDetalheProduto = janela;
    struct Libera {
        TF_DigitacaoPedidoDetalheProduto* janela;
        ~Libera() {
            rtl::Free(janela);
            F_DigitacaoPedidoDetalheProduto = nullptr;
        }
    } libera{janela};
    if (novo)
        janela->NovoRegistro(*Q_Item_Pedido);
    else
        janela->AlteraRegistro(*Q_Item_Pedido);
}

} // namespace kortavo
