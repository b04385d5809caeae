// The load-list window opened by class name: the pending list, add, remove and send.
#include "tests/kortavo/loading/romaneio_fixture.h"

namespace kortavo::testing {
namespace {

class RomaneioJanelaTest : public RomaneioFixture {};

TEST_F(RomaneioJanelaTest, BothWindowsAreRegisteredByClassName) {
    EXPECT_TRUE(ClasseJanelaRegistrada("TF_AdicionaPedidoRomaneio"));
    EXPECT_TRUE(ClasseJanelaRegistrada("TF_AdicionaPedidoRomaneioCarregamento"));
    EXPECT_FALSE(ClasseJanelaRegistrada("TF_Outra"));
    EXPECT_EQ(ClasseJanelaRomaneio(), "TF_AdicionaPedidoRomaneio");
}

TEST_F(RomaneioJanelaTest, TheSelectionOfTheOrderListIsAllThePendingListShows) {
    std::vector<double> pendentes;
    Gera({1001}, [&](TF_AdicionaPedidoRomaneio& j) { pendentes = Pendentes(j); });
    EXPECT_EQ(pendentes, std::vector<double>({1001}));
}

TEST_F(RomaneioJanelaTest, AddCreatesAListAndSendMarksItSent) {
    NovoPedido(9101);
    Gera({1001, 9101}, [&](TF_AdicionaPedidoRomaneio& j) {
        Seleciona(j, {9101, 1001});
        dialogs.Expect("Deseja gerar um novo romaneio? ", rtl::mrYes);
        j.b_Adiciona->Click();
        EXPECT_EQ(j.Label4->Caption(), "2");
        EXPECT_FALSE(j.B_Sair->Enabled());
        EXPECT_TRUE(j.b_enviar->Enabled());
        j.Edit1->SetText("carga da manhã");
        j.b_enviar->Click();
        EXPECT_EQ(j.GroupBox2->Caption(), "Romaneio");
    });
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
    EXPECT_EQ(Valor("SELECT USUARIO_VISTO FROM MORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R",
                    {{"R", romaneio}})
                  .asText(),
              "GERENTE");
}

} // namespace
} // namespace kortavo::testing
