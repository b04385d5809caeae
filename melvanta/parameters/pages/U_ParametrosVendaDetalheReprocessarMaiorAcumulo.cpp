// TF_ParametrosVendaDetalheReprocessarMaiorAcumulo: recomputes the greatest accumulated debt of one
// customer or of all over a past period.
#include "components/Montagem.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheReprocessar.h"
#include "platform/core/DateUtils.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

// Lets the user recompute a period that lies wholly before today. Showing the window proposes a
// single day, counted back from the server's date through DiasAtras; OK reads both dates, refuses
// today or later, and hands the rest to the base's Reprocessa. The global pointer is cleared by
// the destructor of the window it names.
TF_ParametrosVendaDetalheReprocessarMaiorAcumulo* F_ParametrosVendaDetalheReprocessarMaiorAcumulo = nullptr;

TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(
    rtl::TComponent* owner)
    : TF_ParametrosVendaDetalheReprocessar(owner) {
    SetName("F_ParametrosVendaDetalheReprocessarMaiorAcumulo");
    SetCaption("Reprocessar Maior Acúmulo");
    SetBounds(Left(), Top(), 614, 158);
    edtDataInicial = EditData("edtDataInicial", "Período");
    edtDataFinal = EditData("edtDataFinal", "até");
}

TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::~TF_ParametrosVendaDetalheReprocessarMaiorAcumulo() {
    // Another instance being destroyed must not clear the pointer to a window still in use.
    if (F_ParametrosVendaDetalheReprocessarMaiorAcumulo == this) F_ParametrosVendaDetalheReprocessarMaiorAcumulo = nullptr;
}

int TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::DiasAtras(int diaSemana) {
    // The steps land on a weekday from any start: Sunday minus 3 and Monday minus 4 both give
    // Thursday, Tuesday minus 4 gives Friday, Wednesday minus 2 gives Monday.
    static const int dias[] = {3, 4, 4, 2, 2, 2, 2}; // Sunday .. Saturday
    // The range test comes before the index, so a number outside 1 to 7 gives 2 and doesn't read
    // past the table.
    return diaSemana >= 1 && diaSemana <= 7 ? dias[diaSemana - 1] : 2;
}

void TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::FormShow(rtl::TObject*) {
    const rtl::TDateTime d = DiaServidor();
    const rtl::TDateTime inicio(d.Value() - DiasAtras(rtl::DayOfWeek(d)));
    PoeData(*edtDataInicial, inicio);
    // Both ends get the same day, so the proposed period is one day long.
    PoeData(*edtDataFinal, inicio);
}

void TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::B_OKClick(rtl::TObject*) {
    // Takes the focus off the edit in use, so its exit handling runs before the values are read.
    SetActiveControl(nullptr);
    const rtl::TDateTime hoje = Hoje();
    const rtl::TDateTime inicio = LeData(*edtDataInicial);
    const rtl::TDateTime fim = LeData(*edtDataFinal);
    // Either date alone is enough to refuse: with today the 10th, a period from the 8th to the
    // 10th is turned down and one from the 8th to the 9th passes.
    if (inicio >= hoje || fim >= hoje) {
        rtl::MessageDlg("Não é permitido reprocessar datas igual ou superior a data de hoje. Por favor, informe outro "
                        "período e repita a operação!",
                        rtl::mtInformation, {rtl::mbOK});
        return;
    }
    // The keys in the list are the placeholder names without their colon; rename them together.
    Reprocessa("BEGIN MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(:CLIENTE, :DATA_INICIO, :DATA_FIM);",
               {{"DATA_INICIO", inicio}, {"DATA_FIM", fim}});
    rtl::MessageDlg("Reprocessamento concluído com sucesso!", rtl::mtInformation, {rtl::mbOK});
}

} // namespace melvanta
