// Box and pallet reservations of an item: what can be reserved, the pallets capped at what remains
// of the item, boxes unlimited, the search by number, "Selecionar Todos" over the rows the grid
// shows, No keeping the selection, a new item saved before its first reservation, and a deleted
// item leaving no reservation or criterion behind.
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "tests/kortavo/items/criterios_fixture.h"

#include <set>
#include <utility>

namespace kortavo::testing {
namespace {

// The question texts are matched against what the save button asks, so they keep the windows'
// exact wording. Tests queue one of them in dialogs before the click that raises it.
const std::string kPerguntaPallet = "Deseja incluir os Pallet's selecionados na reserva?";
const std::string kPerguntaCaixa = "Deseja incluir as Caixas selecionados na reserva?";

// Each test opens an item through NoItem, queues a modal script and clicks one of the item's
// reservation buttons. The script ticks rows in the window's in-memory Q_Selecao, and the test
// then reads the item's labels or the reservation tables.
class ReservaItemTest : public CriteriosFixture {
protected:
    void SetUp() override {
        CriteriosFixture::SetUp();
        Estoque();
    }
    // Both windows derive from TSelecaoReserva, so the caller passes the key column: ID_PALLET for
    // pallets, ID_LOTE_ENTRADA for boxes. A failed ASSERT here returns from this helper only; the
    // calling script goes on with whatever was ticked so far.
    static void Marca(TSelecaoReserva& j, const std::string& chave, const std::vector<int>& valores) {
        rtl::TQuery& q = *j.Q_Selecao;
        for (int v : valores) {
            ASSERT_TRUE(q.Locate(chave, v)) << v;
            // A field can be assigned only while the row is in edit state, and Post closes that
            // row before the next Locate moves away from it.
            q.Edit();
            q.FieldByName("SELECIONADO")->SetAsFloat(1);
            q.Post();
        }
    }
    // Returns the keys in the order of the dataset, not of the grid, so a filter set on the grid
    // does not shorten the result. The walk leaves the cursor at the end; a caller that wants one
    // row's fields must Locate it afterwards.
    static std::vector<int> Chaves(TSelecaoReserva& j, const std::string& chave, bool soMarcadas = false) {
        std::vector<int> out;
        rtl::TQuery& q = *j.Q_Selecao;
        for (q.First(); !q.Eof(); q.Next())
            if (!soMarcadas || q.FieldByName("SELECIONADO")->AsFloat() == 1)
                out.push_back(q.FieldByName(chave)->AsInteger());
        return out;
    }
    // Rows come back in order of their reservation id, so the result also shows the order in which
    // the pallets were reserved. Each pair is the pallet and the quantity taken from it, which may
    // be less than the pallet holds.
    std::vector<std::pair<int, double>> ReservasPallet(int item) {
        std::vector<std::pair<int, double>> out;
        auto r = sessao->execute("SELECT ID_PALLET, QUANTIDADE_RESERVADA FROM MORVA_VEN.ITEM_RESERVA_PALLET "
                                 "WHERE SEQUENCIAL_ITEM_PEDIDO = :I ORDER BY ID_ITEM_RESERVA_PALLET",
                                 {{"I", item}});
        for (const auto& l : r.result.rows)
            out.emplace_back(static_cast<int>(l[0].asReal()), l[1].asReal());
        return out;
    }
    // Opens the pallet window from the item's button; the script acts inside it.
    void Pallets(int item, const std::function<void(TF_DigitacaoPedidoDetalheReservaPallet&)>& script) {
        NoItem(item, [&](ItemFalso& i, DetalheEspiao&) {
            // The script must be registered before the click, because the window runs modally
            // inside btnReservaPalletClick and returns only once it has a result.
            modals.Expect("F_DigitacaoPedidoDetalheReservaPallet", [&](rtl::TCustomForm& f) {
                auto& j = dynamic_cast<TF_DigitacaoPedidoDetalheReservaPallet&>(f);
                script(j);
                // A script that only looks, or that answers No, leaves the window open. Cancelling
                // here ends the modal run; a result already set by a successful reservation is
                // kept.
                if (j.ModalResult() == rtl::mrNone) j.SetModalResult(rtl::mrCancel);
            });
            i.partes->btnReservaPalletClick(nullptr);
        });
    }
};

TEST_F(ReservaItemTest, PalletWindowListsWhatCanStillBeReserved) {
    Pallets(2, [&](TF_DigitacaoPedidoDetalheReservaPallet& j) {
        EXPECT_EQ(j.Caption(), "Detalhe - Seleção de Pallet");
        EXPECT_EQ(j.B_Grava->Caption(), "&Reservar");
        EXPECT_FALSE(j.B_Novo->Visible());
        // Oldest first; pallet 900 lies in a chamber closed for sale.
        EXPECT_EQ(Chaves(j, "ID_PALLET"), (std::vector<int>{512, 1200, 7}));
        // Chaves left the cursor past the last row, so the pallet is located again before its
        // fields are read.
        ASSERT_TRUE(j.Q_Selecao->Locate("ID_PALLET", 1200));
        EXPECT_DOUBLE_EQ(j.Q_Selecao->FieldByName("QUANTIDADE")->AsFloat(), 5);
        EXPECT_EQ(j.Q_Selecao->FieldByName("DESCRICAO_ENDERECO")->AsString(), "Rua A-02");
    });
}

TEST_F(ReservaItemTest, SearchFindsPalletsContainingTheText) {
    Pallets(2, [&](TF_DigitacaoPedidoDetalheReservaPallet& j) {
        // The match may be anywhere in the number: "12" finds 512 at its end and 1200 at its
        // start, but not 7. Text made only of blanks counts as no search and brings all three rows
        // back.
        j.Word_Search->SetText("12");
        j.B_PesquisaClick(nullptr);
        EXPECT_EQ(Chaves(j, "ID_PALLET"), (std::vector<int>{512, 1200}));
        j.Word_Search->SetText("  ");
        j.B_PesquisaClick(nullptr);
        EXPECT_EQ(Chaves(j, "ID_PALLET"), (std::vector<int>{512, 1200, 7}));
    });
}

// One case of the cap. The expected pairs hold only what the window adds, without the row prepared
// on pallet 7.
struct Capa {
    const char* nome;
    double reservado; // already reserved for the item of 10 units (on pallet 7)
    std::vector<int> marcados;
    std::vector<std::pair<int, double>> esperado;
};

TEST_F(ReservaItemTest, PalletsAreCappedAtWhatRemainsOfTheItem) {
    // Pallet 512 offers 4 units and 1200 offers 5, and they are filled in that order. With 4 of 10
    // already reserved, 6 remain: 512 takes its 4 and 1200 gives only 2. With 6 reserved, 512 uses
    // up the remaining 4 and 1200 gets no row at all, rather than one of zero.
    const std::vector<Capa> casos = {
        {"remaining above both pallets", 0, {512, 1200}, {{512, 4}, {1200, 5}}},
        {"remaining below the second", 4, {512, 1200}, {{512, 4}, {1200, 2}}},
        {"remaining equal to a pallet", 6, {512, 1200}, {{512, 4}}},
        {"remaining below a pallet", 8, {1200}, {{1200, 2}}},
        {"nothing remaining", 10, {512, 1200}, {}},
    };
    for (const Capa& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from a rebuilt fixture, since reservations left by the previous case
        // would lower what remains of the item. The last SetUp is paired with the TearDown that
        // the test framework calls itself.
        TearDown();
        SetUp();
        // The earlier reservation is written by SQL, so its amount can be chosen freely without
        // passing through the window's own cap.
        if (c.reservado > 0)
            Valor("INSERT INTO MORVA_VEN.ITEM_RESERVA_PALLET (SEQUENCIAL_ITEM_PEDIDO, ID_PALLET, "
                  "QUANTIDADE_RESERVADA) VALUES (2, 7, :Q)",
                  {{"Q", c.reservado}});
        dialogs.Expect(kPerguntaPallet, rtl::mrYes);
        Pallets(2, [&](TF_DigitacaoPedidoDetalheReservaPallet& j) {
            Marca(j, "ID_PALLET", c.marcados);
            j.B_Grava->Click();
            // The window closes after Yes even when nothing remained and no row was written.
            EXPECT_NE(j.ModalResult(), rtl::mrNone);
        });
        auto reservas = ReservasPallet(2);
        // The prepared row was inserted first and so has the lowest id, which puts it at the front
        // of the list.
        if (c.reservado > 0) reservas.erase(reservas.begin());
        EXPECT_EQ(reservas, c.esperado);
        // The question must have been asked in every case, also in the one with nothing left to
        // reserve.
        EXPECT_EQ(dialogs.Pending(), 0);
    }
}

TEST_F(ReservaItemTest, ItemFiguresAfterAReservation) {
    dialogs.Expect(kPerguntaPallet, rtl::mrYes);
    NoItem(2, [&](ItemFalso& i, DetalheEspiao&) {
        modals.Expect("F_DigitacaoPedidoDetalheReservaPallet", [&](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<TF_DigitacaoPedidoDetalheReservaPallet&>(f);
            Marca(j, "ID_PALLET", {7});
            j.B_Grava->Click();
        });
        i.partes->btnReservaPalletClick(nullptr);
        EXPECT_EQ(i.partes->lblTotalDoITemValor->Caption(), "10");
        // Pallet 7 supplies 3 units, so 10 - 3 leaves 7, shown padded to two digits.
        EXPECT_EQ(i.partes->lblFaltamValor->Caption(), "07");
        EXPECT_EQ(i.partes->Q_ReservaPallet->RecordCount(), 1);
        EXPECT_EQ(i.partes->Q_ReservaPallet->FieldByName("CAMARA")->AsString(), "Câmara 10");
        // Deleting it asks first; No keeps it.
        dialogs.Expect("Deseja excluir o Pallet da reserva?", rtl::mrNo);
        i.partes->btnExcluiReservaPalletClick(nullptr);
        EXPECT_EQ(i.partes->Q_ReservaPallet->RecordCount(), 1);
        dialogs.Expect("Deseja excluir o Pallet da reserva?", rtl::mrYes);
        i.partes->btnExcluiReservaPalletClick(nullptr);
        EXPECT_EQ(i.partes->Q_ReservaPallet->RecordCount(), 0);
        EXPECT_EQ(i.partes->lblFaltamValor->Caption(), "10");
    });
    // Counted in the table itself, so the deletion is known to have reached the database and not
    // just the item's dataset.
    EXPECT_EQ(Conta("MORVA_VEN.ITEM_RESERVA_PALLET", "SEQUENCIAL_ITEM_PEDIDO = 2"), 0);
}

TEST_F(ReservaItemTest, BoxesAreNotLimitedByTheItemQuantity) {
    // An item of 10 units, and 12 boxes ticked.
    dialogs.Expect(kPerguntaCaixa, rtl::mrYes);
    NoItem(2, [&](ItemFalso& i, DetalheEspiao&) {
        modals.Expect("F_DigitacaoPedidoDetalheReservaCaixa", [&](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<TF_DigitacaoPedidoDetalheReservaCaixa&>(f);
            EXPECT_EQ(j.Caption(), "Detalhe - Seleção de Caixas");
            EXPECT_EQ(Chaves(j, "ID_LOTE_ENTRADA").size(), 12u);
            j.b_SelecionarTodosClick(nullptr);
            j.B_Grava->Click();
        });
        i.partes->btnReservaCaixaClick(nullptr);
        // 12 boxes against 10 units would give -2; the label stops at zero, and without the
        // padding.
        EXPECT_EQ(i.partes->lblFaltamValor->Caption(), "0");
    });
    // Each of the 12 rows must also carry the user and the date of the reservation.
    EXPECT_EQ(Conta("MORVA_VEN.ITEM_RESERVA_CAIXA",
                    "SEQUENCIAL_ITEM_PEDIDO = 2 AND USUARIO_RESERVA = 'GERENTE' "
                    "AND DATA_RESERVA IS NOT NULL"),
              12);
}

TEST_F(ReservaItemTest, SelectAllMarksOnlyTheRowsTheGridShows) {
    Pallets(2, [&](TF_DigitacaoPedidoDetalheReservaPallet& j) {
        // The grid's own filter keeps pallets of address "Rua A-01".
        rtl::TcxDataController& dados = j.cxGridSelecaoDBTV->DataController();
        // Pallet 1200 lies at "Rua A-02", so the grid hides it while Q_Selecao still holds it.
        // Refresh is needed for the new handler to be applied to rows already loaded.
        dados.OnFilterRecord = [](rtl::TcxDataController* d, int r, bool& aceita) {
            aceita = rtl::VarToStr(d->FieldValue(r, "DESCRICAO_ENDERECO")) == "Rua A-01";
        };
        dados.Refresh();
        j.b_SelecionarTodosClick(nullptr);
        // Chaves walks the whole dataset, so a tick on the hidden pallet 1200 would show up here.
        EXPECT_EQ(Chaves(j, "ID_PALLET", true), (std::vector<int>{512, 7}));
        j.b_DesmarcarTodosClick(nullptr);
        EXPECT_TRUE(Chaves(j, "ID_PALLET", true).empty());
    });
    // The selection lives in memory: nothing was written.
    EXPECT_EQ(Conta("MORVA_VEN.ITEM_RESERVA_PALLET", "1 = 1"), 0);
}

TEST_F(ReservaItemTest, NoToTheQuestionKeepsTheWindowAndItsSelection) {
    dialogs.Expect(kPerguntaPallet, rtl::mrNo);
    Pallets(2, [&](TF_DigitacaoPedidoDetalheReservaPallet& j) {
        Marca(j, "ID_PALLET", {1200});
        j.B_Grava->Click();
        // No leaves the result at mrNone, which keeps the window open with its tick. The Pallets
        // helper then cancels it, so the count below also covers closing without a reservation.
        EXPECT_EQ(j.ModalResult(), rtl::mrNone);
        EXPECT_EQ(Chaves(j, "ID_PALLET", true), (std::vector<int>{1200}));
    });
    EXPECT_EQ(Conta("MORVA_VEN.ITEM_RESERVA_PALLET", "1 = 1"), 0);
}

TEST_F(ReservaItemTest, NewItemIsSavedBeforeItsFirstReservationAndDeletedWithIt) {
    double chave = 0;
    // The answers are queued in the order the questions come: boxes first, then pallets.
    dialogs.Expect(kPerguntaCaixa, rtl::mrYes);
    dialogs.Expect(kPerguntaPallet, rtl::mrYes);
    NoItem(2, [&](ItemFalso& i, DetalheEspiao& d) {
        // Any edit pending on item 2 is dropped before Novo starts a new row in the same dataset.
        d.Q_Item_Pedido->Cancel();
        i.Novo();
        rtl::TQuery& q = *d.Q_Item_Pedido;
        // The key is there before the item is saved. It is kept outside the lambda because the
        // last checks need it after the row is gone.
        chave = q.FieldByName("SEQUENCIAL_ITEM_PEDIDO")->AsFloat();
        q.FieldByName("SEQUENCIAL_PRODUTO")->SetAsFloat(2);
        // The item's save checks read the product by its code.
        q.FieldByName("CODIGO_PRODUTO")->SetAsString(
            sessao->execute("SELECT CODIGO_PRODUTO FROM MORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 2")
                .result.rows.at(0)
                .at(0)
                .asText());
        q.FieldByName("QUANTIDADE")->SetAsFloat(3);
        q.FieldByName("VALOR_UNITARIO")->SetAsFloat(18.5);
        q.FieldByName("EXPEDIDO_ITEM")->SetAsFloat(0);
        // to_string of a double writes six decimals, as in 5.000000, which SQL still compares as
        // the same number.
        const std::string onde = "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(chave);
        modals.Expect("F_DigitacaoPedidoDetalheReservaCaixa", [&](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<TF_DigitacaoPedidoDetalheReservaCaixa&>(f);
            // The row is already in the table while the window is open, so the click saved the
            // item first and the reservation has a key to refer to.
            EXPECT_EQ(Conta("MORVA_VEN.ITEM_PEDIDO", onde), 1);
            Marca(j, "ID_LOTE_ENTRADA", {1});
            j.B_Grava->Click();
        });
        i.partes->btnReservaCaixaClick(nullptr);
        // The save is followed by a return to edit state, so the user can go on changing the item.
        EXPECT_EQ(q.State(), rtl::dsEdit);
        modals.Expect("F_DigitacaoPedidoDetalheReservaPallet", [&](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<TF_DigitacaoPedidoDetalheReservaPallet&>(f);
            // Pallet 512 offers only its boxes not reserved.
            EXPECT_EQ(Chaves(j, "ID_PALLET"), (std::vector<int>{512, 1200, 7}));
            ASSERT_TRUE(j.Q_Selecao->Locate("ID_PALLET", 512));
            // The box just reserved came from pallet 512, which leaves 3 of its 4 units on offer.
            EXPECT_DOUBLE_EQ(j.Q_Selecao->FieldByName("QUANTIDADE")->AsFloat(), 3);
            Marca(j, "ID_PALLET", {1200});
            j.B_Grava->Click();
        });
        i.partes->btnReservaPalletClick(nullptr);
        EXPECT_EQ(Conta("MORVA_VEN.ITEM_RESERVA_CAIXA", onde), 1);
        // Boxes are not capped themselves, but they count towards the item: 3 units less 1 box
        // leave 2, so pallet 1200 gives 2 of its 5.
        EXPECT_EQ(ReservasPallet(static_cast<int>(chave)), (std::vector<std::pair<int, double>>{{1200, 2}}));
        Valor("INSERT INTO MORVA_VEN.CRITERIO_EXPEDICAO (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, "
              "QUANTIDADE, CRITERIO) VALUES (903, :K, 1, 'P')",
              {{"K", chave}});
        // The item's delete takes its reservations and criteria with it.
        q.Cancel();
        // Delete removes the current row, so the new item is located by its key first.
        ASSERT_TRUE(q.Locate("SEQUENCIAL_ITEM_PEDIDO", chave));
        q.Delete();
    });
    const std::string onde = "SEQUENCIAL_ITEM_PEDIDO = " + std::to_string(chave);
    for (const char* t : {"MORVA_VEN.ITEM_PEDIDO", "MORVA_VEN.ITEM_RESERVA_CAIXA",
                          "MORVA_VEN.ITEM_RESERVA_PALLET", "MORVA_VEN.CRITERIO_EXPEDICAO"})
        EXPECT_EQ(Conta(t, onde), 0) << t;
}

} // namespace
} // namespace kortavo::testing
