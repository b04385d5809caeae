// The export data of an item: which entry invoices the lookup lists (operation 1501.01 as 1501, the
// balance net of issued export invoices and of orders not cancelled), the typed invoice refused on
// the same rule, the R.E. and the quantity required, the tab's quantity label.
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "tests/kortavo/items/criterios_fixture.h"

#include <set>

namespace kortavo::testing {
namespace {

// These tests put the same balance question to two places, the lookup's SQL through Listadas and
// the exit handler of the invoice edit, and expect matching answers. SetUp stores seven entry
// invoices, each a different reason to be offered or refused, and the tests name them by their
// short number. K turns that number into the stored key. The window tests work inside NoItem,
// which opens order 1001 with one item in edit, and the save test then reads the stored row back
// with SQL.
class ExportacaoItemTest : public CriteriosFixture {
protected:
    // Entry invoices of material 5002 (product 2) from supplier 77.
    // Keys past the demo's invoices.
    static int K(int nota) { return 9000 + nota; }
    // One key serves the fiscal invoice, the entry invoice and its single item line, so a short
    // number identifies all three rows. The printed number is different: invoice 1 has key 9001
    // and number 7001. The operation is a double so that 1501.01 can be stored.
    void Nota(int nota, double cfop, double quantidade) {
        Valor("INSERT INTO MORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL) VALUES (:N)", {{"N", K(nota)}});
        Valor("INSERT INTO MORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, SERIE, ESPECIE, "
              "DATA_ENTRADA, CODIGO_FORNECEDOR, ID_NOTA_FISCAL) VALUES (:N, :D, '1', 'NFE', TRUNC(SYSDATE), "
              "77, :N)",
              {{"N", K(nota)}, {"D", 7000 + nota}});
        Valor("INSERT INTO MORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "CODIGO_MATERIAL, QUANTIDADE, CODIGO_FISCAL_OPERACAO) VALUES (:N, :N, 5002, :Q, :C)",
              {{"N", K(nota)}, {"Q", quantidade}, {"C", cfop}});
    }
    // Stores an order item's claim on an entry invoice. The ids are given by hand so that a test
    // can find or delete one row, as with 803.
    void Referencia(int id, int item, int nota, double quantidade) {
        Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, "
              "SEQUENCIAL_ITEM_PEDIDO, "
              "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_EXPORTADA, NUMERO_RE) "
              "VALUES (:I, :T, :N, 5002, :Q, 'RE-1')",
              {{"I", id}, {"T", item}, {"N", K(nota)}, {"Q", quantidade}});
    }
    // The quantity and the status sit in different tables: the export row leads through the
    // service item to the outbound invoice, which alone carries SITUACAO. The outbound invoice
    // reuses the entry invoice's key, so each short number can have one of them.
    void Exportada(int nota, double quantidade, const std::string& situacao) {
        Valor("INSERT INTO MORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SITUACAO) VALUES (:N, :S)",
              {{"N", K(nota)}, {"S", situacao}});
        Valor("INSERT INTO MORVA_MAT.ITEM_NOTA_SERVICO (ID_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA) VALUES "
              "(:N, :N)",
              {{"N", K(nota)}});
        Valor("INSERT INTO MORVA_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA_SERVICO, "
              "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE) VALUES (:N, :N, :N, 5002, :Q)",
              {{"N", K(nota)}, {"Q", quantidade}});
    }
    void SetUp() override {
        CriteriosFixture::SetUp();
        Valor("INSERT INTO MORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (77, 'Frigorífico "
              "Sul')");
        // Nothing draws on invoice 1, so its full 100 stays open for the tests that need a valid
        // invoice.
        Nota(1, 1501.01, 100); // listed
        Nota(2, 2501, 50);     // spent by another order's row
        // 50 bought less 50 claimed leaves 0, so the operation is right and only the balance rules
        // invoice 2 out.
        Referencia(801, 3, 2, 50);
        Nota(3, 5101, 40); // not an export purchase
        Nota(4, 1501, 30); // its only row belongs to a cancelled order
        Referencia(802, 5, 4, 30);
        // Row 802 claims all 30 of invoice 4. Once its order is cancelled the claim no longer
        // counts, and the balance is 30 again.
        Valor("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 1004");
        Nota(5, 1501, 20); // exported on an issued invoice
        // Invoices 5 and 6 have the same figures and differ only in the outbound status: 'I'
        // leaves 20 - 20 = 0, 'C' leaves 20 - 0 = 20.
        Exportada(5, 20, "I");
        Nota(6, 1501, 20); // the outbound invoice was never issued
        Exportada(6, 20, "C");
        Nota(7, 1501, 10); // spent by this item's own row 803
        Referencia(803, 2, 7, 10);
    }
    // Runs the lookup's own SQL and turns the key in its first column back into the short number,
    // 9004 into 4. The set makes the comparison independent of row order, and a repeated invoice
    // would not show.
    std::set<int> Listadas(double item) {
        std::set<int> out;
        auto r = sessao->execute(TextoNotasEntradaExportacao(item, "2001"));
        for (const auto& l : r.result.rows)
            out.insert(static_cast<int>(l[0].asReal()) - 9000);
        return out;
    }
};

TEST_F(ExportacaoItemTest, LookupListsInvoicesWithBalanceOfAnExportOperation) {
    // Invoices 1, 4 and 6 still have 100, 30 and 20. Invoice 7 is at 10 - 10 = 0 and stays out for
    // item 2, although the row that spends it is item 2's own.
    EXPECT_EQ(Listadas(2), (std::set<int>{1, 4, 6}));
    // Another item of the same product also sees the invoice this item references.
    EXPECT_EQ(Listadas(8), (std::set<int>{1, 4, 6}));
    // Removing the claim gives invoice 7 its 10 back, which shows that the balance alone had kept
    // it out.
    Valor("DELETE FROM MORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE ID_ITEM_PEDIDO_EXPORTACAO = 803");
    EXPECT_EQ(Listadas(2), (std::set<int>{1, 4, 6, 7}));
    // The product code is a quoted literal: a quote in it finds nothing instead of breaking out.
    EXPECT_TRUE(sessao->execute(TextoNotasEntradaExportacao(2, "2001' OR '1'='1")).result.rows.empty());
}

// One typed invoice: the label shown when a case fails, the short number, and whether the exit
// handler must accept it.
struct Digitada {
    const char* nome;
    int nota;
    bool aceita;
};

TEST_F(ExportacaoItemTest, TypedInvoiceFollowsTheLookupsBalanceRule) {
    // One text covers an unknown invoice, a wrong operation and a spent balance, so the three
    // refusals can share it.
    const std::string recusa =
        "Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! "
        "Por favor verifique!";
    // SetUp stores no invoice 99, so key 9099 matches nothing.
    const std::vector<Digitada> casos = {
        {"1501.01 counts as 1501", 1, true},         {"spent by another order", 2, false},
        {"not an export operation", 3, false},       {"cancelled order's row not counted", 4, true},
        {"exported on an issued invoice", 5, false}, {"unknown invoice", 99, false},
    };
    NoItem(2, [&](ItemFalso& item, DetalheEspiao&) {
        TItemPedidoExpedicao& p = *item.partes;
        p.AbreItemPedidoExportacao();
        auto& janela = *p.F_DigitacaoPedidoDetalheProdutoExportacao;
        for (const Digitada& c : casos) {
            SCOPED_TRACE(c.nome);
            p.Q_ItemPedidoExportacao->Insert();
            // The test never sets the material: a new row already carries it after Insert.
            EXPECT_DOUBLE_EQ(p.Q_ItemPedidoExportacao->FieldByName("CODIGO_MATERIAL")->AsFloat(), 5002);
            p.Q_ItemPedidoExportacao->FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetAsFloat(K(c.nota));
            if (c.aceita) {
                // On acceptance the handler fills the display fields from the stored invoice: for
                // invoice 1 the number 7001, and the supplier as code, hyphen and name.
                janela.DBEditnotaExit(nullptr);
                EXPECT_EQ(p.Q_ItemPedidoExportacao->FieldByName("NOTA_ENTRADA")->AsInteger(), 7000 + c.nota);
                EXPECT_EQ(p.Q_ItemPedidoExportacao->FieldByName("FORNECEDOR")->AsString(),
                          "77-Frigorífico Sul");
            } else {
                // The message has to be queued before the call, because the handler shows it and
                // then aborts.
                dialogs.Expect(recusa);
                EXPECT_THROW(janela.DBEditnotaExit(nullptr), rtl::EAbort);
            }
            // Dropping the row leaves nothing behind from one case to the next.
            p.Q_ItemPedidoExportacao->Cancel();
        }
        // The row being altered does not spend its own invoice.
        ASSERT_TRUE(p.Q_ItemPedidoExportacao->Locate("ID_ITEM_PEDIDO_EXPORTACAO", 803));
        // Row 803 holds all 10 of invoice 7. Counted against itself it would leave 0 and be
        // refused; left out, it leaves 10. Returning without an exception or a dialog is the check
        // here.
        p.Q_ItemPedidoExportacao->Edit();
        janela.DBEditnotaExit(nullptr);
        p.Q_ItemPedidoExportacao->Cancel();
    });
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(ExportacaoItemTest, RegistrationNumberAndQuantityAreRequired) {
    NoItem(2, [&](ItemFalso& item, DetalheEspiao&) {
        TItemPedidoExpedicao& p = *item.partes;
        // Both messages are queued in the order in which the two failed saves show them.
        dialogs.Expect(
            "Atenção! É obrigatório informar o Número Registro de Exportação (R.E.)! Por favor verifique!");
        dialogs.Expect("Atenção! A quantidade exportada deve ser maior que zero! Por favor verifique!");
        // The script is registered ahead of the button click further down, since it runs while
        // that click has the window open.
        modals.Expect("F_DigitacaoPedidoDetalheProdutoExportacao", [&](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<TF_DigitacaoPedidoDetalheProdutoExportacao&>(f);
            rtl::TQuery& x = *p.Q_ItemPedidoExportacao;
            x.FieldByName("SEQUENCIAL_NOTA_ENTRADA")->SetAsFloat(K(1));
            j.DBEditnotaExit(nullptr);
            // The quantity is made invalid while the R.E. is still empty, so the first save shows
            // that the R.E. is checked first.
            x.FieldByName("QUANTIDADE_EXPORTADA")->SetAsFloat(0);
            EXPECT_THROW(j.B_Grava->Click(), rtl::EAbort);
            EXPECT_EQ(j.ActiveControl(), j.DBEditRE);
            x.FieldByName("NUMERO_RE")->SetAsString("RE-2024-9");
            EXPECT_THROW(j.B_Grava->Click(), rtl::EAbort);
            // Each refusal moves the focus to the edit at fault, now the quantity because the R.E.
            // is filled.
            EXPECT_EQ(j.ActiveControl(), j.DBEditqtd);
            x.FieldByName("QUANTIDADE_EXPORTADA")->SetAsFloat(12.5);
            j.B_Grava->Click();
        });
        p.btnincluiNEEXPClick(nullptr);
        // Including an export row saves the order item first, once, through GravaItemAntes.
        EXPECT_EQ(item.gravacoes, 1);
        // Row 803 from SetUp plus the new one.
        EXPECT_EQ(p.Q_ItemPedidoExportacao->RecordCount(), 2);
    });
    // NoItem has cancelled the item dataset's pending updates by now, so finding the row here
    // shows that it reached the database. 9001 is K(1).
    auto r = sessao->execute("SELECT NUMERO_RE, QUANTIDADE_EXPORTADA, CODIGO_MATERIAL FROM "
                             "MORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = 2 AND "
                             "SEQUENCIAL_NOTA_ENTRADA = 9001");
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0].asText(), "RE-2024-9");
    EXPECT_DOUBLE_EQ(r.result.rows[0][1].asReal(), 12.5);
    EXPECT_DOUBLE_EQ(r.result.rows[0][2].asReal(), 5002);
    EXPECT_EQ(modals.Pending(), 0);
}

TEST_F(ExportacaoItemTest, TabShownForAnIndirectExportCategory) {
    // The category is found through order 1001 and has to change before NoItem opens that order.
    Valor("UPDATE MORVA_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'EXP', VENDA_EXPORTACAO_INDIRETA = 1 "
          "WHERE SEQUENCIAL_CATEGORIA_PEDIDO = (SELECT SEQUENCIAL_CATEGORIA_PEDIDO FROM MORVA_VEN.PEDIDO "
          "WHERE SEQUENCIAL_PEDIDO = 1001)");
    NoItem(2, [&](ItemFalso& item, DetalheEspiao& d) {
        TItemPedidoExpedicao& p = *item.partes;
        p.ConfiguraExportacao();
        EXPECT_TRUE(item.abaExportacao->TabVisible());
        EXPECT_TRUE(p.GroupBoxExp->Visible());
        // The one row is 803, so the item's export rows are open after this call alone.
        EXPECT_EQ(p.Q_ItemPedidoExportacao->RecordCount(), 1);
        EXPECT_EQ(d.Q_Item_Pedido->FieldByName("MODO_EMBARQUE")->AsString(), "B");
        // A unit item's label: pieces times the average weight (10 x 20 kg).
        p.PageControl1Change(nullptr);
        // The caption follows the unit type that CriteriosFixture gives the items: 'U' for item 2
        // here, 'P' for item 1 in the next test.
        EXPECT_EQ(p.lblpesoexpr->Caption(), "Unidade");
        EXPECT_EQ(p.lblQuantExpt->Caption(), "200");
    });
}

TEST_F(ExportacaoItemTest, TabHiddenOutsideAnExportCategory) {
    // The category keeps its demo values, which do not make it an export one.
    NoItem(1, [&](ItemFalso& item, DetalheEspiao&) {
        TItemPedidoExpedicao& p = *item.partes;
        p.ConfiguraExportacao();
        EXPECT_FALSE(item.abaExportacao->TabVisible());
        EXPECT_FALSE(p.GroupBoxExp->Visible());
        // The label is worked out even while the tab is hidden.
        p.PageControl1Change(nullptr);
        EXPECT_EQ(p.lblpesoexpr->Caption(), "Quilos");
        EXPECT_EQ(p.lblQuantExpt->Caption(), "40");
    });
}

} // namespace
} // namespace kortavo::testing
