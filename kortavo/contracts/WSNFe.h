// The NF-e contract of the transport-management platform: the interface INFe, its own record, array
// and enumeration types and the byte stream of the uploads (generated from the tables in nfe/), over
// the cargo contract's shared types, and the unit registering them.
#pragma once

#include "kortavo/contracts/WSNFeTipos.h"

namespace kortavo::WSNFe {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The platform's namespaces as the cargo contract reads them: the shared types must land where the
// cargo contract put them.
Espacos EspacosConfigurados();

// Registers the interface, then every type; the shared ones find the cargo registration.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::WSNFe
