// TF_RelatorioExportar: the file, the format and Salvar.
#include "kortavo/framework/U_RelatorioExportar.h"

#include "components/ExportaRelatorio.h"
#include "kortavo/Kortavo.h"
#include "kortavo/framework/C_Print_Form5.h"
#include "kortavo/framework/Montagem.h"
#include "platform/data/DBTables.h"

namespace kortavo {

// Asks for a file path and a format, then writes the opener's report as PDF or its query as a
// spreadsheet. The writing itself is done by a report-option window, created in FormCreate,
// replaced on demand if it has gone and released in FormDestroy. The opener has to set the query
// and report pointers before the user saves.
TF_RelatorioExportar* F_RelatorioExportar = nullptr;

TF_RelatorioExportar::TF_RelatorioExportar(rtl::TComponent* owner) : TF_Consult_Form5(owner) {
    SetName("F_RelatorioExportar");
    SetCaption("Exportar");
    SetBounds(0, 0, 460, 160);

    Label1 = montagem::Cria<rtl::TLabel>(this, "Label1", this);
    Label1->SetCaption("Caminho");
    Label1->SetBounds(8, 56, 60, 13);
    caminho = montagem::Cria<rtl::TEdit>(this, "caminho", this);
    caminho->SetBounds(8, 72, 400, 21);
    Label1->FocusControl = caminho;
    b_arquivo = montagem::Cria<rtl::TSpeedButton>(this, "b_arquivo", this);
    b_arquivo->SetCaption("...");
    b_arquivo->SetBounds(412, 72, 23, 21);

    Label2 = montagem::Cria<rtl::TLabel>(this, "Label2", this);
    Label2->SetCaption("Formato");
    Label2->SetBounds(8, 100, 60, 13);
    cxComboFormaExportar = montagem::Cria<rtl::TcxComboBox>(this, "cxComboFormaExportar", this);
    // A pure list allows no typed format, so the choice can be read by index alone.
    cxComboFormaExportar->Style = rtl::csDropDownList;
    // The order matters: B_LocalizaClick takes index 1 as PDF and anything else as Excel.
    cxComboFormaExportar->Items().Add("Excel");
    cxComboFormaExportar->Items().Add("PDF");
    cxComboFormaExportar->SetBounds(8, 116, 120, 21);
    Label2->FocusControl = cxComboFormaExportar;

    SaveDialog1 = new rtl::TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->DefaultExt = "xlsx";

    // The inherited search button serves as the save button, which is why saving lives in
    // B_LocalizaClick.
    B_Localiza->SetCaption("&Salvar");
    B_Localiza->SetHint("Salvar");
    b_detalhe->SetVisible(false);
    b_imprime->SetVisible(false);

    b_arquivo->OnClick = [this](rtl::TObject* s) { b_arquivoClick(s); };
}

// The report-option window is kept only for its export routines.
void TF_RelatorioExportar::FormCreate(rtl::TObject* Sender) {
    TF_Consult_Form5::FormCreate(Sender);
    Application->CreateForm(F_Print_Form5);
    // Remembers which window was made here, so that FormDestroy can tell it from one created
    // elsewhere.
    exportador_ = F_Print_Form5;
}

void TF_RelatorioExportar::FormShow(rtl::TObject* Sender) {
    TF_Consult_Form5::FormShow(Sender);
    // Excel is selected again each time the window is shown.
    cxComboFormaExportar->SetItemIndex(0);
}

// Only the window this one made: the variable may name another by now, or none.
void TF_RelatorioExportar::FormDestroy(rtl::TObject* Sender) {
    if (F_Print_Form5 != nullptr && F_Print_Form5 == exportador_) FreeAndNil(F_Print_Form5);
    exportador_ = nullptr;
    TF_Consult_Form5::FormDestroy(Sender);
}

void TF_RelatorioExportar::b_arquivoClick(rtl::TObject*) {
    // A cancelled dialog leaves the typed path as it was.
    if (SaveDialog1->Execute()) caminho->SetText(SaveDialog1->FileName);
}

void TF_RelatorioExportar::B_LocalizaClick(rtl::TObject* Sender) {
    TF_Consult_Form5::B_LocalizaClick(Sender);
    // Both writers are handed over as callbacks, and each fetches the export window only when it
    // is called. PDF uses ppRelatorio and Excel uses Q_Registro, so the two formats depend on
    // different pointers.
    morva::SalvaExportacao(
        *caminho, cxComboFormaExportar->ItemIndex() == 1,
        [this](const std::string& arquivo) { Exportador().exportar_pdf(ppRelatorio, arquivo); },
        [this](const std::string& arquivo) { Exportador().exportar_excel2(Q_Registro, arquivo); });
}

TF_Print_Form5& TF_RelatorioExportar::Exportador() {
    if (F_Print_Form5 == nullptr) Application->CreateForm(F_Print_Form5);
    return *F_Print_Form5;
}

} // namespace kortavo
