// TF_PesquisaGlobal5: the modal lookup the order, item, price-release and credit windows open to
// let the user pick one row of a SELECT, on the library's database "Data_Base".
#pragma once

#include "kortavo/framework/C_PesquisaGlobalXE.h"

#include <string>

namespace kortavo {

class TF_PesquisaGlobal5 : public TPesquisaGlobalQuery {
public:
    explicit TF_PesquisaGlobal5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_PesquisaGlobal5"; }

    // The value of column ResultField (from 1) of the chosen row, or Null when the user cancels.
    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                      pgStyle Style, const std::string& OrderField = "");
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace kortavo
