// The boundary checked from the outside: the window the clock check frees is really destroyed,
// keys of the parameter text are found whatever their case with values holding "=" kept whole,
// and only the library's own hand-over rows are deleted.
#include "tests/kortavo/framework/boundary_fixture.h"

namespace kortavo::testing {
namespace {

using AuditBoundary = BibliotecaTest;

// A window that counts its destruction, in place of the order list.
class JanelaContada : public rtl::TForm {
public:
    explicit JanelaContada(rtl::TComponent* owner) : rtl::TForm(owner) {}
    ~JanelaContada() override { ++destruidas; }
    static inline int destruidas = 0;
};
JanelaContada* F_JanelaContada = nullptr;

constexpr double kServidor = 46100.25;

struct CasoLibera {
    const char* nome;
    double diferenca; // local clock minus server clock, in days
    bool mostra;
};

class AuditBoundaryClock : public BibliotecaTest, public ::testing::WithParamInterface<CasoLibera> {
protected:
    void SetUp() override {
        BibliotecaTest::SetUp();
        Sincroniza({});
        db->setClock(kServidor);
        JanelaContada::destruidas = 0;
    }
    void TearDown() override {
        rtl::FreeAndNil(F_JanelaContada);
        BibliotecaTest::TearDown();
    }
};

TEST_P(AuditBoundaryClock, ModalDestroysTheWindowInBothOutcomes) {
    rtl::SetLocalClock(rtl::TDateTime(kServidor + GetParam().diferenca));
    Application->CreateForm(F_JanelaContada);
    const std::size_t donos = Application->ComponentList().size();
    if (GetParam().mostra)
        modals.ExpectResult("", rtl::mrOk);
    else
        dialogs.Expect("Data/hora do servidor é muito diferente do computador local.", rtl::mrOk);

    MostraDigitacaoPedido(F_JanelaContada, true);

    EXPECT_EQ(JanelaContada::destruidas, 1);
    EXPECT_EQ(F_JanelaContada, nullptr);
    EXPECT_EQ(Application->ComponentList().size(), donos - 1) << "the application no longer owns it";
    EXPECT_EQ(modals.Shown().size(), GetParam().mostra ? 1u : 0u);
    EXPECT_EQ(dialogs.Calls().size(), GetParam().mostra ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Casos, AuditBoundaryClock,
                         ::testing::Values(CasoLibera{"NoLimite", 0.125, true},
                                           CasoLibera{"NoLimiteAtras", -0.125, true},
                                           CasoLibera{"AlemDoLimite", 0.126, false},
                                           CasoLibera{"MuitoAtras", -2, false}),
                         [](const ::testing::TestParamInfo<CasoLibera>& info) { return info.param.nome; });

TEST_F(AuditBoundary, NotModalKeepsTheWindowAliveForTheHost) {
    Sincroniza({});
    db->setClock(kServidor);
    rtl::SetLocalClock(rtl::TDateTime(kServidor + 5));
    JanelaContada::destruidas = 0;
    Application->CreateForm(F_JanelaContada);
    MostraDigitacaoPedido(F_JanelaContada, false);
    EXPECT_EQ(JanelaContada::destruidas, 0);
    ASSERT_NE(F_JanelaContada, nullptr);
    EXPECT_TRUE(F_JanelaContada->Showing());
    // Closing only hides it.
    F_JanelaContada->Close();
    EXPECT_EQ(JanelaContada::destruidas, 0);
    rtl::FreeAndNil(F_JanelaContada);
    EXPECT_EQ(JanelaContada::destruidas, 1);
}

struct CasoChave {
    const char* nome;
    std::vector<LinhaSessao> linhas;
    const char* chave; // looked up in the parameter list
    const char* valor;
    int idioma;
};

class AuditParameterKeys : public BibliotecaTest, public ::testing::WithParamInterface<CasoChave> {};

TEST_P(AuditParameterKeys, KeysAreFoundWhateverTheirCaseAndValuesKeepTheirEquals) {
    Sincroniza(GetParam().linhas);
    EXPECT_EQ(Database1().Params.Values(GetParam().chave), GetParam().valor);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), GetParam().idioma);
    EXPECT_EQ(LinhasBDE(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, AuditParameterKeys,
    ::testing::Values(
        CasoChave{"IdiomaMisturado", {{"*BDE*Language", "3", 1}}, "LANGUAGE", "3", 3},
        CasoChave{
            "ProcuradaEmMinusculas", {{"*BDE*SERVER NAME", "morva-demo", 1}}, "server name", "morva-demo", 1},
        CasoChave{"ValorComIguais", {{"*BDE*SQLQRYMODE", "A=B=C", 1}}, "sqlqrymode", "A=B=C", 1},
        CasoChave{"ValorComecandoComIgual", {{"*BDE*PASSWORD", "=segredo=", 1}}, "Password", "=segredo=", 1},
        CasoChave{"IdiomaComIgualNaoENumero", {{"*BDE*LANGUAGE", "2=3", 1}}, "LANGUAGE", "2=3", 1},
        // The prefix removed everywhere, and rows ordered by N_VALUE: the later duplicate key is
        // second, and the first one found is the one that counts.
        CasoChave{"ChaveRepetidaPelaOrdem",
                  {{"*BDE*LANGUAGE", "2", 20}, {"*BDE*LANG*BDE*UAGE", "3", 10}},
                  "LANGUAGE",
                  "3",
                  3}),
    [](const ::testing::TestParamInfo<CasoChave>& info) { return info.param.nome; });

TEST_F(AuditBoundary, OnlyTheLibrarysRowsAreDeleted) {
    EscreveSessao({{"X*BDE*LANGUAGE", "3", 1}, {"BDE*LANGUAGE", "3", 2}, {"*bde*LANGUAGE", "3", 3}});
    Sincroniza({{"*BDE*LANGUAGE", "2", 4}});
    EXPECT_EQ(Database1().Params.Text(), "LANGUAGE=2\r\n");
    EXPECT_EQ(Escalar("SELECT COUNT(*) FROM MORVA.MORVA_SESSION").asInteger(), 3);
    EXPECT_EQ(Escalar("SELECT COUNT(*) FROM MORVA.MORVA_SESSION WHERE NAME = '*BDE*LANGUAGE'").asInteger(),
              0);
}

} // namespace
} // namespace kortavo::testing
