// The price-release detail window: typed codes and lookups, the table's type and unit variation,
// the proposed table and condition, an existing release and one handed over by an order item.
#include "tests/kortavo/items/liberacao_fixture.h"

#include <cmath>

namespace kortavo::testing {
namespace {

// Dropping the time of day leaves a whole day number, so kHoje - 1 is exactly the day before and
// can be compared for equality with a date field.
const double kHoje = std::floor(kPrimeiroMarco);

// The tests open the list and then the detail window, with true for a new release and false for a
// stored one. Each script fills dataset fields and calls the edit's exit handler itself, as
// leaving the edit would, then checks what the handler filled, cleared or locked. Table and price
// changes made with SQL in mid-script show whether a handler reads the database again.
class LiberacaoDetalheTest : public LiberacaoFixture {
protected:
    // The setting is an update, so the base fixture has to run first, and it is in place before a
    // test opens a window.
    void SetUp() override {
        LiberacaoFixture::SetUp();
        Exec("UPDATE MORVA.CONFIG_MORVA SET CALCULO_FATURAMENTO = 'METODO_M'");
    }
};

TEST_F(LiberacaoDetalheTest, ATypedCodeAndTheSameCodeChosenByF3FillTheSameFields) {
    Lista();
    // Both texts live outside the scripts so that the results of two separate windows can be
    // compared.
    std::string digitado, escolhido;
    Detalhe(true, [&](TF_LiberacaoPrecoDetalhe& d) {
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        d.DBEdit3Exit(d.DBEdit3);
        digitado = S("CODIGO_REPRESENTANTE") + "|" + S("Representante");
    });
    Detalhe(true, [&](TF_LiberacaoPrecoDetalhe& d) {
        // The lookup's answer is prepared first, because the lookup runs inside the key handler.
        Pesquisa(1);
        rtl::Word f3 = rtl::VK_F3;
        d.DBEditKeyDown(d.DBEdit3, f3, {});
        escolhido = S("CODIGO_ENTIDADE_REPRESENTANTE") + "|" + S("CODIGO_REPRESENTANTE") + "|" + S("Representante");
    });
    EXPECT_EQ(digitado, "201|Pampa Representações");
    // The second text has one field more, the entity code, which the lookup must fill itself while
    // the first script typed it. The whole text is 201, 201 and the name.
    EXPECT_EQ(escolhido, "201|" + digitado);
}

TEST_F(LiberacaoDetalheTest, AUnitTableLocksTheConditionAndAnotherTypeUnlocksItEmpty) {
    Lista();
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        // The condition is filled before the table so that there is something for the unit table
        // to clear.
        F("CODIGO_CONDICAO_PAGAMENTO").SetAsString("028");
        F("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(2);
        F("Número Tabela").SetAsFloat(100);
        d.DBEdit5Exit(d.DBEdit5);
        EXPECT_TRUE(d.DBEdit6->ReadOnly());
        EXPECT_FALSE(d.SpeedButton4->Enabled());
        EXPECT_TRUE(F("CODIGO_CONDICAO_PAGAMENTO").IsNull());
        EXPECT_TRUE(F("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
        // Key 1 is table number 100, the one already typed. Leaving the edit again with the same
        // number must pick up the new type.
        Exec("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA' WHERE SEQUENCIAL_TABELA_PRECO = 1");
        d.DBEdit5Exit(d.DBEdit5);
        EXPECT_FALSE(d.DBEdit6->ReadOnly());
        EXPECT_TRUE(d.SpeedButton4->Enabled());
        // Unlocking does not bring back the 028 that was cleared, so the user has to choose a
        // condition again.
        EXPECT_TRUE(F("CODIGO_CONDICAO_PAGAMENTO").IsNull());
    });
}

TEST_F(LiberacaoDetalheTest, UnitVariationShowsTheQuantityAndATableWithoutHidesAndClearsIt) {
    Lista(2);
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("Número Tabela").SetAsFloat(200);
        d.DBEdit5Exit(d.DBEdit5);
        EXPECT_TRUE(d.Panel2->Visible());
        EXPECT_EQ(D("VARIACAO_UNIDADE_VENDIDA"), 1);
        // A quantity is entered while the panel is visible. Without it, the check for an empty
        // field after the change of table would prove nothing.
        F("PESO_MINIMO_LIBERACAO").SetAsFloat(30);
        F("Número Tabela").SetAsFloat(100);
        d.DBEdit5Exit(d.DBEdit5);
        EXPECT_FALSE(d.Panel2->Visible());
        EXPECT_TRUE(F("PESO_MINIMO_LIBERACAO").IsNull());
        // The flag goes back to 0, while the quantity becomes null.
        EXPECT_EQ(D("VARIACAO_UNIDADE_VENDIDA"), 0);
        // The table price is then taken for quantity 0.
        F("CODIGO_PRODUTO").SetAsString("1001");
        // Leaving the product edit is what fetches the table price, so the table has to be set
        // before it.
        d.DBEdit2Exit(d.DBEdit2);
        EXPECT_EQ(D("Preço Anterior"), 59.9);
    });
}

TEST_F(LiberacaoDetalheTest, TheCustomersDefaultTableComesFirstElseTheRepresentativesOnlyOne) {
    // Customer 101 gets two tables and only the second is marked as default, so taking the first
    // one found would give 100 instead of 101.
    Exec("INSERT INTO MORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (101, 1, 0)");
    Exec("INSERT INTO MORVA_FIN.CLIENTE_TABELA_PRECO (CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, PADRAO) VALUES (101, 2, 1)");
    // Condition key 2 is the one with code 028, which the first window must propose.
    Exec("UPDATE MORVA_FIN.CONDICAO_SITUACAO SET PRINCIPAL = 1 WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 2");
    Lista();
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        // The representative goes in before the customer, because leaving the customer edit
        // proposes the table and may fall back on the representative's.
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        d.DBEdit3Exit(d.DBEdit3);
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(101);
        d.DBEdit1Exit(d.DBEdit1);
        EXPECT_EQ(S("Número Tabela"), "101");
        // Several conditions fit a unit table: the principal one is proposed.
        EXPECT_EQ(S("CODIGO_CONDICAO_PAGAMENTO"), "028");
    });
    // Customer 103 has no table of its own; representative 202 has one of company 1.
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(202);
        d.DBEdit3Exit(d.DBEdit3);
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(103);
        d.DBEdit1Exit(d.DBEdit1);
        // With no table from the customer, the representative's single one is taken.
        EXPECT_EQ(S("Número Tabela"), "100");
    });
    // Representative 201 has two: nothing is proposed for customer 102.
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(201);
        d.DBEdit3Exit(d.DBEdit3);
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(102);
        d.DBEdit1Exit(d.DBEdit1);
        // Two candidates and no default to choose by, so the field stays empty instead of taking
        // either.
        EXPECT_TRUE(F("Número Tabela").IsNull());
    });
}

TEST_F(LiberacaoDetalheTest, AnUnknownCodeIsRefusedWithItsMessage) {
    Lista();
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(999);
        // The message is queued before the handler runs, since the refusal shows it at once.
        dialogs.Expect("Cliente não cadastrado!");
        EXPECT_TRUE(Recusa([&d] { d.DBEdit1Exit(d.DBEdit1); }));
        // The refused code stays in the field, so the user can correct it.
        EXPECT_EQ(S("CODIGO_ENTIDADE_CLIENTE"), "999");
        // The focus went back to the customer edit; leaving it again would ask again.
        F("CODIGO_ENTIDADE_CLIENTE").Clear();
    });
    // The product is tried in a window of its own, apart from the customer's refusal.
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        F("CODIGO_PRODUTO").SetAsString("9999");
        dialogs.Expect("Produto não cadastrado!");
        EXPECT_TRUE(Recusa([&d] { d.DBEdit2Exit(d.DBEdit2); }));
        EXPECT_EQ(S("CODIGO_PRODUTO"), "9999");
    });
}

TEST_F(LiberacaoDetalheTest, AnExistingReleaseChangesOnlyPriceOverridesAndChain) {
    // Stored before the list opens, so that the detail window has a release to show.
    Liberacao(101, kHoje - 3, 59.9, 50);
    Lista();
    Detalhe(false, [this](TF_LiberacaoPrecoDetalhe& d) {
        // A stored release locks its key edits by making them read-only. One that comes from an
        // order item disables them instead, as the last test checks.
        for (rtl::TDBEdit* e : {d.DBEdit1, d.DBEdit2, d.DBEdit3, d.DBEdit5, d.DBEdit6, d.DBEdit9})
            EXPECT_TRUE(e->ReadOnly()) << e->Name();
        EXPECT_TRUE(d.AdrockDBDateTimeEdit1->ReadOnly());
        for (rtl::TSpeedButton* b : {d.SpeedButton1, d.SpeedButton2, d.SpeedButton3, d.SpeedButton4, d.SpeedButton8})
            EXPECT_FALSE(b->Enabled()) << b->Name();
        EXPECT_FALSE(d.DBEdit4->ReadOnly());
        // Leaving the date does not take the table price again.
        Exec("UPDATE MORVA_VEN.ITEM_PRECO SET PRECO = 70 WHERE SEQUENCIAL_TABELA_PRECO = 1 AND SEQUENCIAL_PRODUTO = 1");
        // The table now says 70, so a second reading would replace the 59.9 that the release was
        // stored with.
        d.AdrockDBDateTimeEdit1Exit(d.AdrockDBDateTimeEdit1);
        EXPECT_EQ(D("Preço Anterior"), 59.9);
    });
}

TEST_F(LiberacaoDetalheTest, TheCommissionBoxEnablesItsEditAndUntickedClearsTheAmount) {
    Lista();
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        EXPECT_TRUE(d.Ativo);
        EXPECT_FALSE(d.DBEdit7->Enabled());
        // Changing the box in code runs the same handling as a click, so the edit follows at once.
        d.AdrockDBCheckBox1->SetChecked(true);
        EXPECT_TRUE(d.DBEdit7->Enabled());
        F("COMISSAO").SetAsFloat(4);
        d.AdrockDBCheckBox1->SetChecked(false);
        EXPECT_FALSE(d.DBEdit7->Enabled());
        // The 4 entered while the box was ticked becomes 0 and not null.
        EXPECT_EQ(D("COMISSAO"), 0);
    });
}

TEST_F(LiberacaoDetalheTest, AReleaseFromAnOrderItemKeepsTheOrdersValuesAndOnlyThePriceIsFree) {
    Lista();
    // The order item hands over codes as the user knows them, table 100 and product 1001. The
    // window has to find the keys itself, which are both 1 here.
    TLiberacaoTelaPedido r;
    r.CODIGO_CLIENTE = 101;
    r.CODIGO_EMPRESA = 1;
    r.CODIGO_REPRESENTANTE = 201;
    r.NUMERO_TABELA = 100;
    r.CODIGO_PRODUTO = 1001;
    r.PRECO_LIBERADO = 52;
    r.DATA = rtl::TDateTime(kHoje - 1);
    // A condition is handed over on purpose although table 100 is a unit table, to show that the
    // window drops it.
    r.SEQUENCIAL_CONDICAO_PAGAMENTO = 2;
    r.CODIGO_CONDICAO_PAGAMENTO = "028";
    r.SEQUENCIAL_ITEM_PEDIDO = 7;
    // The list must be filled before the window opens, because the new release takes its values
    // from it.
    F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido = {r};
    Detalhe(true, [this](TF_LiberacaoPrecoDetalhe& d) {
        EXPECT_EQ(S("CODIGO_CLIENTE"), "101");
        EXPECT_EQ(S("CODIGO_REPRESENTANTE"), "201");
        EXPECT_EQ(S("SEQUENCIAL_TABELA_PRECO"), "1");
        EXPECT_EQ(S("SEQUENCIAL_PRODUTO"), "1");
        EXPECT_EQ(D("Data"), kHoje - 1);
        EXPECT_EQ(D("Preço Liberado"), 52);
        // The previous price is not among the values handed over; it comes from the price table.
        EXPECT_EQ(D("Preço Anterior"), 59.9);
        EXPECT_EQ(D("SEQUENCIAL_ITEM_PEDIDO"), 7);
        // A unit table takes no condition.
        EXPECT_TRUE(F("SEQUENCIAL_CONDICAO_PAGAMENTO").IsNull());
        for (rtl::TDBEdit* e : {d.DBEdit1, d.DBEdit2, d.DBEdit3, d.DBEdit5, d.DBEdit6, d.DBEdit9})
            EXPECT_FALSE(e->Enabled()) << e->Name();
        EXPECT_TRUE(d.DBEdit4->Enabled());
        EXPECT_TRUE(d.DBChk_VendaLiberada->Enabled());
        // Starting another new release is blocked while this one belongs to the order item.
        EXPECT_FALSE(d.B_Novo->Enabled());
        d.B_Grava->Click();
    });
    // The list is emptied by hand so that the last window below opens as an ordinary new release.
    F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.clear();
    // One row with the item's key, the handed price and the user shows that the save stored the
    // release once.
    EXPECT_EQ(Contagem("SEQUENCIAL_ITEM_PEDIDO = 7 AND PRECO_LIBERADO = 52 AND USUARIO = 'GERENTE'"), 1);
    // The release is valid on the order's date: the item's price query finds the released price.
    EXPECT_EQ(Valor("SELECT MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(1, 1, 1, 101, NULL, :D, NULL, NULL, 201) FROM DUAL",
                    {{"D", server::Value(server::Date{kHoje - 1})}})
                  .asReal(),
              52);
    // The same window used afterwards for a release of the list gets its key edits back.
    Detalhe(true, [](TF_LiberacaoPrecoDetalhe& d) {
        // The disabled state set for the order item must not carry over, so both Enabled and
        // ReadOnly are checked.
        for (rtl::TDBEdit* e : {d.DBEdit1, d.DBEdit2, d.DBEdit3, d.DBEdit5})
            EXPECT_TRUE(e->Enabled() && !e->ReadOnly()) << e->Name();
        EXPECT_TRUE(d.B_Novo->Enabled());
    });
}

} // namespace
} // namespace kortavo::testing
