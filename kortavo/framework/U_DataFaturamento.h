// The company's billing date as the sales package of the database gives it, read by the layouts
// that date their documents by it; the local date stands in whenever there is none.
#pragma once

#include "platform/core/DateUtils.h"

#include <optional>
#include <string>

namespace kortavo {

// The statement for a company code as the report gives it; empty when the code is not a whole
// number, so nothing but digits ever reaches the text.
std::string SqlDataFaturamento(const std::string& codigoEmpresa);

// The billing date; none when the code is not a whole number, the query gives no row or a NULL, or
// any step of the query fails (the failure is not shown).
std::optional<rtl::TDateTime> DataFaturamento(const std::string& codigoEmpresa);

// The billing date, else the local date.
rtl::TDateTime DataFaturamentoOuHoje(const std::string& codigoEmpresa);

} // namespace kortavo
