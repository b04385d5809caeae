// TF_ParametrosVendaDetalheReprocessarMaiorExposicao: recomputes the greatest exposure of one customer
// or of all at a base date, today included.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheReprocessar.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

// Lets the user recompute exposure at one base date. Showing the window proposes the server's
// current day; OK reads the date, refuses one after today, and passes the rest to the base's
// Reprocessa with a single date bound. The destructor clears the global pointer if it still names
// this window.
TF_ParametrosVendaDetalheReprocessarMaiorExposicao* F_ParametrosVendaDetalheReprocessarMaiorExposicao = nullptr;

TF_ParametrosVendaDetalheReprocessarMaiorExposicao::TF_ParametrosVendaDetalheReprocessarMaiorExposicao(
    rtl::TComponent* owner)
    : TF_ParametrosVendaDetalheReprocessar(owner) {
    SetName("F_ParametrosVendaDetalheReprocessarMaiorExposicao");
    SetCaption("Reprocessar Maior Exposição Cliente");
    SetBounds(Left(), Top(), 547, 158);
    edtDataBase = EditData("edtDataBase", "Data Base");
}

TF_ParametrosVendaDetalheReprocessarMaiorExposicao::~TF_ParametrosVendaDetalheReprocessarMaiorExposicao() {
    if (F_ParametrosVendaDetalheReprocessarMaiorExposicao == this)
        F_ParametrosVendaDetalheReprocessarMaiorExposicao = nullptr;
}

void TF_ParametrosVendaDetalheReprocessarMaiorExposicao::FormShow(rtl::TObject*) {
    // DiaServidor has already dropped the time, so the proposal is a plain day.
    PoeData(*edtDataBase, DiaServidor());
}

void TF_ParametrosVendaDetalheReprocessarMaiorExposicao::B_OKClick(rtl::TObject*) {
    // Leaves the edit in use first, so its exit handling is done before the date is read.
    SetActiveControl(nullptr);
    const rtl::TDateTime base = LeData(*edtDataBase);
    // Strictly greater, unlike the accumulation dialog: with today the 10th, the 10th passes here
    // and the 11th is refused.
    if (base > Hoje()) {
        rtl::MessageDlg("Atenção! Não é permitido reprocessar informando uma Data maior que a data do sistema.",
                        rtl::mtInformation, {rtl::mbOK});
        return;
    }
    // The block has one date placeholder, so the list holds one pair under that same name.
    Reprocessa("BEGIN MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO(:CLIENTE, :DATA_BASE);",
               {{"DATA_BASE", base}});
    // Reached only when Reprocessa returned without raising.
    rtl::MessageDlg("Reprocessamento concluído com sucesso!", rtl::mtInformation, {rtl::mbOK});
}

} // namespace melvanta
