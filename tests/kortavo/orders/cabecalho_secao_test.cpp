// Section, port and delivery-place lookups of an order, the delivery date's exit, and what a
// company selling in a foreign currency index adds to the price table and the reserved number.
#include "tests/kortavo/orders/cabecalho_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

// Opens a new order with its parties filled in and drives the lookups and exits on it. Pesquisa
// scripts the next lookup before the button is clicked: its first argument is the row to take,
// counted from 1, with 0 for cancelling, and its second the number of columns recorded. The rows
// offered then stand in linhasPesquisa with their columns joined by "|". The foreign currency
// tests also use Pais5860 and the global vIndiceDolar, whose effects last from one pass of a loop
// to the next, so the order of the passes matters.
class CabecalhoSecaoTest : public CabecalhoFixture {
protected:
    // A new order of representative 201 and customer 101.
    void NovoPedido(const std::function<void(CabecalhoEspiao&)>& script) {
        Lista();
        Novo([&](CabecalhoEspiao& d) {
            // Written straight into the columns without running the exits, so a test starts from
            // known parties and not from what those exits would add. The script runs last and may
            // override them.
            F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_REPRESENTANTE").SetAsFloat(201);
            F("CODIGO_CLIENTE").SetAsFloat(101);
            F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(101);
            script(d);
        });
    }
    void Pais5860() {
        // Has no WHERE and is not taken back, so orders opened later in the same test see it too.
        // Index 7 is the one the price table test gives to its table.
        Exec("UPDATE MORVA.CONFIG_MORVA SET CODIGO_PAIS_EMPRESA = 5860, MOEDA_ESTRANGEIRA1 = 7");
    }
};

TEST_F(CabecalhoSecaoTest, SectionLookupOffersTheCustomersSectionsAndBringsTheSectionsTable) {
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (1, 'Açougue')");
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (2, 'Padaria')");
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (3, 'Frios')");
    // Customer 101 gets section 1 with table 1 and section 3 with table 2. Section 2 goes to
    // customer 102 and must therefore be missing from the lookup.
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE, "
         "SEQUENCIAL_TABELA_PRECO) VALUES (1, 101, 1)");
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE, "
         "SEQUENCIAL_TABELA_PRECO) VALUES (3, 101, 2)");
    Exec(
        "INSERT INTO MORVA_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE) VALUES (2, 102)");
    NovoPedido([&](CabecalhoEspiao& d) {
        Pesquisa(0, 2);
        d.b_secaoClick(d.b_secao);
        // Sorted because this comparison is about which sections are offered, not in what order.
        std::sort(linhasPesquisa.begin(), linhasPesquisa.end());
        EXPECT_EQ(linhasPesquisa, (std::vector<std::string>{"Açougue|1", "Frios|3"}));
        EXPECT_TRUE(F("ID_SECAO_COMERCIAL").IsNull()) << "a cancelled lookup changes nothing";
        EXPECT_FALSE(d.Flag("Secao"));
        // The customer's code enters the text as a whole number.
        EXPECT_NE(textoPesquisa.find("SC.CODIGO_CLIENTE = 101)"), std::string::npos) << textoPesquisa;
        // Takes the first row as the lookup itself orders them, which has to be Açougue; the
        // sorting above does not help here.
        Pesquisa(1, 2);
        d.b_secaoClick(d.b_secao);
        EXPECT_EQ(F("ID_SECAO_COMERCIAL").AsInteger(), 1);
        EXPECT_EQ(S("DESCRICAO_SECAO_COMERCIAL"), "Açougue");
        // The table comes from the link between section and customer: section 1 leads to key 1,
        // whose number is 100.
        EXPECT_EQ(F("NUMERO_TABELA").AsInteger(), 100);
        EXPECT_EQ(F("SEQUENCIAL_TABELA_PRECO").AsInteger(), 1);
        EXPECT_EQ(S("DESCRICAO_TABELA_PRECO"), "Tabela Geral");
        EXPECT_TRUE(d.Flag("Secao"));
        EXPECT_TRUE(d.Flag("Tabela"));
        // A typed section of the customer brings its own table.
        F("ID_SECAO_COMERCIAL").SetAsFloat(3);
        d.DBEdit9Exit(d.DBEdit9);
        EXPECT_EQ(S("DESCRICAO_SECAO_COMERCIAL"), "Frios");
        // Section 3 is linked to table key 2, which is number 101, so the table left by the
        // earlier choice has been replaced.
        EXPECT_EQ(F("NUMERO_TABELA").AsInteger(), 101);
    });
}

TEST_F(CabecalhoSecaoTest, ASectionOfAnotherCustomerFillsNothing) {
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL (ID_SECAO_COMERCIAL, DESCRICAO) VALUES (2, 'Padaria')");
    // The section exists but is linked to customer 102 alone, while the order is for customer 101.
    Exec("INSERT INTO MORVA_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE, "
         "SEQUENCIAL_TABELA_PRECO) VALUES (2, 102, 1)");
    NovoPedido([&](CabecalhoEspiao& d) {
        F("ID_SECAO_COMERCIAL").SetAsFloat(2);
        // Called without Recusa, as the exit is not expected to refuse: it just leaves the flag
        // down and the table empty.
        d.DBEdit9Exit(d.DBEdit9);
        EXPECT_FALSE(d.Flag("Secao"));
        EXPECT_TRUE(F("NUMERO_TABELA").IsNull());
    });
}

TEST_F(CabecalhoSecaoTest, PortLookupListsThePortsByNameAndTheExitShowsTheName) {
    Exec("INSERT INTO MORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, UF) VALUES (1, 'Rio Grande', 'RS')");
    Exec("INSERT INTO MORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, UF) VALUES (2, 'Itajaí', 'SC')");
    Exec("INSERT INTO MORVA_VEN.PORTO (SEQUENCIAL_PORTO, DESCRICAO, UF) VALUES (3, 'Paranaguá', 'PR')");
    NovoPedido([&](CabecalhoEspiao& d) {
        // Row 2 by name is port 3, so neither the row number nor the insertion order could give
        // the expected key by accident.
        Pesquisa(2, 3);
        d.b_portoClick(d.b_porto);
        // Not sorted first, because the order by name is what is being checked: keys 2, 3, 1.
        EXPECT_EQ(linhasPesquisa,
                  (std::vector<std::string>{"2|Itajaí|SC", "3|Paranaguá|PR", "1|Rio Grande|RS"}));
        EXPECT_EQ(F("SEQUENCIAL_PORTO").AsInteger(), 3);
        EXPECT_EQ(S("DESCRICAO_PORTO"), "Paranaguá");
        Pesquisa(0, 3);
        d.b_portoClick(d.b_porto);
        EXPECT_EQ(F("SEQUENCIAL_PORTO").AsInteger(), 3) << "a cancelled lookup changes nothing";
        // A code that names no port clears the name.
        F("SEQUENCIAL_PORTO").SetAsFloat(9);
        d.DBEdit14Exit(d.DBEdit14);
        EXPECT_EQ(S("DESCRICAO_PORTO"), "");
    });
}

TEST_F(CabecalhoSecaoTest, DeliveryPlaceLookupNeedsTheCustomerAndShowsThePlace) {
    Exec("INSERT INTO MORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, LOCAL_ENTREGA, "
         "ENDERECO, "
         "BAIRRO, CODIGO_CIDADE, CEP, NUMERO_MATRICULA, CNPJ_COBRANCA, RAZAO_SOCIAL) VALUES (31, 101, "
         "'Depósito', "
         "'Rua do Porto, 10', 'Navegantes', 1, '90200-000', 'M-31', '11.222.333/0002-62', 'Açougue Central "
         "Depósito')");
    // Belongs to customer 102 and must stay out of the list.
    Exec("INSERT INTO MORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, LOCAL_ENTREGA, "
         "ENDERECO, "
         "BAIRRO, CODIGO_CIDADE, CEP, NUMERO_MATRICULA) VALUES (32, 102, 'Outro', 'Rua B', 'Centro', 2, "
         "'95020-001', 'M-32')");
    dialogs.Expect("É necessário informar o Cliente!");
    NovoPedido([&](CabecalhoEspiao& d) {
        // Clearing CODIGO_CLIENTE is enough for the refusal, although CODIGO_ENTIDADE_CLIENTE
        // still holds 101.
        F("CODIGO_CLIENTE").Clear();
        EXPECT_TRUE(Recusa([&] { d.B_Local_EntregaClick(d.B_Local_Entrega); }));
        F("CODIGO_CLIENTE").SetAsFloat(101);
        Pesquisa(1, 4);
        d.B_Local_EntregaClick(d.B_Local_Entrega);
        // The place's key is the last of the four columns, and it is the value that reaches the
        // order and the combo box.
        EXPECT_EQ(linhasPesquisa,
                  (std::vector<std::string>{"M-31|11.222.333/0002-62|Açougue Central Depósito|31"}));
        EXPECT_EQ(F("SEQUENCIAL_LOCAL_ENTREGA").AsInteger(), 31);
        EXPECT_EQ(rtl::VarToStr(d.DBLookupComboBox2->KeyValue()), "31");
        // With a place already chosen the places themselves are read again and the labels show it.
        Pesquisa(1, 4);
        d.B_Local_EntregaClick(d.B_Local_Entrega);
        EXPECT_EQ(F("SEQUENCIAL_LOCAL_ENTREGA").AsInteger(), 31);
        EXPECT_EQ(d.lb_bairro_local_entrega->Caption(), "Navegantes");
        EXPECT_EQ(d.lb_cep_local_entrega->Caption(), "90200-000");
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

// The date's own readiness test leaves the section out; an empty date is not ready.
TEST_F(CabecalhoSecaoTest, DateExitSetsItsFlagAndStartsItemEntryWithoutTheSection) {
    NovoPedido([&](CabecalhoEspiao& d) {
        // Raises all the flags and then lowers two, so the section and the date are the only ones
        // missing. That lets the test show which of them holds item entry back.
        d.PoeTodos(true);
        d.Flag("Secao") = false;
        d.Flag("Data") = false;
        F("DATA_ENTREGA").Clear();
        d.AdrockDBDateTimeEdit1Exit(d.AdrockDBDateTimeEdit1);
        EXPECT_FALSE(d.Flag("Data"));
        // adiciona counts the starts of item entry; with an empty date there must be none.
        EXPECT_EQ(d.adiciona, 0);
        F("DATA_ENTREGA").SetAsDateTime(rtl::TDateTime(kPrimeiroMarco + 4));
        d.AdrockDBDateTimeEdit1Exit(d.AdrockDBDateTimeEdit1);
        EXPECT_TRUE(d.Flag("Data"));
        // Item entry has started although the section's flag is still down.
        EXPECT_EQ(d.adiciona, 1);
        // Another flag missing holds item entry back.
        d.Flag("Categoria") = false;
        d.AdrockDBDateTimeEdit1Exit(d.AdrockDBDateTimeEdit1);
        // A further start would have made this 2.
        EXPECT_EQ(d.adiciona, 1);
    });
}

TEST_F(CabecalhoSecaoTest, ForeignCurrencyTableCarriesItsIndexIntoTheDescription) {
    Exec("INSERT INTO MORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (7, 'Dólar', 'US$')");
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET CODIGO_INDICE = 7, TIPO_QTDE_NEGOCIADA = 'P', "
         "VARIACAO_UNIDADE_VENDIDA = 1 WHERE SEQUENCIAL_TABELA_PRECO = 1");
    // The pass without the foreign country must come first, since nothing in the loop puts the
    // configuration back.
    for (bool pais : {false, true}) {
        SCOPED_TRACE(pais);
        if (pais) Pais5860();
        // A global, so the value left by the previous pass has to be cleared.
        vIndiceDolar = 0;
        NovoPedido([&](CabecalhoEspiao& d) {
            F("NUMERO_TABELA").SetAsFloat(100);
            d.DBEdit5Exit(d.DBEdit5);
            EXPECT_TRUE(d.Flag("Tabela"));
            // With the country set, the index's description is appended after " - "; the same
            // table without it keeps its plain name.
            EXPECT_EQ(S("DESCRICAO_TABELA_PRECO"), pais ? "Tabela Geral - Dólar" : "Tabela Geral");
            EXPECT_DOUBLE_EQ(vIndiceDolar, pais ? 7 : 0);
            // True in both passes, so it does not depend on the country.
            EXPECT_TRUE(janela->vExibirQtdeNegociadaMixProduto);
            // The order's table read again gives the same index; other companies leave it alone.
            vIndiceDolar = 3;
            // The 3 put in just before is a marker: it becomes 7 when the index is read again and
            // stays 3 when the company does not use it.
            d.ValidaIndiceDolar();
            EXPECT_DOUBLE_EQ(vIndiceDolar, pais ? 7 : 3);
        });
    }
    // The global outlives this test, so it goes back to 0 for those that follow.
    vIndiceDolar = 0;
}

TEST_F(CabecalhoSecaoTest, ReservedNumberPanelOnlyForAForeignCurrencyCompanyWhoseCategoryReserves) {
    Exec("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET UTILIZA_NUMERACAO_NF_RESERVADA = 1 WHERE "
         "SEQUENCIAL_CATEGORIA_PEDIDO "
         "= 1");
    struct Caso {
        bool pais;
        int categoria;
        bool painel;
    };
    // The country is set from the second case on and stays set, so the case without it has to
    // lead. Category 2 is not touched by the update above, which makes the last case the one where
    // both conditions hold.
    for (const Caso c : {Caso{false, 1, false}, Caso{true, 2, false}, Caso{true, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.pais) + " " + std::to_string(c.categoria));
        if (c.pais) Pais5860();
        NovoPedido([&](CabecalhoEspiao& d) {
            // Hidden first, so a visible panel can only be the work of ExibeNumeroReservado.
            d.pnlNumeroReservado->SetVisible(false);
            F("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(c.categoria);
            d.ExibeNumeroReservado();
            EXPECT_EQ(d.pnlNumeroReservado->Visible(), c.painel);
        });
    }
}

} // namespace
} // namespace kortavo::testing
