// DBSync and the connection parameter text: the hand-over rows, the adopted session, the language,
// a second hand-over, bad input and the shut-down.
#include "kortavo/framework/C_PesquisaGlobal.h"
#include "kortavo/framework/C_PesquisaGlobal2.h"
#include "kortavo/framework/C_PesquisaGlobal5.h"
#include "kortavo/framework/C_PesquisaGlobalXE.h"
#include "platform/i18n/siLang.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/kortavo/framework/boundary_fixture.h"

namespace kortavo::testing {
namespace {

using BoundarySession = BibliotecaTest;

// A window of the test's own that follows the library's language dispatcher.
class JanelaTraduzida : public rtl::TForm {
public:
    // The window needs a live DataModule_Library, which BibliotecaTest::SetUp restores when an
    // earlier test has shut the library down. The label and the TsiLang are owned by the form, so
    // freeing the form frees them too.
    explicit JanelaTraduzida(rtl::TComponent* owner) : rtl::TForm(owner) {
        SetName("JanelaTraduzida");
        Rotulo = new rtl::TLabel(this);
        Rotulo->SetParent(this);
        Idioma = new rtl::TsiLang(this);
        // The captions go in the order of the language codes: 1 Portuguese, 2 Spanish, 3 English.
        // LANGUAGE=3 therefore has to show "Sales order".
        Idioma->AddCaption(Rotulo, "Pedido", "Pedido de venta", "Sales order");
        Idioma->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
    }
    rtl::TLabel* Rotulo;
    rtl::TsiLang* Idioma;
};

// The window exists before the hand-over, so its new caption proves that a language change reaches
// windows already open, not just ones created later.
TEST_F(BoundarySession, RowsInTheirOrderGiveTheTextTheLanguageAndAreDeleted) {
    JanelaTraduzida* janela = nullptr;
    Application->CreateForm(janela);
    // This name lacks the *BDE* prefix, so the row must neither enter the parameter text nor be
    // deleted. It is the one row counted at the end.
    EscreveSessao({{"NAO_E_DA_BIBLIOTECA", "fica", 0}});
    // The rows are inserted against their order numbers, 2 before 1. LANGUAGE still has to come
    // first in the text, so insertion order cannot be what decides.
    Sincroniza({{"*BDE*SERVER NAME", "morva-demo", 2}, {"*BDE*LANGUAGE", "3", 1}});

    EXPECT_EQ(Database1().Params.Text(), "LANGUAGE=3\r\nSERVER NAME=morva-demo\r\n");
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), rtl::langEnglish);
    EXPECT_EQ(janela->Rotulo->Caption(), "Sales order");
    EXPECT_EQ(LinhasBDE(), 0);
    EXPECT_EQ(Escalar("SELECT COUNT(*) FROM MORVA.MORVA_SESSION").asInteger(), 1);
    // The application owns the window, so without this it would outlive the test and still hang on
    // the dispatcher.
    rtl::FreeAndNil(janela);
}

struct CasoTexto {
    const char* nome;
    std::vector<LinhaSessao> linhas;
    std::string texto;
    // The expected language is 1 whenever the rows give no usable whole number, which is also the
    // result for no rows at all.
    int idioma;
};

class BoundaryParameterText : public BibliotecaTest, public ::testing::WithParamInterface<CasoTexto> {};

// The zero row count also holds for the name with a leading X: LinhasBDE matches the prefix at the
// start of the name only, so a row the library ignored is not counted.
TEST_P(BoundaryParameterText, GivesTheTextAndTheLanguage) {
    Sincroniza(GetParam().linhas);
    EXPECT_EQ(Database1().Params.Text(), GetParam().texto);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), GetParam().idioma);
    EXPECT_EQ(LinhasBDE(), 0);
}

// Each case bends one rule. The prefix is removed wherever it occurs in a name that starts with
// it, so "*BDE*USER*BDE* NAME" becomes "USER NAME". A value keeps its own equal signs. The key
// LANGUAGE is matched in any case but written as given. "ingles" and "2,5" stay in the text while
// the language falls back to 1. Order numbers 10, 20 and 30 give A, B, C although C was written
// first.
INSTANTIATE_TEST_SUITE_P(
    Casos, BoundaryParameterText,
    ::testing::Values(
        CasoTexto{"PrefixoDuasVezes", {{"*BDE*USER*BDE* NAME", "VENDAS", 1}}, "USER NAME=VENDAS\r\n", 1},
        CasoTexto{"ValorComIgual", {{"*BDE*SQLQRYMODE", "A=B=C", 1}}, "SQLQRYMODE=A=B=C\r\n", 1},
        CasoTexto{"ChaveSemCaixa", {{"*BDE*language", "2", 1}}, "language=2\r\n", 2},
        CasoTexto{"SemLinhas", {}, "", 1},
        CasoTexto{"IdiomaNaoNumerico", {{"*BDE*LANGUAGE", "ingles", 1}}, "LANGUAGE=ingles\r\n", 1},
        CasoTexto{"IdiomaDecimal", {{"*BDE*LANGUAGE", "2,5", 1}}, "LANGUAGE=2,5\r\n", 1},
        CasoTexto{"OrdemPorNValue",
                  {{"*BDE*C", "3", 30}, {"*BDE*A", "1", 10}, {"*BDE*B", "2", 20}},
                  "A=1\r\nB=2\r\nC=3\r\n",
                  1},
        CasoTexto{"PrefixoForaDoInicioNaoConta", {{"X*BDE*LANGUAGE", "3", 1}}, "", 1}),
    [](const ::testing::TestParamInfo<CasoTexto>& info) { return info.param.nome; });

// The injector serves here as a statement log on Database1. The fixture writes its rows straight
// through the host session, so those inserts are not logged and the expected count is just the
// read and the delete. The DEFAULT COMPANY row is there to tempt the library into setting a
// company.
TEST_F(BoundarySession, RunsNoConnectionStatementOnTheAdoptedSession) {
    rtl::FaultInjector registro;
    Database1().SetFaultInjector(&registro);
    Sincroniza({{"*BDE*DEFAULT COMPANY", "2", 1}, {"*BDE*LANGUAGE", "1", 2}});

    ASSERT_EQ(registro.Count(), 2);
    // A result of 0 from rfind with start position 0 means the statement begins with this text;
    // whatever follows it is left open.
    EXPECT_EQ(registro.Statements()[0].rfind("SELECT * FROM MORVA.MORVA_SESSION", 0), 0u)
        << registro.Statements()[0];
    EXPECT_EQ(registro.Statements()[1].rfind("DELETE FROM MORVA.MORVA_SESSION", 0), 0u)
        << registro.Statements()[1];
    // No company was set on the host's session: its package state is as the host left it.
    EXPECT_TRUE(Escalar("SELECT MORVA.PKG_MORVA.GET_EMPRESA FROM DUAL").isNull());
}

// Package state belongs to one database session. The company is set through the host's session and
// read through a query of the library, so getting 2 back shows both use the same session.
TEST_F(BoundarySession, QueriesOnDataBaseRunOnTheHostSession) {
    Sincroniza({{"*BDE*LANGUAGE", "1", 1}});
    session->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(2); END;");
    rtl::TQuery q;
    q.SQL.SetText("SELECT MORVA.PKG_MORVA.GET_EMPRESA EMPRESA FROM DUAL");
    q.Open();
    EXPECT_EQ(q.FieldByName("EMPRESA")->AsFloat(), 2.0);
    EXPECT_EQ(Database1().Handle(), session->handle());
}

// The first call deletes the rows it read, so the second sees only what was written in between.
// SERVER NAME from the first round must be gone, which shows the list is replaced and not merged.
TEST_F(BoundarySession, ASecondDBSyncReadsTheRowsTheHostWroteAgain) {
    Sincroniza({{"*BDE*LANGUAGE", "3", 1}, {"*BDE*SERVER NAME", "primeiro", 2}});
    // This query is left open on purpose, to see what the second hand-over does to it.
    rtl::TQuery aberta;
    aberta.SQL.SetText("SELECT 1 X FROM DUAL");
    aberta.Open();

    Sincroniza({{"*BDE*LANGUAGE", "2", 1}});
    EXPECT_FALSE(aberta.Active()) << "the datasets of the database are closed first";
    EXPECT_EQ(Database1().Params.Text(), "LANGUAGE=2\r\n");
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), rtl::langSpanish);

    // A host that did not write them again leaves an empty list and Portuguese.
    DBSync(nullptr, session->handle(), nullptr);
    EXPECT_EQ(Database1().Params.Count(), 0);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), rtl::langPortuguese);
    EXPECT_TRUE(Database1().Connected());
}

TEST_F(BoundarySession, InstallsTheErrorWindowAsTheExceptionHandler) {
    Sincroniza({});
    // The answer is scripted before the exception is raised, because the window is modal and would
    // otherwise wait for a user.
    modals.Expect("F_Erro",
                  [](rtl::TCustomForm& f) { testsupport::Click(*static_cast<TF_Erro&>(f).SpeedButton1); });
    try {
        throw rtl::Exception("Falha qualquer");
    } catch (...) {
        // The handler is given no exception object, so it has to be called inside the catch block,
        // while the exception is still the current one.
        Application->HandleException(nullptr);
    }
    EXPECT_EQ(F_Erro->Memo1->Text(), "Falha qualquer");
}

struct CasoRuim {
    const char* nome;
    int handle; // 0 none, 1 not a session, 2 a closed session
    std::string mensagem;
};

class BoundaryBadInput : public BibliotecaTest, public ::testing::WithParamInterface<CasoRuim> {};

TEST_P(BoundaryBadInput, EndsInAClearErrorAndTheNextGoodCallWorks) {
    EscreveSessao({{"*BDE*LANGUAGE", "3", 1}});
    // The address of a plain int gives a handle that is not null and yet points to no session.
    int naoSessao = 0;
    // A second session is opened for the closed-handle case, so the host's own session stays
    // usable for the good call at the end.
    auto fechada = server::Session::connect(db, "MORVA", "morva-test");
    void* handle = nullptr;
    if (GetParam().handle == 1) handle = &naoSessao;
    if (GetParam().handle == 2) {
        // The handle is taken before closing, so it is one that was valid once.
        handle = fechada->handle();
        fechada->close();
    }
    try {
        DBSync(nullptr, handle, nullptr);
        ADD_FAILURE() << "DBSync accepted a bad handle";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find(GetParam().mensagem), std::string::npos) << e.Message();
    }
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), rtl::langPortuguese);
    EXPECT_EQ(LinhasBDE(), 1) << "the host's rows stay for a call that can read them";
    // The handle is cleared so that the good call starts from a disconnected database, whatever
    // the failed call left behind.
    Database1().SetHandle(nullptr);

    // No rows are written again: English can only come from the LANGUAGE=3 row that survived the
    // failed call.
    DBSync(nullptr, session->handle(), nullptr);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main->ActiveLanguage(), rtl::langEnglish);
}

INSTANTIATE_TEST_SUITE_P(Casos, BoundaryBadInput,
                         ::testing::Values(CasoRuim{"SemHandle", 0, "Nenhuma conexão"},
                                           CasoRuim{"HandleQueNaoESessao", 1, "Invalid database handle"},
                                           CasoRuim{"SessaoFechada", 2, "ORA-03114"}),
                         [](const ::testing::TestParamInfo<CasoRuim>& info) { return info.param.nome; });

// The application may own further components after these, so only the first six names are
// compared. The size is asserted first because begin() + 6 would otherwise run past the end of a
// shorter list.
TEST_F(BoundarySession, TheSingleInstancesAreOwnedByTheApplicationInCreationOrder) {
    std::vector<std::string> nomes;
    for (rtl::TComponent* c : Application->ComponentList())
        nomes.push_back(c->Name());
    const std::vector<std::string> esperados = {
        "F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5", "F_PesquisaGlobalXE",
        "F_Erro",           "DataModule_Library"};
    ASSERT_GE(nomes.size(), esperados.size());
    EXPECT_EQ(std::vector<std::string>(nomes.begin(), nomes.begin() + 6), esperados);
    EXPECT_EQ(F_PesquisaGlobal5->Owner(), Application);
    EXPECT_EQ(rtl::FormatSettings().ShortDateFormat, "dd/mm/yyyy");
}

TEST_F(BoundarySession, LibExitFreesTheInstancesAndDetachesTheHandler) {
    Sincroniza({});
    LibExit();
    // The four pointers have different class types; casting them to const void* lets one loop
    // check them all.
    for (const void* instancia :
         {static_cast<const void*>(F_PesquisaGlobal), static_cast<const void*>(F_PesquisaGlobal2),
          static_cast<const void*>(F_PesquisaGlobal5), static_cast<const void*>(F_PesquisaGlobalXE)})
        EXPECT_EQ(instancia, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_FALSE(Application->OnException);
    EXPECT_EQ(rtl::Session().FindDatabase("Data_Base"), nullptr);

    // An exception raised afterwards reaches the platform's own box, not the freed window.
    dialogs.Expect("Depois do fim.", rtl::IDOK);
    // The message is raised without a full stop but expected with one in the dialog, since the
    // platform's box adds it.
    try {
        throw rtl::Exception("Depois do fim");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    EXPECT_TRUE(modals.Shown().empty());

    try {
        DBSync(nullptr, session->handle(), nullptr);
        ADD_FAILURE() << "DBSync ran after LibExit";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("LibExit"), std::string::npos) << e.Message();
    }
    // Calling it twice must do no harm, as the instance variables are already null.
    LibExit(); // a second call finds nothing left to free
    // Starting again in the same process has to work after a shut-down; it also gives the tests
    // that follow a library to use.
    IniciaBiblioteca();
    EXPECT_NE(DataModule_Library, nullptr);
}

TEST_F(BoundarySession, StandaloneGuideWithoutItemsFailsWithAMessage) {
    host::TF_CertificadoInspecao* janela = nullptr;
    Application->CreateForm(janela);
    host::TF_CertificadoInspecaoAvulsa* avulsa = nullptr;
    Application->CreateForm(avulsa);
    // Nothing has filled either window with items at this point. The expected exception is caught
    // here, so both windows are still freed below.
    EXPECT_THROW(ex_impressao_guia_transito_avulso_quenlivaro(avulsa), rtl::Exception);
    rtl::FreeAndNil(janela);
    rtl::FreeAndNil(avulsa);
}

} // namespace
} // namespace kortavo::testing
