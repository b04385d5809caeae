// The cargo contract of the transport-management platform: the interface ICargas and its record,
// array and enumeration types (generated from the tables in cargo/), and the unit registering them.
#pragma once

#include "kortavo/contracts/WSCargasTipos.h"

namespace kortavo::WSCargas {

// The unit's entry in the library's ordered list of contract units.
rtl::TContractUnit Unidade();

// The namespaces as configured; the defaults are the values .NET data-contract services use.
Espacos EspacosConfigurados();

// Registers the interface, then every type. Raises ERegistrationError, naming the setting, when a
// configured enumeration text repeats another value's.
void Registra(rtl::TSoapRegistries& registros);

} // namespace kortavo::WSCargas
