// The keys of MORVA.CLAUSULA_IN, one per use, so that two id lists alive at once never share a key.
#pragma once

namespace kortavo::chave_clausula {

constexpr int kPedidosRemessa = 0;         // orders of the shipment being printed
constexpr int kPedidosLista = 2;           // orders the order list hands on
constexpr int kItensCorte = 19;            // ticked items of the product-cut list
constexpr int kRegioesRepresentante = 20;  // regions of the order's representative (customer checks)

} // namespace kortavo::chave_clausula
