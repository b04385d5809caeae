// The list of accounting inconsistencies a failed on-line accounting operation left on the server,
// with its printed report.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/print/DataSetSource.h"
#include "platform/print/Report.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

// Declares the inconsistency window, which owns its query, data source, report and report source
// through the private smart pointers and exposes them through plain public pointers. The
// constructor fills those pointers, and they stay valid until the destructor releases the objects
// behind them.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(rtl::TComponent* owner);
    ~TF_ProcessarContabilizacaoInconsistencia() override;
    std::string ClassName() const override { return "TF_ProcessarContabilizacaoInconsistencia"; }

    rtl::TSpeedButton* B_Imprime = nullptr;
    rtl::TcxGrid* cxGrid1 = nullptr;
    rtl::TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    rtl::TcxGridLevel* cxGrid1Level1 = nullptr;
    rtl::TQuery* Q_Inconsistencia = nullptr;
    rtl::TDataSource* DS_Inconsistencia = nullptr;
    rtl::TReport* Relatorio = nullptr;
    rtl::TReportLabel* pplbEmpresa = nullptr;
    rtl::TReportLabel* pplbPeriodo = nullptr;

    // Header texts of the report, set by FormCreate and read only when printing begins.
    std::string sEmpresaContabil;
    std::string sPeriodoContabil;

    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void B_ImprimeClick(rtl::TObject* Sender);
    void RelatorioBeforePrint(rtl::TReport& Sender);

private:
    // Called once by the constructor, after the query has been created.
    void MontaRelatorio();

    // Members are destroyed in reverse order, so keeping the query first makes it outlive the data
    // source and report source that read it.
    std::unique_ptr<rtl::TQuery> query_;
    std::unique_ptr<rtl::TDataSource> source_;
    std::unique_ptr<rtl::TReport> report_;
    std::unique_ptr<rtl::DataSetReportSource> reportSource_;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;

} // namespace kortavo
