// The values a new sales-parameters row starts with.
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DB.h"

#include <vector>

namespace melvanta {

struct TValorPadrao {
    const char* Coluna;
    rtl::Variant Valor;
};

const std::vector<TValorPadrao>& ValoresPadrao();
// Fills the new row (in insert state) with the defaults; columns the query lacks are skipped.
void AplicaValoresPadrao(rtl::TDataSet& dataSet);

} // namespace melvanta
