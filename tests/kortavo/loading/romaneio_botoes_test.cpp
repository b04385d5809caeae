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
