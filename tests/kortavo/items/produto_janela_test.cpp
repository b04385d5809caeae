// The order item window: opening, typing a product, saving with the new-item and save buttons,
// closing, and the product exit's refusals.
#include "tests/kortavo/items/produto_fixture.h"

namespace kortavo::testing {
namespace {

// Drives the item window through its own edits and buttons and checks what reaches the dataset,
// the screen and the database. Every test enters through Item, which opens the window on order
// 1003, runs the script while it is shown and closes it afterwards. Product codes are typed with
// Produto_ or ProdutoRecusado, because leaving the edit is what starts the product's checks and
// pricing. An expected message has to be queued in dialogs before the step that raises it, and spy
// has to be reset before the statements of a step are looked at.
class ProdutoJanelaTest : public ProdutoFixture {};

TEST_F(ProdutoJanelaTest, TypedProductGetsItsNamePriceAndTotal) {
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        EXPECT_EQ(j.Caption(), "Detalhe Itens");
        EXPECT_EQ(j.PageControl1->ActivePage(), j.TabSheet1);
        EXPECT_EQ(j.vUnidadeMedida, "UN");
        // Produto_ leaves the product edit, so the name, the price and sequencial_produto can be
        // read right after it.
        Produto_(j, "1001");
        EXPECT_EQ(Campo(d, "NOME")->AsString(), "Picanha bovina resfriada");
        // Table 2: price 57,50, minimum 54: the minimum is the table price the window offers.
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 54);
        EXPECT_DOUBLE_EQ(j.sequencial_produto, 1);
        // The focus moves on to DBEdit3 before the total is read, so that the quantity's exit has
        // run: 10 units at 54 give 540.
        testsupport::Type(*j.DBEdit2, "10");
        testsupport::Focus(*j.DBEdit3);
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_TOTAL")->AsFloat(), 540);
    });
}

// The stock query finds the product by its code as text: a code that is no number, anywhere in the
// register, must not make the database read every code as a number.
TEST_F(ProdutoJanelaTest, CommercialStockIsReadWhenTheRegisterHoldsACodeThatIsNoNumber) {
    // No test types this code. The row only has to exist: if the column were compared with a
    // number, Oracle would try to convert CB-9001 as well and stop with an invalid number error.
    Valor("INSERT INTO MORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, NOME) VALUES (9001, 'CB-9001', "
          "'Carne bovina')");
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        ASSERT_TRUE(j.gbEstoqueVirtual->Visible());
        Produto_(j, "1001");
        EXPECT_EQ(Campo(d, "NOME")->AsString(), "Picanha bovina resfriada");
        EXPECT_TRUE(j.Q_Estoque_venda->Active());
        EXPECT_EQ(dialogs.Calls().size(), 0u);
        testsupport::Type(*j.DBEdit2, "2");
        j.B_GravaClick(j.B_Grava);
    });
    // Counted again once the window is closed, so a message raised by the save or by the closing
    // also fails the test.
    EXPECT_EQ(dialogs.Calls().size(), 0u);
    // The stored item opens with its stock read for its product.
    const int item = static_cast<int>(
        Valor("SELECT MAX(SEQUENCIAL_ITEM_PEDIDO) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asReal());
    // The fixture runs the sequence up to at least 50, above the keys of the demo items. A highest
    // key of 50 or more therefore belongs to the item just saved.
    ASSERT_GE(item, 50);
    Item(item, [&](DetalheEspiao&, Produto& j) {
        EXPECT_TRUE(j.Q_Estoque_venda->Active());
        EXPECT_EQ(dialogs.Calls().size(), 0u);
    });
}

TEST_F(ProdutoJanelaTest, EnterInAnEmptyProductEditClosesWithoutSaving) {
    const int antes = ItensGravados();
    Item(0, [&](DetalheEspiao&, Produto& j) {
        testsupport::Focus(*j.Codigo_Produto);
        testsupport::PressEnter(j);
        // Checked inside the script because Item sets mrCancel itself on a window still without a
        // result, which would hide a window that did not close on Enter.
        EXPECT_NE(j.ModalResult(), rtl::mrNone);
    });
    EXPECT_EQ(ItensGravados(), antes);
    EXPECT_EQ(dialogs.Calls().size(), 0u);
}

// The row count is taken after the first press and again after closing, so neither the second
// press nor the closing may add a row.
TEST_F(ProdutoJanelaTest, SaveButtonStoresOnceAndASecondPressDoesNothing) {
    const int antes = ItensGravados();
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Produto_(j, "1001");
        testsupport::Type(*j.DBEdit2, "10");
        j.B_GravaClick(j.B_Grava);
        EXPECT_TRUE(j.Gravou);
        EXPECT_EQ(ItensGravados(), antes + 1);
        // Forgets the first press's insert, so the loop below sees the second press alone. The
        // searched text ends in an opening parenthesis, as in an insert with its column list; a
        // plain read of the table does not match.
        spy.Reset();
        j.B_GravaClick(j.B_Grava);
        for (const auto& s : spy.Statements())
            EXPECT_EQ(s.find("MORVA_VEN.ITEM_PEDIDO ("), std::string::npos) << s;
        (void)d;
    });
    EXPECT_EQ(ItensGravados(), antes + 1);
}

// The second script is passed as depois: it runs when the item window is gone but the header
// window is still open, the one moment when the reloaded items and the header's focus can be seen.
TEST_F(ProdutoJanelaTest, ClosingAfterASaveReloadsTheItemsAndFocusesTheRepresentative) {
    Item(
        0,
        [&](DetalheEspiao&, Produto& j) {
            Produto_(j, "1001");
            testsupport::Type(*j.DBEdit2, "3");
            j.B_GravaClick(j.B_Grava);
        },
        1003,
        [&](DetalheEspiao& d) {
            EXPECT_TRUE(d.inseriu);
            EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsBrowse);
            EXPECT_TRUE(d.Q_Item_Pedido->Locate("CODIGO_PRODUTO", "1001"));
            // The focus is compared only if the edit can take it.
            if (d.DBEdit1->CanFocus()) {
                EXPECT_EQ(d.ActiveControl(), d.DBEdit1);
            }
        });
}

// One press does two things: it stores the typed item, then leaves the dataset in a fresh insert
// with no product. That insert is still pending when the script ends, and Item cancels it.
TEST_F(ProdutoJanelaTest, NewItemButtonSavesAndStartsTheNextItem) {
    const int antes = ItensGravados();
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Produto_(j, "1001");
        testsupport::Type(*j.DBEdit2, "2");
        j.B_NovoClick(j.B_Novo);
        EXPECT_EQ(ItensGravados(), antes + 1);
        EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsInsert);
        EXPECT_TRUE(Campo(d, "CODIGO_PRODUTO")->IsNull());
        EXPECT_FALSE(j.Gravou); // the show steps ran again
    });
}

TEST_F(ProdutoJanelaTest, AFailedNewItemSaveKeepsTheTypedItem) {
    const int antes = ItensGravados();
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Produto_(j, "1001");
        testsupport::Type(*j.DBEdit2, "2");
        // Written straight to the field, and after the product's exit, because that exit sets the
        // price to 54 and would overwrite an earlier value.
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(10); // under the minimum of 54
        dialogs.Expect("Valor unitário não pode ser menor que 54,0000 !");
        j.B_NovoClick(j.B_Novo);
        EXPECT_FALSE(j.Gravou);
        EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsInsert);
        EXPECT_EQ(Campo(d, "CODIGO_PRODUTO")->AsString(), "1001");
        EXPECT_DOUBLE_EQ(Campo(d, "QUANTIDADE")->AsFloat(), 2);
    });
    // The refused item was still in insert state when the script ended. Item cancels it, so the
    // count must be unchanged after closing.
    EXPECT_EQ(ItensGravados(), antes);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(ProdutoJanelaTest, AClosedOrderOpensItsItemLocked) {
    // The order is closed before Item opens it, so the windows read FECHADO = 1 when they load.
    Valor("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 1 WHERE SEQUENCIAL_PEDIDO = 1003");
    Item(4, [&](DetalheEspiao&, Produto& j) {
        // The list names its element type because the controls are of different classes, and a
        // braced list of mixed pointers has no type to deduce.
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{j.Codigo_Produto, j.dbRgTipoUnidadeMedida,
                                                                      j.B_Produto, j.DBEdit2, j.DBEdit3})
            EXPECT_FALSE(c->Enabled()) << c->Name();
        EXPECT_FALSE(j.B_Novo->Enabled());
        EXPECT_TRUE(j.B_Sair->Enabled());
    });
}

// One refusal of the product exit. sql prepares the database before the window opens, codigo is
// what is typed and texto is the whole message expected. caso becomes part of the test's name, so
// it must be unique and hold just letters, digits or underscores.
struct Recusa {
    const char* caso;
    const char* sql;
    const char* codigo;
    const char* texto;
};

class RecusaProdutoTest : public ProdutoFixture, public ::testing::WithParamInterface<Recusa> {};

// A refusal must come before pricing: no statement may mention PPL_TABELA_PRECO, and the focus
// must be back on the product edit.
TEST_P(RecusaProdutoTest, ProductExitRefusesWithItsTextAndFocus) {
    const Recusa& c = GetParam();
    if (*c.sql != '\0') Valor(c.sql);
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        dialogs.Expect(c.texto);
        // Reset after the window has opened, so its own opening queries are not counted against
        // the product exit.
        spy.Reset();
        ProdutoRecusado(j, c.codigo);
        EXPECT_EQ(j.ActiveControl(), j.Codigo_Produto);
        EXPECT_EQ(dialogs.Pending(), 0);
        for (const auto& s : spy.Statements())
            EXPECT_EQ(s.find("PPL_TABELA_PRECO"), std::string::npos) << s;
        (void)d;
    });
}

// 9999 needs no preparation. The other two cases type 1001, accepted elsewhere, and make it
// refused by one change each: the representative's lines are deleted, or material 5001 gets a
// block entry.
INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaProdutoTest,
    ::testing::Values(
        Recusa{"ForaDaTabela", "", "9999", "Este produto não pertence à tabela de preço selecionada ! "},
        Recusa{"LinhaNaoLiberada", "DELETE FROM MORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 201", "1001",
               "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
               "cadastro do agente."},
        Recusa{"MaterialBloqueado",
               "INSERT INTO MORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, "
               "TIPO, DATA) VALUES (1, 5001, 'B', SYSDATE)",
               "1001", "Não é possível realizar esta operação com um material bloqueado"}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST_F(ProdutoJanelaTest, BlockedMaterialBoxHasItsCaption) {
    Valor("INSERT INTO MORVA_MAT.HISTORICO_BLOQUEIO_MATERIAL (ID_HISTORICO_BLOQUEIO_MATERIAL, CODIGO_MATERIAL, TIPO, "
          "DATA) VALUES (1, 5001, 'B', SYSDATE)");
    Item(0, [&](DetalheEspiao&, Produto& j) {
        dialogs.Expect("Não é possível realizar esta operação com um material bloqueado");
        ProdutoRecusado(j, "1001");
        // Stops the script when there is no single call, since the next lines index the first one.
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].Request.Caption, "Material bloqueado");
        EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtWarning);
    });
}

// Covers what the refusal leaves behind: the edit, the product code and the price must all be
// empty, not just the focus returned.
TEST_F(ProdutoJanelaTest, ALineNotGrantedEmptiesTheEditAndStops) {
    Valor("DELETE FROM MORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 201");
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        dialogs.Expect("Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as "
                       "preferências do cadastro do agente.");
        spy.Reset();
        ProdutoRecusado(j, "1001");
        EXPECT_EQ(j.Codigo_Produto->Text(), "");
        EXPECT_TRUE(Campo(d, "CODIGO_PRODUTO")->IsNull());
        EXPECT_TRUE(Campo(d, "VALOR_UNITARIO")->IsNull());
        for (const auto& s : spy.Statements())
            EXPECT_EQ(s.find("PPL_TABELA_PRECO"), std::string::npos) << s;
    });
}

TEST_F(ProdutoJanelaTest, AnEmptyProductEditRunsOnlyTheLastSteps) {
    Item(0, [&](DetalheEspiao&, Produto& j) {
        spy.Reset();
        testsupport::Focus(*j.Codigo_Produto);
        // The exit handler is called directly, so it runs with nothing typed and without moving
        // the focus. The three searches then show that the price item, material block and price
        // table queries were skipped.
        j.Codigo_ProdutoExit(j.Codigo_Produto);
        for (const auto& s : spy.Statements()) {
            EXPECT_EQ(s.find("ITEM_PRECO IP"), std::string::npos) << s;
            EXPECT_EQ(s.find("HISTORICO_BLOQUEIO_MATERIAL"), std::string::npos) << s;
            EXPECT_EQ(s.find("PPL_TABELA_PRECO"), std::string::npos) << s;
        }
        EXPECT_FALSE(j.PnlItemPedidoCampanhaFIFO->Visible());
        EXPECT_EQ(dialogs.Calls().size(), 0u);
    });
}

} // namespace
} // namespace kortavo::testing
