// TF_PesquisaGlobal5: the modal lookup the order, item, price-release and credit windows open to
// let the user pick one row of a SELECT, on the library's database "Data_Base".
#pragma once

#include <memory>
#include <string>

#include "kortavo/framework/C_PesquisaGlobalXE.h"
#include "platform/data/DBTables.h"

namespace kortavo {

class TF_PesquisaGlobal5 : public TPesquisaGlobalBase {
public:
    explicit TF_PesquisaGlobal5(rtl::TComponent* owner);
    ~TF_PesquisaGlobal5() override;
    std::string ClassName() const override { return "TF_PesquisaGlobal5"; }

    std::unique_ptr<rtl::TQuery> Query;

    // The value of column ResultField (from 1) of the chosen row, or Null when the user cancels.
    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                      const std::string& OrderField = "");

    virtual void QueryAfterOpen(rtl::TDataSet* DataSet);

protected:
    rtl::TSQLLines& Linhas() override { return Query->SQL; }
    rtl::TParams& Parametros() override { return Query->Params; }
    rtl::TDataSet& Dados() override { return *Query; }
    void Fecha() override { Query->Close(); }
    void Abre() override { Query->Open(); }
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;

} // namespace kortavo
