// The load-list window opened by class name: the pending list, add, remove and send.
#include "tests/kortavo/loading/romaneio_fixture.h"

namespace kortavo::testing {
namespace {

// Drives the load-list window from opening to sending and compares what it shows with what it
// stores. Each case names the orders, lets Gera open the window, and acts on it inside the script
// while it is modal. Answers to questions are queued before the click that raises them. Stored
// values are mostly read after Gera returns, through the fixture's session.
class RomaneioJanelaTest : public RomaneioFixture {};

// The unknown name shows that the lookup can answer false. The last check fixes the plain window
// as the class chosen when nothing else is set.
TEST_F(RomaneioJanelaTest, BothWindowsAreRegisteredByClassName) {
    EXPECT_TRUE(ClasseJanelaRegistrada("TF_AdicionaPedidoRomaneio"));
    EXPECT_TRUE(ClasseJanelaRegistrada("TF_AdicionaPedidoRomaneioCarregamento"));
    EXPECT_FALSE(ClasseJanelaRegistrada("TF_Outra"));
    EXPECT_EQ(ClasseJanelaRomaneio(), "TF_AdicionaPedidoRomaneio");
}

TEST_F(RomaneioJanelaTest, TheSelectionOfTheOrderListIsAllThePendingListShows) {
    std::vector<double> pendentes;
    // The keys are copied out inside the script because the window is open only during the call.
    Gera({1001}, [&](TF_AdicionaPedidoRomaneio& j) { pendentes = Pendentes(j); });
    EXPECT_EQ(pendentes, std::vector<double>({1001}));
}

TEST_F(RomaneioJanelaTest, AddCreatesAListAndSendMarksItSent) {
    NovoPedido(9101);
    Gera({1001, 9101}, [&](TF_AdicionaPedidoRomaneio& j) {
        // 9101 is marked first on purpose: after sending, the positions run against the selection,
        // with 1001 at 1 and 9101 at 2.
        Seleciona(j, {9101, 1001});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        EXPECT_EQ(j.Label4->Caption(), "2");
        // While the new list is unsent, the exit button is off and the send button is on.
        EXPECT_FALSE(j.B_Sair->Enabled());
        EXPECT_TRUE(j.b_enviar->Enabled());
        j.Edit1->SetText("carga da manhã");
        j.b_enviar->Click();
        // The group caption is back to its plain text once the list is sent, so the window no
        // longer shows a current list.
        EXPECT_EQ(j.GroupBox2->Caption(), "Romaneio");
    });
    // RomaneioDe gives 0 for an order on no list, so the lower bound below also proves that a list
    // was assigned.
    const double romaneio = static_cast<double>(RomaneioDe(1001));
    EXPECT_GE(romaneio, 100);
    EXPECT_EQ(RomaneioDe(9101), romaneio);
    EXPECT_EQ(Ordem(1001), 1);
    EXPECT_EQ(Ordem(9101), 2);
    EXPECT_EQ(
        Inteiro("SELECT EXPEDIDO FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", romaneio}}),
        1);
    EXPECT_EQ(
        Valor("SELECT OBSERVACOES FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", romaneio}})
            .asText(),
        "carga da manhã");
    // The list carries the user of the fixture's session.
    EXPECT_EQ(Valor("SELECT USUARIO_VISTO FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                    {{"R", romaneio}})
                  .asText(),
              "GERENTE");
}

} // namespace
} // namespace kortavo::testing

namespace kortavo::testing {
namespace {

TEST_F(RomaneioJanelaTest, BothGridsCarryTheOrdersDescriptions) {
    // what the order's own keys name, read straight from their tables
    const std::vector<std::pair<const char*, std::string>> esperado = {
        {"DESCRICAO_SITUACAO_CLIENTE",
         "SELECT S.DESCRICAO FROM MORVA_FIN.SITUACAO_CLIENTE S, MORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = 101 "
         "AND S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE"},
        {"DESCRICAO_TABELA_PRECO", "SELECT T.DESCRICAO FROM MORVA_VEN.TABELA_PRECO T, MORVA_VEN.PEDIDO P WHERE "
                                   "P.SEQUENCIAL_PEDIDO = 1001 AND T.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO"},
        {"DESCRICAO_CONDICAO_PAGAMENTO",
         "SELECT C.DESCRICAO FROM MORVA_VEN.CONDICAO_PAGAMENTO C, MORVA_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = 1001 "
         "AND C.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO"},
        {"RAZAO_SOCIAL_REPRESENTANTE", "SELECT R.RAZAO_SOCIAL FROM MORVA_FIN.REPRESENTANTE R, MORVA_VEN.PEDIDO P "
                                       "WHERE P.SEQUENCIAL_PEDIDO = 1001 AND R.CODIGO_REPRESENTANTE = "
                                       "P.CODIGO_REPRESENTANTE"},
        {"DESCRICAO_CATEGORIA", "SELECT C.DESCRICAO FROM MORVA_VEN.CATEGORIA_PEDIDO C, MORVA_VEN.PEDIDO P WHERE "
                                "P.SEQUENCIAL_PEDIDO = 1001 AND C.SEQUENCIAL_CATEGORIA_PEDIDO = "
                                "P.SEQUENCIAL_CATEGORIA_PEDIDO"},
    };
    // One check serves both grids, and grade tells them apart in a failure message. The ASSERT
    // leaves only the lambda, so the script still goes on to the next grid.
    auto confere = [&](rtl::TDataSet& q, const char* grade) {
        ASSERT_TRUE(q.Locate("SEQUENCIAL_PEDIDO", rtl::Variant(1001.0))) << grade;
        for (const auto& [coluna, sql] : esperado) {
            // The at calls throw when the lookup finds no row, so a missing demo record stops the
            // test.
            const std::string valor = sessao->execute(sql).result.rows.at(0).at(0).asText();
            // Without this, a blank description in the table would match a blank column and the
            // comparison would prove nothing.
            EXPECT_FALSE(valor.empty()) << coluna;
            EXPECT_EQ(q.FieldByName(coluna)->AsString(), valor) << grade << " " << coluna;
        }
    };
    Gera({1001}, [&](TF_AdicionaPedidoRomaneio& j) {
        confere(*j.Q_Pedidos, "pending");
        Seleciona(j, {1001});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        confere(*j.Q_Pedido_Romaneio, "load list");
        // The list is still unsent when Gera closes the window, and that raises this question.
        dialogs.Expect("Deseja enviar o romaneio gerado para expedição ?", rtl::mrNo);
    });
}

} // namespace
} // namespace kortavo::testing
