// The order print in the main job: the order list's print button and its options dialog driven
// as a user would, in the sales and the matrix text layouts, with the printed files listed.
#pragma once

#include "host/Roteiro.h"
#include "platform/vcl/Forms.h"

#include <string>

namespace host {

// With the order list open on the order numbered numero, prints it in "Venda" and in "Venda
// (Matricial)" and lists the .txt and .pdf files each print wrote; the text page must read
// "PEDIDO <numero>" at line 2, column 2, else the run records a failure.
void DemoImpressaoPedido(rtl::TCustomForm& lista, const std::string& numero, Transcricao& t);

// Checks the matrix layout's text pages ("Impressão de Pedidos-<n>.txt") among the files written
// since document number desde: each must read "PEDIDO <numero>" at line 2, column 2 (a failure
// recorded otherwise); how many were checked.
int ConferePaginasTexto(std::size_t desde, const std::string& numero, Transcricao& t);

// Opens the list's stock balance once and closes it, listing how many products it shows.
void DemoSaldoEstoque(rtl::TCustomForm& lista, Transcricao& t);

} // namespace host
