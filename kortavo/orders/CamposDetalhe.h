// Column reads of the order window's datasets shared by its units: a null number reads as 0; a
// column the statement does not select is an error, as the dataset raises it.
#pragma once

#include "platform/data/DB.h"

#include <string>

namespace kortavo::detalhe {

inline rtl::Variant Le(rtl::TDataSet& d, const std::string& campo) {
    return d.FieldByName(campo)->Value();
}

inline double Num(rtl::TDataSet& d, const std::string& campo) {
    const rtl::Variant v = Le(d, campo);
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

} // namespace kortavo::detalhe
