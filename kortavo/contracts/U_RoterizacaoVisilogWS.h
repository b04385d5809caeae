// VisiLog's route-planning contract: the interface VisiLog_Rotas_PRO_WSSoap (generated from the
// table in visilog/),
// and the unit registering it.
#pragma once

#include "kortavo/contracts/U_RoterizacaoVisilogWSTipos.h"

namespace kortavo::U_RoterizacaoVisilogWS {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces the unit registers under.
Espacos EspacosConfigurados();

// Registers the interfaces, then every type, in the service's order.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::U_RoterizacaoVisilogWS
