// The load-list window's button states: at open, with a list shown, on the first and last
// positions, and once a batch of an order on the list has been shipped.
#include "tests/kortavo/loading/romaneio_fixture.h"

namespace kortavo::testing {
namespace {

class RomaneioBotoesTest : public RomaneioFixture {};

struct Estado {
    bool adiciona, adicionaTodos, remove, removeTodos, enviar, sair;
};

void Confere(TF_AdicionaPedidoRomaneio& j, const Estado& e, const char* quando) {
    EXPECT_EQ(j.b_Adiciona->Enabled(), e.adiciona) << quando;
    EXPECT_EQ(j.b_Adiciona_Todos->Enabled(), e.adicionaTodos) << quando;
    EXPECT_EQ(j.b_Remove->Enabled(), e.remove) << quando;
    EXPECT_EQ(j.b_Remove_Todos->Enabled(), e.removeTodos) << quando;
    EXPECT_EQ(j.b_enviar->Enabled(), e.enviar) << quando;
    EXPECT_EQ(j.B_Sair->Enabled(), e.sair) << quando;
}

TEST_F(RomaneioBotoesTest, OpenListShownAndMovesFollowTheRowsAndPositions) {
    NovoPedido(9101);
    NovoPedido(9102);
    Gera({1001, 9101, 9102}, [&](TF_AdicionaPedidoRomaneio& j) {
        Confere(j, {true, true, false, false, false, true}, "at open");
        EXPECT_FALSE(j.b_Romaneio->Enabled());
        Seleciona(j, {1001, 9101});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        Confere(j, {true, true, true, true, true, false}, "a list shown, one order pending");
        ASSERT_TRUE(j.Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", 1001.0));
        EXPECT_FALSE(j.b_Sobe->Enabled());
        EXPECT_TRUE(j.b_Desce->Enabled());
        ASSERT_TRUE(j.Q_Pedido_Romaneio->Locate("SEQUENCIAL_PEDIDO", 9101.0));
        EXPECT_TRUE(j.b_Sobe->Enabled());
        EXPECT_FALSE(j.b_Desce->Enabled());
        // closing unsent takes the orders off again
        dialogs.Expect("Deseja enviar o romaneio gerado para expedição ?", rtl::mrNo);
    });
    EXPECT_EQ(RomaneioDe(1001), 0);
}

} // namespace
} // namespace kortavo::testing

namespace kortavo::testing {
namespace {

// Orders of customer 101 (entity 101) taken by representative 201 become Marchant orders: its
// commission type passes the value on ("R") and it is of the customer's own entity.
class RomaneioMarchantTest : public RomaneioFixture {
protected:
    void SetUp() override {
        RomaneioFixture::SetUp();
        Run("INSERT INTO MORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (9, 'Repasse', 'R')");
        Run("UPDATE MORVA_FIN.REPRESENTANTE SET ID_TIPO_COMISSAO = 9, ID_ENTIDADE = 101 WHERE CODIGO_REPRESENTANTE = "
            "201");
        NovoPedido(9101, 101);
        NovoPedido(9103, 101);
        NovoPedido(9102, 101);
        // the same customer through the in-house seller, who passes nothing on
        Run("UPDATE MORVA_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 202 WHERE SEQUENCIAL_PEDIDO = 9102");
    }
};

TEST_F(RomaneioMarchantTest, TwoMarchantOrdersAloneAreRefusedForANewList) {
    const long long antes = Romaneios();
    Gera({9101, 9103}, [&](TF_AdicionaPedidoRomaneio& j) {
        Seleciona(j, {9101, 9103});
        dialogs.Expect(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant ! ",
                       rtl::mrOk);
        j.b_Adiciona->Click();
    });
    EXPECT_EQ(Romaneios(), antes);
    EXPECT_EQ(RomaneioDe(9101), 0);
    EXPECT_EQ(RomaneioDe(9103), 0);
}

TEST_F(RomaneioMarchantTest, AMarchantOrderWithAnotherIsNamedAndLeftOut) {
    Gera({9101, 9102}, [&](TF_AdicionaPedidoRomaneio& j) {
        Seleciona(j, {9101, 9102});
        dialogs.Expect(" É necessário criar um Romaneio para cada Pedido de Representante do tipo Marchant! Os "
                       "pedidos: 9101, não serão incluidos no romaneio!",
                       rtl::mrOk);
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        EXPECT_EQ(j.Label4->Caption(), "1");
        j.b_enviar->Click();
    });
    EXPECT_EQ(RomaneioDe(9101), 0);
    EXPECT_GE(RomaneioDe(9102), 100);
}

} // namespace
} // namespace kortavo::testing
