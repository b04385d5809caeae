// The base of the report-option windows: Visualiza and Imprime guarded against a second click
// while a report runs, the printer set-up, and the exports of a query or a report to a
// spreadsheet or a PDF file.
#pragma once

#include "platform/data/DB.h"
#include "platform/i18n/siLang.h"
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

namespace kortavo {

class TF_Print_Form5 : public rtl::TForm {
public:
    explicit TF_Print_Form5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Print_Form5"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TBevel* Bevel_Panel;
    rtl::TPanel* Panel_TopToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TPanel* Panel_Separator_1;
    rtl::TSpeedButton* B_Visualiza;
    rtl::TSpeedButton* B_Imprime;
    rtl::TSpeedButton* B_Exportar;
    rtl::TSpeedButton* B_Envia;
    rtl::TSpeedButton* B_Sair;
    rtl::TToolButton* ToolButton6;
    rtl::TPrintDialog* PrintDialog1;
    rtl::TsiLang* siLang_F_Print_Form5;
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

    // Every field of every record, from the first, on the sheet "Relatório" of caminho; asks
    // whether to open it. Failures end in a message, never in an exception.
    void exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho);
    // The report as a PDF file; an existing file is replaced only when the user agrees.
    void exportar_pdf(rtl::TReport* ppRelatorio, const std::string& caminho);
    // The first NumeroTotalColunas fields (0: all) under their names, each value as a number,
    // a date or a text by what its text reads as.
    void exportar_excel(rtl::TDataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas);
    // Asks for a file and a format and exports the query or the report to it.
    void exportar_relatorio(rtl::TQuery* Q_Registro, rtl::TReport* ppRelatorio, int NumeroTotalColunas);

private:
    void VisualizaProtegido(rtl::TObject* Sender);
    void ImprimeProtegido(rtl::TObject* Sender);
    void Protegido(const rtl::TNotifyEvent& evento, rtl::TObject* Sender);

    bool BotaoClicado = false;
    rtl::TNotifyEvent EventoVisualizaFilho;
    rtl::TNotifyEvent EventoImprimeFilho;
};

extern TF_Print_Form5* F_Print_Form5;

// Opens a spreadsheet file for the user with the spreadsheet program the settings name
// ("sheet.program"), else with the desktop's opener; when neither can open it, says so.
void AbrePlanilha(const std::string& arquivo, const std::string& naoUsado = "");

} // namespace kortavo
