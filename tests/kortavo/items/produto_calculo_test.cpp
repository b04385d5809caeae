// The item window's figures: rounding, averages and totals, price precedence, commission rights,
// the shipped-quantity and indirect-export checks.
#include "tests/kortavo/items/produto_fixture.h"

#include "platform/core/SysUtils.h"

namespace kortavo::testing {
namespace {

// Checks the item window's arithmetic and checks against literal expected values. Apart from the
// rounding test, which calls a static function, the tests open the window through Item, and its
// script sets fields of the header window's item dataset through Campo before calling a method of
// the window or leaving an edit. The parameterised suites pair a case struct with one test body.
// Database changes go in through Valor before Item, so that the window opens on them, and expected
// messages are registered in dialogs before the call that shows them.
struct Arredonda {
    int casas;
    double valor, esperado;
};

// Ties go to the even digit: 0.125 gives 0.12 while 0.375 gives 0.38. The tie is judged on the
// decimal value, since 2.675 is held in binary slightly below itself and must still give 2.68. At
// four places 53.99995 carries all the way up to 54.
TEST(ProdutoArredondaTest, HalfToEvenAtTwoAndFourPlaces) {
    for (const Arredonda& c : {Arredonda{2, 0.125, 0.12}, Arredonda{2, 0.375, 0.38}, Arredonda{2, 2.675, 2.68},
                               Arredonda{2, 10.004, 10.0}, Arredonda{4, 53.99995, 54.0}, Arredonda{4, 1.23445, 1.2344},
                               Arredonda{4, 12.34567, 12.3457}}) {
        SCOPED_TRACE(c.valor);
        EXPECT_DOUBLE_EQ(Produto::ArredondaValor(c.casas, c.valor), c.esperado);
    }
}

class ProdutoCalculoTest : public ProdutoFixture {};

TEST_F(ProdutoCalculoTest, TruncaAndTruncar) {
    Item(4, [&](DetalheEspiao&, Produto& j) {
        // Trunca cuts at three places towards zero, so -1.23456 gives -1.234 and not -1.235. The
        // double nearest 8.2 lies just below it, and the cut must not turn it into 8.199.
        for (auto [v, e] : {std::pair{1.23456, 1.234}, std::pair{-1.23456, -1.234}, std::pair{8.2, 8.2}})
            EXPECT_DOUBLE_EQ(j.Trunca(v), e) << v;
        // Truncar, despite its name, rounds to two places: 1.235 goes up to 1.24, while 1.2349
        // stays at 1.23.
        for (auto [v, e] : {std::pair{1.234, 1.23}, std::pair{1.235, 1.24}, std::pair{1.2349, 1.23}})
            EXPECT_NEAR(j.Truncar(v), e, 1e-9) << v;
    });
}

// One item's figures with the total and the two captions they must give. The captions are compared
// as displayed text, with a decimal comma, as in 20,000.
struct Total {
    const char* caso;
    const char* codigo;
    double quantidade, preco, desconto;
    bool moeda;
    double total;
    const char* legenda;
    const char* media;
};

class TotalTest : public ProdutoFixture, public ::testing::WithParamInterface<Total> {};

TEST_P(TotalTest, AverageAndItemTotal) {
    const Total& c = GetParam();
    if (c.moeda) {
        // The configured foreign currency and vIndiceDolar get the same number, 7. In that state
        // the total keeps its third decimal: 0.125 stays 0.125, where the other cases give 0.12.
        Valor("UPDATE MORVA.CONFIG_MORVA SET CODIGO_PAIS_EMPRESA = 5860, MOEDA_ESTRANGEIRA1 = 7");
        vIndiceDolar = 7;
    }
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        // Set again with the window open, so that Valor_Total sees 7 whatever the opening did to
        // this global.
        if (c.moeda) vIndiceDolar = 7;
        // The product comes first, because leaving its edit prices the item and would overwrite a
        // price set earlier.
        Produto_(j, c.codigo);
        Campo(d, "QUANTIDADE")->SetAsFloat(c.quantidade);
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(c.preco);
        Campo(d, "DESCONTO")->SetAsFloat(c.desconto);
        j.Valor_Total();
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_TOTAL")->AsFloat(), c.total);
        EXPECT_EQ(j.lbDescMedia->Caption(), c.legenda);
        EXPECT_EQ(j.lbMedia->Caption(), c.media);
    });
    // The global outlives the test, so a 7 left here would carry over into the tests that follow.
    vIndiceDolar = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TotalTest,
    ::testing::Values(
        // Kilo item, one kilo a piece: 10,5 kg are 11 pieces (half up).
        Total{"Quilos", "1001", 10.5, 57.5, 0, false, 603.75, "Unidade Média :", "11"},
        Total{"QuilosAbaixoDeMeiaPeca", "1001", 0.4, 57.5, 0, false, 23, "Unidade Média :", "1"},
        // Unit item of a product sold by the kilo: boxes times average weight times price.
        Total{"CaixaPorQuilo", "2001", 3, 2, 0, false, 120, "Peso Médio :", "20,000"},
        Total{"MeioCentavoParaOPar", "1001", 1, 0.125, 0, false, 0.12, "Unidade Média :", "1"},
        Total{"MeioCentavoParaCima", "1001", 1, 0.375, 0, false, 0.38, "Unidade Média :", "1"},
        Total{"Desconto", "1001", 10, 10, 12.5, false, 87.5, "Unidade Média :", "10"},
        Total{"MoedaEstrangeiraSemArredondar", "1001", 1, 0.125, 0, true, 0.125, "Unidade Média :", "1"}),
    [](const auto& info) { return std::string(info.param.caso); });

// Prices on offer for product 1001 and the one that must win. A 0 means there is no such price;
// semMinimo clears the table's minimum, which otherwise comes before the plain table price.
struct Precedencia {
    const char* caso;
    double promocao, acordo, liberado;
    bool semMinimo;
    double preco;
    const char* legenda;
};

class PrecedenciaTest : public ProdutoFixture, public ::testing::WithParamInterface<Precedencia> {};

// Precedence runs from released price to agreement, promotion, minimum and table price, whichever
// is cheaper: with 50, 52 and 51 on offer the released 51 wins, and without it the agreement's 52
// beats the promotion's 50. With none of them the minimum of 54 applies, or 57.5 once it is null.
TEST_P(PrecedenciaTest, PriceAndItsOrigin) {
    const Precedencia& c = GetParam();
    Valor("UPDATE MORVA_VEN.ITEM_PRECO SET PRECO_PROMOCAO = :P, PRECO_ACORDO = :A WHERE SEQUENCIAL_TABELA_PRECO = 2 "
          "AND SEQUENCIAL_PRODUTO = 1",
          {{"P", c.promocao}, {"A", c.acordo}});
    if (c.semMinimo)
        Valor("UPDATE MORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = NULL WHERE SEQUENCIAL_TABELA_PRECO = 2 AND "
              "SEQUENCIAL_PRODUTO = 1");
    // The fixture deleted the demo releases, so this is the sole one. Its dates run from yesterday
    // to five days ahead and therefore include today.
    if (c.liberado > 0)
        Valor("INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
              "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO_LIBERADO, DATA_VENCIMENTO, "
              "DATA_VENCIMENTO_FINAL) VALUES (MORVA_VEN.SQ_LIBERACAO_PRECO.NEXTVAL, 1, 101, 201, 2, 1, :L, "
              "TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) + 5)",
              {{"L", c.liberado}});
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Produto_(j, "1001");
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), c.preco);
        EXPECT_EQ(j.lb_descricao_preco->Caption(), c.legenda);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PrecedenciaTest,
    ::testing::Values(
        Precedencia{"Minimo", 0, 0, 0, false, 54, ""},
        Precedencia{"TabelaSemMinimo", 0, 0, 0, true, 57.5, ""},
        Precedencia{"Promocao", 50, 0, 0, false, 50, "(*Preço Promocional*) - Valor Tabela: 54,0000"},
        Precedencia{"AcordoVencePromocao", 50, 52, 0, false, 52,
                    "(*Acordo Comercial sobre Preço Tabela*) - Valor Tabela: 54,0000"},
        Precedencia{"LiberadoVenceTudo", 50, 52, 51, false, 51, "(*Preço Liberado*) - Valor Tabela: 51,0000"}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST_F(ProdutoCalculoTest, UnreadableAverageCountsAsFactorOne) {
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Produto_(j, "3001");
        // No number can be read from this text. It is set after the product's exit, so that the
        // exit cannot replace it.
        j.lbMedia->SetCaption("x");
        Campo(d, "QUANTIDADE")->SetAsFloat(4);
        spy.Reset();
        j.CalculaPrecoUnitario();
        // The result is observed in the parameter left on the header window's price query:
        // quantity 4 times the fallback factor 1 gives 4.
        EXPECT_DOUBLE_EQ(d.Q_PPL_TABELA_PRECO->ParamByName("PESO").AsFloat(), 4);
    });
}

TEST_F(ProdutoCalculoTest, AnAlteredItemRetypedWithItsProductKeepsItsPrice) {
    Item(4, [&](DetalheEspiao& d, Produto& j) {
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(91.5);
        // A disabled edit cannot take the focus, so it is enabled before the exit handler is
        // called by hand. The price of 91.5 differs from both the stored 89 and the table's 80, so
        // neither can pass for it.
        j.Codigo_Produto->SetEnabled(true);
        testsupport::Focus(*j.Codigo_Produto);
        j.Codigo_ProdutoExit(j.Codigo_Produto);
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 91.5);
    });
}

// Table 2 lets no price be typed; a campaign price follows the quantity all the same. Product
// 3001's table price there is its minimum, 80; the item was stored at 89.
TEST_F(ProdutoCalculoTest, AFifoItemIsRepricedOnAQuantityChangeWhereItsTableForbidsPriceChanges) {
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 5 WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    Item(4, [&](DetalheEspiao& d, Produto& j) {
        // Confirms the starting point: the price is locked, yet the quantity can still be typed.
        EXPECT_FALSE(j.AlteraPreco);
        EXPECT_FALSE(j.DBEdit3->Enabled());
        ASSERT_TRUE(j.DBEdit2->Enabled());
        testsupport::Retype(*j.DBEdit2, "3");
        testsupport::PressEnter(j);
        EXPECT_NE(j.ActiveControl(), j.DBEdit2);
        EXPECT_DOUBLE_EQ(Campo(d, "QUANTIDADE")->AsFloat(), 3);
        // The stored 89 gives way to 80, and the total follows as 3 x 80 = 240.
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 80);
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_TOTAL")->AsFloat(), 240);
    });
}

// Without a campaign the same change keeps the stored price.
TEST_F(ProdutoCalculoTest, AnItemWithoutCampaignKeepsItsPriceOnAQuantityChangeWhereItsTableForbidsPriceChanges) {
    Item(4, [&](DetalheEspiao& d, Produto& j) {
        testsupport::Retype(*j.DBEdit2, "3");
        testsupport::PressEnter(j);
        // Shows that the quantity edit was really left; otherwise a price still at 89 could just
        // mean that its exit had not run.
        EXPECT_NE(j.ActiveControl(), j.DBEdit2);
        EXPECT_DOUBLE_EQ(Campo(d, "QUANTIDADE")->AsFloat(), 3);
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 89);
    });
}

// A user's two commission settings and the new percentage tried, which is judged against an old
// one of 3. An empty texto means that no message may appear.
struct Direito {
    const char* caso;
    int visualiza, modo;
    double novo;
    bool aceita;
    const char* texto;
};

class DireitoComissaoTest : public ProdutoFixture, public ::testing::WithParamInterface<Direito> {};

TEST_P(DireitoComissaoTest, CommissionChangeRights) {
    const Direito& c = GetParam();
    // The update changes no row if the user is missing; the count below then leads to an insert
    // with the same rights.
    Valor("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_VISUALIZAR_COMISSAO = :V, MODO_ALTERACAO_COMISSAO = :M WHERE "
          "UPPER(USERNAME) = 'GERENTE'",
          {{"V", c.visualiza}, {"M", c.modo}});
    if (Valor("SELECT COUNT(*) FROM MORVA_RH.FUNCIONARIO WHERE UPPER(USERNAME) = 'GERENTE'").asReal() == 0)
        Valor("INSERT INTO MORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_VISUALIZAR_COMISSAO, "
              "MODO_ALTERACAO_COMISSAO) VALUES (990, 'Gerente', 'GERENTE', :V, :M)",
              {{"V", c.visualiza}, {"M", c.modo}});
    Item(4, [&](DetalheEspiao&, Produto& j) {
        // Fixing the old commission at 3 makes 2 a reduction and 4 an increase, whatever the item
        // has stored.
        j.OldComissao = 3;
        if (*c.texto != '\0') dialogs.Expect(c.texto);
        EXPECT_EQ(j.ValidaPermissaoUsuario(c.novo), c.aceita);
        EXPECT_EQ(dialogs.Pending(), 0);
        if (*c.texto != '\0') {
            ASSERT_EQ(dialogs.Calls().size(), 1u);
            EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtInformation);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DireitoComissaoTest,
    ::testing::Values(
        Direito{"Modo0Reduz", 1, 0, 2, false, "Usuário não possui permissão para reduzir o percentual de comissão!"},
        Direito{"Modo0Aumenta", 1, 0, 4, true, ""},
        Direito{"Modo1Aumenta", 1, 1, 4, false, "Usuário não possui permissão para aumentar o percentual de comissão!"},
        Direito{"Modo1Reduz", 1, 1, 2, true, ""}, Direito{"OutroModo", 1, 2, 0, true, ""},
        Direito{"NaoVeComissao", 0, 0, 0, true, ""}),
    [](const auto& info) { return std::string(info.param.caso); });

// Showing an altered item runs no product exit: the commission before the change is the stored one.
TEST_F(ProdutoCalculoTest, AnAlteredItemsCommissionBeforeTheChangeIsItsStoredOne) {
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET COMISSAO = 3 WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    Item(4, [&](DetalheEspiao& d, Produto& j) {
        EXPECT_DOUBLE_EQ(j.OldComissao, 3);
        EXPECT_DOUBLE_EQ(Campo(d, "COMISSAO")->AsFloat(), 3);
    });
}

TEST_F(ProdutoCalculoTest, ShippedKiloItemRefusesLessThanShipped) {
    // For unit type P the limit is taken from QUANTIDADE_PESO, so 100 is refused against 100.5 and
    // 101 is accepted.
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET TIPO_UNIDADE_MEDIDA = 'P', QUANTIDADE_PESO = 100.5 WHERE "
          "SEQUENCIAL_ITEM_PEDIDO = 4");
    Item(4, [&](DetalheEspiao& d, Produto& j) {
        Campo(d, "QUANTIDADE")->SetAsFloat(100);
        try {
            j.VerificaExpedicao();
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(),
                      "Este Item está Expedido. Somente quantidades maiores do que a expedida (100,500) serão aceitas.");
        }
        Campo(d, "QUANTIDADE")->SetAsFloat(101);
        EXPECT_NO_THROW(j.VerificaExpedicao());
    });
}

// The rows in exportado must add up to quantidadeItem times pesoMedio, here 7 x 1.1 = 7.7 or 2 x 5
// = 10.
struct Exportacao {
    const char* caso;
    double quantidadeItem, pesoMedio;
    std::vector<double> exportado;
    const char* texto;
};

class ExportacaoIndiretaTest : public ProdutoFixture, public ::testing::WithParamInterface<Exportacao> {};

// A difference of 0.001 either way is refused, but 3.3 + 4.4 must match 7 x 1.1 even though these
// fractions are inexact in binary. With no rows the sum is 0, which counts as too small.
TEST_P(ExportacaoIndiretaTest, ExportRowsAddUpToTheItem) {
    const Exportacao& c = GetParam();
    int id = 1;
    for (double q : c.exportado)
        Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_ITEM_PEDIDO, "
              "QUANTIDADE_EXPORTADA) VALUES (:I, 4, :Q)",
              {{"I", id++}, {"Q", q}});
    Item(4, [&](DetalheEspiao& d, Produto& j) {
        j.TabSheetExport->SetTabVisible(true);
        j.GroupBoxExp->SetVisible(true);
        Campo(d, "QUANTIDADE_ITEM")->SetAsFloat(c.quantidadeItem);
        Campo(d, "PESO_MEDIO")->SetAsFloat(c.pesoMedio);
        if (*c.texto == '\0') {
            EXPECT_NO_THROW(j.validaQuantidadeExpIndireta());
        } else {
            dialogs.Expect(c.texto);
            // The text is shown in a message box and the exception is a bare abort, so the wording
            // is checked through dialogs.
            EXPECT_THROW(j.validaQuantidadeExpIndireta(), rtl::EAbort);
            EXPECT_EQ(dialogs.Pending(), 0);
        }
        j.TabSheetExport->SetTabVisible(false);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ExportacaoIndiretaTest,
    ::testing::Values(
        Exportacao{"Exata", 7, 1.1, {3.3, 4.4}, ""},
        Exportacao{"Maior", 7, 1.1, {3.3, 4.401},
                   "Atenção! Na aba exportação, a quantidade informada que será exportada está maior que a quantidade "
                   "do item do Pedido! Quantidade exportada:7,701, Quantidade do pedido:7,7.  Por Favor verifique!"},
        Exportacao{"Menor", 7, 1.1, {3.3, 4.399},
                   "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade "
                   "do item do Pedido! Quantidade exportada:7,699, Quantidade do pedido:7,7.  Por Favor verifique!"},
        Exportacao{"SemLinhas", 2, 5, {},
                   "Atenção! Na aba exportação, a quantidade informada que será exportada está menor que a quantidade "
                   "do item do Pedido! Quantidade exportada:0, Quantidade do pedido:10.  Por Favor verifique!"}),
    [](const auto& info) { return std::string(info.param.caso); });

} // namespace
} // namespace kortavo::testing
