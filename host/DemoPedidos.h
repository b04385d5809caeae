// The main job's steps over the order list: the demo orders in the database, and the list driven
// through the library's export as a user would.
#pragma once

#include "host/Biblioteca.h"
#include "host/Roteiro.h"
#include "platform/vcl/Forms.h"
#include "server/Session.h"

#include <filesystem>

namespace host {

// Sets the session's company and puts the demo orders into a demo database that has none yet
// (new or from an earlier version).
void InstalaDemoPedidos(server::Database& db, server::Session& sessao, Transcricao& t);

// Opens the list modally, searches the current month, prints its rows, marks them all, exports
// them to the print folder and closes it; then makes the non-modal call.
void DemoPedidos(ExDigitacaoPedidoFn* exDigitacao, const std::filesystem::path& impressos, Transcricao& t);

// On the open list, "Mover" on an order already on a load list: the refusal it shows.
void DemoMoverPedido(rtl::TCustomForm& lista, Transcricao& t);

} // namespace host
