// The order-entry routines read in FROM (price row of a product, stock for sale) and the credit
// refresh whose second argument comes back written.
#include "tests/server/session_fixture.h"

#include <gtest/gtest.h>

namespace server::testing {
namespace {

// Seeds two price tables, two products and one price release, then runs the price function, the
// stock function and the credit procedure through SQL text and checks what comes back. Preco fills
// the fifteen binds of kPrecoSql, with Dia turning a day/month/year text into a database date, and
// Num turns NULL into -1 so that any column can be compared as a double. The price tests depend on
// the rows of SetUp; the campaign, stock and credit tests first insert what else they need.
const char* const kPrecoSql =
    "SELECT * FROM TABLE(MORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO, :SEQ_PRODUTO, "
    ":CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, :SEQUENCIAL_LINHA, "
    ":SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, :PESO, "
    ":QUANTIDADE_PREVISTA, :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO))";

class OrderTableFunctions : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
        // Table 7 is active and table 8 is not. Product 1 has a price in both, product 2 in
        // neither, and table 8 leaves the minimum NULL. The one release, 16.5 with a minimum
        // weight of 300, holds for company 1, customer 10, representative 5, table 7 and product 1
        // from 1 to 10 March 2024. The expected figures below rest on these rows.
        for (
            const char* sql : {
                "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
                "ATIVA) VALUES (7, 1, 700, 1)",
                "INSERT INTO MORVA_VEN.TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, CODIGO_EMPRESA, NUMERO_TABELA, "
                "ATIVA) VALUES (8, 1, 800, 0)",
                "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, ATIVO) "
                "VALUES (1, '1', 100, 1)",
                "INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, ATIVO) "
                "VALUES (2, '2', 100, 1)",
                "INSERT INTO MORVA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
                "PRECO_MINIMO) VALUES (7, 1, 20, 18)",
                "INSERT INTO MORVA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
                "PRECO_MINIMO) VALUES (8, 1, 21, NULL)",
                "INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, "
                "DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, PESO_MINIMO_LIBERACAO) VALUES "
                "(MORVA_VEN.SQ_LIBERACAO_PRECO.NEXTVAL, 1, 10, 5, 7, 1, 16.5, DATE '2024-03-01', "
                "DATE '2024-03-10', 300)",
            })
            run(sql);
        session->commit();
    }

    // The database does the conversion, so the bind has the type a date expression yields. The day
    // comes first: "05/03/2024" is 5 March.
    Value Dia(const std::string& ddmmyyyy) {
        return scalar("SELECT TO_DATE(:D, 'DD/MM/YYYY') FROM DUAL", {{"D", ddmmyyyy}});
    }

    // Company 1, customer 10 and representative 5 are those of the seeded release, so the table,
    // the product and the date alone decide whether it applies. The order item and the campaign go
    // in as NULL.
    ExecResult Preco(int tabela, int produto, const std::string& data) {
        Binds b{{"SEQ_TABELA_PRECO", tabela},  {"SEQ_PRODUTO", produto},
                {"CODIGO_EMPRESA", 1},         {"CODIGO_CLIENTE", 10},
                {"SEQ_CONDICAO_PAGAMENTO", 1}, {"DATA", Dia(data)},
                {"SEQUENCIAL_LINHA", 1},       {"SEQUENCIAL_REGIAO_VENDA", 1},
                {"CODIGO_REPRESENTANTE", 5},   {"SEQ_ESPECIE_COBRANCA", 1},
                {"ID_SECAO_COMERCIAL", 1},     {"PESO", 0},
                {"QUANTIDADE_PREVISTA", 0},    {"SEQUENCIAL_ITEM_PEDIDO", Value()},
                {"ID_CAMPANHA_FIFO", Value()}};
        return run(kPrecoSql, b);
    }

    // No price or weight expected here is negative, so -1 keeps a NULL apart from a real zero.
    static double Num(const Value& v) { return v.isNull() ? -1 : v.asReal(); }
};

TEST_F(OrderTableFunctions, PriceRowHasTheFourteenColumnsTheOrderWindowsRead) {
    ExecResult r = Preco(7, 1, "05/03/2024");
    std::vector<std::string> names;
    for (const auto& c : r.result.columns)
        names.push_back(c.name);
    // Comparing whole vectors fixes the order as well as the names, and the order matters because
    // PplTabelaPreco reads the columns by position.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "PRECO_TABELA", "PRECO_MINIMO", "PRECO_MINIMO_TABELA", "PRECO_LIBERADO",
                         "PRECO_ACORDO", "PRECO_FIFO", "PRECO_PROMOCAO", "PRECO_MAXIMO", "PRECO_BASE",
                         "TABELA_PRECO_BASE", "SEQUENCIAL_PRODUTO_BASE", "NUMERO_TABELA_BASE",
                         "PESO_MINIMO_NEGOCIADO", "VENDA_LIBERADA"}));
    ASSERT_EQ(r.result.rows.size(), 1u);
}

struct PrecoCase {
    int tabela, produto;
    const char* data;
    // Expected values as Num gives them, so -1 means the column must be NULL.
    double precoTabela, minimo, minimoTabela, liberado, pesoMinimo, vendaLiberada, numeroBase;
};

class PplTabelaPreco : public OrderTableFunctions, public ::testing::WithParamInterface<PrecoCase> {};

TEST_P(PplTabelaPreco, OneRowByTheTableAndItsReleases) {
    const PrecoCase& c = GetParam();
    ExecResult r = Preco(c.tabela, c.produto, c.data);
    ASSERT_EQ(r.result.rows.size(), 1u);
    const auto& row = r.result.rows[0];
    // Stops the case before row[13] is read from a shorter row.
    ASSERT_EQ(row.size(), 14u);
    EXPECT_DOUBLE_EQ(Num(row[0]), c.precoTabela);
    EXPECT_DOUBLE_EQ(Num(row[1]), c.minimo);
    EXPECT_DOUBLE_EQ(Num(row[2]), c.minimoTabela);
    EXPECT_DOUBLE_EQ(Num(row[3]), c.liberado);
    // Agreement, FIFO, promotion and maximum price must be a real 0 here; a NULL would arrive as
    // -1 and fail.
    for (int k : {4, 5, 6, 7})
        EXPECT_DOUBLE_EQ(Num(row[static_cast<size_t>(k)]), 0) << k;
    // A table without a base table.
    EXPECT_DOUBLE_EQ(Num(row[8]), 0);
    EXPECT_DOUBLE_EQ(Num(row[9]), 0);
    // The base product is the product asked for, even when the table has no price for it.
    EXPECT_DOUBLE_EQ(Num(row[10]), c.produto);
    EXPECT_DOUBLE_EQ(Num(row[11]), c.numeroBase);
    EXPECT_DOUBLE_EQ(Num(row[12]), c.pesoMinimo);
    EXPECT_DOUBLE_EQ(Num(row[13]), c.vendaLiberada);
}

// In the first case 5 March lies within the release's dates and 16.5 is under the table's 18, so
// the minimum becomes 16.5 while the table's own minimum stays 18. On 11 March, one day past the
// end, the minimum is 18 again. The last case expects NULL as the table number, written -1.
INSTANTIATE_TEST_SUITE_P(Cases, PplTabelaPreco,
                         ::testing::Values(
                             // a valid release lowers the minimum and brings its minimum weight
                             PrecoCase{7, 1, "05/03/2024", 20, 16.5, 18, 16.5, 300, 1, 700},
                             // the same release out of its dates grants nothing
                             PrecoCase{7, 1, "11/03/2024", 20, 18, 18, 0, 0, 1, 700},
                             // no minimum set: the price is the minimum; an inactive table sells nothing
                             PrecoCase{8, 1, "05/03/2024", 21, 21, 21, 0, 0, 0, 800},
                             // outside the table: zeros, not for sale
                             PrecoCase{7, 2, "05/03/2024", 0, 0, 0, 0, 0, 0, -1}));

TEST_F(OrderTableFunctions, PriceRowByNameWithTheOptionalArgumentsLeftOut) {
    // Named arguments may come in any order. No representative is given, and the release made for
    // representative 5 still applies.
    Value v = scalar("SELECT PRECO_MINIMO FROM TABLE(MORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO("
                     "P_DATA => DATE '2024-03-05', P_SEQ_PRODUTO => 1, P_SEQ_TABELA_PRECO => 7, "
                     "P_CODIGO_EMPRESA => 1, P_CODIGO_CLIENTE => 10, P_SEQ_CONDICAO_PAGAMENTO => 1))");
    EXPECT_DOUBLE_EQ(Num(v), 16.5);
    // another representative's release is not this one's
    v = scalar("SELECT PRECO_LIBERADO FROM TABLE(MORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(7, 1, 1, 10, 1, "
               "DATE '2024-03-05', NULL, NULL, 6, NULL, NULL, NULL, NULL, NULL, NULL))");
    EXPECT_DOUBLE_EQ(Num(v), 0);
}

TEST_F(OrderTableFunctions, ACampaignItemIsPricedAtItsCampaignPrice) {
    run("INSERT INTO MORVA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, SEQUENCIAL_PRODUTO, PRECO_FIFO) "
        "VALUES (3, 1, 19.25)");
    // The date is 11 March, when the release has run out, so the minimum can only come from the
    // table (18) or from the campaign (19.25).
    const std::string sql = "SELECT PRECO_MINIMO, PRECO_FIFO, PRECO_MINIMO_TABELA FROM "
                            "TABLE(MORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(7, 1, 1, 10, 1, DATE '2024-03-11', "
                            "NULL, NULL, 5, NULL, NULL, NULL, NULL, NULL, :CAMPANHA))";
    struct Caso {
        const char* nome;
        Value campanha;
        double minimo, fifo;
    };
    // The campaign price becomes the minimum even though it is above the table's 18. Campaign 4
    // has no item for product 1 and must give the same row as no campaign.
    for (const Caso& c : {Caso{"the item's campaign", Value(3), 19.25, 19.25},
                          Caso{"a campaign without the product", Value(4), 18, 0},
                          Caso{"no campaign", Value(), 18, 0}}) {
        SCOPED_TRACE(c.nome);
        ExecResult r = run(sql, {{"CAMPANHA", c.campanha}});
        ASSERT_EQ(r.result.rows.size(), 1u);
        EXPECT_DOUBLE_EQ(Num(r.result.rows[0][0]), c.minimo);
        EXPECT_DOUBLE_EQ(Num(r.result.rows[0][1]), c.fifo);
        // the table's own minimum stays what the table says
        EXPECT_DOUBLE_EQ(Num(r.result.rows[0][2]), 18);
    }
}

TEST_F(OrderTableFunctions, StockForSaleTakesFourOrFiveArguments) {
    run("INSERT INTO MORVA_MAT.SALDO_ESTOQUE (CODIGO_EMPRESA, CODIGO_ALMOXARIFADO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, PESO) VALUES (1, 1, 1, 40, 400)");
    run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "DATA_EMBARQUE) VALUES (1, 1, 1, 10, DATE '2024-03-08')");
    run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, QUANTIDADE_PESO, EXPEDIDO) VALUES (1, 1, 1, 15, 150, 0)");
    // Left open after the fourth argument so that each query can close the list or add :F first.
    const std::string from = "FROM TABLE(MORVA_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_DISPONIVEL(:E, :A, :M, :D";
    // The stock lies in warehouse 1, yet the queries pass 0 and still find it. One set of binds
    // serves all three statements, including those that do not name :F or :D.
    Binds b{{"E", 1}, {"A", 0}, {"M", 100}, {"D", Dia("05/03/2024")}, {"F", Dia("08/03/2024")}};
    EXPECT_DOUBLE_EQ(
        Num(scalar("SELECT QTDE_DISPONIVEL_PRODUCAO " + from + ")) WHERE SEQUENCIAL_PRODUTO = 1", b)), 40);
    // The order for 15 pieces weighing 150 ships on 8 March. With 5 March alone it takes nothing
    // from the 40 pieces; with 8 March as fifth argument its weight comes off: 400 - 150 = 250.
    EXPECT_DOUBLE_EQ(
        Num(scalar("SELECT PESO_DISPONIVEL_PRODUCAO " + from + ", :F)) WHERE SEQUENCIAL_PRODUTO = 1", b)),
        250);
    // Cutting four characters removes ", :D" and leaves three arguments, a call that must fail
    // with error 6553.
    EXPECT_EQ(errorOf("SELECT * " + from.substr(0, from.size() - 4) + "))", b), 6553);
}

TEST_F(OrderTableFunctions, CreditRefreshWritesBackWhetherItUpdated) {
    run("INSERT INTO MORVA_FIN.LIMITE_CREDITO_CLIENTE (CODIGO_EMPRESA, CODIGO_CLIENTE, LIMITE_CREDITO) "
        "VALUES (1, 10, 1000)");
    const std::string call =
        "BEGIN MORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(P_CODIGO_CLIENTE => :P_CODIGO_CLIENTE, "
        "P_ATUALIZOU => :P_ATUALIZOU, P_EMPRESA_LOCAL => :P_EMPRESA_LOCAL); END;";
    // P_ATUALIZOU goes in as 0, so a 1 coming back was written by the procedure. The value is
    // looked up by bind name, not by position, and is NULL if the bind is not returned.
    auto atualizou = [&](int cliente) -> Value {
        ExecResult r = run(call, {{"P_CODIGO_CLIENTE", cliente}, {"P_ATUALIZOU", 0}, {"P_EMPRESA_LOCAL", 1}});
        for (const auto& bind : r.outBinds)
            if (bind.name == "P_ATUALIZOU") return bind.value;
        return {};
    };
    // Customer 10 has a credit limit row to refresh; customer 11 has none, which is reported as 0
    // and not as an error.
    EXPECT_EQ(atualizou(10).asInteger(), 1);
    EXPECT_EQ(atualizou(11).asInteger(), 0);
    EXPECT_FALSE(scalar("SELECT DATA_ATUALIZACAO FROM MORVA_FIN.LIMITE_CREDITO_CLIENTE").isNull());
}

} // namespace
} // namespace server::testing
