// TF_PesquisaGlobal2 on a query of "Data_Base".
#include "kortavo/framework/C_PesquisaGlobal2.h"

namespace kortavo {

// Sets up the shared lookup base with its own captions, operators and switches, and passes Open on
// to Executa with an empty ordering column.
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

namespace {

TPesquisaFeitio Feitio2() {
    TPesquisaFeitio f;
    f.BotaoPesquisa = "B_Pesquisa";
    f.LegendaBotao = "&Pesquisar";
    f.LegendaMenu = "&Pesquisar";
    f.Operadores = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};
    f.OcultaRowid = false;
    f.ConfirmaUnico = false;
    return f;
}

} // namespace

TF_PesquisaGlobal2::TF_PesquisaGlobal2(rtl::TComponent* owner) : TPesquisaGlobalQuery(owner, Feitio2()) {
    SetName("F_PesquisaGlobal2");
    // A second name for the base's button, not another control.
    B_Pesquisa = B_Localiza;
}

rtl::Variant TF_PesquisaGlobal2::Open(const std::string& SQL, int ResultField, int DefaultField,
                                      int DefaultOperator, pgStyle Style) {
    return Executa(SQL, ResultField, DefaultField, DefaultOperator, Style, "");
}

void TF_PesquisaGlobal2::FormShow(rtl::TObject* Sender) {
    // The base prepares the window first; the focus moves afterwards, and only if the edit can
    // take it.
    TPesquisaGlobalBase::FormShow(Sender);
    if (Word_Search->CanFocus()) SetActiveControl(Word_Search);
}

} // namespace kortavo
