// TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao: the workstations allowed to ship boxed goods
// (v_caixaria = 1) or bone-in meat (any other value); each addition and removal is written at once.
#pragma once

#include "melvanta/framework/C_Single_FormXE.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/cxGrid.h"

#include <memory>

namespace melvanta {

class TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao : public TCF_Single_FormXE {
public:
    // somenteLeitura: the detail window's read-only mode, which refuses the immediate writes.
    TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(rtl::TComponent* owner, bool somenteLeitura);
    ~TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao"; }

    int v_caixaria = 0;
    std::unique_ptr<rtl::TFDQuery> Q_ParametrosEstacao;
    std::unique_ptr<rtl::TDataSource> DS_ParametrosEstacao;
    rtl::TcxGrid* cxGridEstacoes;
    rtl::TcxGridDBTableView* cxGridEstacoesDBTableView1;

    void FormShow(rtl::TObject* Sender);
    void btnAdicionarProdutoClick(rtl::TObject* Sender);
    void btnExcluirProdutoClick(rtl::TObject* Sender);

private:
    bool somenteLeitura_;
    double Empresa() const;
    void Reabre();
};

} // namespace melvanta
