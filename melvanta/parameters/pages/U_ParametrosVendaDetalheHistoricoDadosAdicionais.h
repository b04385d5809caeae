// TF_ParametrosVendaDetalheHistoricoDadosAdicionais: the earlier versions of a company's DANFE
// additional data, as the database logged them; one of them can be returned into the detail
// window's memo.
#pragma once

#include "melvanta/framework/C_DetailGridXE.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace melvanta {

class TF_ParametrosVendaDetalheHistoricoDadosAdicionais : public TCF_DetailGridXE {
public:
    explicit TF_ParametrosVendaDetalheHistoricoDadosAdicionais(rtl::TComponent* owner);
    ~TF_ParametrosVendaDetalheHistoricoDadosAdicionais() override;
    std::string ClassName() const override { return "TF_ParametrosVendaDetalheHistoricoDadosAdicionais"; }

    std::unique_ptr<rtl::TFDQuery> Q_historico;
    std::unique_ptr<rtl::TDataSource> DS_historico;
    rtl::TcxGrid* cxGrid1;
    rtl::TcxGridDBTableView* cxGrid1DBTableView1;
    rtl::TcxGridLevel* cxGrid1Level1;

    void B_GravaClick(rtl::TObject* Sender) override;
    void cxGrid1DBTableView1DblClick(rtl::TObject* Sender);
    void DBGrid1DblClick(rtl::TObject* Sender);
};

extern TF_ParametrosVendaDetalheHistoricoDadosAdicionais* F_ParametrosVendaDetalheHistoricoDadosAdicionais;

} // namespace melvanta
