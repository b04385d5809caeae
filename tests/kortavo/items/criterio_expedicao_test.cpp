// The shipping criteria of an item: the FIFO and automatic refusals, the units limit of a unit item,
// the date and lot refusals of the criterion window, the kind locked once criteria exist, and a new
// item stored before its first criterion; the item window opened from the header holding the parts,
// locked on a closed order.
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "platform/vcl/Input.h"
#include "tests/kortavo/items/criterios_fixture.h"

namespace kortavo::testing {
namespace {

// NaJanela only stores a script; EsperaJanela turns it into an expected window. NoItem does this
// inside the header window's script, so a test calls NaJanela first and NoItem after it. A test
// that stores no script expects no criterion window.
class CriterioExpedicaoTest : public CriteriosFixture {
protected:
    void Criterio(int id, int item, double quantidade, const std::string& criterio = "P",
                  int automatico = 0) {
        // Both dates are today. The kind defaults to "P"; "V" is the one that comes back as
        // RbDataValidade, and a lot criterion is stored as "L".
        Valor("INSERT INTO MORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, "
              "DATA_INICIAL, DATA_FINAL, QUANTIDADE, AUTOMATICO, CRITERIO) VALUES (:I, :T, TRUNC(SYSDATE), "
              "TRUNC(SYSDATE), :Q, :A, :C)",
              {{"I", id}, {"T", item}, {"Q", quantidade}, {"A", automatico}, {"C", criterio}});
    }
    using Janela = TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
    // The criterion window opens modally; the script types and saves, a refused save is left.
    void NaJanela(const std::function<void(Janela&)>& script) { janela_ = script; }
    // Inside the header window's script: the criterion window comes after it.
    void EsperaJanela() {
        if (!janela_) return;
        auto script = janela_;
        // Cleared once it is armed, so one NaJanela stands for one window and a second call leaves
        // no expectation pending.
        janela_ = nullptr;
        modals.Expect("F_DigitacaoPedidoDetalheProdutoCriterioExpedicao", [script](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<Janela&>(f);
            // A refused save raises EAbort out of the script. It ends here, so that the window can
            // still be cleaned up and closed; other exceptions pass through.
            try {
                script(j);
            } catch (const rtl::EAbort&) {
            }
            if (j.Visible()) {
                // The row being edited is cancelled first and then the cached changes are dropped,
                // so that a refused criterion is not carried along when the window closes.
                if (j.MainTable->State() != rtl::dsBrowse) j.MainTable->Cancel();
                j.MainTable->CancelUpdates();
                j.SetModalResult(rtl::mrCancel);
            }
        });
    }
    // Calls the button's Click directly, so the EAbort of a refusal reaches the script, which can
    // check for it.
    static void Grava(Janela& j) { j.B_Grava->Click(); }
    // Hides the fixture's NoItem and wraps it: the criterion window is announced before the script
    // presses anything in the item.
    void NoItem(int item, const std::function<void(ItemFalso&, DetalheEspiao&)>& script) {
        CriteriosFixture::NoItem(item, [&](ItemFalso& i, DetalheEspiao& d) {
            EsperaJanela();
            script(i, d);
        });
    }
    std::function<void(Janela&)> janela_;
};

// The tail shared by the over-limit message, compared to the letter, carriage returns included.
const std::string kObs = "!!\r\rObs: Aqui é considerado a quantidade da composição do produto.";

TEST_F(CriterioExpedicaoTest, FifoItemGetsNoManualCriterion) {
    // Having a campaign in this column is what makes item 2 a FIFO item for this test.
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET ID_CAMPANHA_FIFO = 5 WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
    dialogs.Expect("Para a campanha FIFO o critério de Expedição será incluido automaticamente!");
    NoItem(2, [&](ItemFalso& item, DetalheEspiao&) {
        EXPECT_THROW(item.partes->b_adicionaClick(nullptr), rtl::EAbort);
        // No save of the item was made, so the refusal comes before the step that stores an item
        // ahead of its criterion.
        EXPECT_EQ(item.gravacoes, 0);
    });
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(modals.Pending(), 0);
}

TEST_F(CriterioExpedicaoTest, AutomaticCriterionCanBeNeitherAlteredNorDeleted) {
    Criterio(901, 2, 4, "P", 1);
    // Two messages in the order of the two attempts below: the double click on the grid takes the
    // alter path, the button the delete path.
    dialogs.Expect("Critério de Expedição incluido automaticamente, não será possível Alterar !");
    dialogs.Expect("Critério de Expedição incluido automaticamente, não será possível Excluir !");
    NoItem(2, [&](ItemFalso& item, DetalheEspiao&) {
        // Loads the stored criterion, so the handlers have a current row whose automatic flag they
        // can test.
        item.partes->AbreCriterioExpedicao();
        EXPECT_THROW(item.partes->DBGrid1DblClick(nullptr), rtl::EAbort);
        EXPECT_THROW(item.partes->B_ExcluiClick(nullptr), rtl::EAbort);
    });
    EXPECT_EQ(Conta("MORVA_VEN.CRITERIO_EXPEDICAO", "ID_CRITERIO_EXPEDICAO = 901"), 1);
}

struct Soma {
    const char* nome;
    int item;
    // The limit applies to the two added together: what the item's criteria already hold and what
    // is typed for the new one.
    double guardado, digitado;
    std::string recusa; // "" when it saves
};

TEST_F(CriterioExpedicaoTest, UnitSumUpToTheItemQuantity) {
    // Item 2 is a unit item of quantity 10: 6 + 4 = 10 is accepted, as equal is allowed, and 6 + 5
    // = 11 is refused with both figures in the text. Item 1 is in kilos and has no such limit, so
    // 30 + 500 is saved.
    const std::vector<Soma> casos = {
        {"at the limit", 2, 6, 4, ""},
        {"one over", 2, 6, 5,
         "Quantidade do critério(11) deve ser menor ou igual a quantidade do Pedido(10)" + kObs},
        {"kilo item unlimited", 1, 30, 500, ""},
    };
    for (const Soma& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets a fresh fixture. TearDown comes first because GoogleTest has already run
        // SetUp, and the last SetUp is matched by GoogleTest's own TearDown.
        TearDown();
        SetUp();
        Criterio(901, c.item, c.guardado);
        if (!c.recusa.empty()) dialogs.Expect(c.recusa, rtl::mrOk);
        NaJanela([&](Janela& j) {
            j.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(c.digitado);
            Grava(j);
        });
        NoItem(c.item, [&](ItemFalso& item, DetalheEspiao&) { item.partes->b_adicionaClick(nullptr); });
        // The criterion put in beforehand is counted too: 2 rows after a save, 1 after a refusal.
        EXPECT_EQ(Conta("MORVA_VEN.CRITERIO_EXPEDICAO", "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(c.item)),
                  c.recusa.empty() ? 2 : 1);
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(modals.Pending(), 0);
    }
}

TEST_F(CriterioExpedicaoTest, AlteringCountsTheNewQuantityInPlaceOfTheOld) {
    // 15 stored on an item of 20; 10 becomes 12: 15 - 10 + 12 = 17.
    Valor("UPDATE MORVA_VEN.ITEM_PEDIDO SET QUANTIDADE = 20 WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
    // The figures tell the two ways of counting apart: without taking the old 10 off, the sum
    // would be 15 + 12 = 27, over the 20, and the save would be refused.
    Criterio(901, 2, 10);
    Criterio(902, 2, 5);
    NaJanela([&](Janela& j) {
        j.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(12);
        Grava(j);
    });
    NoItem(2, [&](ItemFalso& item, DetalheEspiao&) {
        item.partes->AbreCriterioExpedicao();
        item.partes->b_alteraClick(nullptr);
        // The quantity from before the edit, which is what is taken off the stored sum when the
        // new one is checked.
        EXPECT_EQ(item.partes->peso_anterior, 10);
    });
    EXPECT_DOUBLE_EQ(
        Valor("SELECT QUANTIDADE FROM MORVA_VEN.CRITERIO_EXPEDICAO WHERE ID_CRITERIO_EXPEDICAO = 901")
            .asReal(),
        12);
}

struct Recusa {
    const char* nome;
    bool inicial, final; // which dates are typed
    // May be negative: -1 puts the final date on the day before the initial one.
    double diaFinal;     // days after the initial date
    std::string texto;
    // The control that must have the focus after the refusal; empty for the case that saves, where
    // it is not looked at.
    const char* foco;
};

TEST_F(CriterioExpedicaoTest, DateRefusalsOfTheCriterionWindow) {
    const std::vector<Recusa> casos = {
        {"no initial date", false, true, 0, "Data Inicial Deve Ser Preenchida.", "AdrockDBDateTimeEdit1"},
        {"no final date", true, false, 0, "Data Final Deve Ser Preenchida.", "AdrockDBDateTimeEdit2"},
        {"final before initial", true, true, -1, "Data Inicial Deve Ser Menor Que a Data Final",
         "AdrockDBDateTimeEdit1"},
        {"equal dates pass", true, true, 0, "", ""},
    };
    for (const Recusa& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        if (!c.texto.empty()) dialogs.Expect(c.texto);
        NaJanela([&](Janela& j) {
            EXPECT_TRUE(j.pnlData->Visible());
            EXPECT_FALSE(j.pnlNumeroLote->Visible());
            // A new date criterion starts on today.
            EXPECT_DOUBLE_EQ(j.MainTable->FieldByName("DATA_INICIAL")->AsDateTime(), rtl::Date());
            rtl::TField* inicial = j.MainTable->FieldByName("DATA_INICIAL");
            rtl::TField* final = j.MainTable->FieldByName("DATA_FINAL");
            // Has to come before the clearing below, since the final date is worked out from the
            // initial one.
            final->SetAsDateTime(rtl::TDateTime(inicial->AsDateTime() + c.diaFinal));
            if (!c.inicial) inicial->Clear();
            if (!c.final) final->Clear();
            // A valid quantity, so that only the dates can be the reason for a refusal.
            j.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(1);
            try {
                Grava(j);
            } catch (const rtl::EAbort&) {
                // The focus is checked while the window is still open. The exception is then
                // thrown on, and EsperaJanela catches it and closes the window.
                EXPECT_EQ(j.ActiveControl()->Name(), c.foco);
                throw;
            }
        });
        NoItem(2, [&](ItemFalso& item, DetalheEspiao&) { item.partes->b_adicionaClick(nullptr); });
        // One row when the dates pass, equal dates included, and none after a refusal.
        EXPECT_EQ(Conta("MORVA_VEN.CRITERIO_EXPEDICAO", "SEQUENCIAL_ITEM_PEDIDO = 2"),
                  c.texto.empty() ? 1 : 0);
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

TEST_F(CriterioExpedicaoTest, LotCriterionNeedsItsLotAndKeepsNoDates) {
    dialogs.Expect("Número do Lote dev ser Preenchido.");
    NaJanela([&](Janela& j) {
        EXPECT_FALSE(j.pnlData->Visible());
        EXPECT_TRUE(j.pnlNumeroLote->Visible());
        j.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(3);
        // The refusal is caught inside the script, so the window stays open and the same criterion
        // can be completed with its lot and saved.
        EXPECT_THROW(Grava(j), rtl::EAbort);
        EXPECT_EQ(j.ActiveControl()->Name(), "DBEdit1");
        j.MainTable->FieldByName("NUMERO_LOTE")->SetAsString("L-77");
        Grava(j);
    });
    NoItem(2, [&](ItemFalso& item, DetalheEspiao&) {
        // The kind comes from the two date options: with neither ticked, the window asks for a lot
        // and "L" is stored.
        item.partes->RBDataProducao->SetChecked(false);
        item.partes->RbDataValidade->SetChecked(false);
        item.partes->b_adicionaClick(nullptr);
    });
    auto r = sessao->execute("SELECT CRITERIO, NUMERO_LOTE, DATA_INICIAL FROM MORVA_VEN.CRITERIO_EXPEDICAO "
                             "WHERE SEQUENCIAL_ITEM_PEDIDO = 2");
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0].asText(), "L");
    EXPECT_EQ(r.result.rows[0][1].asText(), "L-77");
    // A date criterion starts on today, so this shows that a lot criterion is stored without that
    // date.
    EXPECT_TRUE(r.result.rows[0][2].isNull());
}

TEST_F(CriterioExpedicaoTest, KindIsLockedOnceCriteriaExist) {
    NoItem(2, [&](ItemFalso& item, DetalheEspiao&) {
        TItemPedidoExpedicao& p = *item.partes;
        p.AbreCriterioExpedicao();
        // Without any criteria both options stay open, which gives the locked state below
        // something to be compared with.
        p.AtualizaCriterioExpedicao();
        EXPECT_TRUE(p.RBDataProducao->Enabled());
        EXPECT_TRUE(p.RbDataValidade->Enabled());
        // Goes straight into the table behind the item's back, so the criteria must be opened
        // again before the controls are refreshed from them.
        Criterio(901, 2, 3, "V");
        p.AbreCriterioExpedicao();
        p.AtualizaCriterioExpedicao();
        EXPECT_FALSE(p.RBDataProducao->Enabled());
        EXPECT_FALSE(p.RbDataValidade->Enabled());
        // The ticked option follows the stored "V", whatever was ticked before.
        EXPECT_TRUE(p.RbDataValidade->Checked());
        EXPECT_FALSE(p.RBDataProducao->Checked());
        // Date criteria show their dates, not the quantity.
        EXPECT_TRUE(p.DBGrid1->Columns()[0].Visible);
        EXPECT_FALSE(p.DBGrid1->Columns()[2].Visible);
    });
}

TEST_F(CriterioExpedicaoTest, NewItemIsStoredBeforeItsFirstCriterion) {
    // Declared out here and captured by reference: the criterion window's script is written before
    // the key exists and reads it only when the window opens.
    double chave = 0;
    NaJanela([&](Janela& j) {
        // Runs as the window opens, so a count of 1 shows that the item was stored before the user
        // could type the criterion.
        EXPECT_EQ(Conta("MORVA_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(chave)), 1);
        j.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(2);
        Grava(j);
    });
    NoItem(2, [&](ItemFalso& item, DetalheEspiao& d) {
        // NoItem starts on the existing item 2; that edit is dropped before the new item is begun.
        d.Q_Item_Pedido->Cancel();
        item.Novo();
        rtl::TQuery& i = *d.Q_Item_Pedido;
        // The new item has its key before it is saved, which is how the criterion can refer to it.
        chave = i.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
        i.FieldByName("SEQUENCIAL_PRODUTO")->SetAsFloat(2);
        // The item's save checks read the product by its code.
        i.FieldByName("CODIGO_PRODUTO")
            ->SetAsString(
                sessao->execute("SELECT CODIGO_PRODUTO FROM MORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 2")
                    .result.rows.at(0)
                    .at(0)
                    .asText());
        i.FieldByName("QUANTIDADE")->SetAsFloat(3);
        i.FieldByName("VALOR_UNITARIO")->SetAsFloat(18.5);
        i.FieldByName("EXPEDIDO_ITEM")->SetAsFloat(0);
        // Not in the table yet. Together with the count of 1 in the window's script, this places
        // the save inside b_adicionaClick.
        EXPECT_EQ(Conta("MORVA_VEN.ITEM_PEDIDO", "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(chave)), 0);
        item.partes->b_adicionaClick(nullptr);
        // After the save the item goes back into edit, so the user can carry on with it.
        EXPECT_EQ(i.State(), rtl::dsEdit);
        EXPECT_EQ(item.partes->Q_CriterioExpedicao->RecordCount(), 1);
    });
    auto r = sessao->execute("SELECT QUANTIDADE, USUARIO_CRIACAO, CRITERIO FROM MORVA_VEN.CRITERIO_EXPEDICAO "
                             "WHERE SEQUENCIAL_ITEM_PEDIDO = :K",
                             {{"K", chave}});
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_DOUBLE_EQ(r.result.rows[0][0].asReal(), 2);
    EXPECT_EQ(r.result.rows[0][1].asText(), "GERENTE");
    EXPECT_EQ(r.result.rows[0][2].asText(), "P");
}

TEST_F(CriterioExpedicaoTest, TheItemWindowOpenedFromTheHeaderHostsTheCriteriaOnItsOwnTabs) {
    Valor("UPDATE MORVA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1 WHERE UPPER(USERNAME) = "
          "UPPER(USER)");
    // Opens the order again. The closed-order test below leaves this step out and finds the
    // criteria locked.
    Valor("UPDATE MORVA_VEN.PEDIDO SET FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 1001");
    // Answers No to whatever questions come up on the way, as they are not what is tested.
    dialogs.AnswerAll(rtl::mrNo);
    Lista();
    Altera(1001, [&](DetalheEspiao& d) {
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 2));
        modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](rtl::TCustomForm& f) {
            auto& item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
            // The window and its expedition part point at the same button, and its parent is the
            // window's own tab: the part's controls are placed there rather than duplicated.
            EXPECT_EQ(item.B_Adiciona, item.ItemExpedicao->B_Adiciona);
            EXPECT_EQ(item.B_Adiciona->Parent(), item.TabSheet2);
            EXPECT_EQ(item.GroupBoxExp->Parent(), item.TabSheetExport);
            EXPECT_EQ(item.lblTotalDoITemValor->Caption(), "10");
            EXPECT_TRUE(item.TabSheet2->TabVisible());
            // Stored and armed by hand, because this test opens the real item window and does not
            // go through NoItem.
            NaJanela([](Janela& j) {
                j.MainTable->FieldByName("QUANTIDADE")->SetAsFloat(6);
                Grava(j);
            });
            EsperaJanela();
            // The tab is brought to the front first, since the button is clicked as a user would
            // and not through its handler.
            EXPECT_TRUE(item.PageControl1->SelectPage(item.TabSheet2));
            testsupport::Click(*item.B_Adiciona);
            EXPECT_EQ(modals.Pending(), 0);
            // The criterion was stored through the item window's base save, the item back in edit.
            EXPECT_EQ(d.Q_Item_Pedido->State(), rtl::dsEdit);
            EXPECT_EQ(item.ItemExpedicao->Q_CriterioExpedicao->RecordCount(), 1);
            // Drops the item's open edit before closing. The count after the windows have closed
            // shows that the criterion, already stored, outlives this cancel.
            if (d.Q_Item_Pedido->State() != rtl::dsBrowse) d.Q_Item_Pedido->Cancel();
            if (item.Visible() && item.ModalResult() == rtl::mrNone) item.SetModalResult(rtl::mrCancel);
        });
        testsupport::Click(*d.B_Altera);
        EXPECT_EQ(F_DigitacaoPedidoDetalheProduto, nullptr);
        d.B_SairClick(d.B_Sair);
    });
    // Counts by quantity as well, so the row found is the one typed in the window.
    EXPECT_EQ(Conta("MORVA_VEN.CRITERIO_EXPEDICAO", "SEQUENCIAL_ITEM_PEDIDO = 2 AND QUANTIDADE = 6"), 1);
}

TEST_F(CriterioExpedicaoTest, AClosedOrdersItemWindowLocksItsCriteriaAndReservations) {
    Valor("UPDATE MORVA_RH.FUNCIONARIO SET VISUALIZA_CRITERIO_EXPEDICAO = 1 WHERE UPPER(USERNAME) = "
          "UPPER(USER)");
    dialogs.AnswerAll(rtl::mrNo);
    Lista();
    Altera(1001, [&](DetalheEspiao& d) {
        ASSERT_TRUE(d.Q_Item_Pedido->Locate("SEQUENCIAL_ITEM_PEDIDO", 2));
        modals.Expect("F_DigitacaoPedidoDetalheProduto", [&](rtl::TCustomForm& f) {
            auto& item = dynamic_cast<TF_DigitacaoPedidoDetalheProduto&>(f);
            // The tab can still be opened on a closed order; it is the buttons on it that are
            // locked.
            EXPECT_TRUE(item.PageControl1->SelectPage(item.TabSheet2));
            // Nothing opens: an expected criterion or selection window would be left pending.
            for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{
                     item.B_Adiciona, item.B_Altera, item.B_Exclui, item.ItemExpedicao->btnReservaPallet,
                     item.ItemExpedicao->btnReservaCaixa})
                EXPECT_FALSE(rtl::Input::Click(*c)) << c->Name();
            if (d.Q_Item_Pedido->State() != rtl::dsBrowse) d.Q_Item_Pedido->Cancel();
            if (item.Visible() && item.ModalResult() == rtl::mrNone) item.SetModalResult(rtl::mrCancel);
        });
        testsupport::Click(*d.B_Altera);
        d.B_SairClick(d.B_Sair);
    });
    // Neither a criterion nor a pallet reservation may have reached the tables.
    EXPECT_EQ(Conta("MORVA_VEN.CRITERIO_EXPEDICAO", "SEQUENCIAL_ITEM_PEDIDO = 2"), 0);
    EXPECT_EQ(Conta("MORVA_VEN.ITEM_RESERVA_PALLET", "SEQUENCIAL_ITEM_PEDIDO = 2"), 0);
}

} // namespace
} // namespace kortavo::testing
