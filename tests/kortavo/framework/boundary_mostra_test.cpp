// Showing the order list: the clock check of the modal mode at its 0.125-day limit, freeing the
// window in both of its outcomes, and the non-modal mode that leaves the window to the host.
#include "tests/kortavo/framework/boundary_fixture.h"

namespace kortavo::testing {
namespace {

// A window of the test's own in place of the order list.
class JanelaPedidos : public rtl::TForm {
public:
    explicit JanelaPedidos(rtl::TComponent* owner) : rtl::TForm(owner) {}
};
JanelaPedidos* F_JanelaPedidos = nullptr;

constexpr double kServidor = 46000.5; // exact in binary, so the limits are exact too
const char* kAviso = "Data/hora do servidor é muito diferente do computador local.";

class BoundaryMostra : public BibliotecaTest {
protected:
    void SetUp() override {
        BibliotecaTest::SetUp();
        Sincroniza({});
        db->setClock(kServidor);
        rtl::SetLocalClock(rtl::TDateTime(kServidor));
    }
    void TearDown() override {
        rtl::FreeAndNil(F_JanelaPedidos);
        BibliotecaTest::TearDown();
    }
};

struct CasoRelogio {
    const char* nome;
    double diferenca; // local clock minus server clock, in days
    bool mostra;
};

class BoundaryClock : public BoundaryMostra, public ::testing::WithParamInterface<CasoRelogio> {};

TEST_P(BoundaryClock, ModalShowsWithinTheLimitWarnsBeyondItAndFreesTheWindow) {
    rtl::SetLocalClock(rtl::TDateTime(kServidor + GetParam().diferenca));
    Application->CreateForm(F_JanelaPedidos);
    if (GetParam().mostra) {
        modals.ExpectResult("", rtl::mrOk);
    } else {
        dialogs.Expect(kAviso, rtl::mrOk);
    }
    MostraDigitacaoPedido(F_JanelaPedidos, true);

    EXPECT_EQ(F_JanelaPedidos, nullptr) << "the window is freed and its variable cleared";
    EXPECT_EQ(modals.Shown().size(), GetParam().mostra ? 1u : 0u);
    if (!GetParam().mostra) {
        ASSERT_EQ(dialogs.Calls().size(), 1u);
        EXPECT_EQ(dialogs.Calls()[0].Request.Icon, rtl::mtWarning);
        EXPECT_EQ(dialogs.Calls()[0].Request.Buttons, (rtl::TMsgDlgButtons{rtl::mbOK}));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, BoundaryClock,
                         ::testing::Values(CasoRelogio{"Iguais", 0, true},
                                           CasoRelogio{"LocalNoLimiteAdiante", 0.125, true},
                                           CasoRelogio{"LocalNoLimiteAtras", -0.125, true},
                                           CasoRelogio{"LocalAlemDoLimiteAdiante", 0.126, false},
                                           CasoRelogio{"LocalAlemDoLimiteAtras", -0.126, false}),
                         [](const ::testing::TestParamInfo<CasoRelogio>& info) { return info.param.nome; });

TEST_F(BoundaryMostra, ModalFreesTheWindowWhenItFailsWhileShown) {
    Application->CreateForm(F_JanelaPedidos);
    modals.Expect("", [](rtl::TCustomForm&) { throw rtl::Exception("Falhou na janela"); });
    EXPECT_THROW(MostraDigitacaoPedido(F_JanelaPedidos, true), rtl::Exception);
    EXPECT_EQ(F_JanelaPedidos, nullptr);
}

TEST_F(BoundaryMostra, NotModalShowsAndReturnsWhateverTheClocksSay) {
    rtl::SetLocalClock(rtl::TDateTime(kServidor + 1));
    Application->CreateForm(F_JanelaPedidos);
    JanelaPedidos* primeira = F_JanelaPedidos;
    MostraDigitacaoPedido(F_JanelaPedidos, false);
    EXPECT_TRUE(primeira->Showing());
    EXPECT_TRUE(modals.Shown().empty());
    EXPECT_TRUE(dialogs.Calls().empty());

    // A second call makes a second window; the variable names the newer one.
    Application->CreateForm(F_JanelaPedidos);
    JanelaPedidos* segunda = F_JanelaPedidos;
    MostraDigitacaoPedido(F_JanelaPedidos, false);
    EXPECT_NE(primeira, segunda);
    EXPECT_EQ(F_JanelaPedidos, segunda);
    EXPECT_TRUE(primeira->Showing());
    EXPECT_TRUE(segunda->Showing());
    rtl::Free(primeira);
}

TEST_F(BoundaryMostra, AServerClockThatCannotBeReadShowsNothing) {
    Database1().SetHandle(nullptr);
    session->close();
    Database1().SetHandle(session->handle());
    Application->CreateForm(F_JanelaPedidos);
    for (bool modal : {true, false}) {
        EXPECT_THROW(MostraDigitacaoPedido(F_JanelaPedidos, modal), rtl::EDatabaseError);
        ASSERT_NE(F_JanelaPedidos, nullptr) << "the window stays for the application to free";
        EXPECT_FALSE(F_JanelaPedidos->Showing());
    }
    EXPECT_TRUE(modals.Shown().empty());
}

} // namespace
} // namespace kortavo::testing
