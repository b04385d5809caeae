// The export dialog's layout, its file and format, and "&Salvar".
#include "melvanta/print/U_RelatorioExportarXE.h"

#include "components/ExportaRelatorio.h"
#include "components/Montagem.h"
#include "melvanta/Melvanta.h"
#include "melvanta/print/C_Print_FormXE.h"
#include "platform/data/DBTables.h"

namespace melvanta {

// Asks for a path and a format and writes the query or the report to that file. Creating the
// window also creates a print base, whose export routines do the writing; "&Salvar" reaches it
// through Exportador, and destroying the window frees it. The print base is shared through a
// global variable, so this window remembers which one it made. The query and report must be set
// before "&Salvar" is clicked.
TF_RelatorioExportarXE* F_RelatorioExportarXE = nullptr;

using morva::montagem::BotaoBarra;
using morva::montagem::Cria;

TF_RelatorioExportarXE::TF_RelatorioExportarXE(rtl::TComponent* owner) : TCF_Consult_FormXE(owner) {
    SetName("F_RelatorioExportarXE");
    SetCaption("Exportar");
    SetBounds(0, 0, 460, 160);

    B_Localiza = BotaoBarra(this, ToolBar1, "B_Localiza", "&Salvar", "Salvar", 140);
    b_detalhe =
        BotaoBarra(this, ToolBar1, "b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado", 210);
    b_detalhe->SetVisible(false);
    // Neither details nor printing applies to this dialog, so both buttons are hidden.
    b_imprime->SetVisible(false);

    Label1 = Cria<rtl::TLabel>(this, "Label1", this);
    Label1->SetCaption("Caminho");
    Label1->SetBounds(8, 56, 60, 13);
    caminho = Cria<rtl::TEdit>(this, "caminho", this);
    caminho->SetBounds(8, 72, 400, 21);
    Label1->FocusControl = caminho;
    b_arquivo = Cria<rtl::TSpeedButton>(this, "b_arquivo", this);
    b_arquivo->SetCaption("...");
    b_arquivo->SetBounds(412, 72, 23, 21);

    Label2 = Cria<rtl::TLabel>(this, "Label2", this);
    Label2->SetCaption("Formato");
    Label2->SetBounds(8, 100, 60, 13);
    cxComboFormaExportar = Cria<rtl::TcxComboBox>(this, "cxComboFormaExportar", this);
    cxComboFormaExportar->Style = rtl::csDropDownList;
    // The order matters: B_LocalizaClick takes index 1 as PDF, and FormShow selects index 0,
    // Excel.
    cxComboFormaExportar->Items().Add("Excel");
    cxComboFormaExportar->Items().Add("PDF");
    cxComboFormaExportar->SetBounds(8, 116, 120, 21);
    Label2->FocusControl = cxComboFormaExportar;

    SaveDialog1 = new rtl::TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    // The save dialog appends this when the name is typed without an extension.
    SaveDialog1->DefaultExt = "xlsx";

    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnDestroy = [this](rtl::TObject* s) { FormDestroy(s); };
    B_Localiza->OnClick = [this](rtl::TObject* s) { B_LocalizaClick(s); };
    b_arquivo->OnClick = [this](rtl::TObject* s) { b_arquivoClick(s); };
}

// The print base is kept only for its export routines.
void TF_RelatorioExportarXE::FormCreate(rtl::TObject* Sender) {
    // The inherited creation runs first, before this window adds its own print base.
    TCF_Consult_FormXE::FormCreate(Sender);
    Application->CreateForm(F_Print_FormXE);
    // Remembered only for the comparison in FormDestroy; the exports go through the global
    // variable.
    exportador_ = F_Print_FormXE;
}

void TF_RelatorioExportarXE::FormShow(rtl::TObject*) {
    // Runs at each showing, so a PDF choice from an earlier one goes back to Excel.
    cxComboFormaExportar->SetItemIndex(0);
}

// Only the window this one made: the variable may name another by now, or none.
void TF_RelatorioExportarXE::FormDestroy(rtl::TObject*) {
    // FreeAndNil also clears the global, so a later Exportador call creates a new print base and
    // doesn't use a freed one.
    if (F_Print_FormXE != nullptr && F_Print_FormXE == exportador_) rtl::FreeAndNil(F_Print_FormXE);
    exportador_ = nullptr;
}

void TF_RelatorioExportarXE::b_arquivoClick(rtl::TObject*) {
    // Cancelling the dialog keeps the path already in the edit.
    if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

void TF_RelatorioExportarXE::B_LocalizaClick(rtl::TObject*) {
    // Moves the focus out of the path edit, so its exit handling comes before the path is read.
    SetActiveControl(nullptr);
    // The flag is true for PDF. Each lambda covers one format and looks up the print base only
    // when it runs: the PDF one takes the report, the Excel one the query.
    morva::SalvaExportacao(
        *caminho, cxComboFormaExportar->ItemIndex() == 1,
        [this](const std::string& arquivo) { Exportador().exportar_pdf(ppRelatorio, arquivo); },
        [this](const std::string& arquivo) { Exportador().exportar_excel2(Q_Registro, arquivo); });
}

// Creates the print base again if the global has been cleared since FormCreate, so the reference
// returned comes from the variable's current window.
TF_Print_FormXE& TF_RelatorioExportarXE::Exportador() {
    if (F_Print_FormXE == nullptr) Application->CreateForm(F_Print_FormXE);
    return *F_Print_FormXE;
}

} // namespace melvanta
