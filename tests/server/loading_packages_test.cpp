// The server routines the load lists and certificate layouts call: loading-order moves, the order
// weight, the billing date and the vehicle description.
#include "tests/server/session_fixture.h"

#include <gtest/gtest.h>

namespace server::testing {
namespace {

// Calls stored routines through SQL on small hand-made rows and checks what they return or change.
// The loading-order tests write positions with Lista, call a routine with Move and read the
// positions back with Posicoes; the others insert their rows directly. installSchema runs after
// the base setup and before any test, because the tests use its tables and routines. Expected
// numbers are chosen so that a skipped row, a null or a missed rounding shows.
class LoadingPackages : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
    }
    // Orders 1.. on load list 7 at the given positions.
    void Lista(const std::vector<int>& posicoes) {
        // Orders are numbered from 1, so posicoes[0] belongs to order 1. Calling this twice
        // without deleting the rows in between would reuse the same order numbers.
        int pedido = 1;
        for (const int p : posicoes) {
            run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, "
                "ORDEM_CARREGAMENTO) "
                "VALUES (:S, 1, 7, :O)",
                {{"S", pedido++}, {"O", p}});
        }
    }
    // Reads orders 1 to n by number, not by position, so the result lines up with the vector given
    // to Lista.
    std::vector<int> Posicoes(int n) {
        std::vector<int> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(static_cast<int>(
                scalar("SELECT ORDEM_CARREGAMENTO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :S",
                       {{"S", i}})
                    .asInteger()));
        return out;
    }
    void Move(const char* rotina, int pedido, int romaneio = 7) {
        run(std::string("BEGIN MORVA_VEN.PKG_PEDIDO.") + rotina + "(:R, :P); END;",
            {{"R", romaneio}, {"P", pedido}});
    }
};

TEST_F(LoadingPackages, MovesSwapWithTheNeighbourAndDoNothingAtTheEnds) {
    struct Caso {
        const char* nome;
        std::vector<int> antes;
        const char* rotina;
        int pedido;
        std::vector<int> depois;
    };
    // In "gap" the neighbour is the next position in use, not the next number: order 2 goes from 4
    // to 9 and order 3 from 9 to 4. With {1, 2, 2}, moving order 1 down sends both orders at 2 to
    // position 1. With {1, 1, 2}, order 1 swaps with order 3 while order 2 keeps its 1. Position 0
    // counts as having no place, so nothing moves.
    const std::vector<Caso> casos = {
        {"up", {1, 2, 3}, "ADIANTA_ORDEM_CARREGAMENTO", 2, {2, 1, 3}},
        {"down", {1, 2, 3}, "RETARDA_ORDEM_CARREGAMENTO", 2, {1, 3, 2}},
        {"up at the first", {1, 2, 3}, "ADIANTA_ORDEM_CARREGAMENTO", 1, {1, 2, 3}},
        {"down at the last", {1, 2, 3}, "RETARDA_ORDEM_CARREGAMENTO", 3, {1, 2, 3}},
        {"gap", {1, 4, 9}, "RETARDA_ORDEM_CARREGAMENTO", 2, {1, 9, 4}},
        {"shared neighbour moves whole", {1, 2, 2}, "RETARDA_ORDEM_CARREGAMENTO", 1, {2, 1, 1}},
        {"shared own position stays", {1, 1, 2}, "RETARDA_ORDEM_CARREGAMENTO", 1, {2, 1, 1}},
        {"no position", {0, 1, 2}, "ADIANTA_ORDEM_CARREGAMENTO", 1, {0, 1, 2}},
    };
    for (const Caso& c : casos) {
        // Clears the previous case, whose rows use the same order numbers.
        run("DELETE FROM MORVA_VEN.PEDIDO");
        Lista(c.antes);
        Move(c.rotina, c.pedido);
        EXPECT_EQ(Posicoes(static_cast<int>(c.antes.size())), c.depois) << c.nome;
    }
    run("DELETE FROM MORVA_VEN.PEDIDO");
    Lista({1, 2});
    Move("ADIANTA_ORDEM_CARREGAMENTO", 2, 8); // another list: not moved
    EXPECT_EQ(Posicoes(2), (std::vector<int>{1, 2}));
}

TEST_F(LoadingPackages, TheWeightCountsWeightUnitsAsTheyStandAndOthersByGrossWeight) {
    run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1, 1)");
    run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (2, 1)");
    run("INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, PESO_BRUTO) VALUES (10, 2.5)");
    // A product without a gross weight must add nothing rather than turn the order's total into
    // NULL.
    run("INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, PESO_BRUTO) VALUES (11, NULL)");
    run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, "
        "TIPO_UNIDADE_MEDIDA) VALUES (1, 1, 10, 12.5, 'P')");
    run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, "
        "TIPO_UNIDADE_MEDIDA) VALUES (2, 1, 10, 4, 'U')");
    run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, "
        "TIPO_UNIDADE_MEDIDA) VALUES (3, 1, 11, 4, 'U')");
    // 12.5 for the 'P' item as it stands, plus 4 times 2.5 for the first 'U' item, plus nothing
    // for the product without a weight: 22.5.
    EXPECT_DOUBLE_EQ(scalar("SELECT MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(1) FROM DUAL").asReal(), 22.5);
    // An order without items weighs 0, not NULL.
    EXPECT_DOUBLE_EQ(scalar("SELECT MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(2) FROM DUAL").asReal(), 0);
    // Calls the function from a nested subquery that takes its argument from the outer row, so it
    // must be evaluated for each order: 22.5 for order 1 and 0 for order 2.
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(P) FROM (SELECT (SELECT MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(PEDIDO."
                            "SEQUENCIAL_PEDIDO) FROM DUAL) P FROM MORVA_VEN.PEDIDO)")
                         .asReal(),
                     22.5);
}

TEST_F(LoadingPackages, TheBillingDateMayBeNullOrFailAndTheVehicleDescription) {
    run("INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO) VALUES (1, "
        "TO_DATE('19/12/2026', 'DD/MM/YYYY'))");
    // Company 2 has a row with a null date and company 3 has no row. The first must return NULL
    // and the second must raise an error.
    run("INSERT INTO MORVA_VEN.DATA_FATURAMENTO_EMPRESA (CODIGO_EMPRESA, DATA_FATURAMENTO) VALUES (2, NULL)");
    EXPECT_EQ(scalar("SELECT TO_CHAR(MORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(1), 'DD/MM/YYYY') FROM DUAL")
                  .asText(),
              "19/12/2026");
    EXPECT_TRUE(scalar("SELECT MORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(2) FROM DUAL").isNull());
    try {
        run("SELECT MORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO(3) FROM DUAL");
        // Reached only if the query succeeds; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const OracleError& e) {
        // The code is compared without the minus sign of ORA-20001.
        EXPECT_EQ(e.code(), 20001);
        EXPECT_NE(std::string(e.what()).find("Data de faturamento não definida para a empresa 3."),
                  std::string::npos);
    }
    run("INSERT INTO MORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO) VALUES (5, 'Baú refrigerado')");
    EXPECT_EQ(scalar("SELECT MORVA_FRO.DESCRICAO_EQUIPAMENTO(5) FROM DUAL").asText(), "Baú refrigerado");
    // Unlike the billing date, an unknown vehicle gives NULL and no error.
    EXPECT_TRUE(scalar("SELECT MORVA_FRO.DESCRICAO_EQUIPAMENTO(6) FROM DUAL").isNull());
}

TEST_F(LoadingPackages, ThePreAuthorisedAmountAddsTheSpeciesPercentage) {
    run("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, PREC_ACRESC_PRE_AUTORIZADO) "
        "VALUES "
        "(3, 'Cartao', 10)");
    run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, URL_LINK) "
        "VALUES "
        "(1, 1, 3, 'https://c.io/x')");
    run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (2, 1)");
    run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE, "
        "VALOR_UNITARIO) "
        "VALUES (1, 1, 3, 33.333)");
    run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, QUANTIDADE, "
        "VALOR_UNITARIO) "
        "VALUES (2, 1, 1, 0.01)");
    // 3 times 33.333 plus 0.01 is 100.009, rounded to 100.01. The species' 10 percent is not added
    // yet, because the order does not hold the percentage until the next call stores it.
    EXPECT_DOUBLE_EQ(scalar("SELECT MORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(1) FROM DUAL").asReal(),
                     100.01);
    // The routine and the bind are written in lower case here, which has to work like the
    // upper-case calls.
    run("BEGIN morva_ven.pkg_pedido.atualiza_perc_pre_autorizacao(:p_sequencial_pedido); END;",
        {{"p_sequencial_pedido", 1}});
    EXPECT_DOUBLE_EQ(
        scalar("SELECT PERC_PRE_AUTORIZACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1").asReal(), 10);
    // With 10 percent stored on the order, 100.009 becomes 110.0099, rounded to 110.01.
    EXPECT_DOUBLE_EQ(scalar("SELECT MORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(1) FROM DUAL").asReal(),
                     110.01);
    // Order 2 has neither a species nor items; the update must accept that and the amount stays 0.
    run("BEGIN MORVA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO(2); END;");
    EXPECT_DOUBLE_EQ(scalar("SELECT MORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(2) FROM DUAL").asReal(),
                     0);
    // An order that does not exist gives NULL, which keeps it apart from an existing order worth
    // 0.
    EXPECT_TRUE(scalar("SELECT MORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(9) FROM DUAL").isNull());
    // The notification takes its link from the order's URL_LINK, and one call adds one row.
    run("BEGIN MORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(1); END;");
    EXPECT_EQ(scalar("SELECT URL_LINK FROM MORVA_VEN.NOTIFICACAO_LINK_PAGAMENTO WHERE SEQUENCIAL_PEDIDO = 1")
                  .asText(),
              "https://c.io/x");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA_VEN.NOTIFICACAO_LINK_PAGAMENTO").asInteger(), 1);
}

TEST_F(LoadingPackages, TheNlsProcedureSetsTheRealAsCurrency) {
    // The separators are already a dot for groups and a comma for decimals, so the procedure's
    // visible effect is the currency sign, from R to R$.
    EXPECT_EQ(scalar("SELECT TO_CHAR(1234.5, 'L999G999D00') FROM DUAL").asText(), " R  1.234,50");
    run("BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(scalar("SELECT TO_CHAR(1234.5, 'L999G999D00') FROM DUAL").asText(), " R$  1.234,50");
    // The format has room for six whole digits and 12345678 has eight, so the field fills with #
    // instead of showing a cut number.
    EXPECT_EQ(scalar("SELECT TO_CHAR(12345678, 'L999G999D00') FROM DUAL").asText(), "############");
}

} // namespace
} // namespace server::testing
