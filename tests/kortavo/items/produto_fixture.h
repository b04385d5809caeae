// The order item window's tests: demo order 1003 shown in the header window, the item window
// opened with the header's add or change button and driven inside its modal script.
#pragma once

#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <functional>
#include <string>

namespace kortavo::testing {

using Produto = TF_DigitacaoPedidoDetalheProduto;

class ProdutoFixture : public DetalheFixture {
protected:
    void SetUp() override {
        DetalheFixture::SetUp();
        // The demo items took the first keys by hand.
        while (Valor("SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").asReal() < 50) {
        }
        // The demo's releases would price every item of customer 101; each test gives its own.
        Valor("DELETE FROM MORVA_VEN.LIBERACAO_PRECO");
    }

    // The item window over the header window of the order, for a new item (item 0) or the item
    // given; the script runs while the item window is shown.
    void Item(int item, const std::function<void(DetalheEspiao&, Produto&)>& script, int pedido = 1003,
              const std::function<void(DetalheEspiao&)>& depois = nullptr) {
        if (janela == nullptr) Lista();
        Altera(pedido, [&](DetalheEspiao& d) {
            if (item != 0) {
                ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", item));
            }
            bool abriu = false;
            modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](rtl::TCustomForm& f) {
                abriu = true;
                auto* j = dynamic_cast<Produto*>(&f);
                ASSERT_NE(j, nullptr);
                ASSERT_EQ(F_DigitacaoPedidoDetalheProduto, j);
                script(d, *j);
                if (j->Visible() && j->ModalResult() == rtl::mrNone) {
                    if (d.Q_Item_Pedido->State() != rtl::dsBrowse) d.Q_Item_Pedido->Cancel();
                    j->SetModalResult(rtl::mrCancel);
                }
            });
            testsupport::Click(item == 0 ? *d.B_Adiciona : *d.B_Altera);
            EXPECT_TRUE(abriu);
            EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
            if (depois) depois(d);
            if (janela->MainTable->State() != rtl::dsBrowse) janela->MainTable->Cancel();
            d.B_SairClick(d.B_Sair);
        });
    }

    // Types the product code and leaves the edit for the quantity.
    static void Produto_(Produto& j, const std::string& codigo) {
        testsupport::Type(*j.Codigo_Produto, codigo);
        testsupport::Focus(*j.DBEdit2);
    }
    // The same when the exit refuses: the focus stays on the product edit.
    static void ProdutoRecusado(Produto& j, const std::string& codigo) {
        testsupport::Type(*j.Codigo_Produto, codigo);
        rtl::Input::Focus(*j.DBEdit2);
    }

    static rtl::TField* Campo(DetalheEspiao& d, const char* nome) { return d.Q_Item_Pedido->FieldByName(nome); }

    int Conta(const std::string& tabela, const std::string& where) {
        return static_cast<int>(Valor("SELECT COUNT(*) FROM " + tabela + " WHERE " + where).asReal());
    }

    int ItensGravados() { return Conta("MORVA_VEN.ITEM_PEDIDO", "SEQUENCIAL_PEDIDO = 1003"); }
};

} // namespace kortavo::testing
