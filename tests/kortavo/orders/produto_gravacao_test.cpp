// The header window's item checks on post, driven through the item window: refusals in step order
// with their texts and focus, the price stored truncated, the floor on the stored price, and the
// order total taking a value change once.
#include "tests/kortavo/orders/produto_fixture.h"

namespace kortavo::testing {
namespace {

class ProdutoGravacaoTest : public ProdutoFixture {
protected:
    void SetUp() override {
        ProdutoFixture::SetUp();
        // A table that lets the user type the price: saving focuses the product edit, whose exit
        // would otherwise put the table's price back.
        Valor("UPDATE MORVA_VEN.TIPO_TABELA SET PERMITIR_ALTERAR_PRECO = 1");
    }
    // A new item of the product typed with its quantity; the price as given.
    static void Digita(DetalheEspiao& d, Produto& j, const std::string& codigo, double quantidade, double preco) {
        // The quantity edit keeps the focus: leaving the price would save the item and start the next.
        Produto_(j, codigo);
        testsupport::Retype(*j.DBEdit2, rtl::FloatToStr(quantidade));
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(preco);
    }
    double Guardado(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003 AND "
                     "SEQUENCIAL_ITEM_PEDIDO >= 50 ORDER BY SEQUENCIAL_ITEM_PEDIDO DESC")
            .asReal();
    }
    bool EscreveuItem() {
        for (const auto& s : spy.Statements())
            if (s.find("INSERT INTO MORVA_VEN.ITEM_PEDIDO (") != std::string::npos ||
                s.find("UPDATE MORVA_VEN.ITEM_PEDIDO SET") != std::string::npos)
                return true;
        return false;
    }
};

struct Preco {
    double digitado, guardado;
};

TEST_F(ProdutoGravacaoTest, PriceIsStoredTruncatedNeverRoundedUp) {
    Valor("UPDATE MORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 8 WHERE SEQUENCIAL_TABELA_PRECO = 2 AND SEQUENCIAL_PRODUTO = 1");
    for (const Preco& c : {Preco{8.2, 8.2}, Preco{12.34567, 12.3456}, Preco{9.99999, 9.9999}}) {
        SCOPED_TRACE(c.digitado);
        Item(0, [&](DetalheEspiao& d, Produto& j) {
            Digita(d, j, "1001", 1, c.digitado);
            j.B_GravaClick(j.B_Grava);
        });
        EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO"), c.guardado);
        EXPECT_EQ(rtl::FormatFloat("0.0000", Guardado("VALOR_UNITARIO")), rtl::FormatFloat("0.0000", c.guardado));
    }
}

TEST_F(ProdutoGravacaoTest, APriceJustUnderTheFloorIsRefused) {
    // 53,99995 rounds to the floor of 54 but would be stored as 53,9999.
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 1, 53.99995);
        dialogs.Expect("Valor unitário não pode ser menor que 54,0000 !");
        spy.Reset();
        EXPECT_THROW(j.B_GravaClick(j.B_Grava), rtl::EAbort);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_FALSE(EscreveuItem());
        EXPECT_EQ(j.ActiveControl(), j.DBEdit3);
        EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsInsert);
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 53.99995);
        // Corrected in the price edit, which the refusal focused: leaving it saves and starts the next.
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(54);
        rtl::Input::Focus(*j.DBEdit2);
        EXPECT_EQ(j.ActiveControl(), j.Codigo_Produto);
        EXPECT_TRUE(Campo(d, "CODIGO_PRODUTO")->IsNull());
    });
    EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO"), 54);
}

struct Refusal {
    const char* caso;
    const char* sql;
    double quantidade, preco;
    const char* texto;
    rtl::TMsgDlgType icone;
    bool focoPreco;
};

class RecusaGravacaoItemTest : public ProdutoGravacaoTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RecusaGravacaoItemTest, RefusedWithItsTextNothingWrittenItemKept) {
    const Refusal& c = GetParam();
    if (*c.sql != '\0') Valor(c.sql);
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", c.quantidade, c.preco);
        const double total = janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat();
        dialogs.Expect(c.texto);
        spy.Reset();
        EXPECT_ANY_THROW(j.B_GravaClick(j.B_Grava));
        EXPECT_EQ(dialogs.Pending(), 0);
        ASSERT_FALSE(dialogs.Calls().empty());
        EXPECT_EQ(dialogs.Calls().back().Request.Icon, c.icone);
        EXPECT_FALSE(EscreveuItem());
        EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsInsert);
        EXPECT_EQ(Campo(d, "CODIGO_PRODUTO")->AsString(), "1001");
        EXPECT_EQ(j.ActiveControl(), c.focoPreco ? static_cast<rtl::TWinControl*>(j.DBEdit3) : j.Codigo_Produto);
        // The order total takes nothing from a refused item.
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), total);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Passos, RecusaGravacaoItemTest,
    ::testing::Values(
        Refusal{"LimiteDeItens", "UPDATE MORVA.CONFIG_MORVA SET LIMITE_ITENS_PEDIDO = 1", 1, 60,
                "Quantidade de itens maior que a quantidade permitida.", rtl::mtWarning, false},
        Refusal{"QuantidadeZero", "", 0, 60, "Valor inválido para o campo quantidade.\rValor informado: 0",
                rtl::mtWarning, false},
        Refusal{"ProdutoSemPeso", "UPDATE MORVA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 1", 1, 60,
                "Produto sem Peso Líquido Cadastrado!", rtl::mtWarning, false},
        Refusal{"AbaixoDoMinimo", "", 1, 53, "Valor unitário não pode ser menor que 54,0000 !", rtl::mtWarning, true},
        Refusal{"PedidoFaturado", "UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1003", 1, 60,
                "Alteração não permitida! O Pedido já foi faturado!", rtl::mtError, false}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST_F(ProdutoGravacaoTest, ARetryAfterALateRefusalAddsTheChangeOnce) {
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 2, 60);
        const double total = janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat();
        Valor("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1003");
        dialogs.Expect("Alteração não permitida! O Pedido já foi faturado!");
        EXPECT_ANY_THROW(j.B_GravaClick(j.B_Grava));
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), total);
        Valor("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 1003");
        j.B_GravaClick(j.B_Grava);
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), total + 120);
    });
}

TEST_F(ProdutoGravacaoTest, AnItemOfTheOrdersOwnTableStoresNoTable) {
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 1, 60);
        j.B_GravaClick(j.B_Grava);
    });
    EXPECT_TRUE(Valor("SELECT SEQUENCIAL_TABELA_PRECO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003 AND "
                      "SEQUENCIAL_ITEM_PEDIDO >= 50")
                    .isNull());
}

TEST_F(ProdutoGravacaoTest, SellingBelowTheTableIsAllowedWithTheParameter) {
    Valor("UPDATE MORVA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 1 WHERE CODIGO_EMPRESA = 1");
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 1, 10);
        j.B_GravaClick(j.B_Grava);
    });
    EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO"), 10);
    EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO_TABELA"), 54);
}

} // namespace
} // namespace kortavo::testing
