// PamCard's freight-payment contract: the interface WSTransacional with requestTO, fieldTO and
// responseTO (generated from the table in pamcard/),
// and the unit registering it.
#pragma once

#include "kortavo/contracts/WS_PamCardTipos.h"

namespace kortavo::WS_PamCard {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces the unit registers under.
Espacos EspacosConfigurados();

// Registers the interfaces, then every type, in the service's order.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::WS_PamCard
