// An item of a FIFO campaign typed through the item window: the campaign is offered for the
// product, its price follows the quantity, and the item is saved at the campaign's price.
#include "tests/kortavo/items/produto_fixture.h"

namespace kortavo::testing {
namespace {

class ProdutoCampanhaTest : public ProdutoFixture {
protected:
    void SetUp() override {
        ProdutoFixture::SetUp();
        // Campaign 7 sells product 1001 at 60 on table 2 (minimum 54) for representative 201.
        Valor("BEGIN INSERT INTO MORVA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, "
              "DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (7, 1, 'Giro', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) "
              "+ 30); INSERT INTO MORVA_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE) "
              "VALUES (7, 201); INSERT INTO MORVA_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO, "
              "SEQUENCIAL_TABELA_PRECO) VALUES (7, 2); INSERT INTO MORVA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, "
              "SEQUENCIAL_PRODUTO, PRECO_FIFO) VALUES (7, 1, 60); END;");
    }
    double Guardado(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003 AND "
                     "SEQUENCIAL_ITEM_PEDIDO >= 50 ORDER BY SEQUENCIAL_ITEM_PEDIDO DESC")
            .asReal();
    }
};

TEST_F(ProdutoCampanhaTest, ACampaignItemTypedInTheWindowIsSavedAtTheCampaignPrice) {
    const int antes = ItensGravados();
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        // Leaving the product offers the campaign: its panel shows and its edit takes the focus.
        testsupport::Type(*j.Codigo_Produto, "1001");
        rtl::Input::Focus(*j.DBEdit2);
        ASSERT_TRUE(j.PnlItemPedidoCampanhaFIFO->Visible());
        EXPECT_EQ(j.ActiveControl(), j.edtI_CamanhaFIFO);
        testsupport::Type(*j.edtI_CamanhaFIFO, "7");
        testsupport::Focus(*j.DBEdit2);
        EXPECT_EQ(Campo(d, "DESCRICAO_CAMPANHA")->AsString(), "Giro");
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 60);
        // The quantity's exit prices the campaign item again, at the campaign's price.
        testsupport::Retype(*j.DBEdit2, "4");
        testsupport::PressEnter(j);
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 60);
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_TOTAL")->AsFloat(), 240);
        j.B_GravaClick(j.B_Grava);
        EXPECT_EQ(dialogs.Pending(), 0);
    });
    for (const auto& c : dialogs.Calls())
        ADD_FAILURE() << "unexpected message: " << c.Request.Text;
    EXPECT_EQ(ItensGravados(), antes + 1);
    EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO"), 60);
    EXPECT_DOUBLE_EQ(Guardado("QUANTIDADE"), 4);
    EXPECT_DOUBLE_EQ(Guardado("ID_CAMPANHA_FIFO"), 7);
}

} // namespace
} // namespace kortavo::testing
