// The statement texts of the load-list windows: the four pending-list texts and the load-list grid.
#pragma once

#include <string>

namespace kortavo::romaneio_sql {

// Region (true) or team variant; the delivery-date variant (true) or the plain one, which carries
// the marker line the order list may replace by its selection. The loading-order window's texts
// (carregamento) offer every order not cancelled, always within the period, and carry no marker.
std::string Pendentes(const std::string& tag, bool regiao, bool filtroData, bool carregamento = false);
// The loading-order window's grid sorts by the position itself and counts shipped batches per order;
// its sort lines come before its ORDER BY, so a title click replaces the sort.
std::string PedidosRomaneio(const std::string& tag, bool carregamento = false);

} // namespace kortavo::romaneio_sql
