// The order list's print and stock commands: the chosen orders handed to the print options under
// id-list key 2, and the stock balance of the list's company, date and region or team.
#include "kortavo/framework/ChavesClausulaIn.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "kortavo/orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "platform/vcl/Application.h"

#include <vector>

namespace kortavo {

void TF_DigitacaoPedido::B_PrintClick(rtl::TObject*) {
    // The base's column listing is not this list's print: its grid is registered with the base for
    // the title re-sort only, so the base step is left out.
    if (!MainTable->Active() || MainTable->IsEmpty()) return;
    MainTable->DisableControls();
    // The grid's filter acts only while the orders are handed on; the controls come back on every path.
    struct Reabilita {
        rtl::TDataSet& tabela;
        ~Reabilita() { tabela.EnableControls(); }
    } reabilita{*MainTable};

    LimpaClausulaIn(chave_clausula::kPedidosLista);
    view_Pedido->CollapseAll();
    std::vector<rtl::Variant> marcados;
    view_Pedido->ForEachShownRecord([&](rtl::TcxCustomGridRecord& r) {
        const rtl::TcxDataController& dados = view_Pedido->DataController();
        if (rtl::VarToStr(dados.FieldValue(r.RecordIndex, "SELECIONA")) == "1")
            marcados.push_back(dados.FieldValue(r.RecordIndex, "SEQUENCIAL_PEDIDO"));
    });

    rtl::FindApplication(this)->CreateForm(F_DigitacaoPedidoParametroRelatorio);
    struct Libera {
        TF_DigitacaoPedidoParametroRelatorio* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{F_DigitacaoPedidoParametroRelatorio};

    if (marcados.empty()) marcados.push_back(MainTable->FieldByName("SEQUENCIAL_PEDIDO")->Value());
    for (const rtl::Variant& pedido : marcados)
        InsereClausulaIn(chave_clausula::kPedidosLista, pedido);
    SubstituiNoSQL(*libera.janela->Q_Pedidos, "/*FILTRO*/",
                   " AND EXISTS (SELECT 1 FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = "
                   "PEDIDO.SEQUENCIAL_PEDIDO) ");
    libera.janela->ShowModal();
}

void TF_DigitacaoPedido::B_Pesquisa_PrincipalClick(rtl::TObject*) {
    F_DigitacaoPedidoConsultaSaldo = rtl::New<TF_DigitacaoPedidoConsultaSaldo>(this);
    struct Libera {
        TF_DigitacaoPedidoConsultaSaldo* janela;
        ~Libera() { rtl::Free(janela); }
    } libera{F_DigitacaoPedidoConsultaSaldo};
    libera.janela->ShowModal();
}

} // namespace kortavo
