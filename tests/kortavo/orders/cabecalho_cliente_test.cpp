// The customer of an order: the four lookup cases, the checks of its exit and the cascade it sets
// off, and the representative taken from the customer when the order has none.
#include "tests/kortavo/orders/cabecalho_fixture.h"

#include <gtest/gtest.h>
#include <utility>

namespace kortavo::testing {
namespace {

// Types or looks up a customer in the header window and checks what its exit copies into the
// order: region, category, price table, payment condition and charge species. Digita plays the
// user's steps, and the exit then either completes the header and starts item entry, focuses a
// missing field, or stops with a message and a silent abort. Where it stops matters, so the tests
// compare the fields filled before the abort with those left empty. Customer rows are altered
// before the list opens, since the window and its handlers read them from the database.
class CabecalhoClienteTest : public CabecalhoFixture {
protected:
    // Types the representative's and then the customer's entity code, as the user leaves each edit.
    void Digita(CabecalhoEspiao& d, double representante, double cliente) {
        // A 0 leaves the order's representative as it is, which lets a test change the customer
        // alone.
        if (representante != 0) {
            F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(representante);
            d.DBEdit1Exit(d.DBEdit1);
        }
        // Enter runs while the field still holds the previous code. With the assignment first, the
        // handler would see the new customer and not the old one.
        d.DBEdit4Enter(d.DBEdit4);
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(cliente);
        d.DBEdit4Exit(d.DBEdit4);
    }

    // Customer 101 with one own table (101), one condition for its situation ("028") and one species.
    void ClienteUnico() {
        // Table row 2 is the one whose number is 101, the value the header shows.
        Exec("INSERT INTO MORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) VALUES (101, 2)");
        // A new situation starts without conditions, so the one linked next is its only one. It
        // goes in before the two rows that refer to it.
        Exec("INSERT INTO MORVA_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO, "
             "BLOQUEIA_VENDA) VALUES (3, '3', 'Especial', 0)");
        Exec("INSERT INTO MORVA_FIN.CONDICAO_SITUACAO (SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_SITUACAO_CLIENTE, "
             "CODIGO_EMPRESA) VALUES (2, 3, NULL)");
        Exec("UPDATE MORVA_FIN.CLIENTE SET SEQUENCIAL_SITUACAO_CLIENTE = 3 WHERE CODIGO_CLIENTE = 101");
    }
};

// One lookup: the company sets the mode, the representative and region narrow the customers, and
// clientes lists the expected codes in order. A region of 0 means that the order has none.
struct CasoPesquisa {
    const char* nome;
    int empresa;
    double representante; // entity code; 0: none
    double regiao;
    std::vector<std::string> clientes;
    bool saida; // the customer exit runs after the choice
};

class CabecalhoClientePesquisaTest : public CabecalhoClienteTest,
                                     public ::testing::WithParamInterface<CasoPesquisa> {};

// The id lists share one table and are told apart by their key. A lookup that cleared or reused
// key 2 would damage the order list's own search, so its rows are compared before and after.
TEST_P(CabecalhoClientePesquisaTest, LookupCasesLeaveTheListsKeyAsItWas) {
    const CasoPesquisa c = GetParam();
    Lista(c.empresa);
    // The order list's own id list, as its search left it.
    Exec("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 777)");
    // Count and sum together notice both an added or lost row and a replaced number.
    const std::string lista = "SELECT COUNT(*), SUM(NUMERO) FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2";
    auto conta = [&] {
        auto r = sessao->execute(lista);
        // An aggregate without grouping returns exactly one row, so index 0 is there.
        return std::make_pair(r.result.rows.at(0)[0].asInteger(), r.result.rows.at(0)[1].asReal());
    };
    // Taken after the extra number went in and before the header opens, so whatever the window
    // does to the key shows up.
    const auto antes = conta();
    dialogs.AnswerAll(rtl::mrOk);
    Novo([&](CabecalhoEspiao& d) {
        // Both codes are written straight to the record. The representative's exit doesn't run,
        // and the lookup sees just these values.
        if (c.representante != 0) {
            F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(c.representante);
            F("CODIGO_REPRESENTANTE").SetAsFloat(c.representante);
        } else {
            F("CODIGO_ENTIDADE_REPRESENTANTE").Clear();
            F("CODIGO_REPRESENTANTE").Clear();
        }
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(c.regiao);
        // Cancelling keeps the order unchanged after the rows have been read.
        Pesquisa(0);
        d.B_ClienteClick(d.B_Cliente);
        EXPECT_EQ(linhasPesquisa, c.clientes) << c.nome;
    });
    EXPECT_EQ(conta(), antes) << c.nome;
}

// Company 2 works by team and company 1 by region. For representative 201, region 1 on the order
// leaves 101 alone, while region 0 falls back to the representative's regions and adds 102.
// Without a representative all four customers are offered.
INSTANTIATE_TEST_SUITE_P(
    Casos, CabecalhoClientePesquisaTest,
    ::testing::Values(CasoPesquisa{"team mode, the representative's", 2, 202, 0, {"103", "104"}, false},
                      CasoPesquisa{"region mode without representative", 1, 0, 0, {"101", "102", "103", "104"}, false},
                      CasoPesquisa{"region mode, the order's region", 1, 201, 1, {"101"}, true},
                      CasoPesquisa{"region mode, the representative's regions", 1, 201, 0, {"101", "102"}, true}));

TEST_F(CabecalhoClienteTest, RemovedLinkIsNotOffered) {
    // Removing a link dates the row instead of deleting it, so the lookup has to test the date.
    // Without this update the same settings offer 101 and 102.
    Exec("UPDATE MORVA_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = DATE '2024-01-10', USUARIO_EXCLUSAO = 'GERENTE' "
         "WHERE CODIGO_CLIENTE = 102");
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        F("CODIGO_REPRESENTANTE").SetAsFloat(201);
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        Pesquisa(0);
        d.B_ClienteClick(d.B_Cliente);
        EXPECT_EQ(linhasPesquisa, (std::vector<std::string>{"101"}));
    });
}

TEST_F(CabecalhoClienteTest, CustomerWithOneOfEachFillsTheHeaderLocksTheEditsAndStartsItemEntry) {
    // One candidate for each choice lets the exit fill everything without asking.
    ClienteUnico();
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        Digita(d, 201, 101);
        EXPECT_EQ(F("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 1);
        EXPECT_EQ(S("REGIAO_VENDA"), "Região Metropolitana");
        EXPECT_EQ(F("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 1);
        EXPECT_EQ(F("NUMERO_TABELA").AsInteger(), 101);
        EXPECT_EQ(S("CODIGO_CONDICAO_PAGAMENTO"), "028");
        EXPECT_EQ(F("SEQUENCIAL_CONDICAO_PAGAMENTO").AsInteger(), 2);
        EXPECT_EQ(F("ID_ESPECIE_COBRANCA").AsInteger(), 1);
        EXPECT_EQ(S("DESCRICAO_ESPECIE_COBRANCA"), "Boleto Bancário");
        // A field with a single candidate leaves nothing to choose, so its edit is locked.
        EXPECT_FALSE(d.DBEdit5->Enabled());
        EXPECT_FALSE(d.DBEdit6->Enabled());
        EXPECT_FALSE(d.DBEdit11->Enabled());
        // The customer has no sections, so the section counts as ready without a value; otherwise
        // item entry could not start.
        EXPECT_TRUE(d.Flag("Secao"));
        EXPECT_EQ(d.adiciona, 1);
    });
    EXPECT_TRUE(dialogs.Calls().empty());
}

TEST_F(CabecalhoClienteTest, IncompleteHeaderFocusesTheFirstMissingField) {
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        Digita(d, 201, 101); // two tables of the representative, three conditions
        EXPECT_EQ(d.adiciona, 0);
        EXPECT_FALSE(d.Flag("Tabela"));
        // Table and condition are both still open here, and the focus goes to the table because it
        // comes first.
        EXPECT_EQ(d.ActiveControl(), d.DBEdit5);
        EXPECT_TRUE(d.DBEdit5->Enabled());
    });
}

TEST_F(CabecalhoClienteTest, CustomerWithSectionsGetsNoTable) {
    // The customer keeps its single table, which the exit would fill in if there were no section.
    // That makes the empty number below meaningful.
    ClienteUnico();
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (1, 'Açougue')");
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO) "
         "VALUES (1, 101, 1)");
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        Digita(d, 201, 101);
        EXPECT_TRUE(F("NUMERO_TABELA").IsNull());
        EXPECT_TRUE(d.Panel_Secao->Visible());
        // The edit is locked although the table is missing, because the section has to supply it.
        EXPECT_FALSE(d.DBEdit5->Enabled());
        EXPECT_FALSE(d.Flag("Secao"));
        EXPECT_EQ(d.adiciona, 0);
        // The section brings the table.
        F("ID_SECAO_COMERCIAL").SetAsFloat(1);
        d.DBEdit9Exit(d.DBEdit9);
        // The section's row names table row 1, whose number is 100, and not the customer's own
        // table 101.
        EXPECT_EQ(F("NUMERO_TABELA").AsInteger(), 100);
        EXPECT_EQ(S("DESCRICAO_SECAO_COMERCIAL"), "Açougue");
        EXPECT_TRUE(d.Flag("Secao"));
        EXPECT_TRUE(d.Flag("Tabela"));
    });
}

TEST_F(CabecalhoClienteTest, MissingRegionStopsTheCascade) {
    Exec("UPDATE MORVA_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL WHERE CODIGO_CLIENTE = 103");
    Lista(2);
    dialogs.Expect(" Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou "
                   "informe uma região \r na tela de seleção de pedidos.");
    Novo([&](CabecalhoEspiao& d) {
        // Emptied so that the check after the refusal can tell whether the cascade got as far as
        // the category.
        F("SEQUENCIAL_CATEGORIA_PEDIDO").Clear();
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        EXPECT_TRUE(Recusa([&] { Digita(d, 202, 103); }));
        // The customer's code is already in the record when the exit aborts; a refusal doesn't
        // undo what was written before it.
        EXPECT_EQ(F("CODIGO_CLIENTE").AsInteger(), 103);
        EXPECT_TRUE(F("SEQUENCIAL_CATEGORIA_PEDIDO").IsNull());
    });
    // An assertion that ends the test here, since the next line reads the first call.
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtInformation);
}

// A statement that spoils one registry row, and the message that the exit must then give.
struct CasoCadastro {
    const char* nome;
    const char* preparo;
    const char* texto;
};

class CabecalhoClienteCadastroTest : public CabecalhoClienteTest,
                                     public ::testing::WithParamInterface<CasoCadastro> {};

// These checks come late in the exit: it aborts, but region, category and species are in place and
// the customer flag is set. A change that moved them earlier would fail here.
TEST_P(CabecalhoClienteCadastroTest, RegistryMessagesKeepTheFieldsFilledBefore) {
    const CasoCadastro c = GetParam();
    Exec(c.preparo);
    Lista(2);
    dialogs.Expect(c.texto);
    Novo([&](CabecalhoEspiao& d) {
        // With no region on the order, the 3 found below must have come from the customer.
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        EXPECT_TRUE(Recusa([&] { Digita(d, 202, 103); })) << c.nome;
        EXPECT_EQ(F("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 3) << c.nome;
        EXPECT_EQ(F("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 1) << c.nome;
        EXPECT_EQ(F("ID_ESPECIE_COBRANCA").AsInteger(), 1) << c.nome;
        EXPECT_TRUE(d.Flag("Cliente")) << c.nome;
    });
    EXPECT_EQ(dialogs.Pending(), 0) << c.nome;
}

// Each case breaks one link of the chain from customer to postal code to city to municipality
// code. The later texts also name the row to mend, the postal code or city 3.
INSTANTIATE_TEST_SUITE_P(
    Casos, CabecalhoClienteCadastroTest,
    ::testing::Values(
        CasoCadastro{"no postal code", "UPDATE MORVA_FIN.CLIENTE SET CEP = NULL WHERE CODIGO_CLIENTE = 103",
                     "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
        CasoCadastro{"postal code without city", "UPDATE MORVA_FIN.CLIENTE SET CEP = '00000-000' WHERE CODIGO_CLIENTE = 103",
                     "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: "
                     "00000-000"},
        CasoCadastro{"city without municipality code",
                     "UPDATE MORVA_FIN.CIDADE SET CODIGO_IBGE = NULL, CODIGO_MUNICIPIO_IBGE = NULL WHERE "
                     "CODIGO_CIDADE = 3",
                     "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 3 - "
                     "Bagé"}));

TEST_F(CabecalhoClienteTest, SameCustomerKeepsTheRegionAndAnotherReplacesIt) {
    Lista(2);
    Novo([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        Digita(d, 202, 103);
        EXPECT_EQ(F("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 3);
        // A region that differs from the customer's 3, as if changed by hand. Typing 103 again
        // must leave this 2 alone, and 104 must replace it with its own 1.
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(2);
        Digita(d, 0, 103);
        EXPECT_EQ(F("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 2);
        Digita(d, 0, 104);
        EXPECT_EQ(F("SEQUENCIAL_REGIAO_VENDA").AsInteger(), 1);
    });
}

TEST_F(CabecalhoClienteTest, ForeignCustomerShowsTheExportPageAndADomesticOneHidesIt) {
    // The state EX marks a customer abroad. The second customer gets a domestic state so that the
    // page is hidden again within the same order.
    Exec("UPDATE MORVA_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 103");
    Exec("UPDATE MORVA_FIN.CLIENTE SET UF = 'SC' WHERE CODIGO_CLIENTE = 104");
    Lista(2);
    Novo([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        Digita(d, 202, 103);
        EXPECT_EQ(d.Uf(), "EX");
        EXPECT_TRUE(d.Tab_Exp->TabVisible());
        Digita(d, 0, 104);
        EXPECT_EQ(d.Uf(), "SC");
        EXPECT_FALSE(d.Tab_Exp->TabVisible());
    });
}

TEST_F(CabecalhoClienteTest, InactiveCustomerIsRefusedAfterEveryFieldWasFilled) {
    // The switch sits on the entity and not on the customer row, so the exit has to look at both.
    Exec("UPDATE MORVA_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 103");
    Lista(2);
    dialogs.Expect(
        "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    Novo([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        // The refusal comes after the filling, so category and species stay in the order.
        EXPECT_TRUE(Recusa([&] { Digita(d, 202, 103); }));
        EXPECT_EQ(F("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 1);
        EXPECT_EQ(F("ID_ESPECIE_COBRANCA").AsInteger(), 1);
    });
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtError);
}

TEST_F(CabecalhoClienteTest, CustomerOfAnotherRepresentativeIsRefused) {
    Lista(2);
    dialogs.Expect("Este Cliente não é deste Representante!");
    Novo([&](CabecalhoEspiao& d) {
        F("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(0);
        // Customer 101 belongs to 201, so the order is given to 202 first and that code is
        // confirmed by its own exit.
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(202);
        d.DBEdit1Exit(d.DBEdit1);
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(101);
        EXPECT_TRUE(Recusa([&] { d.DBEdit4Exit(d.DBEdit4); }));
        // Unlike the registry messages, this refusal leaves the customer flag unset.
        EXPECT_FALSE(d.Flag("Cliente"));
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(CabecalhoClienteTest, OrderWithoutRepresentativeGetsTheCustomersOnlyOne) {
    Lista();
    Novo([&](CabecalhoEspiao& d) {
        F("CODIGO_ENTIDADE_REPRESENTANTE").Clear();
        F("CODIGO_REPRESENTANTE").Clear();
        // Checks the starting point: the edit follows the cleared field, so the exit finds no
        // representative.
        EXPECT_EQ(d.DBEdit1->Text(), "");
        Digita(d, 0, 101);
        // Customer 101 has one representative, so the exit can fill both codes without a choice.
        // It then marks the representative as ready and carries on to the category.
        EXPECT_EQ(F("CODIGO_ENTIDADE_REPRESENTANTE").AsInteger(), 201);
        EXPECT_EQ(F("CODIGO_REPRESENTANTE").AsInteger(), 201);
        EXPECT_TRUE(d.Flag("Agente"));
        EXPECT_TRUE(d.Flag("Cliente"));
        EXPECT_EQ(F("SEQUENCIAL_CATEGORIA_PEDIDO").AsInteger(), 1);
    });
}

} // namespace
} // namespace kortavo::testing
