// The print base both libraries' report-option windows stand on: the tool-bar buttons, Visualiza
// and Imprime guarded against a second click while a report runs, the printer set-up, and the
// exports of a query or a report to a spreadsheet or a PDF file. Each library lays out its own
// tool bar and runs its preview, export window and spreadsheet export on its own application.
#pragma once

#include "components/ExportaRelatorio.h"
#include "platform/data/DB.h"
#include "platform/print/Report.h"
#include "platform/sheet/XLSReadWriteII.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

#include <string>

namespace rtl {
class TQuery;
}

namespace morva {

class TBaseImpressao : public rtl::TForm {
public:
    rtl::TPanel* Panel_ToolBar = nullptr;
    rtl::TBevel* Bevel_Panel = nullptr;
    rtl::TToolBar* ToolBar1 = nullptr;
    rtl::TSpeedButton* B_Visualiza = nullptr;
    rtl::TSpeedButton* B_Imprime = nullptr;
    rtl::TSpeedButton* B_Exportar = nullptr;
    rtl::TSpeedButton* B_Envia = nullptr;
    rtl::TSpeedButton* B_Sair = nullptr;
    rtl::TPrintDialog* PrintDialog1 = nullptr;
    // The spreadsheet writer of the library's exportar_excel2.
    rtl::TXLSReadWriteII XLS;

    // Set by descendants; the base does not read them.
    rtl::TQuery* MainTable = nullptr;
    rtl::TReport* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    std::string caminho;

    // Descendants call these first and put their reports after the inherited call.
    virtual void FormCreate(rtl::TObject* Sender);
    virtual void FormShow(rtl::TObject* Sender);
    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);
    virtual void B_VisualizaClick(rtl::TObject* Sender);
    virtual void B_ImprimeClick(rtl::TObject* Sender);
    virtual void B_ConfiguraClick(rtl::TObject* Sender);
    virtual void B_SairClick(rtl::TObject* Sender);
    virtual void ToolButton6Click(rtl::TObject* Sender);

    // The report as a PDF file; an existing file is replaced only when the user agrees.
    void exportar_pdf(rtl::TReport* ppRelatorio, const std::string& caminho);
    // The first NumeroTotalColunas fields (0: all) under their names, each value as a number,
    // a date or a text by what its text reads as.
    void exportar_excel(rtl::TDataSet* Q_Registro, const std::string& caminho, int NumeroTotalColunas);

protected:
    // The window named as the library names it, before its tool bar is built.
    TBaseImpressao(rtl::TComponent* owner, const std::string& nome);

    // On the tool bar the library built: Visualiza, Imprime, Exportar and Envia (the last two
    // hidden), one button width apart from the left.
    void MontaBotoesRelatorio();
    // Sair, "Fechar a janela", at the given left.
    void MontaBotaoSair(int esquerda);
    // A divider of the tool bar at the given left.
    rtl::TToolButton* MontaDivisor(const std::string& nome, int esquerda);
    // The printer set-up dialog.
    void MontaDialogoImpressao();
    // The window's and the buttons' handlers (the divider's is the library's to bind).
    void LigaEventos();

private:
    void VisualizaProtegido(rtl::TObject* Sender);
    void ImprimeProtegido(rtl::TObject* Sender);

    bool BotaoClicado = false;
    rtl::TNotifyEvent EventoVisualizaFilho;
    rtl::TNotifyEvent EventoImprimeFilho;
};

// A window of the application created into its variable, used, and freed on every way out.
template <class Janela, class Uso> void UsaJanela(rtl::TApplication& app, Janela*& variavel, Uso&& uso) {
    app.CreateForm(variavel);
    Janela* janela = variavel;
    struct Libera {
        Janela* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{janela};
    uso(*janela);
}

// The report shown in the library's preview window, released afterwards also when it fails.
template <class Preview>
void MostraPreview(rtl::TApplication& app, Preview*& variavel, rtl::TReport& relatorio) {
    UsaJanela(app, variavel, [&](Preview& janela) { janela.Execute(relatorio); });
}

// The library's export window for the query or the report: asks for a file and a format and
// exports to it.
template <class Exportar, class Registro>
void MostraExportacao(rtl::TApplication& app, Exportar*& variavel, Registro* Q_Registro,
                      rtl::TReport* ppRelatorio, int NumeroTotalColunas) {
    UsaJanela(app, variavel, [&](Exportar& janela) {
        janela.Q_Registro = Q_Registro;
        janela.ppRelatorio = ppRelatorio;
        janela.NumeroTotalColunas = NumeroTotalColunas;
        janela.ShowModal();
    });
}

} // namespace morva
