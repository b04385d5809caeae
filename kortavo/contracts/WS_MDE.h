// The received-invoice contract IQDL of the maker's SOAP data-module server, with NFeStruct and
// NFeStructArray (generated from the table in mde/),
// and the unit registering it.
#pragma once

#include "kortavo/contracts/WS_MDETipos.h"

namespace kortavo::WS_MDE {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces the unit registers under.
Espacos EspacosConfigurados();

// Registers the interfaces, then every type, in the service's order.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::WS_MDE
