// The shared data module: its database's design-time parameters, the statements a connection of
// its own runs after connecting, SetEmpresa and the grid translator.
#include "tests/kortavo/framework/boundary_fixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kortavo::testing {
namespace {

using DataModuleTest = BibliotecaTest;

// The tests read the parameter list built from the application settings, try the translator, and
// follow what happens when the module's database connects. Connecting sends three statements in a
// fixed order: enable the role, set the NLS parameters, set the company. Tests that need a real
// connection move the shared Database1 to a private database file with a recorder attached, and
// put its parameters back afterwards. Settings are read when the list is built or the connection
// opened, so a test changes them before that.
TEST_F(DataModuleTest, HoldsDataBaseWithItsDesignTimeParameters) {
    rtl::Settings::Instance().Set("database.server_name", "producao");
    rtl::Settings::Instance().Set("database.user_name", "VENDAS");
    const rtl::TStringList p = TDataModule_Library::ParametrosProjeto();
    EXPECT_EQ(Database1().DatabaseName(), "Data_Base");
    EXPECT_FALSE(Database1().LoginPrompt);
    EXPECT_EQ(rtl::Session().FindDatabase("data_base"), &Database1());
    struct Par {
        const char* chave;
        const char* valor;
    };
    for (const Par& par : {Par{"SERVER NAME", "producao"}, Par{"USER NAME", "VENDAS"},
                           Par{"NET PROTOCOL", "TNS"}, Par{"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
                           Par{"ENABLE BCD", "FALSE"}, Par{"ENABLE INTEGERS", "FALSE"},
                           Par{"BATCH COUNT", "200"}, Par{"BLOB SIZE", "8192"}, Par{"DEFAULT COMPANY", "1"}})
        EXPECT_EQ(p.Values(par.chave), par.valor) << par.chave;
    EXPECT_EQ(p.Count(), 21);
}

TEST_F(DataModuleTest, WithoutTheTranslationFileTheLocalizerStaysInactive) {
    // The next checks mean nothing if a translation file lies in the program folder, so its
    // absence is asserted first.
    ASSERT_FALSE(std::filesystem::exists(PastaPrograma() + "traducaodevexpress.ini"));
    EXPECT_FALSE(DataModule_Library->cxLocalizer->Active());
    EXPECT_EQ(DataModule_Library->cxLocalizer->Translate("cxSGridNone", "<Nenhum>"), "<Nenhum>");
}

TEST_F(DataModuleTest, TheLocalizerPicksTheSecondLanguageOfItsFile) {
    // The process id in the name keeps parallel test runs from sharing one file.
    const std::string arquivo = ::testing::TempDir() + "traducao-" + std::to_string(::getpid()) + ".ini";
    {
        std::ofstream out(arquivo);
        out << "[ENU]\ncxSGridNone=<None>\n[PTB]\ncxSGridNone=<Nenhum "
               "registro>\n[ESP]\ncxSGridNone=<Ninguno>\n";
    }
    TcxLocalizer localizador(nullptr);
    localizador.LoadFromFile(arquivo);
    // The index counts sections from zero in file order: ENU is 0, PTB is 1 and ESP is 2.
    localizador.SetLanguageIndex(1);
    EXPECT_EQ(localizador.Translate("cxSGridNone", "?"), "?") << "inactive until activated";
    localizador.SetActive(true);
    EXPECT_EQ(localizador.LanguageCount(), 3);
    EXPECT_EQ(localizador.Translate("cxSGridNone", "?"), "<Nenhum registro>");
    std::filesystem::remove(arquivo);
}

// Database1 connecting by itself, to a database file of the test's own.
class DataModuleConnect : public BibliotecaTest {
protected:
    void SetUp() override {
        BibliotecaTest::SetUp();
        arquivo = ::testing::TempDir() + "kortavo-dm-" + std::to_string(::getpid()) + ".db";
        std::filesystem::remove(arquivo);
        propria = server::Database::open(arquivo);
        propria->installSchema(); // the application role's grants
        propria->createUser("VENDAS", "vendas-1");
        propria->createRole("MORVA_USER", "PAPEL29LETRASEDIGITOS0123456");
        propria->grantRole("MORVA_USER", "VENDAS"); // a role is enabled only for whom it was granted
        rtl::Settings::Instance().Set("role.password", "PAPEL29LETRASEDIGITOS0123456");
        // The handle is dropped first, so that Open has to build a connection from the parameters
        // set below.
        Database1().SetHandle(nullptr);
        Database1().Params.SetText("SERVER NAME=" + arquivo +
                                   "\r\nUSER NAME=VENDAS\r\nPASSWORD=vendas-1\r\n");
        // Attached to Database1 after the setup statements, so the recorder sees only what
        // connecting sends.
        Database1().SetFaultInjector(&registro);
    }
    // Database1 outlives the test, so it is closed and given its design-time parameters again. The
    // private database is released before its file is deleted.
    void TearDown() override {
        Database1().Close();
        Database1().Params = TDataModule_Library::ParametrosProjeto();
        BibliotecaTest::TearDown();
        propria.reset();
        std::filesystem::remove(arquivo);
    }

    // Asks the server which company is current, so the check covers the session's state and not
    // just the text that was sent.
    rtl::Variant EmpresaAtual() {
        rtl::TQuery q;
        q.SQL.SetText("SELECT MORVA.PKG_MORVA.GET_EMPRESA EMPRESA FROM DUAL");
        q.Open();
        return q.FieldByName("EMPRESA")->Value();
    }

    std::string arquivo;
    std::shared_ptr<server::Database> propria;
    rtl::FaultInjector registro;
};

// A missing line or a value that is not a number gives company 1. The decimal separator is a
// comma, so "2,5" becomes 2.5, and the key is found in any letter case.
struct CasoEmpresa {
    const char* nome;
    const char* linha; // the DEFAULT COMPANY line, or none
    double empresa;
};

class DataModuleCompany : public DataModuleConnect, public ::testing::WithParamInterface<CasoEmpresa> {};

TEST_P(DataModuleCompany, AfterConnectEnablesTheRoleSetsNlsAndTheCompany) {
    // An empty string stands for no line at all, which is how the default case is reached.
    if (*GetParam().linha) Database1().Params.Add(GetParam().linha);
    Database1().Open();
    ASSERT_EQ(registro.Count(), 3);
    // Only the start is compared, because the rest of this statement carries the role password.
    EXPECT_EQ(registro.Statements()[0].rfind("SET ROLE MORVA_USER IDENTIFIED BY ", 0), 0u);
    EXPECT_EQ(rtl::Trim(registro.Statements()[1]), "BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(rtl::Trim(registro.Statements()[2]), "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;");
    EXPECT_EQ(EmpresaAtual().AsFloat(), GetParam().empresa);
}

INSTANTIATE_TEST_SUITE_P(Casos, DataModuleCompany,
                         ::testing::Values(CasoEmpresa{"Ausente", "", 1},
                                           CasoEmpresa{"Inteira", "DEFAULT COMPANY=7", 7},
                                           CasoEmpresa{"Decimal", "DEFAULT COMPANY=2,5", 2.5},
                                           CasoEmpresa{"NaoNumero", "DEFAULT COMPANY=matriz", 1},
                                           CasoEmpresa{"ChaveSemCaixa", "default company=4", 4}),
                         [](const ::testing::TestParamInfo<CasoEmpresa>& info) { return info.param.nome; });

// The second statement is the NLS call. The count of 2 includes the failed one, so the company
// call was not sent, and the connection is closed again instead of staying open half prepared.
TEST_F(DataModuleConnect, AFailingStatementStopsTheRestAndLeavesNoConnection) {
    registro.FailStatement(2, 6550, "ORA-06550: MORVA.SET_NLS_PARAMETERS");
    EXPECT_THROW(Database1().Open(), rtl::EDBEngineError);
    EXPECT_EQ(registro.Count(), 2);
    EXPECT_FALSE(Database1().Connected());
}

TEST_F(DataModuleConnect, AWrongRolePasswordIsTheServersErrorAndNeverShown) {
    rtl::Settings::Instance().Set("role.password", "ERRADA");
    try {
        Database1().Open();
        ADD_FAILURE() << "connected with a wrong role password";
    } catch (const rtl::EDBEngineError& e) {
        EXPECT_EQ(e.NativeError(), 1979);
        // The server's error is passed on with its own number, but the password that was tried
        // must not appear in its text.
        EXPECT_EQ(e.Message().find("ERRADA"), std::string::npos);
    }
    EXPECT_FALSE(Database1().Connected());
}

// The password is written into the SET ROLE text, so a value that is empty, has a space or holds
// punctuation must be stopped before that text is sent. The count of zero shows that the check
// comes before the first statement.
TEST_F(DataModuleConnect, ARolePasswordThatIsNotOneWordIsRefusedBeforeAnyStatement) {
    for (const char* senha : {"", "A B", "X; DROP TABLE T", "\"ABC\""}) {
        rtl::Settings::Instance().Set("role.password", senha);
        registro.Reset();
        try {
            Database1().Open();
            ADD_FAILURE() << "accepted '" << senha << "'";
        } catch (const rtl::EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "A senha do papel da aplicação não está configurada ou não é válida.");
        }
        EXPECT_EQ(registro.Count(), 0) << senha;
        EXPECT_FALSE(Database1().Connected());
    }
}

TEST_F(DataModuleTest, SetEmpresaMakesTheCompanyCurrentOnTheSession) {
    Sincroniza({});
    // Called directly on the module, without a new connection, and then read back in SQL.
    DataModule_Library->SetEmpresa(2);
    EXPECT_EQ(Escalar("SELECT MORVA.PKG_MORVA.GET_EMPRESA FROM DUAL").asReal(), 2.0);
}

} // namespace
} // namespace kortavo::testing
