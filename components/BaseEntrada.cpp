// The list bases' button rule.
#include "components/BaseEntrada.h"

namespace morva {

namespace {

// The visibility test keeps a hidden button's state.
void Habilita(rtl::TSpeedButton* b, bool on) {
    if (b->Visible()) b->SetEnabled(on);
}

} // namespace

void HabilitaBotoesLista(const TBotoesLista& b, const TEstadoLista& estado) {
    // Without the flag, a hidden Novo still gets enabled when SemInclusao is false, and Novo1 with
    // it.
    if (estado.NovoOcultoGuardaEstado)
        Habilita(b.Novo, !estado.SemInclusao);
    else
        b.Novo->SetEnabled(!estado.SemInclusao);
    Habilita(b.Altera, estado.Linhas);
    Habilita(b.Imprime, estado.Linhas);
    Habilita(b.Exclui, estado.Linhas && !estado.SemExclusao);
    // Read back from the buttons after the lines above, so a hidden button's kept state reaches
    // its item.
    b.Novo1->Enabled = b.Novo->Enabled();
    b.Altera1->Enabled = b.Altera->Enabled();
    b.Exclui1->Enabled = b.Exclui->Enabled();
    b.Imprime1->Enabled = b.Imprime->Enabled();
}

} // namespace morva
