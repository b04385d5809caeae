// The base of the report-option windows, the print base both libraries share under this
// library's name: the "5" family's tool bar with its language link, the divider after Sair, and
// the preview, export window and spreadsheet export of this library.
#pragma once

#include "components/BaseImpressao.h"
#include "platform/i18n/siLang.h"

#include <string>

namespace kortavo {

class TF_Print_Form5 : public morva::TBaseImpressao {
public:
    explicit TF_Print_Form5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Print_Form5"; }

    rtl::TPanel* Panel_TopToolBar = nullptr;
    rtl::TPanel* Panel_Separator_1 = nullptr;
    rtl::TToolButton* ToolButton6 = nullptr;
    rtl::TsiLang* siLang_F_Print_Form5 = nullptr;

    // Shows the report in a preview window, released afterwards also when it fails.
    void Preview(rtl::TObject* Sender, rtl::TReport& Report);
    // Every field of every record, from the first, on the sheet "Relatório" of caminho; asks
    // whether to open it. Failures end in a message, never in an exception.
    void exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho);
    // Asks for a file and a format and exports the query or the report to it.
    void exportar_relatorio(rtl::TQuery* Q_Registro, rtl::TReport* ppRelatorio, int NumeroTotalColunas);
};

extern TF_Print_Form5* F_Print_Form5;

// Opens a spreadsheet file for the user with the spreadsheet program the settings name
// ("sheet.program"), else with the desktop's opener; when neither can open it, says so.
void AbrePlanilha(const std::string& arquivo, const std::string& naoUsado = "");

} // namespace kortavo
