// A stored order of a price table with a quantity negotiated per order (the mix of products),
// opened from the order list with its alter command as a user opens it: the planned-quantity
// group and the remaining quantity show, items are priced and checked for the planned quantity,
// and the order is not closed short of it.
#include "tests/kortavo/items/produto_fixture.h"

#include <cmath>

namespace kortavo::testing {
namespace {

class PedidoMixListaTest : public ProdutoFixture {
protected:
    void SetUp() override {
        ProdutoFixture::SetUp();
        // Order 1003 (open, one item of 2 units) sells on table 2, made a mix table here.
        Valor("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1 "
              "WHERE SEQUENCIAL_TABELA_PRECO = 2");
    }

    void Prevista(double q) {
        Valor("UPDATE MORVA_VEN.PEDIDO SET QUANTIDADE_PREVISTA = :Q WHERE SEQUENCIAL_PEDIDO = 1003", {{"Q", q}});
    }

    // The list's alter command on order 1003; the script runs in the header window.
    void AbreDaLista(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& script) {
        Lista();
        Vai(1003);
        janela->alteraDeFato = true;
        bool abriu = false;
        modals.Expect("F_DigitacaoPedidoDetalhe", [&](rtl::TCustomForm& f) {
            abriu = true;
            auto* d = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(&f);
            ASSERT_NE(d, nullptr);
            script(*d);
            if (janela->MainTable->State() != rtl::dsBrowse) janela->MainTable->Cancel();
            if (d->Visible() && d->ModalResult() == rtl::mrNone) d->SetModalResult(rtl::mrCancel);
        });
        testsupport::Click(*janela->B_Altera);
        EXPECT_TRUE(abriu);
    }

    // The planned quantity each price-table row was asked for since the last reset.
    std::vector<double> QuantidadesPedidasATabela() {
        std::vector<double> out;
        for (std::size_t k = 0; k < spy.Statements().size(); ++k) {
            if (spy.Statements()[k].find("PKG_TABELA_PRECO.PPL_TABELA_PRECO") == std::string::npos) continue;
            for (const auto& [nome, valor] : spy.StatementBinds()[k])
                if (nome == "QUANTIDADE_PREVISTA") out.push_back(valor.asReal());
        }
        return out;
    }
};

TEST_F(PedidoMixListaTest, OpenedFromTheListShowsThePlannedQuantityAndWhatRemains) {
    Prevista(10);
    AbreDaLista([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_TRUE(janela->vExibirQtdeNegociadaMixProduto);
        EXPECT_TRUE(d.gbQtdeNegociadaMixProduto->Visible());
        EXPECT_EQ(d.gbQtdeNegociadaMixProduto->Caption(), "Quantidade Negociada Por Pedido (Mix de Produtos)");
        EXPECT_EQ(d.edtQuantidadePrevista->Text(), "10");
        const double itens = d.Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat();
        ASSERT_DOUBLE_EQ(itens, 2);
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(), 8);
        EXPECT_EQ(d.DBText9->Caption(), "8");
        EXPECT_TRUE(d.btnCalcular->Enabled());
        EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
    });
}

TEST_F(PedidoMixListaTest, AnOrdinaryOrderOpenedFromTheListHidesTheGroup) {
    Valor("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'I' WHERE SEQUENCIAL_TABELA_PRECO = 2");
    Prevista(10);
    AbreDaLista([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_FALSE(janela->vExibirQtdeNegociadaMixProduto);
        EXPECT_TRUE(janela->vQtdeNegociadaPorItem);
        EXPECT_FALSE(d.gbQtdeNegociadaMixProduto->Visible());
    });
}

TEST_F(PedidoMixListaTest, AnItemTypedIsPricedAndCheckedForThePlannedQuantity) {
    Prevista(10);
    AbreDaLista([&](TF_DigitacaoPedidoDetalhe& d) {
        bool abriu = false;
        modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](rtl::TCustomForm& f) {
            abriu = true;
            auto& j = dynamic_cast<Produto&>(f);
            spy.Reset();
            Produto_(j, "3001");
            // The quantity edit keeps the focus: the save leaves it.
            testsupport::Retype(*j.DBEdit2, "3");
            j.B_GravaClick(j.B_Grava);
            // The product's and the quantity's pricing, then the post's check: each for the
            // planned 10, above both the 3 typed and the 2 already ordered.
            const std::vector<double> pedidas = QuantidadesPedidasATabela();
            ASSERT_GE(pedidas.size(), 2u);
            for (double q : pedidas)
                EXPECT_DOUBLE_EQ(q, 10);
            if (j.Visible() && j.ModalResult() == rtl::mrNone) {
                if (d.Q_Item_Pedido->State() != rtl::dsBrowse) d.Q_Item_Pedido->Cancel();
                j.SetModalResult(rtl::mrCancel);
            }
        });
        testsupport::Click(*d.B_Adiciona);
        EXPECT_TRUE(abriu);
        EXPECT_EQ(ItensGravados(), 2);
        // The remainder follows the new item: 10 - (2 + 3).
        d.AbreItens();
        EXPECT_DOUBLE_EQ(d.Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat(), 5);
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("RESTANTE_MIX_PRODUTO")->AsFloat(), 5);
    });
}

TEST_F(PedidoMixListaTest, AnItemCannotBeAddedWithoutAPlannedQuantity) {
    Prevista(0);
    AbreDaLista([&](TF_DigitacaoPedidoDetalhe& d) {
        dialogs.Expect("Por favor Informe a Quantidade Prevista, não pode ser 0");
        testsupport::Click(*d.B_Adiciona);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
    });
    EXPECT_EQ(ItensGravados(), 1);
}

TEST_F(PedidoMixListaTest, ClosingShortOfThePlannedQuantityIsRefused) {
    Prevista(10);
    AbreDaLista([&](TF_DigitacaoPedidoDetalhe& d) {
        dialogs.Expect(
            "Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade "
            "Prevista para realizar o Fechamento do Pedido!");
        testsupport::Click(*d.B_FecharPedido);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
    });
    EXPECT_DOUBLE_EQ(Valor("SELECT NVL(FECHADO, 0) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asReal(), 0);
}

TEST_F(PedidoMixListaTest, ClosingAtThePlannedQuantityPasses) {
    Prevista(2);
    // Above the representative's minimum order value.
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 300 WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    AbreDaLista([&](TF_DigitacaoPedidoDetalhe& d) {
        testsupport::Click(*d.B_FecharPedido);
        EXPECT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
    });
    EXPECT_DOUBLE_EQ(Valor("SELECT NVL(FECHADO, 0) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asReal(), 1);
}

} // namespace
} // namespace kortavo::testing
