// The library's boundary: the connection ZIRezeDA opens and its set-up, SetEmpresa, exports out of
// order, and the sales-parameters export with its clock check.
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "tests/melvanta/melvanta_fixture.h"

#include <fstream>
#include <sstream>

namespace melvanta::testing {
namespace {

using BoundaryTest = MelvantaTest;

// One row of the company cases: nome becomes part of the test's name, so it may hold only letters
// and digits; linha is the company line put into the connection text, and empresa the company the
// session must end up with.
struct CasoEmpresa {
    const char* nome;
    const char* linha;
    double empresa;
};

class ConnectCompany : public MelvantaTest, public ::testing::WithParamInterface<CasoEmpresa> {};

// The recorder sees the statements in the order they are sent. The role comes first, then the
// national settings, then the company, which travels as a bound parameter. For SET ROLE only the
// beginning is compared, with rfind at position 0 as a prefix test, because the rest of the
// statement carries the password.
TEST_P(ConnectCompany, SetsTheRoleTheNationalSettingsAndTheCompanyInOrder) {
    const std::string texto = rtl::Utf8ToWin1252(Parametros(GetParam().linha));
    ZIRezeDA(0, 0, texto.c_str());
    ASSERT_EQ(registro.Count(), 3);
    EXPECT_EQ(registro.Statements()[0].rfind("SET ROLE MORVA_USER IDENTIFIED BY ", 0), 0u);
    EXPECT_EQ(rtl::Trim(registro.Statements()[1]), "BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(rtl::Trim(registro.Statements()[2]), "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;");
    EXPECT_EQ(EmpresaAtual().AsFloat(), GetParam().empresa);
}

// A missing line and a value that is no number both end in company 0, and SET_EMPRESA is still
// sent for them, since three statements are expected in each case. The key is matched without
// regard to case.
INSTANTIATE_TEST_SUITE_P(Casos, ConnectCompany,
                         ::testing::Values(CasoEmpresa{"Ausente", "", 0},
                                           CasoEmpresa{"NaoNumero", "default company=abc", 0},
                                           CasoEmpresa{"Numero", "DEFAULT COMPANY=2", 2},
                                           CasoEmpresa{"ChaveSemCaixa", "Default Company=3", 3}),
                         [](const ::testing::TestParamInfo<CasoEmpresa>& info) { return info.param.nome; });

// The role is set after the log-in itself has succeeded, so a failure there must also undo the
// connection. The exception is caught by hand because its text is examined: neither the password
// tried nor the right one may appear in it.
TEST_F(BoundaryTest, AWrongRolePasswordRaisesLeavesTheConnectionClosedAndIsNeverShown) {
    rtl::Settings::Instance().Set("role.password", "ERRADA99");
    const std::string texto = rtl::Utf8ToWin1252(Parametros());
    try {
        ZIRezeDA(0, 0, texto.c_str());
        ADD_FAILURE() << "connected with a wrong role password";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).find("ERRADA99"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find(kSenhaPapel), std::string::npos);
    }
    EXPECT_FALSE(Conexao().Connected());
}

TEST_F(BoundaryTest, AServerNameInWindows1252OpensThatFile) {
    // The accented letter is the point of the name: â is the single byte E2 in Windows-1252 but
    // the two bytes C3 A2 in UTF-8. Finding E2 in the text shows that it was converted, and
    // connecting shows that the library turned it back into the name of the file on disk.
    const std::string acentuado = ::testing::TempDir() + "melvanta-sâo-" + std::to_string(::getpid()) + ".db";
    RemoveBanco(acentuado);
    // A copy of the prepared database, so the user and the role already exist under the accented
    // name.
    std::filesystem::copy_file(Modelo(), acentuado);
    const std::string texto =
        rtl::Utf8ToWin1252("SERVER NAME=" + acentuado + "\r\nUSER NAME=VENDAS\r\nPASSWORD=vendas-1\r\n");
    ASSERT_NE(texto.find('\xE2'), std::string::npos) << "the text travels as Windows-1252 bytes";
    ZIRezeDA(0, 0, texto.c_str());
    EXPECT_TRUE(Conexao().Connected());
    EXPECT_EQ(UsuarioBanco(), "VENDAS");
    Conexao().Close();
    RemoveBanco(acentuado);
}

// The library's own session stops a statement that runs away, as the console does.
TEST_F(BoundaryTest, TheLibrarysSessionStopsAStatementPastItsCallTimeLimit) {
    // Set before Conecta, so that the limit is already in place when the library opens its
    // session.
    rtl::Settings::Instance().Set("database.call_time_limit", "1");
    Conecta();
    server::Session* sessao = Conexao().ServerSession();
    ASSERT_NE(sessao, nullptr);
    try {
        sessao->execute("BEGIN LOOP NULL; END LOOP; END;");
        ADD_FAILURE() << "the endless block was not stopped";
    } catch (const server::OracleError& e) {
        // 1013 is Oracle's code for a cancelled operation. The query after it shows that only the
        // statement was ended and the session can still be used.
        EXPECT_EQ(e.code(), 1013) << e.what();
    }
    EXPECT_EQ(sessao->execute("SELECT 1 FROM DUAL").result.rows.size(), 1u) << "the session works on";
}

TEST_F(BoundaryTest, SetEmpresaChangesTheConnectionsCompany) {
    Conecta();
    SetEmpresa(2);
    EXPECT_EQ(EmpresaAtual().AsInteger(), 2);
    ASSERT_EQ(registro.Count(), 2);
    EXPECT_EQ(registro.Statements()[0], "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;");
}

// Neither call has a connection to work on. Both must raise an exception instead of failing on a
// missing session, and the message of the window export names ZIRezeDA, the call that has to come
// first.
TEST_F(BoundaryTest, ExportsBeforeTheConnectionEndInAClearError) {
    EXPECT_THROW(SetEmpresa(1), rtl::Exception);
    try {
        Ex_F_ParametrosVenda(nullptr, true);
        ADD_FAILURE();
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("ZIRezeDA"), std::string::npos);
    }
}

TEST_F(BoundaryTest, ExportsAfterLibExitEndInAClearErrorAndStartUpComesBack) {
    // The recorder is detached while the connection still exists, because LibExit takes the
    // connection module away and leaves Global_Library null. It is attached again below to the new
    // connection.
    Conexao().SetFaultInjector(nullptr);
    LibExit();
    EXPECT_EQ(Global_Library, nullptr);
    try {
        SetEmpresa(1);
        ADD_FAILURE();
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("LibExit"), std::string::npos);
    }
    const std::string texto = rtl::Utf8ToWin1252(Parametros());
    // Connecting does not restart a library that has been shut down: ZIRezeDA fails as SetEmpresa
    // does, and only IniciaBiblioteca creates the start-up objects anew. The restart also gives
    // the fixture's tear-down a live library again.
    EXPECT_THROW(ZIRezeDA(0, 0, texto.c_str()), rtl::Exception);
    IniciaBiblioteca();
    ASSERT_NE(Global_Library, nullptr);
    Conexao().SetFaultInjector(&registro);
}

TEST_F(BoundaryTest, StartUpObjectsAreOwnedByTheApplicationAndUseTheConnection) {
    ASSERT_NE(Global_Library, nullptr);
    EXPECT_EQ(Global_Library->Owner(), Application);
    EXPECT_EQ(Global_Library->DBXConnection->ConnectionName, "OracleConnection");
    EXPECT_FALSE(Global_Library->SQLconectionThreads->Connected());
    EXPECT_EQ(Global_Library->Default->Caption, "Windows Standard");
    EXPECT_EQ(Global_Library->Default2->Styles.BandHeader->Color, 13160660);
    EXPECT_EQ(Global_Library->Default->Styles.ContentEven->Color, 15593713);
    EXPECT_EQ(Global_Library->Main_StyleRepository->Style("cxStyle23")->Color, 13160660);
}

// The event handler is called directly, so the parameters are filled in without opening a second
// connection. They come from the main connection, which is why Conecta runs first; EnableBCD is
// set to False on the copy.
TEST_F(BoundaryTest, TheBackgroundConnectionCopiesTheParametersWithoutBcd) {
    Conecta();
    Global_Library->SQLconectionThreadsBeforeConnect(Global_Library->SQLconectionThreads);
    const rtl::TStringList& p = Global_Library->SQLconectionThreads->Params;
    EXPECT_EQ(p.Values("Database"), arquivo);
    EXPECT_EQ(p.Values("User_Name"), "VENDAS");
    EXPECT_EQ(p.Values("DEFAULT COMPANY"), "1");
    EXPECT_EQ(p.Values("EnableBCD"), "False");
}

// The list window, as the host opens it modally, against the clocks.
struct CasoRelogio {
    const char* nome;
    double diferenca; // local minus server, in days
    bool mostra;
};

class ClockCheck : public MelvantaTest, public ::testing::WithParamInterface<CasoRelogio> {};

// The outcome is fixed by what is queued: within the limit the list window is expected and
// answered with mrCancel, beyond it only the message. In both cases the global pointer must be
// null afterwards, so the export frees the window even when it refuses to show it.
TEST_P(ClockCheck, TheWindowOpensOnlyWithinAnEighthOfADay) {
    Conecta();
    // The clock counts in days, so the half is noon. Stopping it lets the test read the server's
    // time once and derive the local time from it without any drift.
    Conexao().ServerSession()->setClock(46000.5);
    // Both clocks stand still, and the local one is set from the server's time as the window reads
    // it: the boundary rows compare exactly the values the window compares, however long it takes.
    const double servidor = DataServidor();
    ASSERT_EQ(static_cast<double>(DataServidor()), servidor) << "the server's clock stands still";
    rtl::SetLocalClock(rtl::TDateTime(servidor + GetParam().diferenca));
    if (GetParam().mostra)
        modais.ExpectResult("F_ParametrosVenda", rtl::mrCancel);
    else
        dialogos.Expect("Data/hora do servidor é muito diferente do computador local.");
    Ex_F_ParametrosVenda(nullptr, true);
    EXPECT_EQ(F_ParametrosVenda, nullptr) << "freed after the modal use either way";
}

// One second as a fraction of a day, the smallest step used to cross the limit.
constexpr double kSegundo = 1.0 / 86400;
// The limit is an eighth of a day, 3 hours, and it is inclusive in both directions: a difference
// of 0.125 opens the window and 0.125 plus one second does not. As 0.125 is exact in binary,
// adding it to the stopped clock's value brings no rounding error to the boundary rows.
INSTANTIATE_TEST_SUITE_P(Casos, ClockCheck,
                         ::testing::Values(CasoRelogio{"Iguais", 0, true},
                                           CasoRelogio{"LocalUmOitavoAdiante", 0.125, true},
                                           CasoRelogio{"LocalUmOitavoAtras", -0.125, true},
                                           CasoRelogio{"UmSegundoAMais", 0.125 + kSegundo, false},
                                           CasoRelogio{"UmSegundoAMaisAtras", -0.125 - kSegundo, false}),
                         [](const ::testing::TestParamInfo<CasoRelogio>& info) { return info.param.nome; });

// Each modeless call creates a new window and points F_ParametrosVenda at it, so the first address
// has to be saved before the second call. The export does not free a modeless window, so the test
// frees both itself.
TEST_F(BoundaryTest, ModelessTwiceLeavesTwoWindows) {
    Conecta();
    Ex_F_ParametrosVenda(nullptr, false);
    TF_ParametrosVenda* primeira = F_ParametrosVenda;
    Ex_F_ParametrosVenda(nullptr, false);
    TF_ParametrosVenda* segunda = F_ParametrosVenda;
    ASSERT_NE(primeira, nullptr);
    ASSERT_NE(segunda, nullptr);
    EXPECT_NE(primeira, segunda);
    EXPECT_TRUE(primeira->Visible());
    EXPECT_TRUE(segunda->Visible());
    EXPECT_EQ(segunda->MainTable->RecordCount(), 2);
    rtl::Free(primeira);
    rtl::Free(segunda);
}

} // namespace
} // namespace melvanta::testing

namespace melvanta::testing {
namespace {

// In this mode the handler replaces the driver, the user and the password, taking the password
// from the pdv.password setting, while the database, the company and EnableBCD come out as in the
// ordinary case.
TEST_F(BoundaryTest, OfflinePointOfSaleSetUpTakesItsUserAndThePasswordSetting) {
    Conecta();
    rtl::Settings::Instance().Set("pdv.password", "senhapdv16letras");
    // The flag is read while the handler runs, so it is raised just for this call and lowered at
    // once, before the checks.
    Global_Library->ePDVOFFLine = true;
    Global_Library->SQLconectionThreadsBeforeConnect(Global_Library->SQLconectionThreads);
    Global_Library->ePDVOFFLine = false;
    const rtl::TStringList& p = Global_Library->SQLconectionThreads->Params;
    EXPECT_EQ(Global_Library->SQLconectionThreads->DriverName, "Oracle (Core Lab)");
    EXPECT_EQ(p.Values("User_Name"), "MORVA$PDV");
    EXPECT_EQ(p.Values("Password"), "senhapdv16letras");
    EXPECT_EQ(p.Values("Database"), arquivo);
    EXPECT_EQ(p.Values("DEFAULT COMPANY"), "1");
    EXPECT_EQ(p.Values("EnableBCD"), "False");
}

// The three calls add to one file, named from the second argument and the day, such as "Teste" +
// yymmdd + ".txt". A message beginning with INICIO is written bare, an ordinary one follows a " -
// " separator, and one beginning with FIM is followed by an empty line that closes the block.
TEST_F(BoundaryTest, SaveLogWritesBesideTheProgramByItsRules) {
    const std::filesystem::path pasta = std::filesystem::path(PastaExecutavel()) / "LogPDV";
    const std::string data = rtl::FormatDateTime("yymmdd", rtl::Now());
    const std::filesystem::path arquivoLog = pasta / ("Teste" + data + ".txt");
    // SaveLog appends, so a file left from an earlier run on the same day would put old lines
    // before the INICIO line that must open the text.
    std::filesystem::remove(arquivoLog);
    Global_Library->SaveLog("INICIO da rotina", "Teste");
    Global_Library->SaveLog("uma mensagem", "Teste");
    Global_Library->SaveLog("FIM da rotina", "Teste");
    // Binary mode hands over the line ends as they were written, so the checks can ask for "\r\n"
    // itself.
    std::ifstream in(arquivoLog, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string texto = s.str();
    EXPECT_EQ(texto.rfind("INICIO da rotina\r\n", 0), 0u) << texto;
    EXPECT_NE(texto.find(" - uma mensagem\r\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("FIM da rotina\r\n\r\n"), std::string::npos) << texto;
    std::filesystem::remove(arquivoLog);
}

} // namespace
} // namespace melvanta::testing
