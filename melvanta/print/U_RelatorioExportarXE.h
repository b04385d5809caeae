// TF_RelatorioExportarXE: a file and a format (spreadsheet or PDF) for a query or a report,
// written through the export routines of a print base it keeps for the purpose.
#pragma once

#include "melvanta/framework/C_Consult_FormXE.h"
#include "platform/print/Report.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxEdit.h"

namespace rtl {
class TQuery;
}

namespace melvanta {

class TF_Print_FormXE;

class TF_RelatorioExportarXE : public TCF_Consult_FormXE {
public:
    explicit TF_RelatorioExportarXE(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_RelatorioExportarXE"; }

    rtl::TSpeedButton* B_Localiza;
    rtl::TSpeedButton* b_detalhe;
    rtl::TLabel* Label1;
    rtl::TEdit* caminho;
    rtl::TSpeedButton* b_arquivo;
    rtl::TLabel* Label2;
    rtl::TcxComboBox* cxComboFormaExportar;
    rtl::TSaveDialog* SaveDialog1;

    // Set by the opener.
    rtl::TDataSet* Q_Registro = nullptr;
    rtl::TReport* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender);
    void FormDestroy(rtl::TObject* Sender);
    void B_LocalizaClick(rtl::TObject* Sender);
    void b_arquivoClick(rtl::TObject* Sender);

private:
    // The print base whose export routines write the file, made again when gone.
    TF_Print_FormXE& Exportador();

    rtl::TComponent* exportador_ = nullptr;
};

extern TF_RelatorioExportarXE* F_RelatorioExportarXE;

} // namespace melvanta
