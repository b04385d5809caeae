// The SOAP contracts of the library: the registries of one load and the ordered list of the
// contract units that fill them.
#pragma once

#include "platform/soap/InvokeRegistry.h"

#include <vector>

namespace kortavo {

// The registries of this load: created by the load before the start-up block, freed last at unload;
// nullptr outside a load.
extern rtl::TSoapRegistries* RegistrosSOAP;

// The contract units in the order they register: transport monitoring, meat traceability, cargo,
// NF-e, CT-e, MDF-e, invoice custody, received invoices, route planning, freight payment, insurance
// endorsement (and the postal-code service).
const std::vector<rtl::TContractUnit>& UnidadesContrato();

// Creates the registries, runs every unit once in order and seals them.
void RegistraContratos();
void LiberaContratos();

} // namespace kortavo
