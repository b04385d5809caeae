// InvoiceCare's invoice-custody contract: the interface InvoiceCareServicesSoap and its two text
// types (generated from the table in invoicecare/),
// and the unit registering it.
#pragma once

#include "kortavo/contracts/InvoiceCareServices1Tipos.h"

namespace kortavo::InvoiceCareServices1 {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces the unit registers under.
Espacos EspacosConfigurados();

// Registers the interfaces, then every type, in the service's order.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::InvoiceCareServices1
