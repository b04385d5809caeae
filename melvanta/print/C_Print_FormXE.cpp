// The print base's layout, with its click guard and its preview and export operations from the
// shared controls library.
#include "melvanta/print/C_Print_FormXE.h"

#include "components/ExportaRelatorio.h"
#include "components/Montagem.h"
#include "melvanta/Melvanta.h"
#include "melvanta/print/U_PreviewXE.h"
#include "melvanta/print/U_RelatorioExportarXE.h"
#include "platform/data/DBTables.h"

namespace melvanta {

// Lays out the print base's tool bar and connects its preview and export calls to the shared
// library. The constructor creates the panel and bar first, then the buttons, divider, exit button
// and print dialog, and wires the events last. The three operations hold no logic of their own:
// each passes the application, one of this library's globals and its arguments on.
TF_Print_FormXE* F_Print_FormXE = nullptr;

using morva::montagem::Cria;

TF_Print_FormXE::TF_Print_FormXE(rtl::TComponent* owner) : morva::TBaseImpressao(owner, "F_Print_FormXE") {
    BorderIcons = rtl::TBorderIcons{rtl::biSystemMenu};
    Position = rtl::poScreenCenter;

    Panel_ToolBar = Cria<rtl::TPanel>(this, "Panel_ToolBar", this);
    Panel_ToolBar->SetAlign(rtl::alTop);
    Panel_ToolBar->SetCaption("");
    Panel_ToolBar->SetColor(rtl::clWhite);
    Bevel_Panel = Cria<rtl::TBevel>(this, "Bevel_Panel", Panel_ToolBar);
    Bevel_Panel->SetAlign(rtl::alBottom);
    ToolBar1 = Cria<rtl::TToolBar>(this, "ToolBar1", Panel_ToolBar);
    // Set before the divider and exit button are placed, as their positions are computed from it.
    ToolBar1->ButtonWidth = 70;
    ToolBar1->ButtonHeight = 26;
    ToolBar1->ShowCaptions = true;
    ToolBar1->SetColor(rtl::clWhite);

    MontaBotoesRelatorio();
    // Four button widths from the left: 4 * 70 = 280. The exit button follows 8 further on, at
    // 288.
    ToolButton1 = MontaDivisor("ToolButton1", 4 * ToolBar1->ButtonWidth);
    MontaBotaoSair(4 * ToolBar1->ButtonWidth + 8);
    MontaDialogoImpressao();
    LigaEventos();
}

void TF_Print_FormXE::Preview(rtl::TObject*, rtl::TReport& Report) {
    morva::MostraPreview(*Application, CF_PreviewXE, Report);
}

void TF_Print_FormXE::exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho) {
    morva::ExportaPlanilha(*Application, XLS, Q_Registro, caminho);
}

void TF_Print_FormXE::exportar_relatorio(rtl::TDataSet* Q_Registro, rtl::TReport* ppRelatorio,
                                         int NumeroTotalColunas) {
    // Passes the dialog's global variable, whose "&Salvar" in turn exports through a
    // TF_Print_FormXE.
    morva::MostraExportacao(*Application, F_RelatorioExportarXE, Q_Registro, ppRelatorio, NumeroTotalColunas);
}

} // namespace melvanta
