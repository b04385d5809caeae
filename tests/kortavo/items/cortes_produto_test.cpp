// Product cuts: the cut dialog's refusals and its block, the replication mode after a failing
// update, and the cuts list's rescue (only what is pending, as far as the stock goes, once into the
// order) and discard, driven from the header window's cut buttons.
#include "kortavo/items/U_DigitacaoPedidoCorteProduto.h"
#include "kortavo/items/U_DigitacaoPedidoListaCortesProdutos.h"
#include "platform/core/SysUtils.h"
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <cmath>
#include <vector>

namespace kortavo::testing {
namespace {

// The header window with its credit tests answered and the values they were asked about noted.
class DetalheCredito : public DetalheEspiao {
public:
    explicit DetalheCredito(rtl::TComponent* owner) : DetalheEspiao(owner) {}
    // Notes the value before answering, so a refused rescue leaves its amount in valoresCredito
    // too.
    bool UltrapassouLimiteCredito(double valor, bool) override {
        valoresCredito.push_back(valor);
        return recusaCredito;
    }
    // The order and day limits are answered with false, so of the three limits only recusaCredito
    // can stop a rescue.
    bool UltrapassouLimitePedido(double) override { return false; }
    bool UltrapassouLimiteDia(double) override { return false; }
    std::vector<double> valoresCredito;
    bool recusaCredito = false;
};

// Builds the text with the separator in force at run time, so a typed "2" and "5" is read as two
// and a half under either a comma or a point.
std::string Decimal(const std::string& inteiro, const std::string& fracao) {
    return inteiro + std::string(1, rtl::FormatSettings().DecimalSeparator) + fracao;
}

// Tests put their rows in with Item and Estoque, open the header window with Pedido, and work
// inside its script through Corta and Lista. Items come before Pedido because Corta looks its item
// up in the dataset the window has loaded. Results are then read from the tables with Campo, not
// from the screen.
class CortesTest : public DetalheFixture {
protected:
    void SetUp() override {
        DetalheFixture::SetUp();
        // The demo items took the first keys by hand.
        while (Valor("SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").asReal() < 50) {
        }
        // The cut buttons show for companies that cut.
        Valor("UPDATE MORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1");
    }

    // Order 1003 (customer 101) in a header window; the script runs inside it.
    void Pedido(const std::function<void(DetalheCredito&)>& script) {
        // This is the fixture's Lista without arguments. The two-argument Lista of this class
        // would hide it, which is why the using-declaration further down is needed.
        Lista();
        Vai(1003);
        // The window the fixture may already hold is freed and replaced, so that the one
        // AlteraRegistro shows is the one whose credit answers the test controls. The fixture's
        // pointer has to follow, as it would otherwise point at a freed form.
        if (detalhe != nullptr) rtl::Free(detalhe);
        auto* d = rtl::New<DetalheCredito>(janela);
        detalhe = d;
        // Registered before AlteraRegistro, since that call shows the window modally and the
        // script runs while it is open. The script is captured by value and the window by its
        // pointer.
        modals.Expect("F_DigitacaoPedidoDetalhe", [d, script](rtl::TCustomForm&) {
            script(*d);
            // A failed ASSERT leaves the script early, before its B_SairClick. Cancelling here
            // ends the modal window in that case as well.
            if (d->Visible() && d->ModalResult() == rtl::mrNone) d->SetModalResult(rtl::mrCancel);
        });
        d->AlteraRegistro(*janela->MainTable);
    }

    // An item with its cut figures; tipo "U" or "P".
    void Item(int chave, int pedido, int produto, const std::string& tipo, double quantidade, double original,
              double corte, double resgatada = 0, double pesoMedio = 0, double preco = 10) {
        // A pesoMedio of 0 is stored as NULL, so the item carries no average weight of its own.
        // The cut's date and user are filled in even when corte is 0, as for items 903 and 904;
        // the figures alone tell whether something was cut.
        Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
              "TIPO_UNIDADE_MEDIDA, QUANTIDADE, QUANTIDADE_ORIGINAL, QUANTIDADE_CORTE, QUANTIDADE_RESGATADA, "
              "PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, DATA_CORTE, USUARIO_CORTE) "
              "VALUES (:K, :PE, :PR, :T, :Q, :O, :C, :R, :M, :V, 0, SYSDATE, 'VENDAS')",
              {{"K", chave},
               {"PE", pedido},
               {"PR", produto},
               {"T", tipo},
               {"Q", quantidade},
               {"O", original},
               {"C", corte},
               {"R", resgatada},
               {"M", pesoMedio > 0 ? server::Value(pesoMedio) : server::Value()},
               {"V", preco}});
    }

    // Sets units and kilograms independently, so a test can run short of one while the other is
    // plentiful. It only updates: a product without a balance row for company 1 stays without one.
    void Estoque(int produto, double unidades, double quilos) {
        Valor("UPDATE MORVA_MAT.SALDO_ESTOQUE SET QUANTIDADE = :Q, PESO = :P WHERE CODIGO_EMPRESA = 1 AND "
              "SEQUENCIAL_PRODUTO = :S",
              {{"Q", unidades}, {"P", quilos}, {"S", produto}});
    }

    // NVL makes an unset column read as 0, so an expected 0 covers both cases. The column name is
    // pasted into the SQL, as a bind variable cannot stand for a name; pass literal names of
    // numeric columns.
    double Campo(int item, const std::string& campo) {
        const server::Value v = Valor("SELECT NVL(" + campo + ", 0) FROM MORVA_VEN.ITEM_PEDIDO WHERE "
                                      "SEQUENCIAL_ITEM_PEDIDO = :K",
                                      {{"K", item}});
        return v.asReal();
    }

    // Expected to read 0 after a cut, a refusal, a failed update and a rescue alike, so a path
    // that switches the mode on and leaves without switching it off is caught.
    double ModoReplicacao() { return Valor("SELECT MORVA.PKG_RPL.IS_REPLICATION_MODE FROM DUAL").asReal(); }

    // The cut dialog over the item, the script inside it.
    void Corta(DetalheCredito& d, int item, const std::function<void(TF_DigitacaoPedidoCorteProduto&)>& script) {
        // The dialog works on the current row of the dataset, so the item has to be made current
        // first. A failure here returns from Corta only; the calling script goes on and its later
        // checks run on an uncut item.
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", item));
        modals.Expect("F_DigitacaoPedidoCorteProduto", [&d, script](rtl::TCustomForm& f) {
            auto& c = dynamic_cast<TF_DigitacaoPedidoCorteProduto&>(f);
            EXPECT_EQ(c.Owner(), &d);
            script(c);
            // A refused cut leaves the dialog open with no result, and so does a script that only
            // looks. Cancelling lets the click below return.
            if (c.Visible() && c.ModalResult() == rtl::mrNone) c.SetModalResult(rtl::mrCancel);
        });
        // Forced on, so the click does not depend on the state the header window gave the button.
        // The rules that enable it are therefore not tested here.
        d.btnCortarProdutoPedido->SetEnabled(true);
        testsupport::Click(*d.btnCortarProdutoPedido);
        // Closing the dialog must also clear its global pointer, or a later opening could meet a
        // stale form.
        EXPECT_EQ(F_DigitacaoPedidoCorteProduto, nullptr);
    }

    // The cuts list, the script inside it.
    void Lista(DetalheCredito& d, const std::function<void(TF_DigitacaoPedidoListaCortesProdutos&)>& script) {
        modals.Expect("F_DigitacaoPedidoListaCortesProdutos", [&d, script](rtl::TCustomForm& f) {
            auto& l = dynamic_cast<TF_DigitacaoPedidoListaCortesProdutos&>(f);
            EXPECT_EQ(l.Owner(), &d);
            script(l);
            if (l.Visible() && l.ModalResult() == rtl::mrNone) l.SetModalResult(rtl::mrCancel);
        });
        // Forced on for the same reason as the cut button: these tests are about the list, not
        // about when it is offered.
        d.btnListaCortesProdutos->SetEnabled(true);
        testsupport::Click(*d.btnListaCortesProdutos);
        EXPECT_EQ(F_DigitacaoPedidoListaCortesProdutos, nullptr);
    }
    using DetalheFixture::Lista;

    // Ticks the pending row of the item as a user clicks its tick cell.
    static void Marca(TF_DigitacaoPedidoListaCortesProdutos& l, int item) {
        rtl::TcxGridDBBandedTableView& v = *l.cxGridPendentesDBBTV;
        rtl::TcxDataController& dados = v.DataController();
        // Maps a position on the screen to a record index. The two differ as soon as the grid
        // sorts, so FieldValue below takes ordem[k] while PickRow takes k itself.
        const std::vector<int> ordem = dados.DisplayOrder();
        for (std::size_t k = 0; k < ordem.size(); ++k) {
            if (dados.FieldValue(ordem[k], "SEQUENCIAL_ITEM_PEDIDO").AsFloat() != item) continue;
            testsupport::PickRow(v, static_cast<int>(k));
            v.EditCell(v.GetColumnByFieldName("FLAG"), rtl::Variant(1.0));
            return;
        }
        // Marks the test as failed without stopping it, so the click that follows runs with
        // nothing ticked.
        ADD_FAILURE() << "item " << item << " is not pending";
    }

    static std::vector<double> Marcados(TF_DigitacaoPedidoListaCortesProdutos& l) {
        std::vector<double> out;
        // Reads the dataset behind the grid, so the keys come out in the query's order, which need
        // not be key order: the discard test gets 902 before 901. The walk moves the cursor, and
        // the closing First puts it on a known row again.
        rtl::TQuery& q = *l.Q_Pendentes;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName("FLAG")->AsFloat() == 1) out.push_back(q.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
        q.First();
        return out;
    }

    // Item key -> units and kilograms the pending list shows.
    static std::vector<std::vector<double>> Pendentes(TF_DigitacaoPedidoListaCortesProdutos& l) {
        // The callers compare whole vectors with ==, so row order counts and there is no
        // tolerance. That works because the tests choose figures that come out as whole units and
        // kilograms.
        std::vector<std::vector<double>> out;
        rtl::TQuery& q = *l.Q_Pendentes;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back({q.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat(), q.FieldByName("QTDE_CORTE")->AsFloat(),
                           q.FieldByName("PESO_CORTE")->AsFloat()});
        q.First();
        return out;
    }
};

// Each row: the item's quantity, original and earlier cut, what is typed, the message shown (none:
// the cut is made), then the item's quantity, cut and expedited flag afterwards.
struct CasoCorte {
    const char* nome;
    const char* tipo;
    double quantidade, original, corte;
    // A std::string rather than a literal because Decimal builds the weight case's text at run
    // time.
    std::string digitado;
    // An empty text means the memo is not touched at all.
    const char* justificativa;
    // A null pointer means the cut goes through, and the test also takes it as the sign that the
    // dialog must close.
    const char* mensagem;
    double quantidadeDepois, corteDepois, expedidoDepois;
    double resgatada = 0; // before and after: a new cut keeps what was rescued
};

TEST_F(CortesTest, CutDialogRefusesOrCutsTheCurrentItem) {
    // The limit is on the sum of cuts. With 5 ordered and 2 already cut, typing 3 gives 5 and
    // passes, while typing 4 gives 6 and is refused.
    const char* maior = "Operação não permitida! A Quantidade de Corte não pode ser maior que a Quantidade Original "
                        "do item do pedido!";
    // A cut lowers the quantity and raises the cut by what is typed. In the third case 4 is typed
    // on a quantity of 2: the cut becomes 1 + 4 = 5, within the original 5, and the quantity stops
    // at 0 instead of going to -2. A quantity of 0 also sets the expedited flag. Refused cases
    // keep all their figures.
    const std::vector<CasoCorte> casos = {
        {"TheRemainingCutIsAccepted", "U", 3, 5, 2, "3", "Sem estoque", nullptr, 0, 5, 1},
        {"OneMoreThanTheRemainingIsRefused", "U", 3, 5, 2, "4", "Sem estoque", maior, 3, 2, 0},
        {"PastTheQuantityLeavesZeroAndExpedited", "U", 2, 5, 1, "4", "Sem estoque", nullptr, 0, 5, 1},
        {"ZeroIsRefused", "U", 3, 5, 0, "0", "Sem estoque", "A quantidade à cortar deve ser maior que zero!", 3, 0,
         0},
        {"NoJustificationIsRefused", "U", 3, 5, 0, "1", "", "A Justificativa deve ser preenchida!", 3, 0, 0},
        {"AWeightCutKeepsItsDecimals", "P", 10, 10, 0, Decimal("2", "5"), "Quebra", nullptr, 7.5, 2.5, 0},
        {"AFurtherCutKeepsWhatWasRescued", "U", 3, 5, 2, "1", "Sem estoque", nullptr, 2, 3, 0, 2},
    };
    // Keys are handed out in the order of the cases, 901 to 907, and the script counts through
    // them again in the same order. A case added in the middle moves the later keys, among them
    // 906, which the checks after the loop name directly.
    int chave = 900;
    for (const CasoCorte& c : casos)
        Item(++chave, 1003, 3, c.tipo, c.quantidade, c.original, c.corte, c.resgatada);
    Pedido([&](DetalheCredito& d) {
        int item = 900;
        for (const CasoCorte& c : casos) {
            SCOPED_TRACE(c.nome);
            ++item;
            Corta(d, item, [&](TF_DigitacaoPedidoCorteProduto& j) {
                EXPECT_EQ(j.Caption(), "Cortar Produto do Pedido");
                // The unit of measure decides the precision: three decimals for a weight item and
                // whole numbers for a unit item, in the input as well as in the display mask.
                EXPECT_EQ(j.nedtQtdeCortar->Decimals(), std::string(c.tipo) == "P" ? 3 : 0);
                EXPECT_EQ(j.txtQuantidadeCortada->Field()->EditMask,
                          std::string(c.tipo) == "P" ? "###,##0.000" : "###,##0");
                testsupport::Type(*j.nedtQtdeCortar, c.digitado);
                if (*c.justificativa != '\0') testsupport::Type(*j.mmJustificativa, c.justificativa);
                // The expected message has to be queued before the click, because it appears while
                // the click is still being handled.
                if (c.mensagem != nullptr) dialogs.Expect(c.mensagem);
                testsupport::Click(*j.btnCortarProduto);
                EXPECT_EQ(j.ModalResult() != rtl::mrNone, c.mensagem == nullptr);
                // Only the message about the missing justification contains this word, so the
                // focus check applies to that one case.
                if (c.mensagem != nullptr && std::string(c.mensagem).find("Justificativa") != std::string::npos) {
                    EXPECT_EQ(j.ActiveControl(), j.mmJustificativa);
                }
            });
            EXPECT_NEAR(Campo(item, "QUANTIDADE"), c.quantidadeDepois, 1e-9);
            EXPECT_NEAR(Campo(item, "QUANTIDADE_CORTE"), c.corteDepois, 1e-9);
            EXPECT_EQ(Campo(item, "EXPEDIDO"), c.expedidoDepois);
            // The same figure is expected before and after, so a cut that reset the rescued amount
            // would fail in the last case, which starts with 2.
            EXPECT_EQ(Campo(item, "QUANTIDADE_RESGATADA"), c.resgatada);
            EXPECT_EQ(ModoReplicacao(), 0);
        }
        // What a cut records besides its quantity; the item grid was read again.
        EXPECT_EQ(Valor("SELECT JUSTIFICATIVA_CORTE || '/' || USUARIO_CORTE FROM MORVA_VEN.ITEM_PEDIDO "
                        "WHERE SEQUENCIAL_ITEM_PEDIDO = 906")
                      .asText(),
                  "Quebra/GERENTE");
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = 906 AND "
                        "DATA_CORTE = SYSDATE")
                      .asReal(),
                  1);
        // Campo reads the table; this reads the window's own dataset, where the 10 - 2.5 of the
        // weight case must have arrived too.
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 906));
        EXPECT_EQ(d.Q_Item_Pedido->FieldByName("QUANTIDADE")->AsFloat(), 7.5);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(CortesTest, EnterCutsOnceQuantityAndJustificationAreTyped) {
    Item(901, 1003, 3, "U", 4, 4, 0);
    Pedido([&](DetalheCredito& d) {
        Corta(d, 901, [&](TF_DigitacaoPedidoCorteProduto& j) {
            testsupport::Type(*j.nedtQtdeCortar, "1");
            testsupport::Type(*j.mmJustificativa, "Avaria");
            // The key sent is Tab, straight after the memo was typed in. The dialog has to close
            // with a result although its button is never clicked.
            testsupport::PressKey(j, rtl::VK_TAB);
            EXPECT_NE(j.ModalResult(), rtl::mrNone);
        });
        EXPECT_EQ(Campo(901, "QUANTIDADE"), 3);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(CortesTest, AFailingCutUpdateLeavesReplicationModeOffAndTheItemAsItWas) {
    // A justification that must be unique makes the update of the cut columns fail.
    db->runScript("CREATE UNIQUE INDEX MORVA_VEN.UK_TESTE_JUSTIFICATIVA ON MORVA_VEN.ITEM_PEDIDO (JUSTIFICATIVA_CORTE);");
    Item(901, 1003, 3, "U", 4, 4, 0);
    // This item of another order takes the justification first, so writing the same text on 901
    // breaks the index. Items without a justification do not clash, since Oracle leaves rows whose
    // key is entirely NULL out of a single-column index.
    Item(902, 1001, 3, "U", 1, 2, 1);
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET JUSTIFICATIVA_CORTE = 'Avaria' WHERE SEQUENCIAL_ITEM_PEDIDO = 902");
    Pedido([&](DetalheCredito& d) {
        Corta(d, 901, [&](TF_DigitacaoPedidoCorteProduto& j) {
            testsupport::Type(*j.nedtQtdeCortar, "1");
            testsupport::Type(*j.mmJustificativa, "Avaria");
            testsupport::Click(*j.btnCortarProduto);
            // The error raised during the click ends up in the application's list rather than
            // here. The count is asserted before erros[0] is read; ORA-00001 is Oracle's unique
            // constraint violation, which shows the update failed for the reason arranged above.
            const std::vector<std::string> erros = app.TakeErrors();
            ASSERT_EQ(erros.size(), 1u);
            EXPECT_NE(erros[0].find("ORA-00001"), std::string::npos) << erros[0];
            EXPECT_EQ(j.ModalResult(), rtl::mrNone);
        });
        EXPECT_EQ(ModoReplicacao(), 0);
        // Both figures are read back: a quantity lowered to 3 with no cut recorded, or the
        // reverse, would mean half of the cut had stayed behind.
        EXPECT_EQ(Campo(901, "QUANTIDADE"), 4);
        EXPECT_EQ(Campo(901, "QUANTIDADE_CORTE"), 0);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(CortesTest, TwoPartialRescuesFinishACutExactly) {
    // 5 units cut on another order of the customer; 3 in stock, then enough.
    Item(901, 1001, 3, "U", 0, 5, 5);
    // Stock stays at 5 kg a unit in both rounds, 15 / 3 here and 500 / 100 later, so the pending
    // weight of 5 kg for each unit does not shift between them.
    Estoque(3, 3, 15);
    Pedido([&](DetalheCredito& d) {
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            EXPECT_EQ(Pendentes(l), (std::vector<std::vector<double>>{{901, 5, 25}}));
            Marca(l, 901);
            testsupport::Click(*l.btnRecuperar);
            EXPECT_NE(l.ModalResult(), rtl::mrNone);
        });
        // The order's item of the product gets the 3 rescued, not the whole cut.
        EXPECT_EQ(Campo(4, "QUANTIDADE"), 5);
        // Item 4 held 2 units, so 2 + 3 gives the 5 above. The cut item records 3 of its 5 as
        // rescued and the other 2 stay pending.
        EXPECT_EQ(Campo(901, "QUANTIDADE_RESGATADA"), 3);
        EXPECT_EQ(ModoReplicacao(), 0);
        Estoque(3, 100, 500);
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            EXPECT_EQ(Pendentes(l), (std::vector<std::vector<double>>{{901, 2, 10}}));
            Marca(l, 901);
            testsupport::Click(*l.btnRecuperar);
        });
        // The second round adds only the 2 units still missing, although 100 are in stock: 5 + 2 =
        // 7, and 3 + 2 closes the cut at 5.
        EXPECT_EQ(Campo(4, "QUANTIDADE"), 7);
        EXPECT_EQ(Campo(901, "QUANTIDADE_RESGATADA"), 5);
        // The credit test is asked about what was pending, not about what the stock allowed: 5
        // units at 10 give 50 although only 3 came back, then the remaining 2 give 20.
        EXPECT_EQ(d.valoresCredito, (std::vector<double>{50, 20}));
        // Nothing is left to rescue: the list is empty and its buttons off.
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            EXPECT_TRUE(l.Q_Pendentes->IsEmpty());
            EXPECT_FALSE(l.btnRecuperar->Enabled());
            EXPECT_FALSE(l.btnSelecionarTodos->Enabled());
        });
        // Still one item in the order, so both rescues went into item 4 and neither added a row.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asReal(), 1);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(CortesTest, AWeightCutIsRescuedInKilosOnceIntoTheFirstItemOfItsProduct) {
    // 10 kg cut at 4 kg a unit: 3 units pending, 2 in stock, so 8 kg come back and 2 kg stay pending.
    Item(901, 1001, 1, "P", 0, 10, 10, 0, 4, 50);
    // Two items of the same product in the receiving order. The rescue must go into one of them,
    // the first, and not into both.
    Item(903, 1003, 1, "P", 5, 5, 0);
    Item(904, 1003, 1, "P", 6, 6, 0);
    // The 100 kg would cover the whole cut; the 2 units are what limits it, at 4 kg each.
    Estoque(1, 2, 100);
    Pedido([&](DetalheCredito& d) {
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            Marca(l, 901);
            testsupport::Click(*l.btnRecuperar);
        });
        EXPECT_EQ(Campo(903, "QUANTIDADE"), 13);
        EXPECT_EQ(Campo(904, "QUANTIDADE"), 6);
        EXPECT_EQ(Campo(901, "QUANTIDADE_RESGATADA"), 8);
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            // The remaining 2 kg are half a unit at 4 kg, shown as 1: pending units round up, as
            // 10 / 4 = 2.5 was shown as 3.
            EXPECT_EQ(Pendentes(l), (std::vector<std::vector<double>>{{901, 1, 2}}));
        });
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(CortesTest, ATickedCutWithoutStockIsNeitherRescuedNorCreditTested) {
    // A weight cut of 10 kg at 4 kg a unit (no units in stock) and a unit cut of a product the order lacks.
    Item(901, 1001, 1, "P", 0, 10, 10, 0, 4, 50);
    Item(902, 1001, 2, "U", 1, 3, 2, 0, 20, 18);
    Pedido([&](DetalheCredito& d) {
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            EXPECT_EQ(Pendentes(l), (std::vector<std::vector<double>>{{901, 3, 10}, {902, 2, 40}}));
            // Ticks both rows, so stock alone decides which of them is rescued.
            testsupport::Click(*l.btnSelecionarTodos);
            testsupport::Click(*l.btnRecuperar);
        });
        // Only the unit cut's value (40 kg at 18) reached the credit test.
        EXPECT_EQ(d.valoresCredito, (std::vector<double>{720}));
        EXPECT_EQ(Campo(901, "QUANTIDADE_RESGATADA"), 0);
        EXPECT_EQ(Campo(902, "QUANTIDADE_RESGATADA"), 2);
        // The product was new to the order: one item with the amount rescued.
        EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(QUANTIDADE) FROM MORVA_VEN.ITEM_PEDIDO WHERE "
                        "SEQUENCIAL_PEDIDO = 1003 AND SEQUENCIAL_PRODUTO = 2")
                      .asText(),
                  "1/2");
        // The cut without stock must not leave an item with quantity 0 in the order either.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003 AND "
                        "SEQUENCIAL_PRODUTO = 1")
                      .asReal(),
                  0);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(CortesTest, ACreditRefusalOrNoTickRescuesNothing) {
    Item(901, 1001, 3, "U", 0, 5, 5);
    Pedido([&](DetalheCredito& d) {
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            dialogs.Expect("Não há itens selecionados para recuperar!");
            testsupport::Click(*l.btnRecuperar);
            d.recusaCredito = true;
            Marca(l, 901);
            dialogs.Expect("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
            // The button's own Click is called here, so that the EAbort raised after the message
            // reaches EXPECT_THROW.
            EXPECT_THROW(l.btnRecuperar->Click(), rtl::EAbort);
            EXPECT_EQ(dialogs.Calls().back().Request.Caption, ".:: Advertência ::.");
            EXPECT_EQ(l.ModalResult(), rtl::mrNone);
        });
        EXPECT_EQ(Campo(901, "QUANTIDADE_RESGATADA"), 0);
        // Item 4 keeps its 2 units: the refusal comes before anything is written to the cut or to
        // the order.
        EXPECT_EQ(Campo(4, "QUANTIDADE"), 2);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(CortesTest, DiscardedCutsLeaveThePendingListAndMyOrderFiltersBoth) {
    // One cut belongs to another order and one to the order that is open, which lets the filter
    // tell them apart: choice 1 keeps only 902, choice 0 brings both back.
    Item(901, 1001, 3, "U", 0, 5, 5);
    Item(902, 1003, 2, "U", 1, 3, 2);
    Pedido([&](DetalheCredito& d) {
        Lista(d, [&](TF_DigitacaoPedidoListaCortesProdutos& l) {
            EXPECT_EQ(Pendentes(l).size(), 2u);
            l.rdgTipoFiltro->Pick(1);
            EXPECT_EQ(Pendentes(l), (std::vector<std::vector<double>>{{902, 2, 40}}));
            l.rdgTipoFiltro->Pick(0);
            Marca(l, 901);
            // Starts from 901 ticked and 902 not, so inverting must both set and clear a tick.
            testsupport::Click(*l.btnInverterSelecao);
            EXPECT_EQ(Marcados(l), (std::vector<double>{902}));
            testsupport::Click(*l.btnSelecionarTodos);
            EXPECT_EQ(Marcados(l), (std::vector<double>{902, 901}));
            testsupport::Click(*l.btnDesmarcarTodos);
            EXPECT_TRUE(Marcados(l).empty());
            dialogs.Expect("Não há itens selecionados para realizar o descarte!");
            testsupport::Click(*l.btnDescartar);
            Marca(l, 901);
            dialogs.Expect("Os itens selecionados serão descartados e não aparecerão mais como corte a ser "
                           "resgatado. Confirma Operação?",
                           rtl::mrNo);
            testsupport::Click(*l.btnDescartar);
            // Answering No must leave the discarded list empty.
            EXPECT_TRUE(l.Q_Descartados->IsEmpty());
            // The row is not ticked again, so the tick on 901 has to survive the refused
            // confirmation for this second click to discard it.
            dialogs.Expect("Os itens selecionados serão descartados e não aparecerão mais como corte a ser "
                           "resgatado. Confirma Operação?",
                           rtl::mrYes);
            testsupport::Click(*l.btnDescartar);
            EXPECT_EQ(Pendentes(l), (std::vector<std::vector<double>>{{902, 2, 40}}));
            ASSERT_EQ(l.Q_Descartados->RecordCount(), 1);
            EXPECT_EQ(l.Q_Descartados->FieldByName("USUARIO_DESCARTE")->AsString(), "GERENTE");
            EXPECT_EQ(l.Q_Descartados->FieldByName("NUMERO_PEDIDO")->AsInteger(), 1001);
            // Discarded cuts of other orders go with "Meu Pedido" too.
            l.rdgTipoFiltro->Pick(1);
            EXPECT_TRUE(l.Q_Descartados->IsEmpty());
        });
        d.B_SairClick(d.B_Sair);
    });
}

} // namespace
} // namespace kortavo::testing
