// Price table, payment condition and charging species of an order: the tables an order may use,
// the refusals of the three exits in their order, and the customer's default species.
#include "tests/kortavo/orders/cabecalho_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

// Checks what may be chosen for a new order and what its exits refuse, by writing columns, calling
// the exit or lookup button and reading flags, rows and dialogs. The choices depend on one
// another: the tables depend on customer and representative, the condition on the table's price
// type, and the species on the condition and on customer or representative. Expected dialogs are
// queued before the header opens, and Pending at the end proves that they were shown. Table keys
// and numbers differ: key 1 is number 100, key 2 is 101 and key 3 is 200.
class CabecalhoTabelaTest : public CabecalhoFixture {
protected:
    // A new order of representative 201 and customer 101, condition 2 ("028").
    void NovoPedido(const std::function<void(CabecalhoEspiao&)>& script) {
        Lista();
        Novo([&](CabecalhoEspiao& d) {
            // Set directly, without the exits of these edits, so the flags that those exits would
            // raise are not raised here. The script then adds what its own test needs.
            F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_CLIENTE").SetAsFloat(101);
            F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(101);
            script(d);
        });
    }
};

TEST_F(CabecalhoTabelaTest, CustomerWithOwnTablesSeesOnlyThoseInTheSameUpperCasedText) {
    // One link is enough to change the list: the customer now sees table 101 alone, while the next
    // test finds two tables for the same customer and representative without it.
    Exec("INSERT INTO MORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (101, 2)");
    NovoPedido([&](CabecalhoEspiao& d) {
        const std::string l = d.alimentaSqlTabelaPreco("L");
        // "L" and "X" are different arguments but have to produce exactly the same text.
        EXPECT_EQ(d.alimentaSqlTabelaPreco("X"), l);
        // ASCII letters only: the accented letters of the quoted names stay as they were.
        EXPECT_NE(l.find("\"DESCRIçãO\""), std::string::npos) << l;
        EXPECT_NE(l.find("\"NúMERO\""), std::string::npos) << l;
        EXPECT_NE(l.find("CT.CODIGO_CLIENTE = 101"), std::string::npos) << l;
        // The customer's code has been written into the text, so no parameter may be left for the
        // lookup to fill.
        EXPECT_EQ(l.find(":CODIGO_CLIENTE"), std::string::npos);
        Pesquisa(1, 2);
        d.B_TabelaPrecoClick(d.B_TabelaPreco);
        EXPECT_EQ(linhasPesquisa, (std::vector<std::string>{"Tabela Açougue Central|101"}));
        EXPECT_EQ(F("NUMERO_TABELA").AsInteger(), 101);
        EXPECT_TRUE(d.Flag("Tabela"));
    });
}

TEST_F(CabecalhoTabelaTest, WithoutOwnTablesTheRepresentativesAreListed) {
    NovoPedido([&](CabecalhoEspiao& d) {
        // For "I" the text must contain the table's key column.
        EXPECT_NE(d.alimentaSqlTabelaPreco("I").find("TP.SEQUENCIAL_TABELA_PRECO"), std::string::npos);
        // Cancelled, as the number of rows offered is all that is needed.
        Pesquisa(0, 2);
        d.B_TabelaPrecoClick(d.B_TabelaPreco);
        EXPECT_EQ(linhasPesquisa.size(), 2u);
    });
}

TEST_F(CabecalhoTabelaTest, BlockedTableIsRefusedBeforeTheOwnershipTest) {
    // Table 200 belongs to another company and no representative: blocked comes first.
    Exec("INSERT INTO MORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, DATA, "
         "SITUACAO) VALUES (1, 3, DATE '2024-02-01', 'L')");
    // The 'B' occurrence is dated after the 'L' one, and table 3 is then refused as blocked.
    Exec("INSERT INTO MORVA_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, DATA, "
         "SITUACAO) VALUES (2, 3, DATE '2024-02-20', 'B')");
    // Both refusals come from the same exit with the same number 200. The first expected dialog
    // belongs to the blocked table, the second to the table once it is released.
    dialogs.Expect("Não é possível realizar esta operação com uma Tabela Bloqueada!");
    dialogs.Expect("Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
    NovoPedido([&](CabecalhoEspiao& d) {
        F("NUMERO_TABELA").SetAsFloat(200);
        EXPECT_TRUE(Recusa([&] { d.DBEdit5Exit(d.DBEdit5); }));
        // Turning the later occurrence into 'L' lifts the block, and the second exit gets as far
        // as the ownership test.
        Exec("UPDATE MORVA_VEN.OCORRENCIA_TABELA_PRECO SET SITUACAO = 'L' WHERE ID_OCORRENCIA_TABELA_PRECO = 2");
        EXPECT_TRUE(Recusa([&] { d.DBEdit5Exit(d.DBEdit5); }));
        EXPECT_FALSE(d.Flag("Tabela"));
        // A refusal leaves the typed number in the field.
        EXPECT_EQ(F("NUMERO_TABELA").AsInteger(), 200);
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(CabecalhoTabelaTest, AcceptedTableFillsTheOrderAndStartsItemEntryWhenEverythingIsReady) {
    NovoPedido([&](CabecalhoEspiao& d) {
        // Raises all the flags, then takes down the table's, so this exit supplies the last thing
        // missing and must start item entry once.
        d.PoeTodos(true);
        d.Flag("Tabela") = false;
        F("NUMERO_TABELA").SetAsFloat(100);
        d.DBEdit5Exit(d.DBEdit5);
        EXPECT_EQ(S("DESCRICAO_TABELA_PRECO"), "Tabela Geral");
        EXPECT_EQ(F("SEQUENCIAL_TABELA_PRECO").AsInteger(), 1);
        EXPECT_EQ(d.adiciona, 1);
    });
}

struct CasoCondicao {
    const char* nome;
    // SQL run before the order opens; several statements may be joined, and an empty string runs
    // none.
    const char* preparo;
    // The code as typed, which is not the key: "028" is condition 2 in the statements of the
    // cases.
    const char* codigo;
    const char* texto; // "" when accepted
};

class CabecalhoCondicaoTest : public CabecalhoTabelaTest, public ::testing::WithParamInterface<CasoCondicao> {};

TEST_P(CabecalhoCondicaoTest, ConditionRefusalsComeInTheirOrder) {
    const CasoCondicao c = GetParam();
    // The preparation's statements are separated by "; ".
    for (std::string resto = c.preparo; !resto.empty();) {
        // For "A; B" the first pass runs A and keeps B; the second finds no separator, runs B
        // whole and ends the loop. A "; " inside a quoted value would be cut as well.
        const std::size_t fim = resto.find("; ");
        Exec(resto.substr(0, fim));
        resto = fim == std::string::npos ? "" : resto.substr(fim + 2);
    }
    // Queued before the exit, because a non-empty text also means that the exit has to refuse.
    if (*c.texto) dialogs.Expect(c.texto);
    NovoPedido([&](CabecalhoEspiao& d) {
        // The condition is judged against the order's table, so the table's number has to be there
        // before the exit runs.
        F("NUMERO_TABELA").SetAsFloat(100);
        F("CODIGO_CONDICAO_PAGAMENTO").SetAsString(c.codigo);
        EXPECT_EQ(Recusa([&] { d.DBEdit6Exit(d.DBEdit6); }), *c.texto != '\0') << c.nome;
        EXPECT_EQ(d.Flag("Condicao"), *c.texto == '\0') << c.nome;
    });
    EXPECT_EQ(dialogs.Pending(), 0) << c.nome;
}

// All the cases use condition 2 and table 1. Type "UN" accepts the condition without a link, "CA"
// needs a link row for this very condition, and "CO" needs a price row naming it, where the row of
// one product is enough. A link or price row for condition 3 does not help, and types "V" and "U"
// are refused with the same text. The customer's situation is tried on the unchanged table, so its
// own message can be told from the table's.
INSTANTIATE_TEST_SUITE_P(
    Casos, CabecalhoCondicaoTest,
    ::testing::Values(
        CasoCondicao{"accepted by a UN table", "", "028", ""},
        CasoCondicao{"not for the customer's situation",
                     "DELETE FROM MORVA_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 2", "028",
                     "Esta Condição de Pagamento não é autorizada para este Cliente!"},
        CasoCondicao{"table of another price type",
                     "UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'V' WHERE SEQUENCIAL_TABELA_PRECO = 1", "028",
                     "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        CasoCondicao{"a CA table with the condition linked",
                     "UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA' WHERE SEQUENCIAL_TABELA_PRECO = 1; "
                     "INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, "
                     "SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (1, 2)",
                     "028", ""},
        CasoCondicao{"a CA table linked to another condition",
                     "UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA' WHERE SEQUENCIAL_TABELA_PRECO = 1; "
                     "INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, "
                     "SEQUENCIAL_CONDICAO_PAGAMENTO) VALUES (1, 3)",
                     "028", "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        CasoCondicao{"a CO table with a price row naming the condition",
                     "UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CO' WHERE SEQUENCIAL_TABELA_PRECO = 1; "
                     "UPDATE MORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 2 "
                     "WHERE SEQUENCIAL_TABELA_PRECO = 1 AND SEQUENCIAL_PRODUTO = 2",
                     "028", ""},
        CasoCondicao{"a CO table whose price rows name no condition",
                     "UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CO' WHERE SEQUENCIAL_TABELA_PRECO = 1", "028",
                     "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        CasoCondicao{"a CO table naming only another condition",
                     "UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CO' WHERE SEQUENCIAL_TABELA_PRECO = 1; "
                     "UPDATE MORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 3 "
                     "WHERE SEQUENCIAL_TABELA_PRECO = 1",
                     "028", "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        CasoCondicao{"the one-letter type of older data is no UN",
                     "UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'U' WHERE SEQUENCIAL_TABELA_PRECO = 1", "028",
                     "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"}));

// The condition lookup offers what the table's price type accepts: any for "UN", the linked ones
// for "CA", those its price rows name for "CO".
TEST_F(CabecalhoTabelaTest, ConditionLookupFollowsTheTablesPriceType) {
    struct Caso {
        const char* tipo;
        const char* preparo;
        // Must be written in ascending order, because it is compared with a sorted list.
        std::vector<std::string> codigos;
    };
    // The cases share one database and their rows are not removed. The link to condition 3 made
    // for "CA" is still there in the "CO" pass, which must nevertheless offer "028" alone, so "CO"
    // does not look at the links.
    const std::vector<Caso> casos = {
        {"UN", "", {"000", "028", "283"}},
        {"CA",
         "INSERT INTO MORVA_VEN.TABELA_PRECO_CONDICAO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO) "
         "VALUES (1, 3)",
         {"283"}},
        {"CO",
         "UPDATE MORVA_VEN.ITEM_PRECO SET SEQUENCIAL_CONDICAO_PAGAMENTO = 2 WHERE SEQUENCIAL_TABELA_PRECO = 1 "
         "AND SEQUENCIAL_PRODUTO = 1",
         {"028"}},
    };
    Lista();
    for (const Caso& c : casos) {
        // The type is set again in each pass, before the new order is opened, since the previous
        // pass left another one.
        Exec(std::string("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = '") + c.tipo +
             "' WHERE SEQUENCIAL_TABELA_PRECO = 1");
        if (*c.preparo) Exec(c.preparo);
        Novo([&](CabecalhoEspiao& d) {
            F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_CLIENTE").SetAsFloat(101);
            F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(101);
            F("NUMERO_TABELA").SetAsFloat(100);
            // Cancelling is enough: the rows offered are recorded and the order is not changed.
            Pesquisa(0, 2);
            d.B_CondicaoPagamentoClick(d.B_CondicaoPagamento);
            std::vector<std::string> codigos;
            // A row has two columns and the code is the second, so what follows the first "|" is
            // kept.
            for (const std::string& l : linhasPesquisa)
                codigos.push_back(l.substr(l.find('|') + 1));
            std::sort(codigos.begin(), codigos.end());
            EXPECT_EQ(codigos, c.codigos) << c.tipo;
        });
    }
}

TEST_F(CabecalhoTabelaTest, ConditionIsLockedOnceAnItemIsStored) {
    Lista();
    // Order 1001 already has a stored item, which has to disable both the edit and its lookup
    // button.
    Altera(1001, [&](CabecalhoEspiao& d) {
        d.HabilitaCondicaoPagamento();
        EXPECT_FALSE(d.DBEdit6->Enabled());
        EXPECT_FALSE(d.B_CondicaoPagamento->Enabled());
        d.B_SairClick(d.B_Sair);
    });
    // Set before the new order, so a question asked while that order is being closed is answered
    // with no.
    dialogs.AnswerAll(rtl::mrNo);
    NovoPedido([&](CabecalhoEspiao& d) {
        d.HabilitaCondicaoPagamento();
        // Nothing is stored for the new order yet, so the same method has to leave both controls
        // enabled.
        EXPECT_TRUE(d.DBEdit6->Enabled());
        EXPECT_TRUE(d.B_CondicaoPagamento->Enabled());
    });
}

TEST_F(CabecalhoTabelaTest, SpeciesLookupWarnsWhenNoneOfTheListIsAllowedForTheCondition) {
    // Making the condition inactive leaves no species to offer, whichever list is consulted.
    Exec("UPDATE MORVA_VEN.CONDICAO_PAGAMENTO SET ATIVA = 0 WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 2");
    dialogs.Expect("As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!");
    dialogs.Expect(
        "As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, verifique!");
    NovoPedido([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(2);
        // Selects whose list is used and therefore which warning appears: 1 stands for the
        // customer's species, 0 for the representative's.
        d.especie_pagamento_cliente = 1;
        EXPECT_TRUE(Recusa([&] { d.B_EspeciePagamentoClick(d.B_EspeciePagamento); }));
        d.especie_pagamento_cliente = 0;
        EXPECT_TRUE(Recusa([&] { d.B_EspeciePagamentoClick(d.B_EspeciePagamento); }));
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

struct CasoEspecie {
    int especie;
    // The minimum as displayed, already formatted as text.
    const char* minimo;
    bool painel;
};

class CabecalhoEspecieTest : public CabecalhoTabelaTest, public ::testing::WithParamInterface<CasoEspecie> {};

TEST_P(CabecalhoEspecieTest, AcceptedSpeciesShowsItsMinimumInstalmentAndTheCardPanel) {
    const CasoEspecie c = GetParam();
    // Species 1 alone gets a minimum: 1234.5 has to appear as "1.234,50", with a point for
    // thousands and two decimals, while species 2 has to show "Não há".
    Exec("UPDATE MORVA_FIN.ESPECIE_COBRANCA SET VALOR_MINIMO_PARCELA = 1234.5 WHERE ID_ESPECIE_COBRANCA = 1");
    NovoPedido([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(2);
        // Emptied first, so the text checked below for the card panel must have been written by
        // the exit.
        F("DESCRICAO_CARTAO_SITUACAO").Clear();
        F("ID_ESPECIE_COBRANCA").SetAsFloat(c.especie);
        d.especie_pagamento_cliente = 0; // representative 201 has both species
        d.DBEdit11Exit(d.DBEdit11);
        EXPECT_EQ(S("DESCR_VALOR_MIN_PARCELA"), c.minimo);
        EXPECT_EQ(d.pnlSituacaoPagamento->Visible(), c.painel);
        EXPECT_EQ(S("DESCRICAO_CARTAO_SITUACAO"), c.painel ? "Aguardando geração do link." : "");
        EXPECT_TRUE(d.Flag("Especie"));
    });
}

// The two species are opposites: 1 has a minimum and no card panel, 2 has the panel and no
// minimum.
INSTANTIATE_TEST_SUITE_P(Casos, CabecalhoEspecieTest,
                         ::testing::Values(CasoEspecie{1, "1.234,50", false}, CasoEspecie{2, "Não há", true}));

TEST_F(CabecalhoTabelaTest, SpeciesOfAnotherCustomerOrRepresentativeIsRefused) {
    dialogs.Expect("Essa Espécie Cobrança não é autorizada para este Cliente!");
    dialogs.Expect("Essa Espécie Cobrança não é deste Representante!");
    NovoPedido([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(2);
        // Species 2 stays in the field for both refusals; what changes is whose list it is checked
        // against.
        F("ID_ESPECIE_COBRANCA").SetAsFloat(2);
        d.especie_pagamento_cliente = 1; // customer 101 has only species 1
        EXPECT_TRUE(Recusa([&] { d.DBEdit11Exit(d.DBEdit11); }));
        // The representative has to change for the second refusal, because 201 has both species
        // and would be accepted.
        F("CODIGO_REPRESENTANTE").SetAsFloat(202); // representative 202 has only species 1
        d.especie_pagamento_cliente = 0;
        EXPECT_TRUE(Recusa([&] { d.DBEdit11Exit(d.DBEdit11); }));
        EXPECT_FALSE(d.Flag("Especie"));
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(CabecalhoTabelaTest, DefaultSpeciesInItsThreeSteps) {
    // The company's default is set to species 2 from the beginning, so the second step has to
    // return something else to show that it was used.
    Exec("UPDATE MORVA_VEN.PARAMETROS SET ID_ESPECIE_COBRANCA_PADRAO = 2 WHERE CODIGO_EMPRESA = 1");
    NovoPedido([&](CabecalhoEspiao& d) {
        // 1: the customer's species, the default one first.
        Exec("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA_CLIENTE (CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, PADRAO) "
             "VALUES (101, 2, 1)");
        // Customer 101 now has species 1 and 2, and the row with PADRAO = 1 decides for 2.
        EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 101, 1, 2), 2);
        // While the customer has species of his own the later steps are not reached.
        Exec("DELETE FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = 101");
        // 2: the latest invoiced order of the category.
        Exec("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'F', ID_ESPECIE_COBRANCA = 1, DATA_CRIACAO = DATE '2024-02-01' "
             "WHERE SEQUENCIAL_PEDIDO = 1001");
        // Category and customer are read from order 1001 itself, so the search below is sure to
        // match that order.
        const double categoria =
            Valor("SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001").asReal();
        const double cliente =
            Valor("SELECT CODIGO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1001").asReal();
        // The order's customer must have no species either, or the first step would answer for
        // him. The cast makes the key a whole number in the text; std::to_string on a double would
        // add six decimals.
        Exec("DELETE FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = " +
             std::to_string(static_cast<int>(cliente)));
        // The 1 can only come from the invoiced order, as the company's default is 2. The last
        // call then uses category 99 and customer 101, who has no species left, and falls through
        // to that default.
        EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, cliente, categoria, 2), 1);
        // 3: the company's default.
        EXPECT_EQ(d.buscaEspecieCobrancaPadrao(1, 101, 99, 2), 2);
    });
}

} // namespace
} // namespace kortavo::testing
