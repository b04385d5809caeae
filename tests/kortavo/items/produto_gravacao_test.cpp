// The header window's item checks on post, driven through the item window: refusals in step order
// with their texts, icons and focus, the price stored truncated, the floor on the stored price, and
// the order total taking a value change once.
#include "tests/kortavo/items/produto_fixture.h"

namespace kortavo::testing {
namespace {

// Saves items through the item window and checks what reaches the database, or that nothing does.
// ProdutoGravacaoTest supplies the typing and the look at the stored row, and
// RecusaGravacaoItemTest runs one test body over a table of Refusal cases. A refusal test prepares
// data, types the item, registers the expected message, clears the statement spy and saves; it
// then checks the text, the dataset state, the focus and the order total. The spy has to be
// cleared right before the save, because EscreveuItem looks at whatever was recorded since.
class ProdutoGravacaoTest : public ProdutoFixture {
protected:
    // The base setup comes first, since it prepares the data and moves the item sequence on. The
    // update has no WHERE, so every table type accepts typed prices, whichever table a case sells
    // from.
    void SetUp() override {
        ProdutoFixture::SetUp();
        // A table that lets the user type the price: saving focuses the product edit, whose exit
        // would otherwise put the table's price back.
        Valor("UPDATE MORVA_VEN.TIPO_TABELA SET PERMITIR_ALTERAR_PRECO = 1");
    }
    // A new item of the product typed with its quantity; the price as given.
    static void Digita(DetalheEspiao& d, Produto& j, const std::string& codigo, double quantidade, double preco) {
        // The quantity edit keeps the focus: leaving the price would save the item and start the next.
        Produto_(j, codigo);
        testsupport::Retype(*j.DBEdit2, rtl::FloatToStr(quantidade));
        // The price goes in last, because the product's exit prices the item from the table and
        // would overwrite it. It is written to the field, so the price edit does not gain the
        // focus and has no exit to run.
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(preco);
    }
    // Reads a column of the newest item saved by the test. The fixture used up the sequence below
    // 50, so keys from 50 on are not demo items, and the descending order puts the latest one
    // first. This matters where one test saves several items. The column name is pasted into the
    // SQL, so it must be a plain column or expression.
    double Guardado(const std::string& coluna) {
        return Valor("SELECT " + coluna + " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003 AND "
                     "SEQUENCIAL_ITEM_PEDIDO >= 50 ORDER BY SEQUENCIAL_ITEM_PEDIDO DESC")
            .asReal();
    }
    // Searches the recorded statements for a write to the item table. The opening parenthesis and
    // the word SET right after the table name keep longer names such as ITEM_PEDIDO_LOTE from
    // matching. The match is on exact text, so a change in how the dataset words its SQL would
    // make this return false.
    bool EscreveuItem() {
        for (const auto& s : spy.Statements())
            if (s.find("INSERT INTO MORVA_VEN.ITEM_PEDIDO (") != std::string::npos ||
                s.find("UPDATE MORVA_VEN.ITEM_PEDIDO SET") != std::string::npos)
                return true;
        return false;
    }
};

struct Preco {
    double digitado, guardado;
};

// The price is cut after four decimals: 12.34567 is stored as 12.3456 where rounding would give
// 12.3457, and 9.99999 does not become 10. The value 8.2, held in binary just below itself, must
// survive the cut and not turn into 8.1999.
TEST_F(ProdutoGravacaoTest, PriceIsStoredTruncatedNeverRoundedUp) {
    // The usual minimum of 54 would refuse these three prices; 8 lies below the smallest of them.
    Valor("UPDATE MORVA_VEN.ITEM_PRECO SET PRECO_MINIMO = 8 WHERE SEQUENCIAL_TABELA_PRECO = 2 AND SEQUENCIAL_PRODUTO = 1");
    for (const Preco& c : {Preco{8.2, 8.2}, Preco{12.34567, 12.3456}, Preco{9.99999, 9.9999}}) {
        SCOPED_TRACE(c.digitado);
        // A fresh window for each price, each leaving one more saved item, so Guardado has to pick
        // the newest.
        Item(0, [&](DetalheEspiao& d, Produto& j) {
            Digita(d, j, "1001", 1, c.digitado);
            j.B_GravaClick(j.B_Grava);
        });
        EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO"), c.guardado);
        // The comparison above tolerates a few units in the last binary place; this one also
        // requires the same text at four decimals.
        EXPECT_EQ(rtl::FormatFloat("0.0000", Guardado("VALOR_UNITARIO")), rtl::FormatFloat("0.0000", c.guardado));
    }
}

TEST_F(ProdutoGravacaoTest, APriceJustUnderTheFloorIsRefused) {
    // 53,99995 rounds to the floor of 54 but would be stored as 53,9999.
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 1, 53.99995);
        // The floor is compared with the price as it would be stored: 53.99995 is cut to 53.9999,
        // which is below 54, although rounding would have let it pass.
        dialogs.Expect("Valor unitário não pode ser menor que 54,0000 !");
        // Typing the product and quantity has already run statements; from here on the spy holds
        // those of the save alone.
        spy.Reset();
        EXPECT_THROW(j.B_GravaClick(j.B_Grava), rtl::EAbort);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_FALSE(EscreveuItem());
        EXPECT_EQ(j.ActiveControl(), j.DBEdit3);
        EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsInsert);
        // The refusal leaves the typed price as it was, neither cut nor rounded, and the item is
        // still being inserted, so the user can correct it.
        EXPECT_DOUBLE_EQ(Campo(d, "VALOR_UNITARIO")->AsFloat(), 53.99995);
        // Corrected in the price edit, which the refusal focused: leaving it saves and starts the next.
        Campo(d, "VALOR_UNITARIO")->SetAsFloat(54);
        // The focus is requested for the quantity but ends on the product edit: leaving the price
        // saves the item and begins an empty one, which is why the product code is null below.
        rtl::Input::Focus(*j.DBEdit2);
        EXPECT_EQ(j.ActiveControl(), j.Codigo_Produto);
        EXPECT_TRUE(Campo(d, "CODIGO_PRODUTO")->IsNull());
    });
    // The corrected item was stored by the exit alone, without the save button. The empty item
    // begun after it is cancelled when Item closes the window.
    EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO"), 54);
}

// The case table is built before a window exists, so a case holds a function that finds the
// expected control later, in the window under test. The functions after this one serve the same
// purpose.
rtl::TWinControl* FocoProduto(Produto& j) {
    return j.Codigo_Produto;
}
rtl::TWinControl* FocoPreco(Produto& j) {
    return j.DBEdit3;
}
rtl::TWinControl* FocoQuantidade(Produto& j) {
    return j.DBEdit2;
}
rtl::TWinControl* FocoUnidadeFaturamento(Produto& j) {
    return j.DBEdit6;
}
rtl::TWinControl* FocoAuxiliar(Produto& j) {
    return j.DBEdit10;
}
rtl::TWinControl* FocoItemCliente(Produto& j) {
    return j.edtItemPedidoCliente;
}
rtl::TWinControl* FocoProdutoCliente(Produto& j) {
    return j.edtCodigoProdutoCliente;
}

// A new item refused on post. `antes` runs before the window opens, `depois` once the product is
// typed (the product exit would refuse it itself); `campo` takes `valor` after the price is typed.
struct Refusal {
    const char* caso;
    // SQL to run, or an empty string for none; the same goes for the next field. Several changes
    // are wrapped in one BEGIN ... END block, because a case has room for a single call at each
    // point.
    const char* antes;
    const char* depois;
    // A negative price leaves the item's price untouched, while 0 is a real value that one of the
    // cases tries out.
    double quantidade, preco;
    // Null when no further field is set; valor is read only when this has a name.
    const char* campo;
    const char* valor;
    const char* texto;
    // Compared with the icon of the last message shown; a case refused by an exception has no
    // message, and the value is then ignored.
    rtl::TMsgDlgType icone;
    // Gives the control that must hold the focus after the refusal.
    rtl::TWinControl* (*foco)(Produto&);
    // Null means that the title of the message box is not checked.
    const char* legenda = nullptr;
    // Posted by the dataset itself: the save button would run the product exit again, which
    // refuses the same line or puts the table's price back first.
    bool posta = false;
    // What the user does last, before saving.
    void (*passo)(Produto&) = nullptr;
    // A stored item of the order changed instead of a new one (its product stays, a negative price
    // keeps its own), and a refusal raised as an exception with the text rather than a message box.
    int item = 0;
    bool excecao = false;
};

// Picks the manual shipping mode in its group, which shows the auxiliary quantity.
void EscolheManual(Produto& j) {
    // Moving the focus here first leaves the quantity edit, so its exit has run before the mode
    // changes. The option is found by its value B and not by position, so reordering the group
    // does no harm.
    testsupport::Focus(*j.AdrockDBRadioGroup2);
    j.AdrockDBRadioGroup2->SetItemIndex(j.AdrockDBRadioGroup2->Values().IndexOf("B"));
}

// Types the unit the item is sold in as its billing unit, on the billing-criterion tab.
void FaturaNaMesmaUnidade(Produto& j) {
    // The tab is brought forward first, since an edit on a hidden page cannot take the focus. The
    // unit typed is the window's own current one, which makes the two equal, just what the check
    // refuses.
    j.PageControl1->SetActivePage(j.TabSheet3);
    testsupport::Type(*j.DBEdit6, j.vUnidadeMedida);
}

class RecusaGravacaoItemTest : public ProdutoGravacaoTest, public ::testing::WithParamInterface<Refusal> {};

// One body serves both new and changed items. For AbaixoDoMinimo, product 1001 is typed with
// quantity 1 and price 53; the save finds 53 below 54, shows the message and aborts, and the item
// stays in insert state with the focus on the price.
TEST_P(RecusaGravacaoItemTest, RefusedWithItsTextNothingWrittenItemKept) {
    const Refusal& c = GetParam();
    if (*c.antes != '\0') Valor(c.antes);
    Item(c.item, [&](DetalheEspiao& d, Produto& j) {
        // A campaign that applies takes the focus from the product edit to its own edit.
        if (c.item == 0) ProdutoRecusado(j, "1001");
        // Comes after the product and before the price, in the order in which the exits would
        // otherwise overwrite what was set.
        testsupport::Retype(*j.DBEdit2, rtl::FloatToStr(c.quantidade));
        if (c.preco >= 0) Campo(d, "VALOR_UNITARIO")->SetAsFloat(c.preco);
        // Runs while the item is already half entered, so that the save meets the changed data and
        // not the product's exit.
        if (*c.depois != '\0') Valor(c.depois);
        if (c.campo != nullptr) Campo(d, c.campo)->SetAsString(c.valor);
        // Comes last because such a step moves the focus, and the save starts from wherever it is
        // then.
        if (c.passo != nullptr) c.passo(j);
        // Kept for the comparison after the save: a changed item must still have the product it
        // had here.
        const std::string produto = Campo(d, "CODIGO_PRODUTO")->AsString();
        // Taken after typing and just before saving, so the comparison at the end measures the
        // save attempt alone.
        const double total = janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat();
        if (!c.excecao) dialogs.Expect(c.texto);
        spy.Reset();
        try {
            // Posting directly skips the button's handler with its focus changes and exits, so the
            // typed values reach the dataset's checks unchanged.
            if (c.posta)
                d.Q_Item_Pedido->Post();
            else
                j.B_GravaClick(j.B_Grava);
            // Reached only if the save returned normally, which is a failure in all cases of the
            // table.
            ADD_FAILURE() << "the item was saved";
        } catch (const rtl::EAbort&) {
            // Refusals with a message end in an abort, which carries no text worth checking. The
            // abort is caught first because it is also an rtl::Exception, and the general handler
            // would otherwise take it.
            EXPECT_FALSE(c.excecao);
        } catch (const rtl::Exception& e) {
            // Any other exception is right only in a case that announces one, and its message must
            // then be the refusal text.
            EXPECT_TRUE(c.excecao) << e.Message();
            if (c.excecao) {
                EXPECT_EQ(e.Message(), c.texto);
            }
        }
        EXPECT_EQ(dialogs.Pending(), 0);
        if (!c.excecao) {
            // Stops here if there was no message, since the next line reads the last one.
            ASSERT_FALSE(dialogs.Calls().empty());
            EXPECT_EQ(dialogs.Calls().back().Request.Icon, c.icone);
            if (c.legenda != nullptr) {
                EXPECT_EQ(dialogs.Calls().back().Request.Caption, c.legenda);
            }
        }
        EXPECT_FALSE(EscreveuItem());
        // The item must remain open in the mode it was in, insert for a new one and edit for a
        // stored one, so that nothing typed is lost.
        EXPECT_EQ(d.Q_Item_Pedido->State(), c.item == 0 ? rtl::dsInsert : rtl::dsEdit);
        EXPECT_EQ(Campo(d, "CODIGO_PRODUTO")->AsString(), c.item == 0 ? "1001" : produto);
        // Keeps the check above from passing on two empty strings when a stored item is changed.
        EXPECT_FALSE(produto.empty());
        // The control is looked up after the save. If it differs, the failure shows the name of
        // the control that has the focus, or nothing when there is none.
        EXPECT_EQ(j.ActiveControl(), c.foco(j)) << (j.ActiveControl() != nullptr ? j.ActiveControl()->Name() : "");
        // The order total takes nothing from a refused item.
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), total);
    });
}

// Table 2 sells product 1001 at 57,50 with a minimum of 54; table 3 (number 200) at 61.
INSTANTIATE_TEST_SUITE_P(
    Passos, RecusaGravacaoItemTest,
    ::testing::Values(
        Refusal{"LimiteDeItens", "UPDATE MORVA.CONFIG_MORVA SET LIMITE_ITENS_PEDIDO = 1", "", 1, 60, nullptr, nullptr,
                "Quantidade de itens maior que a quantidade permitida.", rtl::mtWarning, FocoProduto},
        Refusal{"QuantidadeZero", "", "", 0, 60, nullptr, nullptr,
                "Valor inválido para o campo quantidade.\rValor informado: 0", rtl::mtWarning, FocoProduto},
        Refusal{"LinhaNaoLiberada", "", "DELETE FROM MORVA_VEN.LINHA_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = 201", 1,
                60, nullptr, nullptr,
                "Este produto pertence a uma linha que não está liberada para o agente.\rVerifique as preferências do "
                "cadastro do agente.",
                rtl::mtWarning, FocoProduto, nullptr, true},
        Refusal{"ProdutoSemPeso", "UPDATE MORVA_VEN.PRODUTO SET PESO_LIQUIDO = 0 WHERE SEQUENCIAL_PRODUTO = 1", "", 1,
                60, nullptr, nullptr, "Produto sem Peso Líquido Cadastrado!", rtl::mtWarning, FocoProduto},
        Refusal{"VendaNaoLiberada", "", "UPDATE MORVA_VEN.PRODUTO SET ATIVO = 0 WHERE SEQUENCIAL_PRODUTO = 1", 1, 60,
                nullptr, nullptr, "Este produto não está liberado na tabela de preço ! ", rtl::mtWarning,
                FocoProduto},
        Refusal{"AbaixoDaCampanhaFifo",
                "BEGIN INSERT INTO MORVA_VEN.CAMPANHA_FIFO (ID_CAMPANHA_FIFO, CODIGO_EMPRESA, DESCRICAO, "
                "DATA_VIGENCIA_INICIAL, DATA_VIGENCIA_FINAL) VALUES (7, 1, 'Giro', TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) "
                "+ 30); INSERT INTO MORVA_VEN.CAMPANHA_FIFO_REPRESENTANTE (ID_CAMPANHA_FIFO, CODIGO_REPRESENTANTE) "
                "VALUES (7, 201); INSERT INTO MORVA_VEN.CAMPANHA_FIFO_TABELA_PRECO (ID_CAMPANHA_FIFO, "
                "SEQUENCIAL_TABELA_PRECO) VALUES (7, 2); INSERT INTO MORVA_VEN.CAMPANHA_FIFO_ITEM (ID_CAMPANHA_FIFO, "
                "SEQUENCIAL_PRODUTO, PRECO_FIFO) VALUES (7, 1, 60); END;",
                "", 1, 58, "ID_CAMPANHA_FIFO", "7",
                "Valor unitário não pode ser menor que o valor cadastrado na Campanha Fifo (R$ 60,0000 ) !",
                // Posted as typed: leaving the quantity would price the campaign item at 60 again.
                rtl::mtWarning, FocoProduto, nullptr, true},
        Refusal{"AbaixoDoAcordo",
                "BEGIN UPDATE MORVA_VEN.PEDIDO SET CONDICAO_DESCONTO_ACRESCER = 1 WHERE SEQUENCIAL_PEDIDO = 1003; "
                "UPDATE MORVA_VEN.ITEM_PRECO SET PRECO_ACORDO = 58 WHERE SEQUENCIAL_TABELA_PRECO = 2 AND "
                "SEQUENCIAL_PRODUTO = 1; END;",
                "", 1, 57, nullptr, nullptr, "Valor unitário não pode ser menor que 58,0000 !", rtl::mtWarning,
                FocoPreco, nullptr, true},
        Refusal{"AusenteDaTabelaBase", "",
                "BEGIN UPDATE MORVA_VEN.TABELA_PRECO SET TABELA_PRECO_BASE = 3 WHERE SEQUENCIAL_TABELA_PRECO = 2; "
                "DELETE FROM MORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 3 AND SEQUENCIAL_PRODUTO = 1; END;",
                1, 60, nullptr, nullptr, "O Produto 1001 não está informado na Tabela Base 200 .Verifique!",
                rtl::mtWarning, FocoProduto},
        Refusal{"AbaixoDaTabelaSobreABase", "",
                "UPDATE MORVA_VEN.TABELA_PRECO SET TABELA_PRECO_BASE = 3 WHERE SEQUENCIAL_TABELA_PRECO = 2", 1, 56,
                nullptr, nullptr, "Valor unitário não pode ser menor que 57,5000 !", rtl::mtWarning, FocoPreco},
        Refusal{"AbaixoDoMinimo", "", "", 1, 53, nullptr, nullptr, "Valor unitário não pode ser menor que 54,0000 !",
                rtl::mtWarning, FocoPreco},
        Refusal{"LimiteDeCredito", "",
                "BEGIN UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET BLOQUEIO_POR_LIMITE = 1; UPDATE MORVA_FIN.CLIENTE SET "
                "BLOQUEIO_LIMITE = 1 WHERE CODIGO_CLIENTE = 101; UPDATE MORVA_FIN.LIMITE_CREDITO_CLIENTE SET "
                "LIMITE_CREDITO = 10, SALDO_DEVEDOR = 0 WHERE CODIGO_CLIENTE = 101; END;",
                1, 60, nullptr, nullptr, "Valor do Pedido Ultrapassou o limite de Crédito do Cliente !",
                rtl::mtWarning, FocoProduto, ".:: Advertência ::."},
        Refusal{"LimitePorPedido", "", "UPDATE MORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 1 WHERE CODIGO_CLIENTE = 101", 1,
                60, nullptr, nullptr, "Valor do Pedido Ultrapassou o limite por Pedido do Cliente !", rtl::mtWarning,
                FocoProduto, ".:: Advertência ::."},
        Refusal{"LimitePorDia", "",
                "UPDATE MORVA_FIN.CLIENTE SET LIMITE_PEDIDO = 1, TIPO_LIMITE_PEDIDO = 'D' WHERE CODIGO_CLIENTE = 101",
                1, 60, nullptr, nullptr, "Valor do Pedido Ultrapassou o limite por Dia do Cliente !", rtl::mtWarning,
                FocoProduto, ".:: Advertência ::."},
        Refusal{"PrecoZerado", "UPDATE MORVA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 1 WHERE CODIGO_EMPRESA = 1",
                "", 1, 0, nullptr, nullptr, "O item está com o valor unitário zerado. Verifique!", rtl::mtError,
                FocoPreco},
        Refusal{"UnidadeDeFaturamento", "", "", 1, 60, "UNIDADE_MEDIDA_FATURAMENTO", "PCT",
                "Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de unidade "
                "do cadastro de produto.",
                rtl::mtWarning, FocoProduto},
        Refusal{"CriterioNaUnidadeDoItem",
                "BEGIN UPDATE MORVA_VEN.PARAMETROS SET HABILITA_CRITERIO_FATURAMENTO = 1 WHERE CODIGO_EMPRESA = 1; "
                "INSERT INTO MORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE'); "
                "INSERT INTO MORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, FATOR) VALUES "
                "(5001, 'UN', 1); INSERT INTO MORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "FATOR) VALUES (5001, 'KG', 1); END;",
                "", 1, 60, nullptr, nullptr,
                "A unidade de medida do critério de faturamento tem que ser diferente da unidade de medida informada "
                "no folder geral opção \"Tipo de Medida\".",
                rtl::mtError, FocoUnidadeFaturamento, nullptr, false, FaturaNaMesmaUnidade},
        Refusal{"PedidoFaturado", "UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1003", "", 1,
                60, nullptr, nullptr, "Alteração não permitida! O Pedido já foi faturado!", rtl::mtError,
                FocoProduto},
        Refusal{"ItensPorNota", "UPDATE MORVA.CONFIG_MORVA SET CODIGO_PAIS_EMPRESA = 5860, TOTAL_ITENS_NOTA = 1", "",
                1, 60, nullptr, nullptr, "Este pedido excedeu o total de 1 itens! Por favor, gere um novo pedido! ",
                rtl::mtError, FocoProduto},
        Refusal{"ItemPedidoCliente",
                "BEGIN UPDATE MORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1 WHERE CODIGO_CLIENTE = 101; "
                "UPDATE MORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-77' WHERE SEQUENCIAL_PEDIDO = 1003; END;",
                "", 1, 60,
                nullptr, nullptr, "ATENÇÃO! É obrigatório informar o Item Pedido Cliente. Por favor verifique!",
                rtl::mtWarning, FocoItemCliente},
        Refusal{"CodigoProdutoCliente",
                "BEGIN UPDATE MORVA_FIN.CLIENTE SET EXIGE_INF_PEDIDO_COMPRA_XML = 1 WHERE CODIGO_CLIENTE = 101; "
                "UPDATE MORVA_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-77' WHERE SEQUENCIAL_PEDIDO = 1003; END;",
                "", 1, 60,
                "CODIGO_ITEM_PEDIDO_CLIENTE", "3",
                "ATENÇÃO! É obrigatório informar o Código Produto Cliente. Por favor verifique!", rtl::mtWarning,
                FocoProdutoCliente},
        Refusal{"QuantidadeAuxiliar",
                "BEGIN UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET INFORMAR_QTDE_AUX_MOV_ESTOQUE = 1; UPDATE "
                "MORVA.CONFIG_MORVA SET CALCULO_FATURAMENTO = 'METODO_M'; END;",
                "", 1, 60, nullptr, nullptr,
                "ATENÇÃO! É obrigatório informar a Quantidade Auxiliar. Por favor verifique!", rtl::mtWarning,
                FocoAuxiliar, nullptr, false, EscolheManual},
        // Item 4 of the order (product 3001, 2 units at 89), changed to 3 units.
        Refusal{"FormaDeExpedicaoDeItemExpedido",
                "INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, QUANTIDADE, "
                "ID_ITEM_PEDIDO_LOTE) VALUES (4, 1, 1, 9004)",
                "", 3, -1, "MODO_EMBARQUE", "B",
                "Existe Expedição efetuada para este item!\rFaça o estorno para poder alterar a \"Forma de "
                "Expedição\"!",
                rtl::mtWarning, FocoQuantidade, nullptr, false, nullptr, 4, true},
        Refusal{"PedidoDeAgrupamento",
                "BEGIN UPDATE MORVA.CONFIG_MORVA SET UTILIZA_PEDIDO_PLATAFORMA = '1'; INSERT INTO "
                "MORVA_VEN.DISTRIBUICAO_PEDIDO (ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 1003); END;",
                "", 3, -1, nullptr, nullptr,
                "Alteração não permitida! Este Pedido foi gerado pelo Agrupamento de Pedidos. É necessário Desfazer o "
                "Agrupamento para efetuar a alteração!",
                rtl::mtError, FocoQuantidade, nullptr, false, nullptr, 4}),
    [](const auto& info) { return std::string(info.param.caso); });

// An order the grouping program has grouped reads as invoiced: its items open for viewing only, so
// the item post's own refusal of such an order is never reached through the window.
TEST_F(ProdutoGravacaoTest, AGroupedPlatformOrderOffersNoItemChange) {
    // The distribution row names order 1009, and its item row points to item 4 of order 1003, so
    // 1003 is an order that went into a grouping. In the PedidoDeAgrupamento case the distribution
    // row names 1003 itself, and there the item can be opened and is refused on saving.
    Valor("BEGIN UPDATE MORVA.CONFIG_MORVA SET UTILIZA_PEDIDO_PLATAFORMA = '1'; UPDATE MORVA_VEN.PEDIDO SET "
          "PEDIDO_PLATAFORMA = 1 WHERE SEQUENCIAL_PEDIDO = 1003; INSERT INTO MORVA_VEN.DISTRIBUICAO_PEDIDO "
          "(ID_DISTRIBUICAO_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (1, 1009); INSERT INTO "
          "MORVA_VEN.ITEM_DISTRIBUICAO_PEDIDO (ID_ITEM_DISTRIBUICAO, SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, "
          "ID_DISTRIBUICAO_PEDIDO) VALUES (1, 1003, 4, 1); END;");
    // Item would open the list by itself; this test goes no further than the header window and has
    // to open it.
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        // The casts give the three buttons one common type, which the braced list needs.
        for (rtl::TControl* b : {static_cast<rtl::TControl*>(d.B_Adiciona), static_cast<rtl::TControl*>(d.B_Altera),
                                 static_cast<rtl::TControl*>(d.B_Exclui)})
            EXPECT_FALSE(b->EffectivelyEnabled()) << b->Name();
        d.B_SairClick(d.B_Sair);
    });
}

// The item is worth 2 x 60 = 120. The refused attempt must leave the order total alone and the
// second must add 120 once; an amount left over from the first would make it 240.
TEST_F(ProdutoGravacaoTest, ARetryAfterALateRefusalAddsTheChangeOnce) {
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 2, 60);
        const double total = janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat();
        // The order becomes invoiced after the item is typed, so the refusal comes while saving
        // and not on opening the window.
        Valor("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 1003");
        dialogs.Expect("Alteração não permitida! O Pedido já foi faturado!");
        EXPECT_ANY_THROW(j.B_GravaClick(j.B_Grava));
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), total);
        // Reopens the order behind the same unsaved item, so the second save works on the very
        // record that was refused.
        Valor("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = 1003");
        j.B_GravaClick(j.B_Grava);
        EXPECT_DOUBLE_EQ(janela->MainTable->FieldByName("VALOR_TOTAL")->AsFloat(), total + 120);
    });
}

TEST_F(ProdutoGravacaoTest, AnItemOfTheOrdersOwnTableStoresNoTable) {
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 1, 60);
        j.B_GravaClick(j.B_Grava);
    });
    // The item was sold from the table the order itself uses, and the column is then left null.
    // One item was saved, so the key range finds a single row.
    EXPECT_TRUE(Valor("SELECT SEQUENCIAL_TABELA_PRECO FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003 AND "
                      "SEQUENCIAL_ITEM_PEDIDO >= 50")
                    .isNull());
}

// With the parameter on, 10 passes although the minimum is 54. A price of 0 is still refused under
// the same parameter, as the PrecoZerado case shows.
TEST_F(ProdutoGravacaoTest, SellingBelowTheTableIsAllowedWithTheParameter) {
    Valor("UPDATE MORVA_VEN.PARAMETROS SET ITEM_PEDIDO_ABAIXO_TABELA = 1 WHERE CODIGO_EMPRESA = 1");
    Item(0, [&](DetalheEspiao& d, Produto& j) {
        Digita(d, j, "1001", 1, 10);
        j.B_GravaClick(j.B_Grava);
    });
    EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO"), 10);
    // The table's own figure is kept beside the lower price, so the stored item still shows how
    // far below it was sold.
    EXPECT_DOUBLE_EQ(Guardado("VALOR_UNITARIO_TABELA"), 54);
}

} // namespace
} // namespace kortavo::testing
