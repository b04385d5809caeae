// TF_ParametrosVendaDetalheExcecoes: the company's products excepted from the weight confirmation
// of tendal shipping; each addition and removal is written at once.
#pragma once

#include "melvanta/framework/C_Single_FormXE.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/cxGrid.h"

#include <memory>

namespace melvanta {

class TF_ParametrosVendaDetalheExcecoes : public TCF_Single_FormXE {
public:
    // somenteLeitura: the detail window's read-only mode, which refuses the immediate writes.
    TF_ParametrosVendaDetalheExcecoes(rtl::TComponent* owner, bool somenteLeitura);
    ~TF_ParametrosVendaDetalheExcecoes() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheExcecoes"; }

    std::unique_ptr<rtl::TFDQuery> Q_ParametrosProdutoExpedicao;
    std::unique_ptr<rtl::TDataSource> DS_ParametrosProdutoExpedicao;
    rtl::TcxGrid* cxGridMaterialPrimaManual;
    rtl::TcxGridDBTableView* cxGridMaterialPrimaManualDBTableView1;

    void btnAdicionarProdutoClick(rtl::TObject* Sender);
    void btnExcluirProdutoClick(rtl::TObject* Sender);

private:
    bool somenteLeitura_;
    double Empresa() const;
    void Reabre();
};

} // namespace melvanta
