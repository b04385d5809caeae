// TF_Print_FormXE: the library's print base. Visualiza and Imprime are guarded against a second
// click while a report runs; the printer set-up, the preview and the exports of a query or a
// report to a spreadsheet or a PDF file serve the print windows built on it.
#pragma once

#include "platform/data/DB.h"
#include "platform/print/Report.h"
#include "platform/sheet/XLSReadWriteII.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <string>

namespace rtl {
class TQuery;
}

namespace melvanta {

class TF_Print_FormXE : public rtl::TForm {
public:
    explicit TF_Print_FormXE(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Print_FormXE"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TBevel* Bevel_Panel;
    rtl::TToolBar* ToolBar1;
    rtl::TSpeedButton* B_Visualiza;
    rtl::TSpeedButton* B_Imprime;
    rtl::TSpeedButton* B_Exportar;
    rtl::TSpeedButton* B_Envia;
    rtl::TSpeedButton* B_Sair;
    rtl::TToolButton* ToolButton1;
    rtl::TPrintDialog* PrintDialog1;
    // The spreadsheet writer of exportar_excel2.
    rtl::TXLSReadWriteII XLS;

    // Set by descendants; the base does not read them.
    rtl::TQuery* MainTable = nullptr;
    rtl::TReport* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    std::string caminho;

    // Shows the report in a preview window, released afterwards also when it fails.
    void Preview(rtl::TObject* Sender, rtl::TReport& Report);

    // Descendants call these first and put their reports after the inherited call.
    virtual void FormCreate(rtl::TObject* Sender);
    virtual void FormShow(rtl::TObject* Sender);
    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);
    virtual void B_VisualizaClick(rtl::TObject* Sender);
    virtual void B_ImprimeClick(rtl::TObject* Sender);
    virtual void B_ConfiguraClick(rtl::TObject* Sender);
    virtual void B_SairClick(rtl::TObject* Sender);
    virtual void ToolButton6Click(rtl::TObject* Sender);

    void exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho);
    void exportar_pdf(rtl::TReport* ppRelatorio, const std::string& caminho);
    void exportar_excel(rtl::TDataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas);
    // Asks for a file and a format and exports the query (any dataset) or the report to it.
    void exportar_relatorio(rtl::TDataSet* Q_Registro, rtl::TReport* ppRelatorio, int NumeroTotalColunas);

private:
    void VisualizaProtegido(rtl::TObject* Sender);
    void ImprimeProtegido(rtl::TObject* Sender);

    bool BotaoClicado = false;
    rtl::TNotifyEvent EventoVisualizaFilho;
    rtl::TNotifyEvent EventoImprimeFilho;
};

extern TF_Print_FormXE* F_Print_FormXE;

} // namespace melvanta
