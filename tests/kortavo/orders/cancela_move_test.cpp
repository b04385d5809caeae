// The order list's cancel and move commands on the demo orders: the questions and refusals in
// their order, the cancel dialog reached only past them, and the move dialog's origin labels,
// destinations and server call.
#include "kortavo/orders/U_DigitacaoPedidoCancelamento.h"
#include "kortavo/orders/U_DigitacaoPedidoMover.h"
#include "tests/kortavo/orders/digitacao_fixture.h"

namespace kortavo::testing {
namespace {

using testsupport::Click;

// Modal windows and message dialogs are queued as expectations before the click that raises them,
// because the click runs the whole command and returns once they have been answered. The database,
// the list and those queues are shared through the fixture, so a test with several cases carries
// rows over from one case to the next.
class CancelaMoveTest : public DigitacaoFixture {
protected:
    // The reasons go in before the list is opened. Two are needed so that picking number 2 proves
    // the picked reason is stored rather than the first in the table.
    void SetUp() override {
        DigitacaoFixture::SetUp();
        for (const char* sql : {
                 "INSERT INTO MORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) "
                 "VALUES (1, 'Cancelado pelo sistema')",
                 "INSERT INTO MORVA_VEN.MOTIVO_CANCELAMENTO (SEQUENCIAL_MOTIVO_CANCELAMENTO, DESCRICAO) "
                 "VALUES (2, 'Cliente desistiu')",
             })
            sessao->execute(sql);
        Abre();
        Busca();
    }
    // Reads the stored status from the table and not from the list on screen, so a stale list row
    // cannot hide what a command did. In these tests an untouched order 1001 gives "A" and a
    // cancelled one "C".
    std::string Situacao(int pedido) {
        return Valor("SELECT SITUACAO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", {{"P", pedido}}).asText();
    }
    // The cancel dialog picks reason 2 and confirms.
    void ConfirmaMotivo() {
        // This just queues the script, so it must be called before the click that opens the
        // window. The cast to a reference throws if the window shown is of another class.
        modals.Expect("F_DigitacaoPedidoCancelamento", [](rtl::TCustomForm& f) {
            auto& d = dynamic_cast<TF_DigitacaoPedidoCancelamento&>(f);
            d.cmbMotivo->Pick(2);
            Click(*d.btnConfirmar);
        });
    }
};

// The cases share one database and depend on their order. The cancelled invoices of 1007 and the
// planner row of 1002 are prepared by the "No" case and used again by the "Yes" case after it,
// whose own preparation is therefore empty. Moving or removing one changes what the next one
// meets.
TEST_F(CancelaMoveTest, CancellingAsksAndRefusesInOrder) {
    const std::string pergunta = "Deseja cancelar o pedido selecionado ?";
    struct Caso {
        const char* name;
        int pedido;
        const char* preparo;  // run first, may be empty
        // Text and answer of each message in the order it must appear. A refusal is a last entry
        // answered with OK and leaves the flag below false.
        std::vector<std::pair<std::string, int>> dialogos;
        bool dialogo;         // the cancel dialog is reached
    };
    const std::vector<Caso> casos = {
        {"No to the first question", 1001, "", {{pergunta, rtl::mrNo}}, false},
        {"linked to a return bulletin", 1001,
         "INSERT INTO MORVA_VEN.BOLETIM_PEDIDO_REFATURADO (SEQUENCIAL_PEDIDO, ID_BOLETIM_OCORRENCIA_DEV) "
         "VALUES (1001, 77)",
         {{pergunta, rtl::mrYes},
          {"Não é possivel Cancelar o Pedido 1001, ele esta vinculado ao Boletim de Ocorrencia 77", rtl::mrOk}},
         false},
        {"invoiced with a live invoice", 1007, "",
         {{pergunta, rtl::mrYes}, {"É necessário cancelar a(s) nota(s) referente(s) a este pedido! ", rtl::mrOk}},
         false},
        {"invoiced, only cancelled invoices, No", 1007,
         "UPDATE MORVA_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_PEDIDO = 1007",
         {{pergunta, rtl::mrYes}, {"Confirma o cancelamento do pedido?", rtl::mrNo}}, false},
        {"invoiced, only cancelled invoices, Yes", 1007, "",
         {{pergunta, rtl::mrYes}, {"Confirma o cancelamento do pedido?", rtl::mrYes}}, true},
        {"route planner, No", 1002,
         "INSERT INTO MORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
         "ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (5, 55, 1002, 1)",
         {{pergunta, rtl::mrYes},
          {"O pedido que está tentando cancelar está vinculado ao roteirizador 55, deseja realmente cancelar o "
           "pedido?",
           rtl::mrNo}},
         false},
        {"route planner, Yes", 1002, "",
         {{pergunta, rtl::mrYes},
          {"O pedido que está tentando cancelar está vinculado ao roteirizador 55, deseja realmente cancelar o "
           "pedido?",
           rtl::mrYes}},
         true},
        {"open order without invoice", 1003, "", {{pergunta, rtl::mrYes}}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        if (*c.preparo != '\0') sessao->execute(c.preparo);
        // The preparation changes tables behind the list, so the list is read again before the
        // order is selected.
        janela->AtualizaListaPedidos();
        Vai(c.pedido);
        // Taken after the preparation, so a refused case is compared with the status the order had
        // just before the click.
        const std::string antes = Situacao(c.pedido);
        for (const auto& [texto, resposta] : c.dialogos)
            dialogs.Expect(texto, resposta);
        // Queued just for the cases that get past the questions. Elsewhere no window is awaited,
        // and the status check shows that the order was left as it was.
        if (c.dialogo) ConfirmaMotivo();
        Click(*janela->B_Cancela);
        // An empty queue means that no expected question was skipped. With the pending windows
        // checked too, a command that stops early is noticed even if the status happens to be
        // right.
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(modals.Pending(), 0);
        EXPECT_TRUE(app.TakeErrors().empty());
        // For 1007 the "No" case must leave the earlier status standing, and the following "Yes"
        // case must turn it into "C".
        EXPECT_EQ(Situacao(c.pedido), c.dialogo ? "C" : antes);
        // The global pointer must be null again whether or not the window was opened.
        EXPECT_EQ(F_DigitacaoPedidoCancelamento, nullptr);
        if (c.dialogo) {
            EXPECT_EQ(Valor("SELECT SEQUENCIAL_MOTIVO_CANCELAMENTO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                            {{"P", c.pedido}})
                          .asInteger(),
                      2);
            // The list was read again and stays on the order.
            EXPECT_EQ(janela->MainTable->FieldByName("SEQUENCIAL_PEDIDO")->AsInteger(), c.pedido);
            EXPECT_EQ(janela->MainTable->FieldByName("SITUACAO")->AsString(), "C");
        }
    }
}

// Both calls take the company as well as a key, but not the same key: the lookup goes by order
// 1001, while the delete goes by the row's own id 6 and not by planner 56.
TEST_F(CancelaMoveTest, TheRoutePlannerRowIsReadAndDeletedByCompany) {
    sessao->execute("INSERT INTO MORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                    "ID_RETORNO_ROTEIRIZADOR, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (6, 56, 1001, 1)");
    const TRetornoPedido r = janela->verificaPedidoTemRoteirizador(1, 1001);
    EXPECT_EQ(r.idRoteirizador, 56);
    EXPECT_EQ(r.idRoteirizadorPedido, 6);
    // Zero is the answer when no row matches. The row exists for company 1, so asking for company
    // 2 must not find it.
    EXPECT_EQ(janela->verificaPedidoTemRoteirizador(2, 1001).idRoteirizador, 0);
    // Deleting with the wrong company must leave the row in place, which the next lookup shows by
    // still returning 56. The same id with company 1 then removes it.
    janela->excluiPedidoRoteirizador(2, 6);
    EXPECT_EQ(janela->verificaPedidoTemRoteirizador(1, 1001).idRoteirizador, 56);
    janela->excluiPedidoRoteirizador(1, 6);
    EXPECT_EQ(janela->verificaPedidoTemRoteirizador(1, 1001).idRoteirizadorPedido, 0);
}

// The last two cases give an order several reasons at once, so the message shown reveals which
// check runs first: load list, then cancelled, then open.
TEST_F(CancelaMoveTest, MovingIsRefusedInOrder) {
    struct Caso {
        const char* name;
        int pedido;
        const char* preparo;
        const char* aviso;
    };
    // 1004 is on load list 1, 1006 cancelled, 1003 still open; 1005 is made all three at once.
    const std::vector<Caso> casos = {
        {"on a load list", 1004, "",
         "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 1! Por favor verifique."},
        {"cancelled", 1006, "",
         "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
        {"open", 1003, "",
         "Atenção! Não é possível mover este pedido pois o mesmo encontra-se aberto! Por favor verifique."},
        {"all three: the load list first", 1005,
         "UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'C', FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 1005",
         "Atenção! Não é possível mover este pedido pois o mesmo já foi adicionado no Romaneio 2! Por favor verifique."},
        {"cancelled and open: cancelled first", 1001,
         "UPDATE MORVA_VEN.PEDIDO SET SITUACAO = 'C', FECHADO = 0 WHERE SEQUENCIAL_PEDIDO = 1001",
         "Atenção! Não é possível mover este pedido pois o mesmo encontra-se cancelado! Por favor verifique."},
    };
    // Some cases go to cancelled orders, so the list is widened to every situation before it is
    // read and searched for them.
    janela->cbTodasSituacoes->SetChecked(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        if (*c.preparo != '\0') sessao->execute(c.preparo);
        janela->AtualizaListaPedidos();
        Vai(c.pedido);
        dialogs.Expect(c.aviso);
        Click(*janela->B_MoverPedido);
        EXPECT_EQ(dialogs.Pending(), 0);
        // Looks at the windows shown since the test began, so a move dialog opened by an earlier
        // case would fail here too.
        EXPECT_TRUE(modals.Shown().empty());
    }
}

TEST_F(CancelaMoveTest, TheMoveDialogShowsTheOrderAndOnlyOtherCompanies) {
    Vai(1001);
    std::vector<std::string> destinos;
    // The script captures local variables by reference. That works because it runs inside the
    // click further down, while they are still alive.
    modals.Expect("F_DigitacaoPedidoMover", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoMover&>(f);
        EXPECT_EQ(d.Caption(), "Mover Pedido");
        EXPECT_EQ(d.txtEmpresa->Caption(), "1 - " + janela->ComboEmpresa->Text());
        EXPECT_EQ(d.txtPedido->Caption(), "1001");
        EXPECT_EQ(d.txtTotalPedido->Caption(), janela->MainTable->FieldByName("VALOR_TOTAL_GRID")->AsString());
        // A backward search that starts at position 0 can match nowhere but at the start, so the
        // result 0 means the label begins with "1 - ".
        EXPECT_EQ(d.txtCategoria->Caption().rfind("1 - ", 0), 0u);
        // Walks the query behind the combo, which gives the whole choice of destinations and not
        // just the one selected.
        for (d.Q_Empresa->First(); !d.Q_Empresa->Eof(); d.Q_Empresa->Next())
            destinos.push_back(d.Q_Empresa->FieldByName("RAZAO_SOCIAL")->AsString());
        // Company 2 is preselected, the first of the two destinations. The key is turned into text
        // so that the comparison does not depend on its numeric type.
        EXPECT_EQ(rtl::VarToStr(d.ComboEmpresa->KeyValue()), "2");
        EXPECT_LT(d.B_Confirmar->Left(), d.B_Sair->Left());
        Click(*d.B_Sair);
    });
    Click(*janela->B_MoverPedido);
    // The order belongs to company 1, so companies 2 and 3 remain and company 1 must be absent.
    EXPECT_EQ(destinos, (std::vector<std::string>{"(02) Carnes do Vale do Itajaí S.A.",
                                                  "(03) Entreposto Campo Verde Eireli"}));
    EXPECT_EQ(F_DigitacaoPedidoMover, nullptr);
    // Leaving through the exit button must change nothing in the stored order.
    EXPECT_EQ(Situacao(1001), "A");
}

TEST_F(CancelaMoveTest, ConfirmingTheMoveAsksThenMovesThroughTheServer) {
    Vai(1001);
    modals.Expect("F_DigitacaoPedidoMover", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoMover&>(f);
        // Company 3 is picked because 2 is the preselected one. The question and the new order
        // must follow the choice and not the default.
        d.ComboEmpresa->Pick(3);
        const std::string pergunta =
            "O Pedido 1001 será cancelado na Empresa 1 e será movido para a Empresa 3. Confirma a operação?";
        // The same question is queued twice, each time right before its click. The first answer
        // must leave the window usable, or the second click could not go on to the move.
        dialogs.Expect(pergunta, rtl::mrNo);
        Click(*d.B_Confirmar);
        EXPECT_TRUE(d.Visible()); // No keeps the dialog open
        dialogs.Expect(pergunta, rtl::mrYes);
        Click(*d.B_Confirmar);
    });
    Click(*janela->B_MoverPedido);
    EXPECT_EQ(modals.Pending(), 0);
    EXPECT_TRUE(app.TakeErrors().empty());
    // A move leaves two traces: the original ends as "C" and stays in the table, and a new order
    // in company 3 points back to it through its origin column.
    EXPECT_EQ(Situacao(1001), "C");
    EXPECT_EQ(Valor("SELECT CODIGO_EMPRESA FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 1001").asInteger(), 3);
}

// The order is selected before the update, so the list's own check still sees no load list and
// lets the dialog open. The refusal can then come from the server alone.
TEST_F(CancelaMoveTest, AServerRefusalOfTheMoveReachesTheErrorWindowAndKeepsTheOrder) {
    Vai(1001);
    // The list still shows the order as it was read; meanwhile another user put it on a load list.
    sessao->execute("UPDATE MORVA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 2 WHERE SEQUENCIAL_PEDIDO = 1001");
    modals.Expect("F_DigitacaoPedidoMover", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_DigitacaoPedidoMover&>(f);
        dialogs.Expect("O Pedido 1001 será cancelado na Empresa 1 e será movido para a Empresa 2. Confirma a operação?",
                       rtl::mrYes);
        Click(*d.B_Confirmar);
        // The script leaves by the exit button after the refusal, since the failed move must not
        // be counted on to end the window.
        Click(*d.B_Sair);
    });
    Click(*janela->B_MoverPedido);
    const auto erros = app.TakeErrors();
    // A fatal check, because the next line reads the first element and an empty list would make
    // that access invalid.
    ASSERT_EQ(erros.size(), 1u);
    EXPECT_NE(erros[0].find("Pedido em romaneio não pode ser movido!"), std::string::npos) << erros[0];
    EXPECT_EQ(Situacao(1001), "A");
    // No order may point back to 1001, so a refused move leaves neither a cancelled original nor a
    // copy in the other company.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = 1001").asInteger(), 0);
}

} // namespace
} // namespace kortavo::testing
