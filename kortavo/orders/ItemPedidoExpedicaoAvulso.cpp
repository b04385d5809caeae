// Until the item window's buttons open them, the host reaches an item's criterion, export and
// reservation windows through this entry: over the open header window's item, held in edit by a
// small window that lends the tab parts the item and the base save, as the item window will.
#include "kortavo/Kortavo.h"
#include "kortavo/framework/C_DetailGrid5.h"
#include "kortavo/orders/ItemPedidoExpedicao.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"

#include <string>

namespace kortavo {

namespace {

// Wraps the header window's item query in a window of its own and, for each call of the exported
// entry, runs one action on one item. The entry locates the item in that shared query, creates the
// window, calls Altera and hands the action to the item part. That part reaches the item, its
// order and the save back through the interface overrides. A local guard cancels whatever is still
// in edit and frees the window on each way out.
class TItemPedidoAvulso : public TF_DetailGrid5, public IItemPedidoJanela {
public:
    TItemPedidoAvulso(rtl::TComponent* owner, TF_DigitacaoPedidoDetalhe& cabecalho)
        : TF_DetailGrid5(owner), cabecalho_(cabecalho) {
        SetName("F_ItemPedidoAvulso");
        // The base edits the header window's own query and not a copy, so moving or saving here
        // moves or changes the row that window shows.
        MainTable = cabecalho.Q_Item_Pedido.get();
        partes = new TItemPedidoExpedicao(this, *this, this, this);
    }
    std::string ClassName() const override { return "TItemPedidoAvulso"; }
    rtl::TForm& JanelaItem() override { return *this; }
    rtl::TQuery& ItemPedido() override { return *cabecalho_.Q_Item_Pedido; }
    // The order is read through the global list window at call time, which is why the entry
    // refuses to run without it.
    rtl::TDataSet& PedidoDoItem() override { return *F_DigitacaoPedido->MainTable; }
    void GravaItemAntes() override {
        rtl::TQuery& i = ItemPedido();
        // An item that is just being browsed has nothing to save; without this return, Altera
        // below would run for it too.
        if (i.State() != rtl::dsInsert && i.State() != rtl::dsEdit) return;
        Grava();
        Altera();
    }
    TItemPedidoExpedicao* partes;

private:
    TF_DigitacaoPedidoDetalhe& cabecalho_;
};

} // namespace

} // namespace kortavo

extern "C" KORTAVO_EXPORT void Ex_F_ItemPedidoExpedicao(double SequencialItemPedido, const char* Acao) {
    using namespace kortavo;
    if (F_DigitacaoPedidoDetalhe == nullptr || F_DigitacaoPedido == nullptr)
        throw rtl::Exception("Nenhum pedido está aberto na tela de detalhe.");
    rtl::TQuery& itens = *F_DigitacaoPedidoDetalhe->Q_Item_Pedido;
    // Locate leaves the header window's query on this item, and nothing moves it back afterwards.
    if (!itens.Locate("SEQUENCIAL_ITEM_PEDIDO", SequencialItemPedido))
        throw rtl::Exception("O item " + rtl::FloatToStr(SequencialItemPedido) + " não está no pedido.");
    auto* janela = rtl::New<TItemPedidoAvulso>(F_DigitacaoPedidoDetalhe, *F_DigitacaoPedidoDetalhe);
    // Declared before Altera is called, so an exception from there or from an action still ends
    // here. The cancel comes before the free because the query is reached through the window.
    struct Libera {
        TItemPedidoAvulso* j;
        ~Libera() {
            rtl::TQuery& i = *j->MainTable;
            if (i.State() != rtl::dsBrowse) i.Cancel();
            rtl::Free(j);
        }
    } libera{janela};
    janela->Altera();
    TItemPedidoExpedicao& p = *janela->partes;
    // Building a std::string from a null pointer is undefined behaviour, so null is replaced
    // before the comparisons.
    const std::string acao = Acao != nullptr ? Acao : "";
    if (acao == "criterio") {
        p.AbreCriterioExpedicao();
        p.AtualizaCriterioExpedicao();
        p.b_adicionaClick(nullptr);
    } else if (acao == "exportacao") {
        p.ConfiguraExportacao();
        p.AbreItemPedidoExportacao();
        p.btnincluiNEEXPClick(nullptr);
    } else if (acao == "pallet") {
        p.AtualizaDadosReserva();
        p.btnReservaPalletClick(nullptr);
    } else if (acao == "caixa") {
        p.AtualizaDadosReserva();
        p.btnReservaCaixaClick(nullptr);
    } else {
        // By now the window exists and Altera has run; the guard undoes both while this exception
        // travels out.
        throw rtl::Exception("Ação desconhecida: " + acao);
    }
}
