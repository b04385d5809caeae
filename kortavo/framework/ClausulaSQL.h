// The statement marker lines and their rewrites, from the shared controls library.
#pragma once

#include "components/ClausulaSQL.h"

namespace kortavo {

using morva::CortaDesdeUltimaLinhaCom;
using morva::kMarcaOrderBy;
using morva::kMarcaWhere;
using morva::NomeEntreAspas;
using morva::ReordenaPorTitulo;
using morva::ReordenaQuery;
using morva::UltimaLinhaCom;

} // namespace kortavo
