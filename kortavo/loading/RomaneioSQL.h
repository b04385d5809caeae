// The statement texts of the load-list windows: the four pending-list texts and the load-list grid.
#pragma once

#include <string>

namespace kortavo::romaneio_sql {

// Region (true) or team variant; the delivery-date variant (true) or the plain one, which carries
// the marker line the order list may replace by its selection.
std::string Pendentes(const std::string& tag, bool regiao, bool filtroData);
std::string PedidosRomaneio(const std::string& tag);

} // namespace kortavo::romaneio_sql
