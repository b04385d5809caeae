// TF_Print_Form5: the shared print base laid out as the "5" family lays out its tool bar, with
// this library's preview and export windows; AbrePlanilha hands a finished spreadsheet to the
// user's program.
#include "kortavo/framework/C_Print_Form5.h"

#include "components/ExportaRelatorio.h"
#include "kortavo/Kortavo.h"
#include "kortavo/framework/C_Global_Form5.h"
#include "kortavo/framework/U_Datamodule_Library.h"
#include "kortavo/framework/U_Preview.h"
#include "kortavo/framework/U_RelatorioExportar.h"
#include "platform/data/DBTables.h"

namespace kortavo {

// Assembles the print window in its constructor from steps of the shared base, then answers
// preview and export calls by handing this library's own windows and objects to the shared
// functions.
TF_Print_Form5* F_Print_Form5 = nullptr;

TF_Print_Form5::TF_Print_Form5(rtl::TComponent* owner) : morva::TBaseImpressao(owner, "F_Print_Form5") {
    // Has to come first: it fills ToolBar1, whose ButtonWidth places the buttons below. With a
    // width of 70, Sair would start at 280 and the divider at 350.
    MontaBarraFerramentas5Em(*this);
    MontaBotoesRelatorio();
    MontaBotaoSair(4 * ToolBar1->ButtonWidth);
    ToolButton6 = MontaDivisor("ToolButton6", 5 * ToolBar1->ButtonWidth);
    MontaDialogoImpressao();
    siLang_F_Print_Form5 = new rtl::TsiLang(this);
    siLang_F_Print_Form5->SetName("siLang_F_Print_Form5");
    // The language link is made only here, so the data module must exist before this window for it
    // to follow the dispatcher; without one the window is still built.
    if (DataModule_Library != nullptr)
        siLang_F_Print_Form5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

    LigaEventos();
    ToolButton6->OnClick = [this](rtl::TObject* s) { ToolButton6Click(s); };
}

void TF_Print_Form5::Preview(rtl::TObject*, rtl::TReport& Report) {
    morva::MostraPreview(*Application, F_Preview, Report);
}

void TF_Print_Form5::exportar_excel2(rtl::TDataSet* Q_Registro, const std::string& caminho) {
    morva::ExportaPlanilha(*Application, XLS, Q_Registro, caminho);
}

void TF_Print_Form5::exportar_relatorio(rtl::TQuery* Q_Registro, rtl::TReport* ppRelatorio,
                                        int NumeroTotalColunas) {
    morva::MostraExportacao(*Application, F_RelatorioExportar, Q_Registro, ppRelatorio, NumeroTotalColunas);
}

void AbrePlanilha(const std::string& nome, const std::string&) {
    // Only the file name is used; the second argument is ignored.
    morva::AbrePlanilha(*Application, nome);
}

} // namespace kortavo
