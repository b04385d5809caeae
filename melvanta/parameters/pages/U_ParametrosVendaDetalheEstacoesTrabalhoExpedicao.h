// TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao: the workstations allowed to ship boxed goods
// (v_caixaria = 1) or bone-in meat (any other value); each addition and removal is written at once.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalheListaExpedicao.h"

namespace melvanta {

class TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao : public TF_ParametrosVendaDetalheListaExpedicao {
public:
    // somenteLeitura: the detail window's read-only mode, which refuses the immediate writes.
    TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(rtl::TComponent* owner, bool somenteLeitura);
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao"; }

    int v_caixaria = 0;
    rtl::TFDQuery* Q_ParametrosEstacao;
    rtl::TDataSource* DS_ParametrosEstacao;
    rtl::TcxGrid* cxGridEstacoes;
    rtl::TcxGridDBTableView* cxGridEstacoesDBTableView1;

    void FormShow(rtl::TObject* Sender) override;
    void btnAdicionarProdutoClick(rtl::TObject* Sender) override;
    void btnExcluirProdutoClick(rtl::TObject* Sender) override;

private:
    double Empresa() const;
};

} // namespace melvanta
