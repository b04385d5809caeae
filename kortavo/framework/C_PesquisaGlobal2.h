// TF_PesquisaGlobal2: the earlier lookup of the same family, without an ordering column, ROWID
// handling or confirmation on a single hit; Enter in its grid confirms.
#pragma once

#include <memory>
#include <string>

#include "kortavo/framework/C_PesquisaGlobalXE.h"
#include "platform/data/DBTables.h"

namespace kortavo {

class TF_PesquisaGlobal2 : public TPesquisaGlobalBase {
public:
    explicit TF_PesquisaGlobal2(rtl::TComponent* owner);
    ~TF_PesquisaGlobal2() override;
    std::string ClassName() const override { return "TF_PesquisaGlobal2"; }

    std::unique_ptr<rtl::TQuery> Query;
    rtl::TSpeedButton* B_Pesquisa; // the search button, B_Localiza of the base

    rtl::Variant Open(const std::string& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    virtual void QueryAfterOpen(rtl::TDataSet* DataSet);
    void FormShow(rtl::TObject* Sender) override;

protected:
    rtl::TSQLLines& Linhas() override { return Query->SQL; }
    rtl::TParams& Parametros() override { return Query->Params; }
    rtl::TDataSet& Dados() override { return *Query; }
    void Fecha() override { Query->Close(); }
    void Abre() override { Query->Open(); }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;

} // namespace kortavo
