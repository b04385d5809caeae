// TF_PesquisaGlobal5 on a query of "Data_Base"; the behaviour is the lookups' shared base.
#include "kortavo/framework/C_PesquisaGlobal5.h"

namespace kortavo {

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(rtl::TComponent* owner) : TPesquisaGlobalBase(owner, TPesquisaFeitio{}) {
    SetName("F_PesquisaGlobal5");
    Query = std::make_unique<rtl::TQuery>("Query");
    Query->DatabaseName = "Data_Base";
    Query->AfterOpen = [this](rtl::TDataSet* d) { QueryAfterOpen(d); };
    DataSource1->SetDataSet(Query.get());
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5() {
    DataSource1->SetDataSet(nullptr);
    Query->AfterOpen = nullptr;
}

rtl::Variant TF_PesquisaGlobal5::Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const std::string& OrderField) {
    return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

void TF_PesquisaGlobal5::QueryAfterOpen(rtl::TDataSet*) { MontaColunas(); }

} // namespace kortavo
