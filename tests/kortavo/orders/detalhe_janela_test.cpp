// The order header window: opening a stored and a new order, the observation layout, the price
// table columns, the connected representative, the species check on activation, and the save
// with the observations in the same transaction.
#include "tests/kortavo/orders/detalhe_fixture.h"

namespace kortavo::testing {
namespace {

// Exercises the order header window from opening to saving, with the list window supplying the
// shared order and observation datasets. Most tests prepare parameters by SQL, call Lista, and let
// Altera open a stored order and run a body on the window. Saving is checked from both ends: what
// the datasets still hold and what a fresh query finds. Dialog answers have to be queued before
// the click that raises them. Tests that vary a company parameter free both windows between passes
// so that new ones are built under the new value.
class DetalheJanelaTest : public DetalheFixture {};

// A missing order and a null observation both come back as an empty string, so callers can compare
// texts without a special case.
std::string ObservacaoGravada(server::Session& s, int pedido) {
    auto r = s.execute("SELECT OBSERVACAO_PEDIDO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                       {{"P", pedido}});
    return r.result.rows.empty() || r.result.rows[0][0].isNull() ? "" : r.result.rows[0][0].asText();
}

TEST_F(DetalheJanelaTest, StoredOrderShowsHeaderItemsAndCredit) {
    Lista();
    Altera(1001, [&](DetalheEspiao& d) {
        EXPECT_EQ(d.Caption(), "Detalhe Pedido");
        // Opening a stored order puts the order and its observations into edit together; the save
        // and cancel paths below rely on both being in that state.
        EXPECT_EQ(janela->MainTable->State(), rtl::dsEdit);
        EXPECT_EQ(janela->Q_Observacoes->State(), rtl::dsEdit);
        EXPECT_EQ(d.Q_Item_Pedido->RecordCount(), 2);
        EXPECT_TRUE(d.Q_Credito_Cliente->Active());
        EXPECT_TRUE(d.Q_Peso->Active());
        // A stored order keeps its representative and customer.
        EXPECT_FALSE(d.DBEdit1->Enabled());
        EXPECT_FALSE(d.DBEdit4->Enabled());
        EXPECT_EQ(d.PageControl1->ActivePage(), d.Tab_Produto);
        EXPECT_FALSE(d.gbConsultaSefaz->Visible());
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(DetalheJanelaTest, SavingWritesOrderAndObservationsTogether) {
    Lista();
    dialogs.Expect("Fechar o pedido?", rtl::mrNo);
    Altera(1003, [&](DetalheEspiao& d) {
        janela->Q_Observacoes->FieldByName("OBSERVACAO_PEDIDO")->SetAsString("Entregar pela manhã");
        d.B_GravaClick(d.B_Grava);
    });
    // Queried after the window's work is done, so this is the stored text and not the dataset's
    // copy.
    EXPECT_EQ(ObservacaoGravada(*sessao, 1003), "Entregar pela manhã");
    // Nothing left in the queue means that the close question really was asked.
    EXPECT_EQ(dialogs.Pending(), 0);
}

// The order and its observations form one unit: if the second update fails, the first must not
// stay in the database, and the user must not lose what was typed.
TEST_F(DetalheJanelaTest, FailingObservationUpdateWritesNothingAndKeepsTheInput) {
    Lista();
    dialogs.Expect("Fechar o pedido?", rtl::mrNo);
    // Points the observation update at a column that does not exist, so the database rejects it
    // while the order's own update remains valid.
    janela->UPD_Observacoes->ModifySQL.SetText(
        "UPDATE MORVA_VEN.PEDIDO SET COLUNA_QUE_NAO_EXISTE = :OBSERVACAO WHERE SEQUENCIAL_PEDIDO = "
        ":OLD_SEQUENCIAL_PEDIDO");
    const std::string antes = ObservacaoGravada(*sessao, 1003);
    Altera(1003, [&](DetalheEspiao& d) {
        // Both datasets are changed, so there is an order change that has to be undone when the
        // observation update fails.
        janela->MainTable->FieldByName("PEDIDO_CLIENTE")->SetAsString("OC-NOVA");
        janela->Q_Observacoes->FieldByName("OBSERVACAO_PEDIDO")->SetAsString("não vai");
        EXPECT_ANY_THROW(d.B_GravaClick(d.B_Grava));
        EXPECT_EQ(janela->MainTable->State(), rtl::dsEdit);
        EXPECT_EQ(janela->MainTable->FieldByName("PEDIDO_CLIENTE")->AsString(), "OC-NOVA");
        EXPECT_EQ(janela->Q_Observacoes->FieldByName("OBSERVACAO_PEDIDO")->AsString(), "não vai");
        // The edits are still pending after the failed save, so questions raised while leaving are
        // answered with no.
        dialogs.AnswerAll(rtl::mrNo);
        d.B_SairClick(d.B_Sair);
    });
    EXPECT_EQ(ObservacaoGravada(*sessao, 1003), antes);
    // The order's own change is absent too, although its update was not the one that failed.
    EXPECT_EQ(Valor("SELECT PEDIDO_CLIENTE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1003").asText(),
              "S/N");
}

TEST_F(DetalheJanelaTest, OrderOnALoadListSavesWithoutTheCloseQuestion) {
    Lista();
    Altera(1005, [&](DetalheEspiao& d) {
        janela->Q_Observacoes->FieldByName("OBSERVACAO")->SetAsString("Doca 3");
        d.B_GravaClick(d.B_Grava);
    });
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1005").asText(),
              "Doca 3");
    // The save must go through without ever showing this text; no answer was queued for it either.
    for (const auto& t : dialogs.Texts())
        EXPECT_NE(t, "Fechar o pedido?");
}

// Called with true, the observation step leaves the dataset alone: the typed text is neither
// posted nor queued, and the record is still in edit.
TEST_F(DetalheJanelaTest, CommitHookAfterADeletePostsNothing) {
    Lista();
    Altera(1003, [&](DetalheEspiao& d) {
        janela->Q_Observacoes->FieldByName("OBSERVACAO_PEDIDO")->SetAsString("fica");
        d.GravaObservacoesPedido(true);
        EXPECT_EQ(janela->Q_Observacoes->State(), rtl::dsEdit);
        EXPECT_FALSE(janela->Q_Observacoes->UpdatesPending());
        // Discards the typed text so that closing finds no change.
        janela->Q_Observacoes->Cancel();
        d.B_SairClick(d.B_Sair);
    });
}

// The two display parameters, the visibility expected of the two optional boxes, and the width
// expected of all four.
struct Larguras {
    int corpo, faturamento;
    bool corpoVisivel, faturamentoVisivel;
    int largura;
};

// The visible boxes divide 960 between them. The order and expedition boxes are always counted,
// giving 480 each; one optional box makes it 320, and both make it 240. Hidden boxes are given the
// same width.
TEST_F(DetalheJanelaTest, ObservationBoxesShareThePanelWidth) {
    for (const Larguras& c : {Larguras{0, 0, false, false, 480}, Larguras{1, 0, true, false, 320},
                              Larguras{0, 1, false, true, 320}, Larguras{1, 1, true, true, 240}}) {
        SCOPED_TRACE(std::to_string(c.corpo) + "/" + std::to_string(c.faturamento));
        Valor("UPDATE MORVA_VEN.PARAMETROS SET PED_EXIBIR_OBS_CORPO = :C, PED_EXIBIR_OBS_FATURAMENTO = :F "
              "WHERE CODIGO_EMPRESA = 1",
              {{"C", c.corpo}, {"F", c.faturamento}});
        // The detail window goes first, then the list, and the cleared pointers make Lista build a
        // new one under the changed parameters.
        if (janela != nullptr) {
            if (detalhe != nullptr) rtl::Free(detalhe);
            detalhe = nullptr;
            rtl::Free(janela);
            janela = nullptr;
        }
        Lista();
        Altera(1001, [&](DetalheEspiao& d) {
            EXPECT_EQ(d.gbObservacaoCorpoNota->Visible(), c.corpoVisivel);
            EXPECT_EQ(d.gbObservacaoFaturamento->Visible(), c.faturamentoVisivel);
            for (rtl::TGroupBox* g : {d.gbObservacaoPedido, d.gbObservacaoExpedicao, d.gbObservacaoCorpoNota,
                                      d.gbObservacaoFaturamento})
                EXPECT_EQ(g->Width(), c.largura);
            d.B_SairClick(d.B_Sair);
        });
    }
}

// Only the value 1 shows the columns; null, 0 and 2 hide them. With the two extra columns visible,
// the grid stops fitting its columns to the width.
TEST_F(DetalheJanelaTest, PriceTableColumnsShowOnlyWithOneTablePerItem) {
    for (auto [valor, visivel] :
         {std::pair{"NULL", false}, std::pair{"0", false}, std::pair{"2", false}, std::pair{"1", true}}) {
        SCOPED_TRACE(valor);
        // The value is pasted in as SQL text so that the same loop can write NULL. The list window
        // is kept between passes here, so the setting must take effect when the detail window
        // opens an order.
        Valor(std::string("UPDATE MORVA.CONFIG_MORVA SET MULTI_TABELA_APP_PEDIDO = ") + valor);
        if (janela == nullptr) Lista();
        Altera(1001, [&](DetalheEspiao& d) {
            EXPECT_EQ(d.cxGridItensDBTV->GetColumnByFieldName("NUMERO_TABELA")->Visible, visivel);
            EXPECT_EQ(d.cxGridItensDBTV->GetColumnByFieldName("DESCRICAO_TABELA")->Visible, visivel);
            EXPECT_EQ(d.cxGridItensDBTV->OptionsView.ColumnAutoWidth, !visivel);
            d.B_SairClick(d.B_Sair);
        });
    }
}

// Only layout 3 leaves DataEntrega not ready; the neighbouring value 4 and the value 0 both leave
// it ready.
TEST_F(DetalheJanelaTest, DeliveryLayoutThreeLeavesTheDeliveryDateNotReady) {
    for (auto [layout, pronto] : {std::pair{3, false}, std::pair{4, true}, std::pair{0, true}}) {
        SCOPED_TRACE(layout);
        Valor("UPDATE MORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = :L WHERE CODIGO_EMPRESA = 1",
              {{"L", layout}});
        if (janela != nullptr) {
            if (detalhe != nullptr) rtl::Free(detalhe);
            detalhe = nullptr;
            rtl::Free(janela);
            janela = nullptr;
        }
        Lista();
        Altera(1001, [&](DetalheEspiao& d) {
            EXPECT_EQ(d.Pronto("DataEntrega"), pronto);
            d.B_SairClick(d.B_Sair);
        });
    }
}

TEST_F(DetalheJanelaTest, ActivationRefusesASpeciesTheCustomerDoesNotHave) {
    Lista();
    // Customer 101 has species of its own, and species 1 is not one of them.
    Valor("DELETE FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = 101");
    // Species 2 becomes the customer's only one. Having at least one matters: the refusal tested
    // is for a species outside the customer's own list.
    Valor("INSERT INTO MORVA_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA, CODIGO_CLIENTE) "
          "VALUES (2, 101)");
    dialogs.Expect("Essa Espécie Cobrança não é autorizada para este Cliente!");
    // Positions the list and creates the window by hand instead of through Altera, because the
    // opening call itself is expected to throw.
    Vai(1001);
    DetalheEspiao& d = Cria();
    EXPECT_THROW(d.AlteraRegistro(*janela->MainTable), rtl::EAbort);
    EXPECT_EQ(dialogs.Calls().back().Request.Icon, rtl::mtError);
    // The refusal leaves the user able to correct the species: the field and its button are
    // enabled, the colour is the normal one and the focus is on the field.
    EXPECT_TRUE(d.DBEdit11->Enabled());
    EXPECT_EQ(d.DBEdit11->Color(), rtl::clWindow);
    EXPECT_TRUE(d.B_EspeciePagamento->Enabled());
    EXPECT_EQ(d.ActiveControl(), d.DBEdit11);
}

// Each print mark is posted with the selection flag set and every post clears it, so marking many
// rows runs neither the save checks nor the after-save steps, even while a header window exists.
TEST_F(DetalheJanelaTest, PrintMarksRunNoSaveCheckWhileAHeaderWindowExists) {
    Lista();
    // The header window exists but has no order opened, so its counters would show any save check
    // set off by the marking.
    DetalheEspiao& d = Cria();
    const int mostradas = janela->view_Pedido->RecordCountShown();
    ASSERT_GE(mostradas, 2);
    // Cleared after both windows are built, so the statements inspected below start with the
    // marking.
    spy.Reset();
    EXPECT_NO_THROW(janela->B_SelecionarTodos->Click());
    int marcadas = 0;
    rtl::TDataSet& m = *janela->MainTable;
    for (m.First(); !m.Eof(); m.Next())
        marcadas += m.FieldByName("SELECIONA")->AsInteger() == 1 ? 1 : 0;
    // The marked rows are counted over the whole dataset and must equal the number of rows shown
    // in the grid.
    EXPECT_EQ(marcadas, mostradas);
    EXPECT_FALSE(m.UpdatesPending());
    EXPECT_EQ(d.testesCredito, 0);
    EXPECT_EQ(d.consultasSefaz, 0);
    // The marks stay in memory: no statement sent since the reset may name the order table,
    // neither to write nor to read it again.
    for (const std::string& s : spy.Statements())
        EXPECT_EQ(s.find("MORVA_VEN.PEDIDO"), std::string::npos) << s;
    // Since all rows were marked, inverting must leave none.
    EXPECT_NO_THROW(janela->B_InverterSelecao->Click());
    for (m.First(); !m.Eof(); m.Next())
        EXPECT_EQ(m.FieldByName("SELECIONA")->AsInteger(), 0);
}

} // namespace
} // namespace kortavo::testing
