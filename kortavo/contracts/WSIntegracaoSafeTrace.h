// Safe Trace's meat-traceability contract: the interface LeitorCarnesWS (generated from the table
// in safetrace/),
// and the unit registering it.
#pragma once

#include "kortavo/contracts/WSIntegracaoSafeTraceTipos.h"

namespace kortavo::WSIntegracaoSafeTrace {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces the unit registers under.
Espacos EspacosConfigurados();

// Registers the interfaces, then every type, in the service's order.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::WSIntegracaoSafeTrace
