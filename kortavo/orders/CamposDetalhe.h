// Column reads of the order window's datasets shared by its units: a column the statement does not
// select reads as null, a null number as 0.
#pragma once

#include "platform/data/DB.h"

#include <string>

namespace kortavo::detalhe {

inline rtl::Variant Le(rtl::TDataSet& d, const std::string& campo) {
    rtl::TField* f = d.FindField(campo);
    return f == nullptr ? rtl::Variant::Null() : f->Value();
}

inline double Num(rtl::TDataSet& d, const std::string& campo) {
    const rtl::Variant v = Le(d, campo);
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

} // namespace kortavo::detalhe
