// Ravex's transport-monitoring contract: the SOAP binding and the two plain-HTTP bindings of the
// service, its records, element classes and arrays (generated from the tables in ravex/),
// and the unit registering it.
#pragma once

#include "kortavo/contracts/WSIntegracaoRavexTipos.h"

namespace kortavo::WSIntegracaoRavex {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces the unit registers under.
Espacos EspacosConfigurados();

// Registers the interfaces, then every type, in the service's order.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::WSIntegracaoRavex
