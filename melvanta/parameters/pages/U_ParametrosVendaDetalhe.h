// TF_ParametrosVendaDetalhe: the record window of a company's sales parameters. It edits the list
// window's row dataset; what it holds so far: the company chooser and the DANFE additional data.
#pragma once

#include "melvanta/framework/C_DetailGridXE.h"
#include "platform/vcl/DBCtrls.h"

#include <memory>
#include <string>

namespace melvanta {

class TF_ParametrosVendaDetalhe : public TCF_DetailGridXE {
public:
    explicit TF_ParametrosVendaDetalhe(rtl::TComponent* owner);
    ~TF_ParametrosVendaDetalhe() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalhe"; }

    rtl::TDBLookupComboBox* DBLookupComboBox1;
    rtl::TDBMemo* mmDados;
    std::unique_ptr<rtl::TFDQuery> Q_Empresa;
    std::unique_ptr<rtl::TDataSource> DS_Empresa;

    void FormShow(rtl::TObject* Sender) override;
    void DBLookupComboBox1Exit(rtl::TObject* Sender);

    // The company list's statement.
    static const char* SelectEmpresas();
};

extern TF_ParametrosVendaDetalhe* F_ParametrosVendaDetalhe;

} // namespace melvanta
