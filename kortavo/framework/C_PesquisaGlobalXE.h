// The lookup windows of the shared controls library under the order library's names, and this
// library's own lookup instance.
#pragma once

#include "components/C_PesquisaGlobalXE.h"

namespace kortavo {

using morva::pgSingle;
using morva::pgStyle;
using morva::pgWordSearch;
using morva::TF_PesquisaGlobalXE;
using morva::TPesquisaFeitio;
using morva::TPesquisaGlobalBase;
using morva::TPesquisaGlobalQuery;

extern TF_PesquisaGlobalXE* F_PesquisaGlobalXE;

} // namespace kortavo
