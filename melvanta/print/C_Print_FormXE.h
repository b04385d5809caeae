// TF_Print_FormXE: the library's print base, written once with the other library's in the shared
// controls library; here its own white tool bar with the divider before Sair, and this library's
// preview, export window and spreadsheet export.
#pragma once

#include "components/BaseImpressao.h"

#include <string>

namespace melvanta {

class TF_Print_FormXE : public morva::TBaseImpressao {
public:
    explicit TF_Print_FormXE(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Print_FormXE"; }

    rtl::TToolButton* ToolButton1 = nullptr;

    // Shows the report in a preview window, released afterwards also when it fails.
    void Preview(rtl::TObject* Sender, rtl::TReport& Report);
    void exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho);
    // Asks for a file and a format and exports the query (any dataset) or the report to it.
    void exportar_relatorio(rtl::TDataSet* Q_Registro, rtl::TReport* ppRelatorio, int NumeroTotalColunas);
};

extern TF_Print_FormXE* F_Print_FormXE;

} // namespace melvanta
