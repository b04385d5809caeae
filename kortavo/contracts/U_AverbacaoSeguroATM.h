// ATM's insurance-endorsement contract: the interface ATMWebSvrPortType (generated from the table
// in atm/),
// and the unit registering it.
#pragma once

#include "kortavo/contracts/U_AverbacaoSeguroATMTipos.h"

namespace kortavo::U_AverbacaoSeguroATM {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces the unit registers under.
Espacos EspacosConfigurados();

// Registers the interfaces, then every type, in the service's order.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::U_AverbacaoSeguroATM
