// The order header's discounts, negotiated quantity and minimum order value, closing through the
// server's validation, reopening, and the displayed situation with its colour.
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <gtest/gtest.h>

namespace kortavo::testing {
namespace {

// Each test hands Janela the SQL that shapes order 1003 and a script for the open window. The
// script mostly calls the form's own handlers directly, and the results are read from the form
// and, with N, T and Pedido, from the database. Reading both sides shows whether a refused action
// left something written or a flag raised.
class DetalheFechamentoTest : public DetalheFixture {
protected:
    void Exec(const std::string& sql) { sessao->execute(sql); }

    double N(const std::string& sql) {
        const server::Value v = Valor(sql);
        return v.isNull() ? 0 : v.asReal();
    }

    // An empty column and a NULL both read as "", so the two can't be told apart with this helper.
    std::string T(const std::string& sql) {
        const server::Value v = Valor(sql);
        return v.isNull() ? "" : v.asText();
    }

    // The column name is pasted into the query and NULL counts as 0, so a flag that was never set
    // reads like one that is off.
    double Pedido(const std::string& coluna, int pedido = 1003) {
        return N("SELECT NVL(" + coluna +
                 ", 0) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " + std::to_string(pedido));
    }

    // Runs the script in the stored order's window and leaves it without a close question.
    void Janela(int pedido, const std::vector<std::string>& antes,
                const std::function<void(DetalheEspiao&)>& script) {
        // The statements run in the given order and before the list loads, so a later one may
        // override an earlier one and the window sees the final state.
        for (const auto& s : antes)
            Exec(s);
        Lista();
        Altera(pedido, [&](DetalheEspiao& d) {
            script(d);
            // The tests of the minimum value set this to 0 to have the check run. It is put to 1
            // here, together with the two flags and the cancelled edit, so that closing the window
            // asks nothing.
            d.especie_pagamento_cliente = 1;
            d.permiteFechar = true;
            d.exibeMensagem = false;
            if (d.MainTable->State() != rtl::dsBrowse) d.MainTable->Cancel();
        });
    }

    // Only EAbort counts as a refusal. A normal return gives false, and another exception passes
    // through and fails the test with its own message.
    static bool Recusa(const std::function<void()>& f) {
        try {
            f();
            return false;
        } catch (const rtl::EAbort&) {
            return true;
        }
    }

    // The field belongs to the order header, so the header must be in edit before a value is set
    // through it.
    rtl::TField& F(DetalheEspiao& d, const std::string& c) { return *d.MainTable->FieldByName(c); }
};

// ---- discounts -----------------------------------------------------------------------------------

struct CasoDesconto {
    const char* nome;
    // Run after the three statements shared by the cases, which store a discount of 3 and a
    // SUFRAMA rate of 7.
    std::vector<std::string> antes;
    // When false, the test stops after the value check, and the two control columns below are not
    // read.
    bool pagina;
    double promocional; // DESCONTO_PROMOCIONAL afterwards
    bool editavel;      // DBEdit2 enabled
    bool notaSuframa;   // Label34 shown
};

std::ostream& operator<<(std::ostream& os, const CasoDesconto& c) {
    return os << c.nome;
}

// Left open at the expiry date: each case adds the date and the WHERE clause.
const std::string kSuframa =
    "UPDATE MORVA_FIN.CLIENTE SET UF = 'AM', SUFRAMA = '200100300', DATA_VALIDADE_SUFRAMA = ";
// The region number links the two statements: state AM belongs to region 7, and the rate below is
// stored for destination 7.
const std::string kRegiao =
    "INSERT INTO MORVA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('AM', 'Amazonas', 7)";
// The first 7 is the destination region and the last one the discount rate. A promotional discount
// of 7 in a case therefore means that this row was found.
const std::string kAliquota =
    "INSERT INTO MORVA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_GRUPO_ICMS, DESTINO, "
    "SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_PRODUTO, DESCONTO_SUFRAMA) VALUES (1, 7, 1, 1, 7)";
// A stored value that no rule produces: 3 afterwards means that the discount was left alone.
const std::string kDescontoGuardado =
    "UPDATE MORVA_VEN.PEDIDO SET DESCONTO_PROMOCIONAL = 3 WHERE SEQUENCIAL_PEDIDO = 1003";

class DescontoTest : public DetalheFechamentoTest, public ::testing::WithParamInterface<CasoDesconto> {};

TEST_P(DescontoTest, PageAndPromotionalDiscountFollowRightsSuframaAndConditions) {
    const CasoDesconto c = GetParam();
    std::vector<std::string> antes{kDescontoGuardado, kRegiao, kAliquota};
    antes.insert(antes.end(), c.antes.begin(), c.antes.end());
    Janela(1003, antes, [&](DetalheEspiao& d) {
        // Called again by hand, so that the checks follow directly on the method under test.
        d.Visualiza_Descontos();
        EXPECT_EQ(d.TabSheet1->TabVisible(), c.pagina);
        EXPECT_DOUBLE_EQ(F(d, "DESCONTO_PROMOCIONAL").AsFloat(), c.promocional);
        if (!c.pagina) return;
        EXPECT_TRUE(d.DBEdit2->Visible());
        EXPECT_EQ(d.DBEdit2->Enabled(), c.editavel);
        EXPECT_EQ(d.Label34->Visible(), c.notaSuframa);
    });
}

// An expiry date of today still gives the rate, while yesterday's leaves the stored 3. A
// condition's 2.5 wins over the 7, yet the SUFRAMA note stays. In the invoiced order the controls
// look as with a valid SUFRAMA, but the value remains 3, since a closed deal must not be changed
// by being shown.
INSTANTIATE_TEST_SUITE_P(
    Casos, DescontoTest,
    ::testing::Values(
        CasoDesconto{"NoRightNoConditionHidesThePageAndKeepsTheStoredValue", {}, false, 3, false, false},
        CasoDesconto{
            "SuframaExpiredBeforeTheEmissionGivesNoRate",
            {kSuframa + "TRUNC(SYSDATE) - 1 WHERE CODIGO_CLIENTE = 101",
             "UPDATE MORVA_FIN.REPRESENTANTE SET DESCONTO_PROMOCIONAL = 1 WHERE CODIGO_REPRESENTANTE = 201"},
            true,
            3,
            true,
            false},
        CasoDesconto{"SuframaValidOnTheEmissionDayGivesTheRate",
                     {kSuframa + "TRUNC(SYSDATE) WHERE CODIGO_CLIENTE = 101"},
                     true,
                     7,
                     false,
                     true},
        CasoDesconto{"AConditionOverridesTheSuframaRate",
                     {kSuframa + "TRUNC(SYSDATE) WHERE CODIGO_CLIENTE = 101",
                      "INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_CLIENTE, "
                      "DESCONTO_PROMOCIONAL) VALUES (1, 101, 2.5)"},
                     true,
                     2.5,
                     false,
                     true},
        CasoDesconto{"AnInvoicedOrderChangesTheControlsOnly",
                     {kSuframa + "TRUNC(SYSDATE) WHERE CODIGO_CLIENTE = 101",
                      "UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1003"},
                     true,
                     3,
                     false,
                     true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DetalheFechamentoTest, CeilingsComeFromTheMatchingConditionAndFinancialDiscountIsFixed) {
    // The second condition's ceiling of 40 belongs to representative 202 and would show up in
    // promocional_ate if the representative were not compared.
    Janela(1003,
           {"INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_REPRESENTANTE, "
            "DESCONTO_PROMOCIONAL_ATE, DESCONTO_ESPECIAL_ATE, DESCONTO_FINANCEIRO, DESCONTO_FINANCEIRO_ATE) "
            "VALUES (1, 201, 4, 5, 1.5, 6)",
            // Another representative's condition does not apply.
            "INSERT INTO MORVA_VEN.CONDICAO_DESCONTO (ID_CONDICAO_DESCONTO, CODIGO_REPRESENTANTE, "
            "DESCONTO_PROMOCIONAL_ATE) VALUES (2, 202, 40)"},
           [&](DetalheEspiao& d) {
               d.Visualiza_Descontos();
               EXPECT_DOUBLE_EQ(d.promocional_ate, 4);
               EXPECT_DOUBLE_EQ(d.especial_ate, 5);
               EXPECT_DOUBLE_EQ(d.financeiro_ate, 6);
               EXPECT_TRUE(d.TabSheet1->TabVisible());
               // A fixed financial discount is written into the header and its edit locked. The
               // ceilings of 4 and 5 alone do not bring up the edits DBEdit2 and DBEdit7.
               EXPECT_DOUBLE_EQ(F(d, "DESCONTO_DUPLICATA").AsFloat(), 1.5);
               EXPECT_FALSE(d.DBEdit8->Enabled());
               EXPECT_FALSE(d.DBEdit2->Visible());
               EXPECT_FALSE(d.DBEdit7->Visible());
           });
}

// ---- negotiated quantity -------------------------------------------------------------------------

struct CasoResto {
    // The items' total, the quantity planned and the remainder expected from the two.
    double itens, prevista, resto;
};

class RestoMixTest : public DetalheFechamentoTest, public ::testing::WithParamInterface<CasoResto> {};

TEST_P(RestoMixTest, RemainingQuantityRoundsTheItemsHalfToEvenAndNeverGoesNegative) {
    const CasoResto c = GetParam();
    Janela(1003,
           {"UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = " + std::to_string(c.itens) +
            " WHERE SEQUENCIAL_ITEM_PEDIDO = 4"},
           [&](DetalheEspiao& d) {
               // The list window holds this flag and the remainder depends on it. It outlives the
               // order window, so it is switched off again at the end.
               janela->vExibirQtdeNegociadaMixProduto = true;
               ASSERT_DOUBLE_EQ(d.Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat(), c.itens);
               if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
               F(d, "QUANTIDADE_PREVISTA").SetAsFloat(c.prevista);
               // Setting the field from code does not leave the edit, so its exit handler, which
               // works out the remainder, is called directly.
               d.edtQuantidadePrevistaExit(d.edtQuantidadePrevista);
               EXPECT_DOUBLE_EQ(F(d, "RESTANTE_MIX_PRODUTO").AsFloat(), c.resto);
               janela->vExibirQtdeNegociadaMixProduto = false;
           });
}

// 100.5 rounds to 100 and leaves 5 of 105, where rounding the half up would leave 4. 101.5 rounds
// to 102 and leaves 3 of 105. Against 100 it would give -2, which is held at 0.
INSTANTIATE_TEST_SUITE_P(Casos, RestoMixTest,
                         ::testing::Values(CasoResto{100.5, 100, 0}, CasoResto{100.5, 105, 5},
                                           CasoResto{101.5, 100, 0}, CasoResto{101.5, 105, 3}));

// Re-pricing for the final quantity. Items of order 1003 totalling 6,5: product 3001 with its
// table minimum of 80, product 1001 (its own table 1) with a release of 50 for a minimum weight of 30
// in the order's table 2, and product 2 whose minimum there is 0.
struct CasoCalculo {
    // One planned quantity against items totalling 6.5, with the answer given if the target is
    // missed and the state expected afterwards.
    const char* nome;
    double prevista; // typed in the planned-quantity edit
    int resposta;    // to the target question, 0 when not asked
    bool reprecifica;
    double gravada; // QUANTIDADE_PREVISTA stored afterwards
};

std::ostream& operator<<(std::ostream& os, const CasoCalculo& c) {
    return os << c.nome;
}

class CalculoMixTest : public DetalheFechamentoTest, public ::testing::WithParamInterface<CasoCalculo> {
protected:
    // The order of the fields matters, as the expected prices are written as bare lists: unit
    // price, table price, minimum price, minimum weight.
    struct Preco {
        double unitario, tabela, minimo, peso;
    };
    Preco Item(int item) {
        // All four values come from the stored row, not from the window, with NULL read as 0.
        const std::string onde = " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(item);
        return {N("SELECT NVL(VALOR_UNITARIO, 0)" + onde), N("SELECT NVL(VALOR_UNITARIO_TABELA, 0)" + onde),
                N("SELECT NVL(VALOR_UNITARIO_MINIMO, 0)" + onde), N("SELECT NVL(PESO_MINIMO_NEGOCIADO, 0)" + onde)};
    }
};

const char kMetaNaoAtingida[] =
    "ATENÇÃO! A Quantidade Prevista Negociada não foi atingida. Deseja atualizar a quantidade prevista e "
    "prosseguir?\r\n(Obs: O Valor Unitário Mínimo será calculado com base na nova quantidade prevista).";

TEST_P(CalculoMixTest, OnlyItemsWithAPositiveMinimumAreRepricedAtTheOrdersTable) {
    const CasoCalculo c = GetParam();
    Exec("UPDATE MORVA_VEN.TABELA_PRECO SET TIPO_QTDE_NEGOCIADA = 'P', VARIACAO_UNIDADE_VENDIDA = 1 "
         "WHERE SEQUENCIAL_TABELA_PRECO = 2");
    // A minimum of 0 in the order's table is what keeps item 61 out of the re-pricing.
    Exec("UPDATE MORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 0 WHERE SEQUENCIAL_TABELA_PRECO = 2 AND "
         "SEQUENCIAL_PRODUTO = 2");
    // Cleared so that the release inserted next is the only one that can apply.
    Exec("DELETE FROM MORVA_VEN.LIBERACAO_PRECO");
    // The release ends on the order's own emission day, so the test also holds that the last day
    // still counts.
    Exec("INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
         "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, "
         "PESO_MINIMO_LIBERACAO, DATA_VENCIMENTO) SELECT 91, 1, 101, 201, 2, 1, 57.5, 50, 30, TRUNC(DATA_EMISSAO) "
         "FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003");
    // The quantities 2, 3 and 1.5 of items 4, 60 and 61 make the total of 6.5 checked in the
    // window.
    Exec("UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    Exec("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO, SEQUENCIAL_TABELA_PRECO) "
         "VALUES (60, 1003, 1, 3, 3, 60, 0, 1)");
    Exec("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
         "QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, VALOR_UNITARIO_TABELA, EXPEDIDO) "
         "VALUES (61, 1003, 2, 1.5, 1.5, 18.5, 17.9, 0)");
    // Taken before the window opens, to compare with when nothing may change, and for item 61 in
    // every case.
    const Preco antes[] = {Item(4), Item(60), Item(61)};
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        // The stored order is shown without the list's mix flag; it is set as leaving the table's
        // edit sets it for table 2.
        janela->vExibirQtdeNegociadaMixProduto = true;
        ASSERT_DOUBLE_EQ(d.Q_Item_Pedido->FieldByName("TOTAL_QUANTIDADE_ITEM")->AsFloat(), 6.5);
        ASSERT_TRUE(d.btnCalcular->Enabled());
        d.especie_pagamento_cliente = 1;
        if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
        F(d, "QUANTIDADE_PREVISTA").SetAsFloat(c.prevista);
        d.edtQuantidadePrevistaExit(d.edtQuantidadePrevista);
        // A planned 5 is covered by the items' 6, so no dialog may appear. A planned 20 is not, so
        // the question comes and the case's answer is given.
        if (c.resposta != 0) dialogs.Expect(kMetaNaoAtingida, c.resposta);
        d.btnCalcularClick(d.btnCalcular);
        EXPECT_EQ(dialogs.Pending(), 0);
        if (c.reprecifica) {
            EXPECT_DOUBLE_EQ(F(d, "RESTANTE_MIX_PRODUTO").AsFloat(), 0);
            // The reopened items show the new prices.
            ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 60));
            EXPECT_DOUBLE_EQ(d.Q_Item_Pedido->FieldByName("VALOR_UNITARIO")->AsFloat(), 50);
        }
        janela->vExibirQtdeNegociadaMixProduto = false;
        d.especie_pagamento_cliente = 1;
        d.permiteFechar = true;
        d.exibeMensagem = false;
        if (d.MainTable->State() != rtl::dsBrowse) d.MainTable->Cancel();
    });
    // Read after the window closed and its pending edit was cancelled, so this is what the
    // calculation itself stored. On "No" the typed 20 must not have been saved.
    EXPECT_DOUBLE_EQ(Pedido("QUANTIDADE_PREVISTA"), c.gravada);
    struct Esperado {
        const char* nome;
        int item;
        Preco preco;
    };
    // Item 60 takes its unit price and minimum of 50 and its weight of 30 from the release,
    // although its row names table 1. Item 4 has no release and gets the table's 80. Item 61 is
    // compared with its own earlier prices.
    const Esperado depois[] = {{"table minimum", 4, {80, 80, 80, 0}},
                               {"release below the minimum, not the item's own table", 60, {50, 54, 50, 30}},
                               {"no positive minimum keeps its price", 61, antes[2]}};
    for (int k = 0; k < 3; ++k) {
        const Esperado& e = depois[k];
        // When the answer is "No", all three items are held to the prices read at the start.
        const Preco p = Item(e.item), q = c.reprecifica ? e.preco : antes[k];
        EXPECT_DOUBLE_EQ(p.unitario, q.unitario) << e.nome;
        EXPECT_DOUBLE_EQ(p.tabela, q.tabela) << e.nome;
        EXPECT_DOUBLE_EQ(p.minimo, q.minimo) << e.nome;
        EXPECT_DOUBLE_EQ(p.peso, q.peso) << e.nome;
    }
}

// 6,5 rounds half to even to 6.
INSTANTIATE_TEST_SUITE_P(Casos, CalculoMixTest,
                         ::testing::Values(CasoCalculo{"TargetReached", 5, 0, true, 5},
                                           CasoCalculo{"TargetMissedYesTakesTheItemsTotal", 20, rtl::mrYes, true, 6},
                                           CasoCalculo{"TargetMissedNoChangesNothing", 20, rtl::mrNo, false, 0}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- minimum order value -------------------------------------------------------------------------

const std::string kAbaixo = "O Valor do pedido está abaixo do valor mínimo ( " +
                            rtl::FormatFloat("##,###,##0.00", 500) + " ) para a Espécie Pagamento ( 1 )!";

TEST_F(DetalheFechamentoTest, SaveBelowTheMinimumIsRefusedWithItsTextAndWritesNothing) {
    Janela(1003, {}, [&](DetalheEspiao& d) {
        // With 0 the save makes the minimum check, which is the one under test here.
        d.especie_pagamento_cliente = 0;
        if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
        // A change waiting in the header proves the refusal comes before the save: the stored
        // value must still be "S/N".
        F(d, "PEDIDO_CLIENTE").SetAsString("OC-NOVO");
        dialogs.Expect(kAbaixo);
        EXPECT_TRUE(Recusa([&] { d.B_GravaClick(d.B_Grava); }));
        EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtError);
        // The save raises these flags on its way. After a refusal they must all be down, since the
        // user goes on working in the same window.
        EXPECT_FALSE(d.GravandoPedido);
        EXPECT_FALSE(d.permiteFechar);
        EXPECT_FALSE(d.FechandoPedido);
        EXPECT_EQ(T("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003"), "S/N");
    });
}

TEST_F(DetalheFechamentoTest, AnItemInExpeditionWithNothingExpeditedPassesTheMinimum) {
    // Only the expedition fields differ from the test above, where the same order is refused, so
    // they are what lets it pass.
    Janela(1003,
           {"UPDATE MORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1, QUANTIDADE_EXPEDIDO = 0 WHERE "
            "SEQUENCIAL_ITEM_PEDIDO = 4"},
           [&](DetalheEspiao& d) {
               d.especie_pagamento_cliente = 0;
               // The check is called directly and not through the save button, so the flag a save
               // would raise is set by hand and taken back afterwards.
               d.GravandoPedido = true;
               d.ValidaPedidoMinimo();
               EXPECT_TRUE(d.permiteFechar);
               EXPECT_FALSE(d.exibeMensagem);
               d.GravandoPedido = false;
           });
}

// The two answers given on the way out, and what must be left of the window and of the order's
// items.
struct CasoSaida {
    const char* nome;
    int primeira; // answer to the below-minimum question
    int segunda;  // answer to the deletion question, 0 when not asked
    bool fecha;   // the close query lets the window close
    bool itensFicam;
};

std::ostream& operator<<(std::ostream& os, const CasoSaida& c) {
    return os << c.nome;
}

class SaidaMinimoTest : public DetalheFechamentoTest, public ::testing::WithParamInterface<CasoSaida> {};

// Tables whose rows hang on an item by SEQUENCIAL_ITEM_PEDIDO. A table added here also needs a row
// for item 4 in the statements below, because the test expects one in each while the items stay.
const char* kDependentes[] = {"ITEM_PEDIDO_EXPORTACAO",   "ITEM_DISTRIBUICAO_PEDIDO",
                              "PEDIDO_DISTRIBUICAO_REDE", "CRITERIO_EXPEDICAO",
                              "ITEM_RESERVA_CAIXA",       "ITEM_RESERVA_PALLET"};

TEST_P(SaidaMinimoTest, LeavingBelowTheMinimumKeepsTypingOrDeletesEverythingOfTheItems) {
    const CasoSaida c = GetParam();
    Janela(
        1003,
        {"INSERT INTO MORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO) "
         "VALUES (1, 4)",
         "INSERT INTO MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO, SEQUENCIAL_PEDIDO, "
         "SEQUENCIAL_ITEM_PEDIDO, CODIGO_CLIENTE, QUANTIDADE) VALUES (1, 1003, 4, 102, 1)",
         "INSERT INTO MORVA_VEN.PEDIDO_DISTRIBUICAO_REDE (ID_PEDIDO_DISTRIBUICAO_REDE, SEQUENCIAL_PEDIDO, "
         "SEQUENCIAL_ITEM_PEDIDO) VALUES (1, 1003, 4)",
         "INSERT INTO MORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO) VALUES "
         "(1, 4)",
         "INSERT INTO MORVA_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) VALUES (4, 1)",
         "INSERT INTO MORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET) VALUES (4, 1)",
         // A row of another order stays.
         "INSERT INTO MORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO) VALUES "
         "(2, 1)"},
        [&](DetalheEspiao& d) {
            d.especie_pagamento_cliente = 0;
            // The refusal text and the question come in one message, parted by a carriage return.
            dialogs.Expect(kAbaixo + "\rDeseja continuar digitando o pedido?", c.primeira);
            // Queued second because it is asked only after the first was answered with Cancel.
            // Nothing may stay pending, so both the number and the order of the questions are
            // held.
            if (c.segunda != 0) dialogs.Expect("Confirma a exclusão de todos os itens do pedido?", c.segunda);
            // Starts as true, so a false at the end can only come from the handler.
            bool pode = true;
            d.FormCloseQuery(&d, pode);
            EXPECT_EQ(pode, c.fecha);
            EXPECT_EQ(dialogs.Pending(), 0);
            if (!c.fecha) {
                EXPECT_FALSE(d.GravandoPedido);
                EXPECT_FALSE(d.permiteFechar);
                EXPECT_FALSE(d.FechandoPedido);
            } else {
                EXPECT_FALSE(d.exibeMensagem);
            }
            // The order has one item, and each dependent table got one row for it, so a single
            // number serves for all the counts.
            const double ficam = c.itensFicam ? 1 : 0;
            EXPECT_EQ(N("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003"), ficam);
            for (const char* t : kDependentes)
                EXPECT_EQ(N(std::string("SELECT COUNT(*) FROM MORVA_VEN.") + t +
                            " WHERE SEQUENCIAL_ITEM_PEDIDO = 4"),
                          ficam)
                    << t;
            // This row hangs on item 1 and must outlive the deletion, which has to be limited to
            // the items of this order.
            EXPECT_EQ(N("SELECT COUNT(*) FROM MORVA_VEN.CRITERIO_EXPEDICAO WHERE SEQUENCIAL_ITEM_PEDIDO = 1"),
                      1);
        });
}

// OK returns to typing at once. Cancel leads to the deletion question, where only "Yes" deletes
// and lets the window close.
INSTANTIATE_TEST_SUITE_P(Casos, SaidaMinimoTest,
                         ::testing::Values(CasoSaida{"OkKeepsTyping", rtl::mrOk, 0, false, true},
                                           CasoSaida{"CancelThenNoKeepsEverything", rtl::mrCancel, rtl::mrNo,
                                                     false, true},
                                           CasoSaida{"CancelThenYesDeletesItemsAndTheirRows", rtl::mrCancel,
                                                     rtl::mrYes, true, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- closing -------------------------------------------------------------------------------------

TEST_F(DetalheFechamentoTest, ClosingWithoutItemsWarnsAfterTheHeaderWasSaved) {
    Janela(1003, {"DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003"}, [&](DetalheEspiao& d) {
        if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
        F(d, "PEDIDO_CLIENTE").SetAsString("OC-1");
        dialogs.Expect("Atenção! É Necessário informar os itens do pedido.");
        EXPECT_TRUE(Recusa([&] { d.B_FecharPedidoClick(d.B_FecharPedido); }));
        // The header is saved before the items are looked at, so the new text is stored although
        // the closing is refused.
        EXPECT_EQ(T("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003"), "OC-1");
        EXPECT_EQ(Pedido("FECHADO"), 0);
        EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
    });
}

TEST_F(DetalheFechamentoTest, AServerRefusalLeavesTheOrderOpenWithItsText) {
    // A unit price of 0 gets past the window's own steps and is refused by the server, whose
    // message has to come through.
    Janela(1003, {"UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 0 WHERE SEQUENCIAL_ITEM_PEDIDO = 4"},
           [&](DetalheEspiao& d) {
               std::string erro;
               try {
                   d.B_FecharPedidoClick(d.B_FecharPedido);
               } catch (const std::exception& e) {
                   erro = e.what();
               }
               // Searched for and not compared whole, as a server error may put other text around
               // it. If nothing was thrown, erro is empty and this check fails too.
               EXPECT_NE(erro.find("Pedido com item sem quantidade ou sem preço!"), std::string::npos)
                   << erro;
               EXPECT_EQ(Pedido("FECHADO"), 0);
               EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
           });
}

TEST_F(DetalheFechamentoTest, AValidOrderClosesAndNeedsNoRevalidation) {
    // A unit price of 300 takes the order above the minimum of 500. The revalidation mark starts
    // at 1, so the 0 read afterwards shows that closing clears it.
    Janela(1003,
           {"UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 300 WHERE SEQUENCIAL_ITEM_PEDIDO = 4",
            "UPDATE MORVA_VEN.PEDIDO SET REVALIDAR_PEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = 1003"},
           [&](DetalheEspiao& d) {
               d.B_FecharPedidoClick(d.B_FecharPedido);
               EXPECT_EQ(Pedido("FECHADO"), 1);
               EXPECT_EQ(Pedido("REVALIDAR_PEDIDO"), 0);
               EXPECT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
               EXPECT_FALSE(d.FechandoPedido);
           });
}

TEST_F(DetalheFechamentoTest, AnOpenOrderOnALoadListClosesWhenSaved) {
    // The order is open, valid and already on load list 2; that is what should make a plain save
    // close it.
    Janela(1003,
           {"UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 300 WHERE SEQUENCIAL_ITEM_PEDIDO = 4",
            "UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2 WHERE SEQUENCIAL_PEDIDO = 1003"},
           [&](DetalheEspiao& d) {
               // The save may end normally or in EAbort. Either is accepted, and the stored
               // FECHADO decides the test.
               try {
                   d.B_GravaClick(d.B_Grava);
               } catch (const rtl::EAbort&) {
               }
               EXPECT_EQ(Pedido("FECHADO"), 1);
               // Looks through every dialog shown, since the order must be closed without the user
               // being asked.
               for (const auto& c : dialogs.Calls())
                   EXPECT_NE(c.Request.Text, "Fechar o pedido?");
           });
}

// ---- reopening -----------------------------------------------------------------------------------

const std::string kFechado = "UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 1003";
// The right is held by the employee with the user name GERENTE. Without this statement the
// reopening stops at the first check.
const std::string kPermissao =
    "UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_REABRIR_PEDIDO = 1 WHERE USERNAME = 'GERENTE'";

// The case's statements run after the order has been closed, and the text and icon are those of
// the refusal expected.
struct CasoReabertura {
    const char* nome;
    std::vector<std::string> antes;
    std::string texto;
    rtl::TMsgDlgType icone;
    bool transferencia = false; // the window first says the order came from a transfer
};

std::ostream& operator<<(std::ostream& os, const CasoReabertura& c) {
    return os << c.nome;
}

class ReaberturaRecusadaTest : public DetalheFechamentoTest,
                               public ::testing::WithParamInterface<CasoReabertura> {};

TEST_P(ReaberturaRecusadaTest, RefusedReopeningKeepsTheOrderClosed) {
    const CasoReabertura c = GetParam();
    std::vector<std::string> antes{kFechado};
    antes.insert(antes.end(), c.antes.begin(), c.antes.end());
    // This notice appears while the window opens, so it has to be announced before Janela is
    // called.
    if (c.transferencia)
        dialogs.Expect(
            "Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é "
            "permitido visualizar os dados");
    Janela(1003, antes, [&](DetalheEspiao& d) {
        // The caption shows that the window took the order as closed; otherwise the click would
        // try to close it and the refusal would prove nothing.
        ASSERT_EQ(d.B_FecharPedido->Caption(), "&Reabrir");
        if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
        dialogs.Expect(c.texto);
        EXPECT_TRUE(Recusa([&] { d.B_FecharPedidoClick(d.B_FecharPedido); }));
        // The last dialog is looked at because a transfer order has already shown its notice
        // before.
        EXPECT_EQ(dialogs.Calls().back().Request.Icon, c.icone);
        EXPECT_EQ(Pedido("FECHADO"), 1);
    });
}

// The cases fix the order of the checks by also meeting a later one. The user without the right
// has a card sent, the card case has a transfer as well, and the transfer case is on a load list
// with a plate. Only the first refusal may be shown, so moving a check changes the text and fails
// a case.
INSTANTIATE_TEST_SUITE_P(
    Ordem, ReaberturaRecusadaTest,
    ::testing::Values(
        CasoReabertura{"UserWithoutTheRight",
                       {"UPDATE MORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 1003"},
                       "Atenção! Usuário sem permissão para Reabrir pedido. Verifique!",
                       rtl::mtWarning},
        CasoReabertura{
            "CardPreAuthorisationSent",
            {kPermissao,
             "UPDATE MORVA_FIN.ESPECIE_COBRANCA SET TIPO_ESPECIE_COBRANCA = 'CT' WHERE "
             "ID_ESPECIE_COBRANCA = 1",
             "UPDATE MORVA_VEN.PEDIDO SET CARTAO_SITUACAO = 'P' WHERE SEQUENCIAL_PEDIDO = 1003",
             "INSERT INTO MORVA_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) "
             "VALUES (1, 1003)"},
            "Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento "
            "por meio de Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a "
            "Operadora do Cartão!",
            rtl::mtError,
            true},
        CasoReabertura{
            "FromATransfer",
            {kPermissao,
             "INSERT INTO MORVA_PCP.ORDEM_TRANSFERENCIA (ID_ORDEM_TRANSFERENCIA, TRANSF_SEQUENCIAL_PEDIDO) "
             "VALUES (1, 1003)",
             "UPDATE MORVA_VEN.ROMANEIO SET PLACA_VEICULO = 'ABC1D23' WHERE SEQUENCIAL_ROMANEIO = 1",
             "UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 1003"},
            "Operação não permitida! O Pedido 1003 é proveniente de uma transferência e não pode ser "
            "alterado nesta tela.",
            rtl::mtError,
            true},
        CasoReabertura{
            "SealedLoadList",
            {kPermissao,
             "UPDATE MORVA_VEN.ROMANEIO SET PLACA_VEICULO = 'ABC1D23' WHERE SEQUENCIAL_ROMANEIO = 1",
             "UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 1 WHERE SEQUENCIAL_PEDIDO = 1003"},
            "Operação não permitida! O Pedido 1003 já teve seu romaneio encerrado ao receber o lacre.",
            rtl::mtError}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DetalheFechamentoTest, ReopeningMarksTheOrderForRevalidationInTheSameCommit) {
    Janela(1003, {kFechado, kPermissao}, [&](DetalheEspiao& d) {
        if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
        d.B_FecharPedidoClick(d.B_FecharPedido);
        // Both marks are read from the database: an order open again but not marked could pass
        // without the new check it needs.
        EXPECT_EQ(Pedido("FECHADO"), 0);
        EXPECT_EQ(Pedido("REVALIDAR_PEDIDO"), 1);
        EXPECT_EQ(d.B_FecharPedido->Caption(), "&Fechar");
        // Reopening turns the closing message back on, so a user who leaves now is asked again.
        // Janela switches it off after the script.
        EXPECT_TRUE(d.exibeMensagem);
    });
}

TEST_F(DetalheFechamentoTest, ReopeningAChainOrderUndoesItsStoreOrders) {
    // The chain order is cancelled as well as closed, and order 5001 is tied to it by
    // SEQUENCIAL_PEDIDO_ORIGEM, as one made for a store.
    Janela(1003,
           {kFechado, kPermissao,
            "UPDATE MORVA_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1, SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE "
            "WHERE SEQUENCIAL_PEDIDO = 1003",
            "INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
            "SEQUENCIAL_PEDIDO_ORIGEM, FECHADO) VALUES (5001, 5001, 1, 102, 1003, 1)"},
           [&](DetalheEspiao& d) {
               if (d.MainTable->State() == rtl::dsBrowse) d.MainTable->Edit();
               d.B_FecharPedidoClick(d.B_FecharPedido);
               EXPECT_EQ(Pedido("FECHADO"), 0);
               EXPECT_EQ(Pedido("REVALIDAR_PEDIDO"), 1);
               // The reopening also takes the order out of its cancelled state: "C" becomes "A".
               EXPECT_EQ(T("SELECT SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003"), "A");
               // Counted by the link to the chain order, so no store order may still point to it.
               EXPECT_EQ(N("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 1003"), 0);
           });
}

// ---- displayed situation -------------------------------------------------------------------------

TEST(CorSituacaoTest, EachSituationHasItsColourAndOtherTextsKeepTheCurrentOne) {
    // A TColor holds blue, green and red from the highest byte down, so 0x0000FF is red and
    // 0xFF0000 blue. 0x123456 stands for the current colour, which an unknown or empty text must
    // give back unchanged.
    const std::vector<std::pair<std::string, unsigned>> casos = {
        {"Pendente", 0xFF901E}, {"Incompleto", 0x0000FF}, {"Em Expedição", 0x71B33C},
        {"Expedido", 0x008000}, {"Aprovado", 0xFF0000},   {"Cancelado", 0x8C008C},
        {"Faturado", 0x808080}, {"Reprovado", 0x286FFF},  {"Outro", 0x123456},
        {"", 0x123456}};
    for (const auto& [texto, cor] : casos)
        EXPECT_EQ(static_cast<unsigned>(
                      TF_DigitacaoPedidoDetalhe::CorSituacao(texto, static_cast<rtl::TColor>(0x123456))),
                  cor)
            << texto;
}

// The statements that bring the order into a state, and the text the window should then show.
struct CasoSituacao {
    const char* nome;
    std::vector<std::string> antes;
    std::string situacao;
};

std::ostream& operator<<(std::ostream& os, const CasoSituacao& c) {
    return os << c.nome;
}

class SituacaoTest : public DetalheFechamentoTest, public ::testing::WithParamInterface<CasoSituacao> {};

TEST_P(SituacaoTest, TheDisplayedSituationFollowsTheFirstMatchingRule) {
    const CasoSituacao c = GetParam();
    // The price of 300 keeps the order above the minimum, so that the rule each case is after can
    // decide. A case may lower it again, because its own statements run later.
    std::vector<std::string> antes{
        "UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 300 WHERE SEQUENCIAL_ITEM_PEDIDO = 4"};
    antes.insert(antes.end(), c.antes.begin(), c.antes.end());
    Janela(1003, antes, [&](DetalheEspiao& d) {
        d.atualizaSituacao();
        EXPECT_EQ(d.Q_BuscaSituacao->FieldByName("SITUACAO_PED")->AsString(), c.situacao);
        // The header's copy of the text and its colour are checked only while the header is being
        // edited; the query is checked in every case.
        if (d.MainTable->State() != rtl::dsBrowse) {
            EXPECT_EQ(F(d, "SITUACAO_PED").AsString(), c.situacao);
            // The fallback colour plays no part here, since each situation expected below has a
            // colour of its own.
            EXPECT_EQ(
                static_cast<unsigned>(d.txtSituacaoPedido->Font().Color),
                static_cast<unsigned>(TF_DigitacaoPedidoDetalhe::CorSituacao(c.situacao, rtl::clWindowText)));
        }
    });
}

// Closes the order and stays open at the situation, so each case adds the letter and the WHERE
// clause.
const std::string kSit = "UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1, SITUACAO = ";

// An approved order shows "Aprovado" only if nothing earlier applies: a total below the minimum or
// a refused registry makes it "Incompleto" although it is closed. Expedition is judged over all
// items: with item 90 expedited and item 4 not, it is "Em Expedição", and once the only item is
// expedited, "Expedido".
INSTANTIATE_TEST_SUITE_P(
    Regras, SituacaoTest,
    ::testing::Values(
        CasoSituacao{"OpenIsIncomplete", {}, "Incompleto"},
        CasoSituacao{"ClosedWaitingIsPending", {kSit + "'E' WHERE SEQUENCIAL_PEDIDO = 1003"}, "Pendente"},
        CasoSituacao{
            "BelowTheMinimumIsIncomplete",
            {kSit + "'A' WHERE SEQUENCIAL_PEDIDO = 1003",
             "UPDATE MORVA_VEN.ITEM_PEDIDO SET VALOR_UNITARIO = 10 WHERE SEQUENCIAL_ITEM_PEDIDO = 4"},
            "Incompleto"},
        CasoSituacao{
            "RegistryRefusedIsIncomplete",
            {"UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1, SITUACAO = 'A', SITUACAO_SINTEGRA = 'N' WHERE "
             "SEQUENCIAL_PEDIDO = 1003"},
            "Incompleto"},
        CasoSituacao{"ApprovedNothingExpedited", {kSit + "'A' WHERE SEQUENCIAL_PEDIDO = 1003"}, "Aprovado"},
        CasoSituacao{
            "SomeItemsExpedited",
            {kSit + "'A' WHERE SEQUENCIAL_PEDIDO = 1003",
             "INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, "
             "QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, QUANTIDADE_EXPEDIDO) VALUES (90, 1003, 3, 1, 300, 1, 1)"},
            "Em Expedição"},
        CasoSituacao{"EveryItemExpedited",
                     {kSit + "'A' WHERE SEQUENCIAL_PEDIDO = 1003",
                      "UPDATE MORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1, QUANTIDADE_EXPEDIDO = 2 WHERE "
                      "SEQUENCIAL_ITEM_PEDIDO = 4"},
                     "Expedido"},
        CasoSituacao{"Cancelled", {kSit + "'C' WHERE SEQUENCIAL_PEDIDO = 1003"}, "Cancelado"},
        CasoSituacao{"Invoiced", {kSit + "'F' WHERE SEQUENCIAL_PEDIDO = 1003"}, "Faturado"},
        CasoSituacao{"Refused", {kSit + "'R' WHERE SEQUENCIAL_PEDIDO = 1003"}, "Reprovado"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace kortavo::testing
