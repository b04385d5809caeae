// TF_ParametrosVendaDetalheExcecoes: the company's products excepted from the weight confirmation
// of tendal shipping; each addition and removal is written at once.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalheListaExpedicao.h"

namespace melvanta {

class TF_ParametrosVendaDetalheExcecoes : public TF_ParametrosVendaDetalheListaExpedicao {
public:
    // somenteLeitura: the detail window's read-only mode, which refuses the immediate writes.
    TF_ParametrosVendaDetalheExcecoes(rtl::TComponent* owner, bool somenteLeitura);
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheExcecoes"; }

    rtl::TFDQuery* Q_ParametrosProdutoExpedicao;
    rtl::TDataSource* DS_ParametrosProdutoExpedicao;
    rtl::TcxGrid* cxGridMaterialPrimaManual;
    rtl::TcxGridDBTableView* cxGridMaterialPrimaManualDBTableView1;

    void btnAdicionarProdutoClick(rtl::TObject* Sender) override;
    void btnExcluirProdutoClick(rtl::TObject* Sender) override;

private:
    double Empresa() const;
};

} // namespace melvanta
