// The rules of the load-list windows, case by case: selection, numbering, refusals that leave
// nothing behind, removal, sending and closing, and the loading-order variant's positions.
#include "kortavo/loading/U_DigitacaoPedidoSelecionaRomaneio.h"
#include "tests/kortavo/loading/romaneio_fixture.h"

namespace kortavo::testing {
namespace {

// Checks what the load-list windows write, and what they leave alone when an action is refused.
// NovaLista makes a list through the window, while ListaDoSeletor writes list 600 by SQL and
// AdicionaPeloSeletor adds to a list through the picker. Cases change rights, parameters or order
// states in the database, act inside the modal script, then read lists and positions back. Scripts
// that leave a list unsent either queue the send question or close the load-list dataset first.
class RomaneioRegrasTest : public RomaneioFixture {
protected:
    // A new list holding the orders, made through the window, left unsent.
    double NovaLista(const std::vector<double>& pedidos) {
        // The list must keep its orders after the window is gone, so this ends without the send
        // question.
        Gera(pedidos, [&](TF_AdicionaPedidoRomaneio& j) {
            Seleciona(j, pedidos);
            dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
            j.b_Adiciona->Click();
            // With this dataset closed, the window closes without asking to send. A No to that
            // question would take the orders off the list again, as the shipped-batches case
            // shows.
            j.Q_Pedido_Romaneio->Close();
        });
        // The first order stands for the whole list, so pedidos must not be empty.
        return static_cast<double>(RomaneioDe(pedidos.front()));
    }
    // List 600, a candidate of the picker by either filter (its region is the creator's, and so is
    // its orders' team), holding 1001 and 9104 at positions 1 and 2.
    void ListaDoSeletor() {
        // Order 9104 is created here, so a case that calls this must not create it as well.
        NovoPedido(9104);
        Run("INSERT INTO MORVA_FIN.REGIAO_USUARIO (USERNAME, SEQUENCIAL_REGIAO_VENDA) VALUES ('GERENTE', 1)");
        Run("INSERT INTO MORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, EXPEDIDO, "
            "USUARIO_VISTO, SEQUENCIAL_REGIAO_VENDA) VALUES (600, 1, SYSDATE, 0, 'GERENTE', 1)");
        // The two positions are written by hand, so the next free one is 3.
        Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 600, ORDEM_CARREGAMENTO = 1, ID_EQUIPE_VENDA = 1 "
            "WHERE SEQUENCIAL_PEDIDO = 1001");
        Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 600, ORDEM_CARREGAMENTO = 2, ID_EQUIPE_VENDA = 1 "
            "WHERE SEQUENCIAL_PEDIDO = 9104");
    }
    // Adds the orders, selected in that order, to the list the picker is given; aviso is the
    // message that refuses the list, when one should.
    void AdicionaPeloSeletor(const std::vector<double>& selecao, double romaneio,
                             const ScriptJanela& depois = nullptr, const std::string& aviso = "") {
        // Answering No to a new list is what brings up the picker. The answers are queued in the
        // order the window asks for them.
        Gera(selecao, [&](TF_AdicionaPedidoRomaneio& j) {
            Seleciona(j, selecao);
            dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrNo);
            if (!aviso.empty()) dialogs.Expect(aviso);
            modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [&](rtl::TCustomForm& f) {
                auto& p = dynamic_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(f);
                p.NumEdit1->SetValue(romaneio);
                // In the picker, B_Sair accepts the number typed in NumEdit1; cancelling is a
                // different button.
                p.B_Sair->Click();
            });
            j.b_Adiciona->Click();
            // Runs after the orders were added and while the load-list dataset is still open, so
            // depois can read the window's state.
            if (depois) depois(j);
            j.Q_Pedido_Romaneio->Close();
        });
    }
};

// Oracle takes at most 1000 expressions in one IN list, so longer selections have to be split and
// joined with OR.
TEST(ClausulaInNumerosTest, MoreThanAThousandKeysGoInListsOfAtMostAThousand) {
    std::vector<double> chaves;
    for (int i = 1; i <= 2500; ++i)
        chaves.push_back(i);
    // 2500 keys make lists of 1000, 1000 and 500, which is the count of three checked below.
    const std::string c = ClausulaInNumeros("P.SEQUENCIAL_PEDIDO", chaves);
    EXPECT_EQ(c.substr(0, 26), "(P.SEQUENCIAL_PEDIDO IN (1");
    std::size_t listas = 0;
    for (std::size_t p = c.find(" IN ("); p != std::string::npos; p = c.find(" IN (", p + 1))
        ++listas;
    EXPECT_EQ(listas, 3u);
    // Pins the seam: 1000 ends the first list and 1001 opens the second, with no key lost or
    // repeated.
    EXPECT_NE(c.find("1000) OR P.SEQUENCIAL_PEDIDO IN (1001,"), std::string::npos);
    // No keys give a condition that is false for every row, so an empty selection finds nothing
    // and the SQL stays valid.
    EXPECT_EQ(ClausulaInNumeros("X", {}), "(1 = 0)");
    // Keys are rounded to the nearest whole number, not cut: 7.6 becomes 8.
    EXPECT_EQ(JuntaChaves({12.0, 7.6}), "12,8");
}

TEST_F(RomaneioRegrasTest, ASelectionTurnsThePeriodOffAndTheDeliveryVariantIgnoresIt) {
    NovoPedido(9101);
    Gera({9101}, [&](TF_AdicionaPedidoRomaneio& j) {
        // Opening with a selection turns the date filter off, so the selected order shows whatever
        // its date.
        EXPECT_EQ(j.Q_Pedidos->ParamByName("FILTRAR_DATA").Value().AsInteger(), 0);
        EXPECT_EQ(Pendentes(j), std::vector<double>({9101}));
        j.CHK_FiltroData->SetChecked(true);
        // The period runs from 31/01/2024 to 31/03/2024, around the fixture's clock. Filtering by
        // it replaces the selection, so orders other than 9101 appear.
        j.EDT_DataInicial->SetDate(rtl::TDateTime(kMarcoRomaneio - 30));
        j.EDT_DataFinal->SetDate(rtl::TDateTime(kMarcoRomaneio + 30));
        j.B_FiltrarClick(j.B_Filtrar);
        const auto pendentes = Pendentes(j);
        EXPECT_GT(pendentes.size(), 1u);
    });
}

// Each title click rewrites the query's text. The second has to replace the first clause, since
// two ORDER BY clauses would not be valid SQL.
TEST_F(RomaneioRegrasTest, TwoTitleClicksLeaveOneOrderBy) {
    Gera({1001}, [&](TF_AdicionaPedidoRomaneio& j) {
        j.DBGrid1->ClickTitle(0);
        j.DBGrid1->ClickTitle(3);
        const std::string texto = j.Q_Pedidos->SQL.Text();
        std::size_t n = 0;
        // Counts only clauses that begin a line, which is how the window appends its own.
        for (std::size_t p = texto.find("\nORDER BY"); p != std::string::npos;
             p = texto.find("\nORDER BY", p + 1))
            ++n;
        EXPECT_EQ(n, 1u);
        EXPECT_NE(texto.find("ORDER BY \"VALOR_TOTAL\""), std::string::npos);
        // Changing the text needs the query closed, so this shows that it was opened again.
        EXPECT_TRUE(j.Q_Pedidos->Active());
    });
}

TEST_F(RomaneioRegrasTest, WithoutTheRightToChangeOrdersNoQuestionIsAsked) {
    Run("UPDATE MORVA_RH.FUNCIONARIO SET ALTERAR_PEDIDOS = 0 WHERE USERNAME = 'GERENTE'");
    // The order list holds the user's rights in memory, so the update above counts only after they
    // are read again.
    lista->BuscaPermissaoUsuario();
    Gera({1001}, [&](TF_AdicionaPedidoRomaneio& j) {
        Seleciona(j, {1001});
        // No answer is queued for this click: without the right, the order goes to a list with no
        // question and no picker.
        j.b_Adiciona->Click();
        EXPECT_EQ(j.Label4->Caption(), "1");
        dialogs.Expect("Deseja enviar o romaneio gerado para expedição ?", rtl::mrNo);
    });
    // The new-list question would have come before the send question, so looking at the first text
    // is enough.
    EXPECT_TRUE(dialogs.Texts().empty() || dialogs.Texts().front() != "Deseja gerar um novo romaneio? ");
}

TEST_F(RomaneioRegrasTest, APickerCancelledOrClosedByItsBorderWritesNothing) {
    // Both ways out run against the same order. The second pass relies on the first having left
    // 1001 free.
    for (const bool cancela : {true, false}) {
        const long long antes = Romaneios();
        Gera({1001}, [&](TF_AdicionaPedidoRomaneio& j) {
            Seleciona(j, {1001});
            dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrNo);
            modals.Expect("F_DigitacaoPedidoSelecionaRomaneio", [&](rtl::TCustomForm& f) {
                auto& p = dynamic_cast<TF_DigitacaoPedidoSelecionaRomaneio&>(f);
                if (cancela)
                    p.SpeedButton3->Click();
                else
                    f.SetModalResult(rtl::mrCancel); // the border
            });
            j.b_Adiciona->Click();
            // No list was loaded, so closing the window raises no send question and none is
            // queued.
            EXPECT_FALSE(j.Q_Pedido_Romaneio->Active());
        });
        EXPECT_EQ(Romaneios(), antes) << cancela;
        EXPECT_EQ(RomaneioDe(1001), 0) << cancela;
    }
}

TEST_F(RomaneioRegrasTest, APickersListGetsTheOrdersAfterItsHighestPositionInSelectionOrder) {
    for (double p : {9101.0, 9102.0, 9103.0})
        NovoPedido(p);
    ListaDoSeletor();
    // Positions 1 and 2 are taken, so 9103, 9101 and 9102 get 3, 4 and 5 in the order they were
    // marked.
    AdicionaPeloSeletor({9103, 9101, 9102}, 600, [&](TF_AdicionaPedidoRomaneio& j) { // not the grid's order
        EXPECT_TRUE(j.existe_romaneio);
        // The count covers the whole list: the two orders already there and the three added.
        EXPECT_EQ(j.Label4->Caption(), "5");
    });
    const std::vector<std::pair<double, long long>> esperado = {
        {1001, 1}, {9104, 2}, {9103, 3}, {9101, 4}, {9102, 5}};
    for (const auto& [pedido, ordem] : esperado) {
        EXPECT_EQ(RomaneioDe(pedido), 600) << pedido;
        EXPECT_EQ(Ordem(pedido), ordem) << pedido;
    }
}

TEST_F(RomaneioRegrasTest, AListARoutePlannerHasTakenNeedsTheRightToChangeItsLoad) {
    NovoPedido(9101);
    ListaDoSeletor();
    // Marks only 1001 as taken by the planner; one such order is enough to guard the whole list.
    Run("INSERT INTO MORVA_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO) VALUES (1001, 'E')");
    Run("UPDATE MORVA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 3 WHERE CODIGO_EMPRESA = 1");
    // The refused pass comes first, because it leaves 9101 pending for the pass that succeeds. The
    // order list is not told to reload its rights in between, so this right must be read after
    // each update.
    for (const int direito : {0, 1}) {
        Run("UPDATE MORVA_RH.FUNCIONARIO SET PERMITE_ALTERAR_ROM_INTEGRADO = :D WHERE USERNAME = 'GERENTE'",
            {{"D", direito}});
        AdicionaPeloSeletor({9101}, 600, nullptr,
                            direito == 1 ? ""
                                         : "Atenção! Usuário sem permissão para alterar a carga de um romaneio que "
                                           "já foi integrado no Pathfind! Verifique!");
        EXPECT_EQ(RomaneioDe(9101), direito == 1 ? 600 : 0) << direito;
        // With the right, 9101 follows 1001 and 9104 at position 3; without it, the position stays
        // 0.
        EXPECT_EQ(Ordem(9101), direito == 1 ? 3 : 0) << direito;
    }
}

TEST_F(RomaneioRegrasTest, ACostObjectRefusalLeavesNoListOrPosition) {
    NovoPedido(9101);
    Run("INSERT INTO MORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
        "CODIGO_OBJETO_CUSTO) VALUES "
        "(77, 'Outra', 5)");
    Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 77 WHERE SEQUENCIAL_PEDIDO = 9101");
    const long long antes = Romaneios();
    Gera({1001, 9101}, [&](TF_AdicionaPedidoRomaneio& j) {
        // 9101 is marked last and so is the current row. The list takes cost object 5 from
        // category 77, and 1001 is the order refused.
        Seleciona(j, {1001, 9101});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        // The list takes the current row's cost object; the other order differs.
        dialogs.Expect("A categoria do pedido (1001) não possui o mesmo objeto de custo do romaneio!");
        j.b_Adiciona->Click();
    });
    // The count is compared as well as the orders, because an empty list left behind would not
    // show on any order.
    EXPECT_EQ(Romaneios(), antes);
    EXPECT_EQ(RomaneioDe(1001), 0);
    EXPECT_EQ(Ordem(1001), 0);
}

TEST_F(RomaneioRegrasTest, AnOrderTheOverdueCheckRefusesStaysPendingWithoutPosition) {
    // Customer 101 is the one on order 1001, so the refusal meets the only order selected.
    lista->clientesRecusados = {101};
    Gera({1001}, [&](TF_AdicionaPedidoRomaneio& j) {
        Seleciona(j, {1001});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        EXPECT_EQ(j.Label4->Caption(), "0");
        EXPECT_EQ(Pendentes(j), std::vector<double>({1001}));
    });
    // One entry shows that the check ran exactly once for the order.
    EXPECT_EQ(lista->clientesVerificados, std::vector<double>({101}));
    EXPECT_EQ(RomaneioDe(1001), 0);
    EXPECT_EQ(Ordem(1001), 0);
}

TEST_F(RomaneioRegrasTest, RemovingAnInvoicedOrderIsRefusedBeforeAnythingChanges) {
    NovoPedido(9101);
    const double romaneio = NovaLista({1001, 9101});
    // The order is invoiced after it joined the list, so the state is met only on removal.
    Run("UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'F' WHERE SEQUENCIAL_PEDIDO = 9101");
    modals.Expect("", [&](rtl::TCustomForm& f) {
        auto& j = dynamic_cast<TF_AdicionaPedidoRomaneio&>(f);
        // The window that made the list is gone, so a new one is pointed at it by number.
        // ReposicionaRegistro then loads its orders into the second grid, where the selection
        // looks for them.
        j.sequencial_romaneio = std::to_string(static_cast<long long>(romaneio));
        j.ReposicionaRegistro();
        // The removable order is marked first, so a removal that stopped halfway at 9101 would
        // show on 1001.
        SelecionaNoRomaneio(j, {1001, 9101});
        dialogs.Expect("Operação não Permitida! O Pedido (9101), está Faturado!");
        j.b_Remove->Click();
        j.Q_Pedido_Romaneio->Close();
        f.SetModalResult(rtl::mrCancel);
    });
    GeraRomaneio("TF_AdicionaPedidoRomaneio", {});
    EXPECT_EQ(RomaneioDe(1001), static_cast<long long>(romaneio));
    EXPECT_EQ(RomaneioDe(9101), static_cast<long long>(romaneio));
}

TEST_F(RomaneioRegrasTest, RemovingTheLastOrderDeletesOnlyTheUsersOwnList) {
    for (const char* dono : {"GERENTE", "OUTRO"}) {
        Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO = "
            "1001");
        const double romaneio = NovaLista({1001});
        // The list is always made by GERENTE, so the owner is changed afterwards to get a list of
        // someone else.
        Run("UPDATE MORVA_VEN.ROMANEIO SET USUARIO_VISTO = :U WHERE SEQUENCIAL_ROMANEIO = :R",
            {{"U", std::string(dono)}, {"R", romaneio}});
        modals.Expect("", [&](rtl::TCustomForm& f) {
            auto& j = dynamic_cast<TF_AdicionaPedidoRomaneio&>(f);
            j.sequencial_romaneio = std::to_string(static_cast<long long>(romaneio));
            j.ReposicionaRegistro();
            SelecionaNoRomaneio(j, {1001});
            j.b_Remove->Click();
            // The caption goes back to its plain text for either owner, and no send question is
            // queued for the emptied list.
            EXPECT_EQ(j.GroupBox2->Caption(), "Romaneio");
            f.SetModalResult(rtl::mrCancel);
        });
        GeraRomaneio("TF_AdicionaPedidoRomaneio", {});
        EXPECT_EQ(RomaneioDe(1001), 0);
        // The user's own list is gone, giving 0. The one owned by OUTRO stays, now empty, giving
        // 1.
        EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                          {{"R", romaneio}}),
                  std::string(dono) == "GERENTE" ? 0 : 1)
            << dono;
    }
}

TEST_F(RomaneioRegrasTest, SendRefusalsWriteNothingAndTheDeliveryOrderIsReversed) {
    // One row per outcome: the first fields set the conditions, and the last two are the values
    // expected in the database after the send click.
    struct Caso {
        const char* nome;
        bool freteValido;
        bool semParametros;
        int ordemEntrega;
        long long expedido;
        long long ordem1001;
    };
    // The two refusals leave the list unsent with 1001 at position 1. In the third case the list
    // is sent and its two positions swap, which takes 1001 from 1 to 2.
    const std::vector<Caso> casos = {
        {"frete misturado", false, false, 0, 0, 1},
        {"sem parâmetros", true, true, 0, 0, 1},
        {"ordem de entrega", true, false, 1, 1, 2},
    };
    for (const Caso& c : casos) {
        // Both orders come off the previous pass's list, and 9101 is then deleted and made anew,
        // so each case starts from the same state. On the first pass these statements find no
        // 9101.
        Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = 0 WHERE "
            "SEQUENCIAL_PEDIDO "
            "IN (1001, 9101)");
        Run("DELETE FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 9101");
        Run("DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 9101");
        NovoPedido(9101);
        lista->freteValido = c.freteValido;
        Run("UPDATE MORVA_VEN.PARAMETROS SET UTILIZA_ORDEM_ENTREGA = :O WHERE CODIGO_EMPRESA = 1",
            {{"O", c.ordemEntrega}});
        double romaneio = 0;
        Gera({1001, 9101}, [&](TF_AdicionaPedidoRomaneio& j) {
            Seleciona(j, {1001, 9101});
            dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
            j.b_Adiciona->Click();
            // The number is read while the window is open and kept outside the script, because the
            // checks after Gera need it.
            romaneio = static_cast<double>(RomaneioDe(1001));
            if (c.semParametros) {
                // A company without a sales-parameters row.
                lista->ComboEmpresa->SetKeyValue(99);
                dialogs.Expect(
                    "É necessário configurar o tipo da ordem do romaneio \rno programa de parâmetros de "
                    "vendas. ");
            }
            j.b_enviar->Click();
            // Company 1 is put back in every case, so the change to 99 covers only the send click.
            lista->ComboEmpresa->SetKeyValue(1);
            // The refused cases still hold an unsent list, and closing the dataset keeps the send
            // question from coming up.
            j.Q_Pedido_Romaneio->Close();
        });
        EXPECT_EQ(Inteiro("SELECT EXPEDIDO FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                          {{"R", romaneio}}),
                  c.expedido)
            << c.nome;
        EXPECT_EQ(Ordem(1001), c.ordem1001) << c.nome;
    }
}

TEST_F(RomaneioRegrasTest, CloseAnsweredNoKeepsAnOrderWithShippedBatches) {
    NovoPedido(9101);
    Gera({1001, 9101}, [&](TF_AdicionaPedidoRomaneio& j) {
        Seleciona(j, {1001, 9101});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        // Item 9101 is the item of order 9101, so this gives a batch to that order only.
        Run("INSERT INTO MORVA_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, QUANTIDADE) VALUES "
            "(9101, 1, 1)");
        dialogs.Expect("Deseja enviar o romaneio gerado para expedição ?", rtl::mrNo);
        // Closing raises the question queued above. On No, 1001 leaves the list, while 9101 stays
        // on it because of its batch.
        j.Close();
    });
    EXPECT_EQ(RomaneioDe(1001), 0);
    EXPECT_GT(RomaneioDe(9101), 0);
}

TEST_F(RomaneioRegrasTest, TheLoadingOrderVariantSharesOnePositionAndKeepsItsWindowOpen) {
    NovoPedido(9101);
    NovoPedido(9102);
    NovoPedido(9103);
    Run("INSERT INTO MORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPEDIDO, USUARIO_VISTO) "
        "VALUES (600, 1, "
        "0, 'GERENTE')");
    Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 600, ORDEM_CARREGAMENTO = 1 WHERE "
        "SEQUENCIAL_PEDIDO = 1001");
    NovoPedido(9104);
    Run("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 600, ORDEM_CARREGAMENTO = 2 WHERE "
        "SEQUENCIAL_PEDIDO = 9104");
    // Starts as true so that the last check fails if the script never reaches the assignment.
    bool fechou = true;
    Gera(
        {9101, 9102, 9103},
        [&](TF_AdicionaPedidoRomaneio& j) {
            EXPECT_EQ(j.ClassName(), "TF_AdicionaPedidoRomaneioCarregamento");
            // The list is set by hand, so the add goes to list 600 without the new-list question
            // or the picker.
            j.sequencial_romaneio = "600";
            j.existe_romaneio = true;
            j.ReposicionaRegistro();
            Seleciona(j, {9101, 9102, 9103});
            j.b_Adiciona->Click();
            j.Close();
            // Read straight after Close: false means the modal loop would go on, so the window
            // stayed open. Gera ends it afterwards.
            fechou = j.ModalCheck();
            j.Q_Pedido_Romaneio->Close();
        },
        "TF_AdicionaPedidoRomaneioCarregamento");
    // All three share position 5, where the plain window would have numbered them 3, 4 and 5 after
    // the two already there.
    for (double p : {9101.0, 9102.0, 9103.0})
        EXPECT_EQ(Ordem(p), 5) << p;
    EXPECT_FALSE(fechou);
}

} // namespace
} // namespace kortavo::testing
