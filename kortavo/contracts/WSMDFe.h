// The MDF-e contract of the transport-management platform: the interface IMDFe and its own record,
// array and enumeration types (generated from the tables in mdfe/), over the shared types of the
// cargo, NF-e and CT-e contracts, and the unit registering them.
#pragma once

#include "kortavo/contracts/WSMDFeTipos.h"

namespace kortavo::WSMDFe {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The platform's namespaces as the cargo contract reads them: the shared types must land where the
// cargo contract put them.
Espacos EspacosConfigurados();

// Registers the interface, then every type; the shared ones find the earlier registrations.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::WSMDFe
