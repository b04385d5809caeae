// TF_DigitacaoPedidoDetalhe: the cut windows its item buttons open, each owned by the header
// window for one showing and released however it ends.
#include "kortavo/items/U_DigitacaoPedidoCorteProduto.h"
#include "kortavo/items/U_DigitacaoPedidoListaCortesProdutos.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"

namespace kortavo {

namespace {

template <class Janela> void MostraCortes(TF_DigitacaoPedidoDetalhe& dono) {
    Janela* janela = rtl::New<Janela>(&dono);
    try {
        janela->ShowModal();
    } catch (...) {
        rtl::Free(janela);
        throw;
    }
    rtl::Free(janela);
}

} // namespace

void TF_DigitacaoPedidoDetalhe::MostraListaCortesProdutos() {
    MostraCortes<TF_DigitacaoPedidoListaCortesProdutos>(*this);
}

void TF_DigitacaoPedidoDetalhe::MostraCorteProduto() {
    MostraCortes<TF_DigitacaoPedidoCorteProduto>(*this);
}

} // namespace kortavo
