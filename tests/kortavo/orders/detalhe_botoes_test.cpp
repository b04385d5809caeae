// The header window's item buttons: the item window each opens and frees, the locks that follow
// the item count, the button rules of the current item, the grid's colours and hint, the cut
// refusal and the price-release button's hand-over to the release list.
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/items/U_LiberacaoPreco.h"
#include "kortavo/items/U_LiberacaoPrecoDetalhe.h"
#include "tests/kortavo/orders/detalhe_fixture.h"

#include <cmath>

namespace kortavo::testing {
namespace {

// The header window with its cut windows counted.
class DetalheCortes : public DetalheEspiao {
public:
    // Stands in for the header window in these tests. The two overrides count instead of opening
    // anything, so a test can tell that the cut command was reached without having to answer
    // further windows.
    explicit DetalheCortes(rtl::TComponent* owner) : DetalheEspiao(owner) {}
    void MostraListaCortesProdutos() override { ++listas; }
    void MostraCorteProduto() override { ++cortes; }
    int listas = 0, cortes = 0;
};

class DetalheBotoesTest : public DetalheFixture {
protected:
    // Draws from the item sequence until it reaches 50, so items numbered by the window do not
    // meet the demo keys. Items that the tests insert by hand start at 60. Price releases are
    // cleared so that a search finds just those a test has added.
    void SetUp() override {
        DetalheFixture::SetUp();
        // The demo items took the first keys by hand.
        while (Valor("SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").asReal() < 50) {
        }
        Valor("DELETE FROM MORVA_VEN.LIBERACAO_PRECO");
    }

    // Order 1003 shown in a header window whose cut windows are counted.
    void Pedido(const std::function<void(DetalheCortes&)>& script) {
        // The list is opened anew on every call, so one test can show the order several times,
        // each time with fresh data.
        Lista();
        Vai(1003);
        // The fixture may already hold a header window. It is freed before the counting one takes
        // its place in the same member, which the rest of the fixture shares.
        if (detalhe != nullptr) rtl::Free(detalhe);
        auto* d = rtl::New<DetalheCortes>(janela);
        detalhe = d;
        // The script is copied into the expectation and runs while the window is modal. It must be
        // queued before AlteraRegistro, which shows the window and returns after the script has
        // finished.
        modals.Expect("F_DigitacaoPedidoDetalhe", [d, script](rtl::TCustomForm&) {
            script(*d);
            // Most scripts leave through the exit button themselves. One that has not is ended
            // here, and a result that is already set is not overwritten.
            if (janela_ativa(*d)) d->SetModalResult(rtl::mrCancel);
        });
        d->AlteraRegistro(*janela->MainTable);
    }
    static bool janela_ativa(rtl::TCustomForm& f) { return f.Visible() && f.ModalResult() == rtl::mrNone; }

    // The item window's next showing: the script runs in it, then it is left without saving.
    void NaJanelaDoItem(DetalheEspiao& d, const std::function<void(TF_DigitacaoPedidoDetalheProduto&)>& script) {
        // The script is held by value since it runs long after this call has returned, whereas the
        // header window is held by reference and must outlive the showing.
        modals.Expect("F_DigitacaoPedidoDetalheProduto", [&d, script](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
            EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, &j);
            // The header window owns the item window, so an item window still open would be freed
            // along with it.
            EXPECT_EQ(j.Owner(), &d);
            script(j);
            // Opening the item window puts the query into insert or edit. The pending record is
            // dropped before the window closes, so nothing of the visit is stored.
            if (d.Q_Item_Pedido->State() != rtl::dsBrowse) d.Q_Item_Pedido->Cancel();
            if (j.Visible() && j.ModalResult() == rtl::mrNone) j.SetModalResult(rtl::mrCancel);
        });
    }

    // Inserts straight into order 1003, with the quantity also used as the original quantity. The
    // two optional texts are spliced into the column list and the value list, so each must begin
    // with a comma and they must match in number, as in ", ROTULO" with ", 'CANCELADO'".
    void Item(int chave, int produto, double quantidade, double preco, const std::string& extra = "",
              const std::string& valores = "") {
        Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
              "QUANTIDADE, QUANTIDADE_ORIGINAL, VALOR_UNITARIO, EXPEDIDO" +
                  extra + ") VALUES (:K, 1003, :P, :Q, :Q, :V, 0" + valores + ")",
              {{"K", chave}, {"P", produto}, {"Q", quantidade}, {"V", preco}});
    }

};

// The order is emptied in the table before the window opens, so the item query starts out empty
// and there is no current item to act on.
TEST_F(DetalheBotoesTest, ChangeOrDeleteOnAnEmptyListOpensNothing) {
    Valor("DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003");
    Pedido([&](DetalheCortes& d) {
        ASSERT_TRUE(d.Q_Item_Pedido->IsEmpty());
        // No item window is expected: one would fail the script.
        testsupport::Click(*d.B_Altera);
        testsupport::Click(*d.B_Exclui);
        testsupport::DblClick(*d.cxGridItens);
        testsupport::Click(*d.btnLiberarPrecoVenda);
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, ItemCommandsDoNothingWhileTheOrderIsBeingSaved) {
    Pedido([&](DetalheCortes& d) {
        // The flag is raised by hand to imitate a save in progress. No item window is queued, so
        // none of the three buttons may open one, and the flag is lowered again before the window
        // is left.
        d.GravandoPedido = true;
        for (rtl::TSpeedButton* b : {d.B_Adiciona, d.B_Altera, d.B_Exclui})
            b->Click();
        d.GravandoPedido = false;
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, ASecondAddClickWhileTheItemWindowIsOpenDoesNothing) {
    Pedido([&](DetalheCortes& d) {
        int vezes = 0;
        NaJanelaDoItem(d, [&](TF_DigitacaoPedidoDetalheProduto&) {
            ++vezes;
            EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsInsert);
            // Both clicks happen while the first item window is still modal. If either one got
            // through, a second window would be asked for that nobody has queued, and the count
            // would not stay at 1.
            d.B_Adiciona->Click();
            d.Adiciona2->Click();
        });
        testsupport::Click(*d.B_Adiciona);
        EXPECT_EQ(vezes, 1);
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
        // The menu's entry opens it again once the first has ended.
        NaJanelaDoItem(d, [&](TF_DigitacaoPedidoDetalheProduto&) { ++vezes; });
        testsupport::Menu(*d.Adiciona2);
        EXPECT_EQ(vezes, 2);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, AfterAnErrorInTheItemWindowEachButtonWorksAgain) {
    struct Caso {
        const char* nome;
        // A pointer to a member, because the header window does not exist yet when the cases are
        // listed. It is resolved to the real button inside the script.
        rtl::TSpeedButton* TF_DigitacaoPedidoDetalhe::*botao;
    };
    for (const Caso& c : {Caso{"add", &TF_DigitacaoPedidoDetalhe::B_Adiciona},
                          Caso{"change", &TF_DigitacaoPedidoDetalhe::B_Altera}}) {
        SCOPED_TRACE(c.nome);
        Pedido([&](DetalheCortes& d) {
            rtl::TSpeedButton* b = d.*c.botao;
            // The exception is thrown while the item window is being shown, so it passes through
            // the button's handler and its clean-up on the way out.
            modals.Expect("F_DigitacaoPedidoDetalheProduto",
                          [](rtl::TCustomForm&) { throw rtl::Exception("falha na janela do item"); });
            EXPECT_THROW(b->Click(), rtl::Exception);
            EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
            // The handler must still be attached after the failure. A button left without one
            // would look normal and do nothing.
            EXPECT_TRUE(static_cast<bool>(b->OnClick));
            if (b == d.B_Adiciona) {
                // Add reloads the items after an error too: the item begun is gone.
                EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsBrowse);
                EXPECT_EQ(d.Q_Item_Pedido->RecordCount(), 1);
            }
            // Proves the recovery by use: a second click on the same button has to open the
            // window, not merely find the handler in place.
            bool abriu = false;
            NaJanelaDoItem(d, [&](TF_DigitacaoPedidoDetalheProduto&) { abriu = true; });
            testsupport::Click(*b);
            EXPECT_TRUE(abriu);
            d.B_SairClick(d.B_Sair);
        });
    }
}

// Two items are opened by different routes, the button for 60 and a double click for 4. The
// recorded keys show that either route opens the item the cursor is on, and in edit, not insert.
TEST_F(DetalheBotoesTest, ChangeOpensTheCurrentItemAndADoubleClickDoesTheSame) {
    Item(60, 1, 3, 60);
    Pedido([&](DetalheCortes& d) {
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 60));
        std::vector<double> abertos;
        auto anota = [&](TF_DigitacaoPedidoDetalheProduto&) {
            EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsEdit);
            abertos.push_back(d.Q_Item_Pedido->FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat());
        };
        NaJanelaDoItem(d, anota);
        testsupport::Click(*d.B_Altera);
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 4));
        NaJanelaDoItem(d, anota);
        testsupport::DblClick(*d.cxGridItens);
        EXPECT_EQ(abertos, (std::vector<double>{60, 4}));
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, RepresentativeAndCustomerAreLockedExactlyWhileItemsExist) {
    Pedido([&](DetalheCortes& d) {
        // Four enabled flags followed by two colour checks. The expected vectors therefore need
        // exactly six entries, and a control locked without its colour change would show up as a
        // mixed result.
        auto livres = [&] {
            return std::vector<bool>{d.DBEdit1->Enabled(), d.DBEdit4->Enabled(), d.B_Cliente->Enabled(),
                                     d.b_representante->Enabled(), d.DBEdit1->Color() == rtl::clWindow,
                                     d.DBEdit4->Color() == rtl::clWindow};
        };
        const std::vector<bool> travado(6, false), livre(6, true);
        NaJanelaDoItem(d, [](TF_DigitacaoPedidoDetalheProduto&) {});
        testsupport::Click(*d.B_Adiciona);
        EXPECT_EQ(livres(), travado) << "one item";
        // The last item deleted: a new one started and left keeps the entries free.
        dialogs.Expect("Deseja excluir registro?", rtl::mrYes);
        // Deleting the order's last item is what must release the entries. The add that follows is
        // left without saving, so the item count is still zero when they are checked again.
        testsupport::Click(*d.B_Exclui);
        EXPECT_TRUE(d.Q_Item_Pedido->IsEmpty());
        NaJanelaDoItem(d, [](TF_DigitacaoPedidoDetalheProduto&) {});
        testsupport::Click(*d.B_Adiciona);
        EXPECT_EQ(livres(), livre) << "no item";
        d.B_SairClick(d.B_Sair);
    });
    // Read after the window has closed: the deletion is stored, and the item begun afterwards left
    // no row.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asReal(), 0);
}

// Each row: the order and settings, then what becomes of add, change, delete, cuts list and cut
// ('1' on, '0' off, '=' kept).
struct Regra {
    // Also becomes the generated test's name, so it must be unique within the list and made of
    // letters and digits.
    const char* nome;
    double fechado;
    // When true, the order is given 1001 as its origin; otherwise the origin is null.
    bool derivado;
    const char* calculo;
    const char* forma;
    const char* condicao;
    double refaturado;
    bool lacre;
    double embarque;
    bool lote;
    const char* botoes;
};

// Lets the test framework print a failing row by its name instead of by the raw bytes of the
// structure.
std::ostream& operator<<(std::ostream& o, const Regra& r) {
    return o << r.nome;
}

class RegrasBotoesTest : public DetalheBotoesTest, public ::testing::WithParamInterface<Regra> {};

// Each row runs the rules twice, once with the buttons all on and once all off. That is how a rule
// that sets a button is told from one that leaves it alone, which a single run could not do.
TEST_P(RegrasBotoesTest, ButtonsFollowTheCurrentItemAndTheOrder) {
    const Regra& r = GetParam();
    Valor("UPDATE MORVA.CONFIG_MORVA SET CALCULO_FATURAMENTO = :C, FORMA_FATURAMENTO = :F",
          {{"C", std::string(r.calculo)}, {"F", std::string(r.forma)}});
    // Item 4 is the demo item of order 1003 and thus the current one when the window opens. The
    // row goes in first so that the item is already in a lot by then.
    if (r.lote) Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE) VALUES (4, 1)");
    Pedido([&](DetalheCortes& d) {
        rtl::TDataSet& p = *janela->MainTable;
        // Writes into the list's current record in memory and skips a field the query does not
        // have. Nothing is posted, and the change is cancelled before the window is left.
        auto poe = [&p](const char* campo, const rtl::Variant& v) {
            if (rtl::TField* f = p.FindField(campo)) f->SetValue(v);
        };
        poe("FECHADO", r.fechado);
        poe("SEQUENCIAL_PEDIDO_ORIGEM", r.derivado ? rtl::Variant(1001.0) : rtl::Variant::Null());
        poe("CONDICAO_PEDIDO", std::string(r.condicao));
        poe("PEDIDO_REFATURADO", r.refaturado);
        poe("NUMERO_LACRE", r.lacre ? rtl::Variant(std::string("L-77")) : rtl::Variant::Null());
        poe("MODO_EMBARQUE", r.embarque);
        poe("SITUACAO_PED", std::string("Aberto"));
        const std::vector<rtl::TSpeedButton*> botoes = {d.B_Adiciona, d.B_Altera, d.B_Exclui,
                                                        d.btnListaCortesProdutos, d.btnCortarProdutoPedido};
        std::string ligados, desligados;
        for (bool inicio : {true, false}) {
            for (rtl::TSpeedButton* b : botoes)
                b->SetEnabled(inicio);
            // Calls the scroll handler directly, since the item does not change between the two
            // runs and no real scroll would take place.
            d.Q_Item_PedidoAfterScroll(d.Q_Item_Pedido.get());
            for (rtl::TSpeedButton* b : botoes)
                (inicio ? ligados : desligados) += b->Enabled() ? '1' : '0';
        }
        std::string visto;
        // A button that ends on after one start and off after the other was not touched, and gives
        // '='. In "NotaFaturado" the change button ends as 1 and then 0, hence "0=000"; add ends
        // as 0 both times.
        for (std::size_t k = 0; k < botoes.size(); ++k)
            visto += ligados[k] != desligados[k] ? '=' : ligados[k];
        EXPECT_EQ(visto, r.botoes);
        janela->MainTable->Cancel();
        d.B_SairClick(d.B_Sair);
    });
}

// Neighbouring rows differ in little so that they isolate one input. "CargaLacrado" gives "=1=11",
// and setting the shipment value to 1 turns that into "11111"; a re-invoiced order with the same
// shipment value falls back to "=1=11". "MetodoC" changes nothing even for an invoiced order with
// a lot.
INSTANTIATE_TEST_SUITE_P(
    Regras, RegrasBotoesTest,
    ::testing::Values(
        //    nome               fech deriv calculo     forma condicao  refat lacre emb  lote  add/alt/exc/lista/corte
        Regra{"Fechado", 1, false, "METODO_A", "N", "ABERTO", 0, false, 0, false, "01000"},
        Regra{"Derivado", 0, true, "METODO_A", "R", "ABERTO", 0, false, 0, false, "01000"},
        Regra{"MetodoC", 0, false, "METODO_C", "N", "FATURADO", 0, false, 0, true, "====="},
        Regra{"NotaFaturado", 0, false, "METODO_A", "N", "FATURADO", 0, false, 0, false, "0=000"},
        Regra{"NotaRefaturado", 0, false, "METODO_A", "N", "ABERTO", 1, false, 0, false, "0=000"},
        Regra{"NotaSemLote", 0, false, "METODO_A", "N", "ABERTO", 0, false, 0, false, "11111"},
        Regra{"NotaComLote", 0, false, "METODO_A", "N", "ABERTO", 0, false, 0, true, "=1000"},
        Regra{"CargaLacrado", 0, false, "METODO_A", "R", "ABERTO", 0, true, 0, false, "=1=11"},
        Regra{"CargaLacradoRefaturado", 0, false, "METODO_A", "R", "ABERTO", 1, true, 1, false, "=1=11"},
        Regra{"CargaLacradoEmbarqueAberto", 0, false, "METODO_A", "R", "ABERTO", 0, true, 1, false, "11111"},
        Regra{"CargaSemLote", 0, false, "METODO_A", "R", "ABERTO", 0, false, 0, false, "11111"},
        Regra{"CargaComLote", 0, false, "METODO_A", "R", "ABERTO", 0, false, 0, true, "11000"}),
    [](const ::testing::TestParamInfo<Regra>& i) { return std::string(i.param.nome); });

TEST_F(DetalheBotoesTest, CutIsRefusedForAnItemInShipmentNamingItsProduct) {
    // Set before the window is opened, because the cut button must be visible for the rest of the
    // test.
    Valor("UPDATE MORVA_VEN.PARAMETROS SET CORTE_AUTOMATICO_PEDIDO = 1");
    Valor("INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE) VALUES (4, 1)");
    Item(60, 1, 3, 60);
    Pedido([&](DetalheCortes& d) {
        ASSERT_TRUE(d.btnCortarProdutoPedido->Visible());
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 4));
        // Moving to an item runs the button rules, and an item in a lot has its cut button
        // switched off. It is switched on by hand to reach the check inside the command itself,
        // and again after the next move.
        d.btnCortarProdutoPedido->SetEnabled(true);
        dialogs.Expect("ATENÇÃO: O produto 3001 - Linguiça toscana pacote 5 kg encontra-se em expedição! Não será "
                       "possível realizar o corte de produtos.");
        // The refusal ends in the silent abort exception after its message, so the command stops
        // there and the cut counter stays at 0.
        EXPECT_THROW(d.btnCortarProdutoPedido->Click(), rtl::EAbort);
        EXPECT_EQ(d.cortes, 0);
        // An item with no lot row reaches the cut window, and the list of cuts opens as well.
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 60));
        d.btnCortarProdutoPedido->SetEnabled(true);
        testsupport::Menu(*d.CortarProduto1);
        EXPECT_EQ(d.cortes, 1);
        d.btnListaCortesProdutos->SetEnabled(true);
        testsupport::Click(*d.btnListaCortesProdutos);
        EXPECT_EQ(d.listas, 1);
        // Neither the refusal nor the two counted calls may change the items: 4 and 60 are both
        // still there.
        EXPECT_EQ(d.Q_Item_Pedido->RecordCount(), 2);
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, PriceReleaseIsRefusedWhileAMixRemainderIsLeft) {
    Pedido([&](DetalheCortes& d) {
        rtl::TField* resto = janela->MainTable->FindField("RESTANTE_MIX_PRODUTO");
        ASSERT_NE(resto, nullptr);
        // Any remainder above zero must block the release, so a fraction is enough. It is put into
        // the list's record in memory and cancelled before leaving.
        resto->SetAsFloat(0.5);
        dialogs.Expect(
            "Não é permitido lançar Liberação de Preço enquanto a quantidade restante for maior que zero");
        EXPECT_THROW(d.btnLiberarPrecoVenda->Click(), rtl::EAbort);
        EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtError);
        janela->MainTable->Cancel();
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, PriceReleaseOpensANewReleaseFilledFromTheOrderAndItem) {
    Pedido([&](DetalheCortes& d) {
        rtl::TDataSet& p = *janela->MainTable;
        // The release window must already exist before the button is clicked, as the hand-over is
        // checked in this same object afterwards.
        ASSERT_NE(F_LiberacaoPrecoDetalhe, nullptr);
        bool aberta = false;
        modals.Expect("F_LiberacaoPrecoDetalhe", [&](rtl::TCustomForm& f) {
            aberta = true;
            auto& det = dynamic_cast<TF_LiberacaoPrecoDetalhe&>(f);
            // The order's data travel in this list. One entry is expected, and the check is fatal
            // because the next line takes a reference to it.
            ASSERT_EQ(det.vLiberacaoTelaPedido.size(), 1u);
            const TLiberacaoTelaPedido& e = det.vLiberacaoTelaPedido[0];
            EXPECT_EQ(e.CODIGO_CLIENTE, p.FieldByName("CODIGO_ENTIDADE_CLIENTE")->AsFloat());
            EXPECT_EQ(e.CODIGO_EMPRESA, 1);
            EXPECT_EQ(e.CODIGO_REPRESENTANTE, p.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->AsFloat());
            EXPECT_EQ(e.SEQUENCIAL_TABELA_PRECO, 2);
            EXPECT_EQ(e.NUMERO_TABELA, p.FieldByName("NUMERO_TABELA")->AsFloat());
            EXPECT_EQ(e.CODIGO_PRODUTO, 3001);
            // With the releases cleared in SetUp there is no earlier price, so the previous one is
            // 0 and 89 is the price proposed.
            EXPECT_EQ(e.PRECO_ANTERIOR, 0);
            EXPECT_EQ(e.PRECO_LIBERADO, 89);
            // Compared by whole days: the part after the decimal point is the time of day and may
            // differ.
            EXPECT_EQ(std::floor(e.DATA.Value()), std::floor(p.FieldByName("DATA_EMISSAO")->AsFloat()));
            // The amounts and flags that neither the order nor the item supplies must arrive as
            // zero, not unset.
            for (double zero : {e.COMISSAO, e.ALTERA_COMISSAO, e.PRECO_CUSTO_ANTERIOR, e.PRECO_CUSTO_LIBERADO,
                                e.ALTERA_PRECO_CUSTO, e.VENDA_LIBERADA, e.LIBERADO_PRECO_FORA_ALCADA})
                EXPECT_EQ(zero, 0);
            // Table 2 negotiates per item ("I" for its empty type): the item's factor quantity.
            EXPECT_EQ(e.PESO_MINIMO_LIBERACAO, 2);
            EXPECT_EQ(e.SEQUENCIAL_CONDICAO_PAGAMENTO, 1);
            EXPECT_EQ(e.CODIGO_CONDICAO_PAGAMENTO, p.FieldByName("CODIGO_CONDICAO_PAGAMENTO")->AsString());
            EXPECT_EQ(e.SEQUENCIAL_ITEM_PEDIDO, 4);
            rtl::TQuery& l = *F_LiberacaoPreco->MainTable;
            EXPECT_EQ(l.State(), rtl::dsInsert);
            // The release list is left in insert by the command. The new record is cancelled
            // before the window ends, so no release is stored.
            l.Cancel();
            f.SetModalResult(rtl::mrCancel);
        });
        dialogs.AnswerAll(rtl::mrOk);
        testsupport::Click(*d.btnLiberarPrecoVenda);
        EXPECT_TRUE(aberta);
        // The list must be empty again after the window closes, or the next release would also
        // receive this order's data.
        EXPECT_TRUE(F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.empty());
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, PriceReleaseChangesTheFoundReleaseTheOneOfTheItemFirst) {
    // The release is valid from the order's issue date to five days later. The dates are taken
    // from the order itself, so the test does not depend on the day it runs.
    const std::string release =
        "INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO, SEQUENCIAL_PRODUTO, "
        "SEQUENCIAL_ITEM_PEDIDO, PRECO_ANTERIOR, PRECO_LIBERADO, DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL) "
        "SELECT :ID, 1, 101, 201, 2, 1, 3, :ITEM, 89, 85, TRUNC(DATA_EMISSAO), TRUNC(DATA_EMISSAO) + 5 "
        "FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003";
    // Both releases fit customer, representative, table and product. Number 71 names no item and
    // 72 names item 4, so finding 72 shows that the item's own release wins over the general one.
    Valor(release, {{"ID", 71}, {"ITEM", server::Value()}});
    Valor(release, {{"ID", 72}, {"ITEM", 4}});
    // Another product's release is never the one found.
    Valor("INSERT INTO MORVA_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
          "CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, DATA_VENCIMENTO) SELECT 73, 1, 101, "
          "201, 2, 1, TRUNC(DATA_EMISSAO) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003");
    Pedido([&](DetalheCortes& d) {
        bool aberta = false;
        modals.Expect("F_LiberacaoPrecoDetalhe", [&](rtl::TCustomForm& f) {
            aberta = true;
            auto& det = dynamic_cast<TF_LiberacaoPrecoDetalhe&>(f);
            rtl::TQuery& l = *F_LiberacaoPreco->MainTable;
            // A release that is found is changed, not added, so the list must be in edit and on
            // that record.
            EXPECT_EQ(l.State(), rtl::dsEdit);
            EXPECT_EQ(l.FieldByName("ID_LIBERACAO_PRECO")->AsFloat(), 72);
            ASSERT_EQ(det.vLiberacaoTelaPedido.size(), 1u);
            // The price handed over is 89 and not the 85 already stored in release 72. The
            // customer stays 0, because a found release has its own.
            EXPECT_EQ(det.vLiberacaoTelaPedido[0].PRECO_LIBERADO, 89);
            EXPECT_EQ(det.vLiberacaoTelaPedido[0].CODIGO_CLIENTE, 0);
            l.Cancel();
            f.SetModalResult(rtl::mrCancel);
        });
        dialogs.AnswerAll(rtl::mrOk);
        testsupport::Click(*d.btnLiberarPrecoVenda);
        EXPECT_TRUE(aberta);
        EXPECT_TRUE(F_LiberacaoPrecoDetalhe->vLiberacaoTelaPedido.empty());
        d.B_SairClick(d.B_Sair);
    });
}

// The colour each kind of row is drawn in.
TEST_F(DetalheBotoesTest, GridColoursOfEachKindOfRow) {
    Valor("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_LIBERAR_PRECO_VENDA = 1 WHERE USERNAME = 'GERENTE'");
    Item(60, 2, 5, 18.5, ", ROTULO", ", 'CANCELADO'");
    // Nothing left of the quantity and 5 cut: this is what makes a row count as fully cut.
    Item(61, 2, 0, 18.5, ", QUANTIDADE_CORTE", ", 5");
    Item(62, 1, 3, 50); // below its floor of 54 in the order's table
    Pedido([&](DetalheCortes& d) {
        rtl::TcxGridDBTableView& v = *d.cxGridItensDBTV;
        rtl::TcxGridColumn* produto = v.GetColumnByFieldName("CODIGO_PRODUTO");
        // The demo item and the three added ones. The row numbers used below rely on this, with
        // the demo item at 0.
        ASSERT_EQ(v.RecordCountShown(), 4);
        // A selected row is drawn in the selection's colours, which would hide the ones under
        // test. The message panel is hidden for a similar reason: if it shows later, the drawing
        // did it.
        v.ClearSelection();
        d.pnlMensagemGrid->SetVisible(false);
        struct Linha {
            const char* nome;
            int linha;
            rtl::TColor fonte;
        };
        for (const Linha& l : {Linha{"plain", 0, rtl::clBlack}, Linha{"cancelled", 1, rtl::clRed},
                               Linha{"fully cut", 2, rtl::clGreen}}) {
            const rtl::TcxCellPaint c = v.DrawCell(l.linha, produto);
            EXPECT_EQ(c.FontColor, l.fonte) << l.nome;
            EXPECT_FALSE(c.Done) << l.nome;
        }
        EXPECT_FALSE(d.pnlMensagemGrid->Visible());
        // Drawing this cell has a side effect. A price of 50 against a floor of 54 turns the text
        // red and also brings up the message panel, which the three rows before it must leave
        // hidden.
        EXPECT_EQ(v.DrawCell(3, produto).FontColor, rtl::clRed) << "below the minimum price";
        EXPECT_TRUE(d.pnlMensagemGrid->Visible());
        EXPECT_EQ(d.pnlMensagemGrid->Caption(), "* Preço unitário venda menor que o preço mínimo permitido");
        v.SelectRecord(1, true);
        const rtl::TcxCellPaint selecionada = v.DrawCell(1, produto);
        // Row 1 is the cancelled one and was red a moment ago. Once selected it turns white, so
        // the selection takes precedence over the row's state.
        EXPECT_EQ(selecionada.FontColor, rtl::clWhite);
        EXPECT_EQ(selecionada.BrushColor, static_cast<rtl::TColor>(6956042));
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, UnitsColumnShowsItsHintOncePerRow) {
    Item(60, 1, 3, 60);
    Pedido([&](DetalheCortes& d) {
        rtl::TcxGridDBTableView& v = *d.cxGridItensDBTV;
        rtl::TcxGridColumn* unidades = v.GetColumnByFieldName("UNIDADES_VENDIDAS");
        unidades->Visible = true;
        // Finds the left edge of the units column by giving each column up to it a width of 50 and
        // adding up those before it. With two columns in front, the edge would be at 100.
        int x = 0;
        for (rtl::TcxGridColumn* c : v.VisibleColumns()) {
            c->Width = 50;
            if (c == unidades) break;
            x += 50;
        }
        // The first point lies 10 into the 50 wide column. The second is 60 from its left edge and
        // so 10 into whatever follows it.
        const int dentro = x + 10, fora = x + 60;
        auto linha = [&v](int n) { return v.OptionsView.HeaderHeight + n * v.OptionsView.DataRowHeight + 5; };
        rtl::TcxHintStyleController& h = *d.cxHintStyleController1;
        struct Passo {
            const char* nome;
            int x, y;
            bool visivel;
            int vezes;
        };
        // The steps run on from one another. Moving within a row keeps the count at 1, a new row
        // raises it to 2, and leaving the column hides the hint without counting. Coming back to
        // the same row then counts as a new showing, 3.
        for (const Passo& p : {Passo{"first row", dentro, linha(0), true, 1},
                               Passo{"same row", dentro + 20, linha(0) + 3, true, 1},
                               Passo{"second row", dentro, linha(1), true, 2},
                               Passo{"another column", fora, linha(1), false, 2},
                               Passo{"back to the second row", dentro, linha(1), true, 3}}) {
            rtl::Fire(v.OnMouseMove, &v, rtl::TShiftState{}, p.x, p.y);
            EXPECT_EQ(h.HintVisible(), p.visivel) << p.nome;
            EXPECT_EQ(h.ShowCount(), p.vezes) << p.nome;
            EXPECT_EQ(h.ShownHint(), p.visivel ? "Base de calculo para variação de preços por unidade vendida" : "")
                << p.nome;
        }
        rtl::Fire(v.OnMouseLeave, &v);
        EXPECT_FALSE(h.HintVisible());
        // Same row as the last step, yet the hint must be shown a fourth time, since the leave
        // event clears the remembered row.
        rtl::Fire(v.OnMouseMove, &v, rtl::TShiftState{}, dentro, linha(1));
        EXPECT_EQ(h.ShowCount(), 4) << "the row is forgotten when the mouse leaves";
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheBotoesTest, ReDeliveryHistoryAndCommissionPagesTakeTheOrderAndTheirFormats) {
    Pedido([&](DetalheCortes& d) {
        d.Q_HistoricoReentrega->Close();
        // The parameter is emptied on purpose: opening the query has to fill in order 1003 by
        // itself.
        d.Q_HistoricoReentrega->ParamByName("sequencial_pedido").Clear();
        d.Q_HistoricoReentrega->Open();
        EXPECT_EQ(d.Q_HistoricoReentrega->ParamByName("sequencial_pedido").AsFloat(), 1003);
        d.Q_ItemComissao->Close();
        // Here the order is passed by hand, as the check is on the display format the field has
        // once the query is open.
        d.Q_ItemComissao->ParamByName("sequencial_pedido").SetAsFloat(1003);
        d.Q_ItemComissao->Open();
        EXPECT_EQ(d.Q_ItemComissao->FieldByName("VALOR_BASE")->DisplayFormat, "###,###0.00");
        d.B_SairClick(d.B_Sair);
    });
}

} // namespace
} // namespace kortavo::testing
