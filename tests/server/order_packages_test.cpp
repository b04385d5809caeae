// The order-entry schema and its server routines: company grants, prices and releases, order
// validation in a block, store orders of a chain order, and the small helpers.
#include "tests/server/session_fixture.h"

#include <gtest/gtest.h>

namespace server::testing {
namespace {

// Seeds two companies, two customers and one price list, then calls the server routines through
// SELECTs and blocks and compares what they return or write. Pedido and Liberacao add an order or
// a price release whose fixed keys match the seeded rows, so a test passes only the values it
// varies. The parameterized classes built on this fixture cover the release dates and the
// validation refusals. Tests that open a second session commit first, because it sees only
// committed rows.
class OrderPackages : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
        // The later numbers come from these rows. In price list 7, product 1 costs 20 with a
        // minimum of 18 and a factor of 0.5, and product 2 costs 30 with neither. Customer 11 has
        // no NOME_FANTAZIA and a situation that blocks sales. Representative 5 has a minimum order
        // of 100 for collection kind 1. Company 2 differs from company 1 in having the automatic
        // cut on.
        for (const char* sql : {
                 "INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, TIPO_NOME_CLIENTE, "
                 "CORTE_AUTOMATICO_PEDIDO) "
                 "VALUES (1, 'F', 0)",
                 "INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, TIPO_NOME_CLIENTE, "
                 "CORTE_AUTOMATICO_PEDIDO) "
                 "VALUES (2, 'R', 1)",
                 "INSERT INTO MORVA_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO, "
                 "BLOQUEIA_VENDA) VALUES (1, '1', 'Ativo', 0)",
                 "INSERT INTO MORVA_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO, "
                 "BLOQUEIA_VENDA) VALUES (2, '2', 'Bloq', 1)",
                 "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, "
                 "SEQUENCIAL_SITUACAO_CLIENTE) "
                 "VALUES (10, 'Razão Dez', 'Fantasia Dez', 1)",
                 "INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, "
                 "SEQUENCIAL_SITUACAO_CLIENTE) "
                 "VALUES (11, 'Razão Onze', NULL, 2)",
                 "INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, ATIVA) VALUES (1, "
                 "'Boleto', 1)",
                 "INSERT INTO MORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, ATIVA) VALUES (2, "
                 "'Velha', 0)",
                 "INSERT INTO MORVA_FIN.ESPECIE_COBRANCA_REPRES (CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, "
                 "VALOR_PEDIDO_MINIMO) VALUES (5, 1, 100)",
                 "INSERT INTO MORVA_VEN.CONDICAO_PAGAMENTO (SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO, ATIVA) "
                 "VALUES (1, 'V', 1)",
                 "INSERT INTO MORVA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
                 "PRECO_MINIMO, FATOR) "
                 "VALUES (7, 1, 20, 18, 0.5)",
                 "INSERT INTO MORVA_VEN.ITEM_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO, "
                 "PRECO_MINIMO) "
                 "VALUES (7, 2, 30, NULL)",
             })
            run(sql);
        session->commit();
    }

    // Writes an open order that is not a chain order, for representative 5 and price list 7, with
    // at most one item, of product 1. valor is the unit price, not the total. Binds go by name, so
    // :S serves both as key and as order number.
    void Pedido(int seq, int cliente, double valor, double quantidade, int empresa = 1) {
        run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
            "CODIGO_REPRESENTANTE, ID_ESPECIE_COBRANCA, SEQUENCIAL_TABELA_PRECO, FECHADO, DISTRIBUICAO_REDE) "
            "VALUES (:S, :S, :E, :C, 5, 1, 7, 0, 0)",
            {{"S", seq}, {"E", empresa}, {"C", cliente}});
        // A negative quantity means an order without items; zero still writes an item, which the
        // validation refuses with a different message.
        if (quantidade >= 0)
            run("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_PRODUTO, "
                "QUANTIDADE, VALOR_UNITARIO) VALUES (MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL, :S, 1, :Q, :V)",
                {{"S", seq}, {"Q", quantidade}, {"V", valor}});
    }

    // The release applies to company 1, customer 10, representative 5, price list 7 and product 1,
    // the same keys Pedido uses by default for customer 10. Dates are texts in DD/MM/YYYY, and an
    // empty fim is stored as a null end date.
    void Liberacao(double preco, const std::string& inicio, const std::string& fim) {
        run("INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
            "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, "
            "DATA_VENCIMENTO, "
            "DATA_VENCIMENTO_FINAL) VALUES (MORVA_VEN.SQ_LIBERACAO_PRECO.NEXTVAL, 1, 10, 5, 7, 1, :P, "
            "TO_DATE(:I, 'DD/MM/YYYY'), TO_DATE(:F, 'DD/MM/YYYY'))",
            {{"P", preco}, {"I", inicio}, {"F", fim.empty() ? Value() : Value(fim)}});
    }

    // Turns null into -1, which no expected price uses, so a missing value cannot pass for a price
    // of 0.
    double Real(const Value& v) { return v.isNull() ? -1 : v.asReal(); }
};

TEST_F(OrderPackages, TheLinkColumnNamedDefaultIsSelectedQuoted) {
    // DEFAULT is a reserved word, so the column can be named only in double quotes, and then in
    // exactly this case.
    run("INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO_CLIENTE (SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, "
        "\"DEFAULT\") "
        "VALUES (1, 10, 1)");
    EXPECT_EQ(scalar("SELECT \"DEFAULT\" FROM MORVA_VEN.CATEGORIA_PEDIDO_CLIENTE").asInteger(), 1);
}

TEST_F(OrderPackages, AnEmptyCustomerOrderNumberIsStoredAsSemNumero) {
    // The bind is an empty string, not a null; NVL replaces it because the database treats an
    // empty string as null.
    run("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, PEDIDO_CLIENTE) "
        "VALUES (1, 1, NVL(:PEDIDO_CLIENTE, 'S/N'))",
        {{"PEDIDO_CLIENTE", std::string()}});
    EXPECT_EQ(scalar("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO").asText(), "S/N");
}

TEST_F(OrderPackages, ThePriceReleaseUserIsTheWritingUser) {
    // Liberacao does not set USUARIO, so the value read back was filled in by the database from
    // the session.
    Liberacao(15, "01/03/2024", "");
    EXPECT_EQ(scalar("SELECT USUARIO FROM MORVA_VEN.LIBERACAO_PRECO").asText(), "MORVA");
}

struct CasoLiberacao {
    const char* name;
    const char* inicio;
    // Empty for a release without an end date, which holds on its first day only.
    const char* fim;
    const char* data;
    // The released price, or 0 where no release applies on the date asked for.
    double esperado;
};

class PrecoLiberado : public OrderPackages, public ::testing::WithParamInterface<CasoLiberacao> {};

TEST_P(PrecoLiberado, FollowsTheReleaseValidity) {
    const CasoLiberacao& c = GetParam();
    Liberacao(15, c.inicio, c.fim);
    const Value v =
        scalar("SELECT MORVA_VEN.PKG_TABELA_PRECO.PRECO_LIBERADO(1, 10, 7, 1, TO_DATE(:D, 'DD/MM/YYYY')) "
               "FROM DUAL",
               {{"D", std::string(c.data)}});
    // Outside the validity the function returns 0 and not null: a null would reach this check as
    // -1.
    EXPECT_DOUBLE_EQ(Real(v), c.esperado);
    const Value minimo = scalar("SELECT MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(7, 1, 1, 10, 1, "
                                "TO_DATE(:D, 'DD/MM/YYYY'), 0, 0) FROM DUAL",
                                {{"D", std::string(c.data)}});
    // The minimum follows the release: 15 while it holds, even though that is under the 18 of the
    // price list, and 18 again on the other days.
    EXPECT_DOUBLE_EQ(Real(minimo), c.esperado > 0 ? 15 : 18);
}

// Both ends are inclusive: a release from 10/03 to 20/03 holds on the 10th and on the 20th, but
// not on the 9th or the 21st. Without an end date it holds on the 10th and is gone on the 11th.
INSTANTIATE_TEST_SUITE_P(
    Casos, PrecoLiberado,
    ::testing::Values(CasoLiberacao{"BeforeStart", "10/03/2024", "20/03/2024", "09/03/2024", 0},
                      CasoLiberacao{"OnStart", "10/03/2024", "20/03/2024", "10/03/2024", 15},
                      CasoLiberacao{"OnEnd", "10/03/2024", "20/03/2024", "20/03/2024", 15},
                      CasoLiberacao{"AfterEnd", "10/03/2024", "20/03/2024", "21/03/2024", 0},
                      CasoLiberacao{"OneDayOnly", "10/03/2024", "", "10/03/2024", 15},
                      CasoLiberacao{"DayAfterOneDay", "10/03/2024", "", "11/03/2024", 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(OrderPackages, MinimumPriceTakesAnOptionalRepresentative) {
    Liberacao(15, "01/03/2024", "31/03/2024");
    // The call is left open after its eighth argument, so that the lines below can close it as it
    // is or add the representative as a ninth.
    const std::string base = "SELECT MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(7, 1, 1, 10, 1, "
                             "TO_DATE('15/03/2024', 'DD/MM/YYYY'), 0, 0";
    // Without a representative the release given to representative 5 counts as well; naming 5
    // gives the same 15.
    EXPECT_DOUBLE_EQ(Real(scalar(base + ") FROM DUAL")), 15);
    EXPECT_DOUBLE_EQ(Real(scalar(base + ", 5) FROM DUAL")), 15);
    EXPECT_DOUBLE_EQ(Real(scalar(base + ", 6) FROM DUAL")), 18); // another representative's release
    EXPECT_DOUBLE_EQ(
        Real(scalar("SELECT MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(7, 2, 1, 10, 1, SYSDATE, 0, 0) "
                    "FROM DUAL")),
        30); // no minimum set: the table price
    // Product 3 has no row in price list 7, so there is no price to fall back on and the result is
    // null.
    EXPECT_TRUE(
        scalar("SELECT MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(7, 3, 1, 10, 1, SYSDATE, 0, 0) FROM DUAL")
            .isNull());
    // Seven arguments are one short of the eight required ones; only the ninth is optional.
    EXPECT_EQ(errorOf("SELECT MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(7, 1, 1, 10, 1, SYSDATE, 0) FROM DUAL"),
              6553);
}

struct CasoValidacao {
    const char* name;
    int cliente;
    double valor;
    double quantidade;   // negative: no item
    const char* refusal; // "" valid
};

class ValidarPedido : public OrderPackages, public ::testing::WithParamInterface<CasoValidacao> {};

TEST_P(ValidarPedido, GivesNullOrTheRefusal) {
    const CasoValidacao& c = GetParam();
    Pedido(50, c.cliente, c.valor, c.quantidade);
    const Value v = scalar("SELECT MORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(50) FROM DUAL");
    // A valid order gives null rather than an empty text, which is why the empty refusal is
    // checked apart.
    if (*c.refusal == '\0')
        EXPECT_TRUE(v.isNull());
    else
        EXPECT_EQ(v.asText(), c.refusal);
}

// Valid is worth 20 * 10 = 200 and passes the minimum of 100, while UnderMinimum is worth 9 * 10 =
// 90. NoItems and ZeroQuantity are worth nothing and so are under the minimum too, yet the message
// about the items is the one expected: those checks have to come before the minimum.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidarPedido,
    ::testing::Values(
        CasoValidacao{"Valid", 10, 20, 10, ""}, CasoValidacao{"NoItems", 10, 20, -1, "Pedido sem itens!"},
        CasoValidacao{"ZeroQuantity", 10, 20, 0, "Pedido com item sem quantidade ou sem preço!"},
        CasoValidacao{"BlockedCustomer", 11, 20, 10, "Cliente com situação que bloqueia a venda!"},
        CasoValidacao{"UnderMinimum", 10, 9, 10,
                      "Valor do pedido abaixo do pedido mínimo do representante!"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(OrderPackages, UnknownOrderIsRefusedAndAutomaticCutLetsASmallOrderPass) {
    // An unknown order is reported as a text in the result, like the other refusals, and does not
    // raise an error.
    EXPECT_EQ(scalar("SELECT MORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(999) FROM DUAL").asText(),
              "Pedido não encontrado!");
    // Worth 1 against a minimum of 100, but placed in company 2, whose CORTE_AUTOMATICO_PEDIDO is
    // 1; in company 1 the same order would be refused, as the next test shows.
    Pedido(51, 10, 1, 1, 2);
    EXPECT_TRUE(scalar("SELECT MORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(51) FROM DUAL").isNull());
}

TEST_F(OrderPackages, ABlockRefusedByTheValidationLeavesItsUpdateUndone) {
    Pedido(52, 10, 1, 1);
    // The order has to be committed before the block runs: the second session below could not find
    // it otherwise.
    session->commit();
    // The update comes before the validation, so the block has already changed the row when it
    // raises. The error skips the COMMIT, and the failed block is undone as a single statement. :P
    // appears twice and is bound once.
    const std::string bloco = "DECLARE v_erro VARCHAR2(250); BEGIN "
                              "UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = :P; "
                              "v_erro := SUBSTR(MORVA_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:P), 1, 250); "
                              "IF v_erro IS NOT NULL THEN RAISE_APPLICATION_ERROR(-20001, v_erro); END IF; "
                              "COMMIT; END;";
    std::string texto;
    EXPECT_EQ(errorOf(bloco, {{"P", 52}}, &texto), 20001);
    EXPECT_NE(texto.find("Valor do pedido abaixo do pedido mínimo do representante!"), std::string::npos);
    // A separate session sees only committed data, so a 0 here proves that the COMMIT was not
    // reached.
    auto outra = Session::connect(db, "MORVA", "morva-test");
    EXPECT_EQ(outra->execute("SELECT FECHADO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 52")
                  .result.rows.at(0)
                  .at(0)
                  .asInteger(),
              0);
    // The session that ran the block would see its own pending change, so a 0 here proves that the
    // update was undone and not merely left uncommitted.
    EXPECT_EQ(scalar("SELECT FECHADO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 52").asInteger(), 0);
}

TEST_F(OrderPackages, ChainOrderGetsOneStoreOrderPerCustomerAndLosesThemOnUndo) {
    Pedido(60, 10, 20, 10);
    // Pedido writes the flag as 0; this makes it a chain order, whose quantities are shared out
    // among stores.
    run("UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 60");
    const Value item =
        scalar("SELECT SEQUENCIAL_ITEM_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 60");
    // Stores 20 and 21 take 4 and 6, together the 10 ordered. The key of the item is read back
    // first because it came from a sequence.
    for (auto [id, loja, qtde] : {std::tuple{1, 20, 4.0}, std::tuple{2, 21, 6.0}})
        run("INSERT INTO MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO, SEQUENCIAL_PEDIDO, "
            "SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE, QUANTIDADE) VALUES (:I, 60, :IT, :L, :Q)",
            {{"I", id}, {"IT", item}, {"L", loja}, {"Q", qtde}});
    run("BEGIN MORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(60); END;");
    run("BEGIN MORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(60); END;"); // again: still one per store
    auto lojas = run("SELECT P.CODIGO_CLIENTE, I.QUANTIDADE FROM MORVA_VEN.PEDIDO P, MORVA_VEN.ITEM_PEDIDO I "
                     "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PEDIDO_ORIGEM = 60 "
                     "ORDER BY P.CODIGO_CLIENTE");
    // Two rows after two runs: the second run must not add another pair. The check stops the test
    // before the rows are indexed, and ORDER BY fixes which store is row 0.
    ASSERT_EQ(lojas.result.rows.size(), 2u);
    EXPECT_EQ(lojas.result.rows[0][0].asInteger(), 20);
    EXPECT_DOUBLE_EQ(lojas.result.rows[1][1].asReal(), 6.0);
    run("BEGIN MORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(60); END;");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 60").asInteger(),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").asInteger(), 0);
    // Only the item of order 60 itself is left, so the undo removed the items of the store orders
    // along with the orders.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO").asInteger(), 1);
}

TEST_F(OrderPackages, StoreColumnsOfTheItemsGiveStoreOrdersAndUndoKeepsTheDistribution) {
    Pedido(61, 10, 20, 10);
    run("UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1 WHERE SEQUENCIAL_PEDIDO = 61");
    const Value item =
        scalar("SELECT SEQUENCIAL_ITEM_PEDIDO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 61");
    // Store 21 in column 1 with 4, store 22 in column 3 with 6, and a store without quantity.
    run("INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO, "
        "SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE_1, QUANTIDADE_1, CODIGO_CLIENTE_2, CODIGO_CLIENTE_3, "
        "QUANTIDADE_3) VALUES (900, 61, :IT, 21, 4, 23, 22, 6)",
        {{"IT", item}});
    run("BEGIN MORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(61); END;");
    run("BEGIN MORVA_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(61); END;"); // again: still one per store
    auto lojas = run("SELECT P.CODIGO_CLIENTE, I.QUANTIDADE FROM MORVA_VEN.PEDIDO P, MORVA_VEN.ITEM_PEDIDO I "
                     "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_PEDIDO_ORIGEM = 61 "
                     "ORDER BY P.CODIGO_CLIENTE");
    // Stores 21 and 22 only, each with the quantity from its own column and still once after the
    // second run.
    ASSERT_EQ(lojas.result.rows.size(), 2u);
    EXPECT_EQ(lojas.result.rows[0][0].asInteger(), 21);
    EXPECT_DOUBLE_EQ(lojas.result.rows[0][1].asReal(), 4.0);
    EXPECT_EQ(lojas.result.rows[1][0].asInteger(), 22);
    EXPECT_DOUBLE_EQ(lojas.result.rows[1][1].asReal(), 6.0);
    run("BEGIN MORVA_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(61); END;");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 61").asInteger(),
              0);
    // The typed distribution stays for the next close.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE").asInteger(), 1);
    // The count alone would not show a row that was kept but emptied, so a quantity is read back
    // as well.
    EXPECT_DOUBLE_EQ(scalar("SELECT QUANTIDADE_3 FROM MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE WHERE "
                            "ID_PEDIDO_DISTRIBUICAO_REDE = 900")
                         .asReal(),
                     6.0);
}

TEST_F(OrderPackages, CompanyGrantsBelongToTheConnectedUser) {
    // The second user needs the role besides the password, since it reads a view in another user's
    // schema.
    db->createUser("OUTRO_X", "senha-x");
    db->grantRole("MORVA_USER", "OUTRO_X");
    run("INSERT INTO MORVA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('MORVA', 1)");
    run("INSERT INTO MORVA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('OUTRO_X', 2)");
    // Without this commit the session of OUTRO_X would not see its grant and the view would be
    // empty for it.
    session->commit();
    // The function takes only the company; the user is the one connected, so company 2, granted to
    // OUTRO_X, gives 0 here.
    EXPECT_EQ(scalar("SELECT MORVA.PERMISSAO_EMPRESA(1) FROM DUAL").asInteger(), 1);
    EXPECT_EQ(scalar("SELECT MORVA.PERMISSAO_EMPRESA(2) FROM DUAL").asInteger(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = 1").asInteger(),
              1);
    auto outro = Session::connect(db, "OUTRO_X", "senha-x");
    // The query has no WHERE, so it is the view that leaves out company 1, granted to MORVA.
    auto r = outro->execute("SELECT CODIGO_EMPRESA FROM MORVA.EMPRESAS_PERMITIDAS");
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0].asInteger(), 2);
}

TEST_F(OrderPackages, SmallHelpersOfTheOrderWindows) {
    EXPECT_EQ(scalar("SELECT MORVA.SO_NUMERO('12.345.678/0001-90') FROM DUAL").asText(), "12345678000190");
    // A text without digits leaves nothing, and the result is null.
    EXPECT_TRUE(scalar("SELECT MORVA.SO_NUMERO('sem') FROM DUAL").isNull());
    // For customer 10 the second argument 1 gives NOME_FANTAZIA and 2 gives RAZAO_SOCIAL. Customer
    // 11 has no NOME_FANTAZIA, so 1 falls back to RAZAO_SOCIAL.
    EXPECT_EQ(scalar("SELECT MORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(10, 1) FROM DUAL").asText(),
              "Fantasia Dez");
    EXPECT_EQ(scalar("SELECT MORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(10, 2) FROM DUAL").asText(),
              "Razão Dez");
    EXPECT_EQ(scalar("SELECT MORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(11, 1) FROM DUAL").asText(),
              "Razão Onze");
    // 10 * 0.5 = 5 for product 1. Product 9 is not in the price list, and the value comes back
    // unchanged.
    EXPECT_DOUBLE_EQ(scalar("SELECT MORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(7, 1, 10) FROM DUAL").asReal(),
                     5.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT MORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(7, 9, 10) FROM DUAL").asReal(),
                     10.0);
    // Usable inside a WHERE clause.
    EXPECT_EQ(
        scalar(
            "SELECT COUNT(*) FROM MORVA_FIN.ESPECIE_COBRANCA E "
            "WHERE MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, 1) = 1")
            .asInteger(),
        1);
    // The mode is set in one block and read by a later statement, so it has to outlive the call
    // that sets it; it is switched off again at the end.
    run("BEGIN MORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;");
    EXPECT_EQ(scalar("SELECT MORVA.PKG_RPL.IS_REPLICATION_MODE FROM DUAL").asInteger(), 1);
    run("BEGIN MORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;");
    EXPECT_EQ(scalar("SELECT MORVA.PKG_RPL.IS_REPLICATION_MODE FROM DUAL").asInteger(), 0);
}

TEST_F(OrderPackages, ItemsUnderTheMinimumWaitForARelease) {
    // A unit price of 16 is under the minimum of 18 for product 1, so the item has to wait.
    Pedido(70, 10, 16, 5);
    // Puts the order inside the March release written below; the query passes this date to the
    // function.
    run("UPDATE MORVA_VEN.PEDIDO SET DATA_EMISSAO = TO_DATE('15/03/2024', 'DD/MM/YYYY') WHERE "
        "SEQUENCIAL_PEDIDO = 70");
    // No WHERE is needed because order 70 is the only order in the table. The same text runs
    // before and after the release, so the release alone can change the answer.
    const std::string consulta =
        "SELECT MORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(P.SEQUENCIAL_PEDIDO, "
        "P.SEQUENCIAL_TABELA_PRECO, "
        "P.CODIGO_EMPRESA, P.CODIGO_CLIENTE, 1, P.DATA_EMISSAO, 1, 5, 1, NULL, NULL) FROM MORVA_VEN.PEDIDO P";
    EXPECT_EQ(scalar(consulta).asInteger(), 1);
    // A release at exactly the price of the item is enough to clear it.
    Liberacao(16, "01/03/2024", "31/03/2024");
    EXPECT_EQ(scalar(consulta).asInteger(), 0);
}

} // namespace
} // namespace server::testing
