// TF_ParametrosVendaDetalheParticipaCreditoCobranca: the head companies (those that are no one's
// branch) and whether each takes part in credit and collection; a tick is written at once.
#pragma once

#include "melvanta/framework/C_Single_FormXE.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/cxGrid.h"

#include <memory>

namespace melvanta {

class TF_ParametrosVendaDetalheParticipaCreditoCobranca : public TCF_Single_FormXE {
public:
    // somenteLeitura: the detail window's read-only mode, which refuses the immediate write.
    TF_ParametrosVendaDetalheParticipaCreditoCobranca(rtl::TComponent* owner, bool somenteLeitura);
    ~TF_ParametrosVendaDetalheParticipaCreditoCobranca() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheParticipaCreditoCobranca"; }

    std::unique_ptr<rtl::TFDQuery> Q_EmpresaFilial;
    std::unique_ptr<rtl::TDataSource> DS_EmpresaFilial;
    rtl::TcxGrid* gridEmpresaFilial;
    rtl::TcxGridDBTableView* gridEmpresaFilialDBTableView1;
    rtl::TcxGridColumn* columnIncluir;

    void FormShow(rtl::TObject* Sender);
    // A click on "Incluir" of the current row.
    void columnIncluirPropertiesEditValueChanged(rtl::TObject* Sender);
    void B_SairClick(rtl::TObject* Sender) override;

private:
    bool somenteLeitura_;
};

extern TF_ParametrosVendaDetalheParticipaCreditoCobranca* F_ParametrosVendaDetalheParticipaCreditoCobranca;

} // namespace melvanta
