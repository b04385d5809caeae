// The item window's shipping tab: the sales order of the item (lookup by the item's product, typed
// code, the switch that turns its check off) and the slaughter destination (lookup of the active
// ones, the exit's refusal of an unknown or inactive one).
#include "tests/kortavo/items/produto_fixture.h"

namespace kortavo::testing {
namespace {

// Exercises the two codes on the shipping tab, sales order and slaughter destination, each of
// which can be typed or picked in a lookup window. SetUp creates the lookup form and rows whose
// products and active flags differ, so that a missing filter would change the offered list. Tests
// open stored item 4 through Aba, and call Pesquisa before the click or F3 that opens a lookup,
// because it only queues what will happen there. Field checks read the item dataset, and checks
// after saving go through depois or a direct query.
class OrdemDestinoTest : public ProdutoFixture {
protected:
    void SetUp() override {
        ProdutoFixture::SetUp();
        pesquisa = rtl::New<TF_PesquisaGlobal5>(&app.App());
        // The lookup is reached through this global, so it must point to a live form before a test
        // presses a lookup button or F3.
        F_PesquisaGlobal5 = pesquisa;
        // With PERMITE_DESATIVAR_VALIDACAO at 1 the panel with the check's switch is shown; one
        // test sets it back to 0 to see it hidden.
        Valor("UPDATE MORVA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1, PERMITE_DESATIVAR_VALIDACAO = 1 "
              "WHERE USERNAME = 'GERENTE'");
        // Item 4 of order 1003 is of product 3: a carcass product, so its destination is asked for.
        Valor("UPDATE MORVA_VEN.PRODUTO SET TIPO_CLASSIFICACAO = 'CCO' WHERE SEQUENCIAL_PRODUTO = 3");
        Valor("INSERT INTO MORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (1, 'Ordem Norte')");
        Valor("INSERT INTO MORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (2, 'Ordem Sul')");
        Valor("INSERT INTO MORVA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (3, 'Ordem Leste')");
        // The values are row key, sales order and product. Product 3 is in orders 1 and 3, while
        // order 2 holds product 1 alone, so a lookup for item 4 must offer 1 and 3 and leave out
        // 2.
        for (const char* linha : {"1, 1, 3", "2, 2, 1", "3, 3, 1", "4, 3, 3"})
            Valor(std::string("INSERT INTO MORVA_VEN.ORDEM_VENDA_ITEM (ID_ORDEM_VENDA_ITEM, ID_ORDEM_VENDA, "
                              "SEQUENCIAL_PRODUTO) VALUES (") +
                  linha + ")");
        // The three destinations cover the states of ATIVO: null and 1 both count as active, 0
        // does not.
        Valor("INSERT INTO MORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) VALUES (1, 'Mercado "
              "Interno', 'MI', NULL)");
        Valor("INSERT INTO MORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) VALUES (2, "
              "'Exportação UE', 'UE', 1)");
        Valor("INSERT INTO MORVA_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, SIGLA, ATIVO) VALUES (3, 'China', "
              "'CN', 0)");
    }
    void TearDown() override {
        // The global is cleared before the form is freed, so it never points to a destroyed form.
        F_PesquisaGlobal5 = nullptr;
        rtl::Free(pesquisa);
        ProdutoFixture::TearDown();
    }

    // Item 4 with its shipping tab shown.
    void Aba(const std::function<void(DetalheEspiao&, Produto&)>& script,
             const std::function<void(DetalheEspiao&)>& depois = nullptr) {
        Item(
            4,
            [&](DetalheEspiao& d, Produto& j) {
                // A failed assertion returns from this lambda only: the test's script is skipped,
                // and Item still closes the window.
                ASSERT_TRUE(j.TabSheet2->TabVisible());
                j.PageControl1->SetActivePage(j.TabSheet2);
                script(d, j);
            },
            1003, depois);
    }

    // The next lookup: its statement and rows (columns joined by "|") are kept, then row `linha`
    // (from 1) is chosen, or the lookup is cancelled when linha is 0.
    void Pesquisa(int linha) {
        // The handler runs later, when the lookup is shown, so linha is captured by value; a
        // reference would outlive the call to Pesquisa.
        modals.Expect("F_PesquisaGlobal5", [this, linha](rtl::TCustomForm& f) {
            auto& p = dynamic_cast<TF_PesquisaGlobal5&>(f);
            texto = p.Query->SQL.Text();
            linhas.clear();
            // Reading the rows leaves the query at its end, so the row to choose is picked
            // afterwards.
            for (p.Query->First(); !p.Query->Eof(); p.Query->Next()) {
                std::string l;
                // The separator goes before every column but the first, which gives rows such as
                // 1|Ordem Norte.
                for (int i = 0; i < p.Query->FieldCount(); ++i)
                    l += (i ? "|" : "") + p.Query->Fields[i]->AsString();
                linhas.push_back(l);
            }
            if (linha == 0) {
                testsupport::PressEsc(f);
                return;
            }
            testsupport::PickRow(*p.DBGrid1, linha);
            testsupport::DblClick(*p.DBGrid1);
        });
    }

    static std::string Texto(DetalheEspiao& d, const char* campo) { return Campo(d, campo)->AsString(); }

    // The form belongs to SetUp and TearDown. texto and linhas describe the latest lookup, even a
    // cancelled one, so they must be checked before the next lookup replaces them.
    TF_PesquisaGlobal5* pesquisa = nullptr;
    std::string texto;
    std::vector<std::string> linhas;
};

TEST_F(OrdemDestinoTest, SalesOrderLookupOffersTheOrdersOfTheItemsProduct) {
    Aba(
        [&](DetalheEspiao& d, Produto& j) {
            // Row 2 of the offered list is sales order 3, not 2, because order 2 is filtered out.
            Pesquisa(2);
            testsupport::Click(*j.b_OrdemVenda);
            EXPECT_EQ(modals.Pending(), 0);
            EXPECT_EQ(linhas, (std::vector<std::string>{"1|Ordem Norte", "3|Ordem Leste"}));
            // The product number stands in the statement itself, which shows that the filter is
            // applied by the query and not to the rows after reading.
            EXPECT_NE(texto.find("OI.SEQUENCIAL_PRODUTO = 3"), std::string::npos) << texto;
            EXPECT_DOUBLE_EQ(Campo(d, "ID_ORDEM_VENDA")->AsFloat(), 3);
            EXPECT_EQ(Texto(d, "DESC_ORDEM_VENDA"), "Ordem Leste");
            EXPECT_EQ(j.DBText9->Caption(), "Ordem Leste");
            // The focus must be back in the sales order edit, since the F3 below goes to the
            // focused control.
            EXPECT_EQ(j.ActiveControl(), j.DBEdit9);
            // F3 in the edit opens it again; a cancelled lookup changes nothing.
            Pesquisa(0);
            testsupport::PressKey(j, rtl::VK_F3);
            EXPECT_EQ(modals.Pending(), 0);
            EXPECT_DOUBLE_EQ(Campo(d, "ID_ORDEM_VENDA")->AsFloat(), 3);
            // Saved after the cancelled lookup, so the stored value must still be the 3 chosen
            // first.
            j.B_GravaClick(j.B_Grava);
        },
        // The header's items, read again, name the stored sales order.
        [&](DetalheEspiao& d) {
            ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 4));
            EXPECT_EQ(Texto(d, "DESC_ORDEM_VENDA"), "Ordem Leste");
        });
    EXPECT_DOUBLE_EQ(Valor("SELECT ID_ORDEM_VENDA FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 4")
                         .asReal(),
                     3);
}

// The description follows the code when the edit is left. An unknown code is accepted without a
// message and just empties the description, unlike an unknown destination, whose exit refuses.
TEST_F(OrdemDestinoTest, TypedSalesOrderGetsItsDescription) {
    Aba([&](DetalheEspiao& d, Produto& j) {
        testsupport::Retype(*j.DBEdit9, "1");
        testsupport::Focus(*j.DBCheckBox1);
        EXPECT_EQ(Texto(d, "DESC_ORDEM_VENDA"), "Ordem Norte");
        // An unknown code leaves no description.
        testsupport::Retype(*j.DBEdit9, "9");
        testsupport::Focus(*j.DBCheckBox1);
        EXPECT_TRUE(Campo(d, "DESC_ORDEM_VENDA")->IsNull());
        EXPECT_EQ(dialogs.Calls().size(), 0u);
    });
}

TEST_F(OrdemDestinoTest, TurningTheSalesOrderCheckOffClearsAndLocksTheSalesOrder) {
    // Gives the item a stored sales order, so there is something for the switch to clear.
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET ID_ORDEM_VENDA = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    Aba([&](DetalheEspiao& d, Produto& j) {
        EXPECT_TRUE(j.pnlDesativarValidacaoOrdemVenda->Visible());
        EXPECT_EQ(j.DBText9->Caption(), "Ordem Norte");
        testsupport::Click(*j.DBCheckBox2);
        EXPECT_DOUBLE_EQ(Campo(d, "DESATIVAR_CONTRATO")->AsFloat(), 1);
        EXPECT_TRUE(Campo(d, "ID_ORDEM_VENDA")->IsNull());
        EXPECT_TRUE(Campo(d, "DESC_ORDEM_VENDA")->IsNull());
        // Both the code and its description are gone by now; the controls must be locked too, or a
        // sales order could be entered with its check off.
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{j.DBEdit9, j.DBText9, j.b_OrdemVenda})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_NE(j.DBEdit9->Color(), rtl::clWindow);
        // The second click must undo the lock and the colour, and store 0 in the field.
        testsupport::Click(*j.DBCheckBox2);
        EXPECT_DOUBLE_EQ(Campo(d, "DESATIVAR_CONTRATO")->AsFloat(), 0);
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{j.DBEdit9, j.DBText9, j.b_OrdemVenda})
            EXPECT_TRUE(c->Enabled()) << c->Name();
        EXPECT_EQ(j.DBEdit9->Color(), rtl::clWindow);
    });
}

TEST_F(OrdemDestinoTest, AnExpeditedItemKeepsItsSalesOrderWhenTheCheckIsTurnedOff) {
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET ID_ORDEM_VENDA = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    // A lot row for item 4 is what makes it count as expedited. The same switch that clears the
    // sales order in the test above must then leave it alone.
    Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, QUANTIDADE, ID_ITEM_PEDIDO_LOTE) "
          "VALUES (4, 1, 2, 99001)");
    Aba([&](DetalheEspiao& d, Produto& j) {
        EXPECT_FALSE(j.DBEdit9->Enabled()); // the tab is locked for an expedited item
        testsupport::Click(*j.DBCheckBox2);
        EXPECT_DOUBLE_EQ(Campo(d, "ID_ORDEM_VENDA")->AsFloat(), 1);
        EXPECT_EQ(Texto(d, "DESC_ORDEM_VENDA"), "Ordem Norte");
    });
}

TEST_F(OrdemDestinoTest, TheSwitchIsHiddenFromAUserWhoMayNotTurnTheCheckOff) {
    Valor("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_DESATIVAR_VALIDACAO = 0 WHERE USERNAME = 'GERENTE'");
    Aba([&](DetalheEspiao&, Produto& j) { EXPECT_FALSE(j.pnlDesativarValidacaoOrdemVenda->Visible()); });
}

TEST_F(OrdemDestinoTest, DestinationLookupOffersTheActiveDestinations) {
    Aba([&](DetalheEspiao& d, Produto& j) {
        // The button depends on the product's classification, which SetUp changes to CCO for
        // product 3.
        ASSERT_TRUE(j.btnDestinoAbate->Visible());
        Pesquisa(2);
        testsupport::Click(*j.btnDestinoAbate);
        EXPECT_EQ(modals.Pending(), 0);
        // China, with ATIVO = 0, is missing from the list, while Mercado Interno is offered
        // although its flag is null.
        EXPECT_EQ(linhas, (std::vector<std::string>{"1|Mercado Interno|MI", "2|Exportação UE|UE"}));
        EXPECT_DOUBLE_EQ(Campo(d, "ID_DESTINO_ABATE")->AsFloat(), 2);
        EXPECT_EQ(j.DBText15->Caption(), "Exportação UE");
        EXPECT_EQ(j.ActiveControl(), j.dbedtDestinoAbate);
        Pesquisa(0);
        testsupport::PressKey(j, rtl::VK_F3);
        EXPECT_EQ(modals.Pending(), 0);
        EXPECT_DOUBLE_EQ(Campo(d, "ID_DESTINO_ABATE")->AsFloat(), 2);
    });
}

// One code typed in the destination edit. A null descricao means the exit must refuse it; an empty
// one means it is accepted and leaves no description.
struct Destino {
    const char* caso;
    const char* digitado;
    const char* descricao; // null: refused
};

class DestinoSaidaTest : public OrdemDestinoTest, public ::testing::WithParamInterface<Destino> {};

TEST_P(DestinoSaidaTest, DestinationExit) {
    const Destino& c = GetParam();
    // Every case starts from stored destination 2, so an emptied or refused edit must be seen to
    // drop a value that was there.
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET ID_DESTINO_ABATE = 2 WHERE SEQUENCIAL_ITEM_PEDIDO = 4");
    Aba([&](DetalheEspiao& d, Produto& j) {
        EXPECT_EQ(j.DBText15->Caption(), "Exportação UE");
        testsupport::Focus(*j.dbedtDestinoAbate);
        j.dbedtDestinoAbate->SelectAll();
        // With nothing to type, Backspace deletes the selected text; otherwise typing replaces the
        // selection.
        if (*c.digitado == '\0')
            testsupport::PressKey(j, rtl::VK_BACK);
        else
            testsupport::Type(*j.dbedtDestinoAbate, c.digitado);
        if (c.descricao == nullptr) {
            dialogs.Expect("Destino Abate não cadastrado ou inativo!");
            // The focus request returns false because the exit keeps the focus on the destination
            // edit. The message has to be queued before it.
            EXPECT_FALSE(rtl::Input::Focus(*j.DBCheckBox1));
            EXPECT_EQ(dialogs.Pending(), 0);
            ASSERT_EQ(dialogs.Calls().size(), 1u);
            EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtWarning);
            EXPECT_EQ(j.ActiveControl(), j.dbedtDestinoAbate);
            // The refused code does not stay in the item, and the earlier destination 2 does not
            // come back either.
            EXPECT_TRUE(Campo(d, "ID_DESTINO_ABATE")->IsNull());
        } else {
            testsupport::Focus(*j.DBCheckBox1);
            EXPECT_EQ(dialogs.Calls().size(), 0u);
            EXPECT_EQ(Texto(d, "DESCRICAO_DESTINO_ABATE"), c.descricao);
        }
    });
}

// Code 3 exists but is inactive and code 9 has no row; both must give the same refusal. Code 1
// checks that a null flag passes.
INSTANTIATE_TEST_SUITE_P(Casos, DestinoSaidaTest,
                         ::testing::Values(Destino{"Vazio", "", ""}, Destino{"AtivoNulo", "1", "Mercado Interno"},
                                           Destino{"Ativo", "2", "Exportação UE"}, Destino{"Inativo", "3", nullptr},
                                           Destino{"Desconhecido", "9", nullptr}),
                         [](const ::testing::TestParamInfo<Destino>& i) { return std::string(i.param.caso); });

TEST_F(OrdemDestinoTest, CheckBoxesStoreOneAndZero) {
    Aba([&](DetalheEspiao& d, Produto& j) {
        // The expected value is worked out from the one read here, so the test does not depend on
        // the demo data: 1 must turn into 0 and unchecked, anything else into 1 and checked.
        const double antes = Campo(d, "PERMITE_CARREGAR_PRODUCAO_DIA")->AsFloat();
        testsupport::Click(*j.DBCheckBox1);
        EXPECT_DOUBLE_EQ(Campo(d, "PERMITE_CARREGAR_PRODUCAO_DIA")->AsFloat(), antes == 1 ? 0 : 1);
        EXPECT_EQ(j.DBCheckBox1->Checked(), antes != 1);
        EXPECT_EQ(j.DBCheckBox1->Caption(), "Permite Carregar Produção Dia");
        EXPECT_EQ(j.DBCheckBox2->Caption(), "Desativar Validação da Ordem de Venda");
        EXPECT_EQ(j.Label28->Caption(), "Mercado Destino");
    });
}

} // namespace
} // namespace kortavo::testing
