// What the data modules of both libraries share: the folder of the running program, and the
// statements a library's own connection runs first and when the company changes.
#pragma once

#include "platform/data/SqlDataSet.h"

#include <string>

namespace morva {

// Folder of the running program (not of a library), with the trailing separator; "" when the
// system does not tell it.
std::string PastaPrograma();

// The set-up after connect, on a query of the connection that connected: the application role,
// the national settings, then the company.
void PreparaSessao(rtl::TCustomQuery& query, double empresa);
// "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;" on the query's connection.
void DefineEmpresa(rtl::TCustomQuery& query, double empresa);

} // namespace morva
