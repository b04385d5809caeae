// The export window: a file and a format (spreadsheet or PDF) for a query or a report, written
// through the export routines of a report-option window it keeps for the purpose.
#pragma once

#include "kortavo/framework/C_Consult_Form5.h"
#include "platform/print/Report.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxEdit.h"

namespace rtl {
class TQuery;
}

namespace kortavo {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
public:
    explicit TF_RelatorioExportar(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_RelatorioExportar"; }

    rtl::TLabel* Label1;
    rtl::TEdit* caminho;
    rtl::TSpeedButton* b_arquivo;
    rtl::TLabel* Label2;
    rtl::TcxComboBox* cxComboFormaExportar;
    rtl::TSaveDialog* SaveDialog1;

    // Set by the opener.
    rtl::TQuery* Q_Registro = nullptr;
    rtl::TReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormDestroy(rtl::TObject* Sender) override;
    void B_LocalizaClick(rtl::TObject* Sender) override;
    void b_arquivoClick(rtl::TObject* Sender);

private:
    // The report-option window whose export routines write the file, made again when gone.
    TF_Print_Form5& Exportador();

    rtl::TComponent* exportador_ = nullptr;
};

extern TF_RelatorioExportar* F_RelatorioExportar;

} // namespace kortavo
