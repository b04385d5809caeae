// The list of accounting inconsistencies a failed on-line accounting operation left on the server,
// with its printed report.
#pragma once

#include <memory>
#include <string>

#include "platform/data/DBTables.h"
#include "platform/print/DataSetSource.h"
#include "platform/print/Report.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Forms.h"

namespace kortavo {

class TF_ProcessarContabilizacaoInconsistencia : public rtl::TForm {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(rtl::TComponent* owner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;
    std::string ClassName() const override { return "TF_ProcessarContabilizacaoInconsistencia"; }

    rtl::TToolBar* ToolBar1 = nullptr;
    rtl::TSpeedButton* B_Imprime = nullptr;
    rtl::TDBGrid* cxGrid1 = nullptr;
    rtl::TQuery* Q_Inconsistencia = nullptr;
    rtl::TDataSource* DS_Inconsistencia = nullptr;
    rtl::TReport* Relatorio = nullptr;
    rtl::TReportLabel* pplbEmpresa = nullptr;
    rtl::TReportLabel* pplbPeriodo = nullptr;

    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    void FormCreate(rtl::TObject* Sender);
    void FormShow(rtl::TObject* Sender);
    void B_ImprimeClick(rtl::TObject* Sender);
    void RelatorioBeforePrint(rtl::TReport& Sender);
    // The grid's footer under "Empresa": the row count as "Total:,0" formats it.
    std::string RodapeEmpresa() const;

private:
    void MontaRelatorio();

    std::unique_ptr<rtl::TQuery> query_;
    std::unique_ptr<rtl::TDataSource> source_;
    std::unique_ptr<rtl::TReport> report_;
    std::unique_ptr<rtl::DataSetReportSource> reportSource_;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

} // namespace kortavo
