// TF_ParametrosVendaDetalheExcecoesHorario: one user's own order-entry hours, a row of the detail
// window's hour exceptions edited through the record-window base.
#pragma once

#include "melvanta/framework/C_DetailGridXE.h"
#include "platform/vcl/DBCtrls.h"

namespace melvanta {

class TF_ParametrosVendaDetalheExcecoesHorario : public TCF_DetailGridXE {
public:
    TF_ParametrosVendaDetalheExcecoesHorario(rtl::TComponent* owner, rtl::TDataSource* fonte);
    ~TF_ParametrosVendaDetalheExcecoesHorario() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheExcecoesHorario"; }

    rtl::TDBEdit* edtUsuario;
    rtl::TSpeedButton* btnUsuario;
    rtl::TDBEdit* cxdbHoraInicial;
    rtl::TDBEdit* cxdbHoraFinal;

    void btnUsuarioClick(rtl::TObject* Sender);
    void edtUsuarioExit(rtl::TObject* Sender);
};

extern TF_ParametrosVendaDetalheExcecoesHorario* F_ParametrosVendaDetalheExcecoesHorario;

} // namespace melvanta
