// TF_PesquisaGlobal5 on a query of "Data_Base"; the behaviour is the lookups' shared base.
#include "kortavo/framework/C_PesquisaGlobal5.h"

namespace kortavo {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(rtl::TComponent* owner)
    : TPesquisaGlobalQuery(owner, TPesquisaFeitio{}) {
    SetName("F_PesquisaGlobal5");
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style, const std::string& OrderField) {
    return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

} // namespace kortavo
