// TF_DigitacaoPedidoDetalhe: the cut windows its item buttons open, each owned by the header
// window for one showing and released however it ends.
#include "kortavo/orders/U_DigitacaoPedidoCorteProduto.h"
#include "kortavo/orders/U_DigitacaoPedidoDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedidoListaCortesProdutos.h"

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
