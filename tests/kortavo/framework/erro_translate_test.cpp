// The error window as the application's exception handler: the text the database gives for an
// error, the copied technical text, and the on-line accounting path with its inconsistency list.
#include "kortavo/framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/vcl/Clipbrd.h"
#include "tests/kortavo/framework/boundary_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kortavo::testing {
namespace {

// Each test registers the windows or dialogs it expects, raises an exception through Levanta and
// then checks what the application's handler showed, copied or sent to the database. A message
// carrying the marker CTB_ONLINE takes the accounting path, which records the inconsistencies,
// lists them and clears the table; other messages open the error window with text asked from the
// database. The expectations must be set before Levanta, because the windows open and close inside
// that call. The fixture's fixed clock and company supply the period and company name that the
// list is checked against.
class ErroTest : public BibliotecaTest {
protected:
    void SetUp() override {
        BibliotecaTest::SetUp();
        Sincroniza({});
        session->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;");
        // With the clock held at 14 March 2026, the list's period can be compared with the literal
        // 14/03/2026 a 14/03/2026.
        db->setClock(rtl::EncodeDateTime(2026, 3, 14, 10, 30, 0, 0));
        // The clipboard outlives a single test, so it is emptied to keep earlier text from
        // satisfying a later check.
        rtl::Clipboard()->Clear();
    }

    // What reaches the application's handler from an event.
    void Levanta(const rtl::Exception& e) {
        try {
            throw e;
        } catch (...) {
            // The handler receives no exception argument, so the call has to stay inside the catch
            // block, where the exception is still the current one.
            Application->HandleException(nullptr);
        }
    }

    // Asks the same database function for the expected text, so the tests compare against the
    // server's choice instead of repeating its wording.
    std::string TextoDoServidor(const std::string& mensagem) {
        return Escalar("select morva.pkg_erro.mensagem_erro(:1) from dual", {{"1", mensagem}}).asText();
    }

    // What the accounting routines leave for the recording procedure.
    void RegistraInconsistencia(int empresa, const std::string& data, const std::string& chave,
                                const std::string& especie, const std::string& documento,
                                const std::string& descricao) {
        // The day is bound as a date value, not as text, so the session's date format has no part
        // in how it is read.
        const server::Value dia(server::Date{rtl::StrToDate(data).Value()});
        session->execute(
            "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA("
            ":E, :D, :C, :S, :N, :X); END;",
            {{"E", empresa}, {"D", dia}, {"C", chave}, {"S", especie}, {"N", documento}, {"X", descricao}});
    }

    // Counts the rows of all companies, so zero means the table is empty and not merely that
    // company 1 has nothing left.
    std::int64_t Inconsistencias() {
        return Escalar("SELECT COUNT(*) FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").asInteger();
    }
};

// nome becomes the suffix of the generated test name, so it must be unique and made of letters and
// digits only.
struct CasoMensagem {
    const char* nome;
    std::string mensagem;
};

class ErroOrdinario : public ErroTest, public ::testing::WithParamInterface<CasoMensagem> {};

TEST_P(ErroOrdinario, ShowsTheTextTheServerChoosesAndKeepsTheTechnicalOne) {
    const std::string mensagem = GetParam().mensagem;
    // The expected text is fetched before the exception is raised, outside the window's own run.
    const std::string esperado = TextoDoServidor(mensagem);
    std::string mostrado;
    // The text is copied out while the window is open, then the button closes it; the checks that
    // follow Levanta work on that copy.
    modals.Expect("F_Erro", [&](rtl::TCustomForm& f) {
        auto& erro = static_cast<TF_Erro&>(f);
        mostrado = erro.Memo1->Text();
        testsupport::Click(*erro.SpeedButton1);
    });
    Levanta(rtl::EDBEngineError(20001, mensagem));
    EXPECT_EQ(mostrado, esperado);
    EXPECT_EQ(modals.Shown(), std::vector<std::string>{"F_Erro"});
    // The F_Erro object still exists after closing, so its result can be read here. The
    // inconsistency window differs: its global pointer is null once the path ends.
    EXPECT_EQ(F_Erro->ModalResult(), rtl::mrOk);
}

// The cases cover an application error with a stack line, a plain server error, a text with no ORA
// prefix, and the accounting marker in lower case. The last one must still open the ordinary
// window, which fixes the marker match as case sensitive.
INSTANTIATE_TEST_SUITE_P(
    Casos, ErroOrdinario,
    ::testing::Values(
        CasoMensagem{
            "ErroDeAplicacao",
            "ORA-20001: Pedido 15 bloqueado por crédito\nORA-06512: at \"MORVA_VEN.PKG_PEDIDO\", line 40"},
        CasoMensagem{"ErroDoServidor", "ORA-00001: unique constraint (MORVA_VEN.PK_PEDIDO) violated"},
        CasoMensagem{"TextoSimples", "Campo obrigatório não informado"},
        CasoMensagem{"MarcadorEmMinusculas", "ORA-20001: ctb_online: lote sem conta contábil"}),
    [](const ::testing::TestParamInfo<CasoMensagem>& info) { return info.param.nome; });

// The memo is rewritten before copying, so the first section must come from what the window
// currently shows, while the second must still hold the message as raised. The technical text
// keeps its bare line feed; the lines around it end in carriage return and line feed.
TEST_F(ErroTest, CopiesTheShownAndTheTechnicalTextExactly) {
    const std::string tecnica = "ORA-20001: Cliente sem limite\nORA-06512: at line 1";
    modals.Expect("F_Erro", [](rtl::TCustomForm& f) {
        auto& erro = static_cast<TF_Erro&>(f);
        erro.Memo1->SetText("Cliente sem limite\r\nProcure o crédito");
        testsupport::Menu(*erro.Copiarinformaestcnicas1);
        testsupport::Menu(*erro.Fechar1);
    });
    Levanta(rtl::EDBEngineError(20001, tecnica));
    EXPECT_EQ(rtl::Clipboard()->AsText(), "****** Mensagem Exibida ******\r\n"
                                          "Cliente sem limite\r\nProcure o crédito\r\n"
                                          "\r\n"
                                          "\r\n"
                                          "****** Mensagem Técnica ******\r\n" +
                                              tecnica + "\r\n");
    EXPECT_EQ(F_Erro->ModalResult(), rtl::mrOk) << "Fechar closes as OK does";
}

// Statement 1 after the injector is attached is the query for the display text. When it fails, the
// handler has nothing to show in its window, and the database error reaches the user as a plain
// message box with a full stop added.
TEST_F(ErroTest, AFailingTextQueryPropagatesWithoutTheWindow) {
    rtl::FaultInjector falha;
    Database1().SetFaultInjector(&falha);
    falha.FailStatement(1);
    dialogs.Expect("ORA-03113: end-of-file on communication channel.", rtl::IDOK);
    Levanta(rtl::Exception("Qualquer"));
    EXPECT_TRUE(modals.Shown().empty());
}

// The rows are registered out of date order, and the second has a 300-character description. The
// list must therefore put NF 998 of 01/03 before NF 1001 of 02/03 and cut the long text to 250
// characters.
TEST_F(ErroTest, AccountingErrorRecordsListsAndClearsWithoutTheErrorWindow) {
    RegistraInconsistencia(1, "02/03/2026", "NF 1001", "NFS", "1001",
                           "Conta contábil do cliente não informada");
    RegistraInconsistencia(1, "01/03/2026", "NF 998", "NFE", "998", std::string(300, 'x'));
    // Starting at -1 separates a window that never opened from one that opened with no rows.
    int linhas = -1;
    std::string rodape, empresa, periodo, primeiraData, descricaoCurta;
    // Everything is read inside the callback, because the window is gone by the time Levanta
    // returns.
    modals.Expect("F_ProcessarContabilizacaoInconsistencia", [&](rtl::TCustomForm& f) {
        auto& janela = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        linhas = janela.Q_Inconsistencia->RecordCount();
        rodape =
            janela.cxGrid1DBTableView1->DataController().FooterText(janela.cxGrid1DBTableView1->Columns(0));
        empresa = janela.sEmpresaContabil;
        periodo = janela.sPeriodoContabil;
        // Moving to the first record makes the next two reads come from the earliest date,
        // whatever row the cursor was on.
        janela.Q_Inconsistencia->First();
        primeiraData = rtl::DateToStr(janela.Q_Inconsistencia->FieldByName("DATA")->AsDateTime());
        descricaoCurta = janela.Q_Inconsistencia->FieldByName("DESCRICAO")->AsString();
        janela.SetModalResult(rtl::mrOk);
    });
    Levanta(rtl::EDBEngineError(20001, "ORA-20001: CTB_ONLINE: lançamento recusado\nORA-06512: at line 3"));

    EXPECT_EQ(modals.Shown(), std::vector<std::string>{"F_ProcessarContabilizacaoInconsistencia"});
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(rodape, "Total:2");
    EXPECT_EQ(empresa, "FRIGORÍFICO SERRA AZUL LTDA");
    EXPECT_EQ(periodo, "14/03/2026 a 14/03/2026");
    EXPECT_EQ(primeiraData, "01/03/2026") << "ordered by date";
    EXPECT_EQ(descricaoCurta, std::string(250, 'x'));
    EXPECT_EQ(Inconsistencias(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_TRUE(dialogs.Calls().empty());
}

// An injector with no failure set serves as a recorder of statements. The first must be the
// recording block and the last the clearing block; what runs between them is left open, so only a
// minimum count is required.
TEST_F(ErroTest, AccountingErrorWithoutRowsShowsNothingAndStillClears) {
    rtl::FaultInjector registro;
    Database1().SetFaultInjector(&registro);
    Levanta(rtl::Exception("CTB_ONLINE"));
    EXPECT_TRUE(modals.Shown().empty());
    EXPECT_TRUE(dialogs.Calls().empty());
    // Stops the test here if too little was sent, since front and back on an empty list would be
    // undefined.
    ASSERT_GE(registro.Count(), 2);
    EXPECT_NE(registro.Statements().front().find("grava_inconsistencia"), std::string::npos);
    EXPECT_NE(registro.Statements().back().find("zera_inconsistencia"), std::string::npos);
    EXPECT_NE(registro.Statements().back().find("DELETE FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"),
              std::string::npos);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

// The failure is placed by position: one recording block, three reads, then the list query as
// statement 5. Adding or removing a read before that query means changing the number. The clearing
// block must still be the last statement sent, and the error must still reach the user.
TEST_F(ErroTest, AFailureWhileListingStillClearsThenPropagates) {
    RegistraInconsistencia(2, "05/03/2026", "CH", "NFS", "7", "Sem centro de custo");
    rtl::FaultInjector falha;
    Database1().SetFaultInjector(&falha);
    // The recording block, then the list's own company, name and date reads, then its query.
    falha.FailStatement(5, 942, "ORA-00942: table or view does not exist");
    dialogs.Expect("ORA-00942: table or view does not exist.", rtl::IDOK);
    Levanta(rtl::Exception("CTB_ONLINE"));
    EXPECT_TRUE(modals.Shown().empty());
    EXPECT_NE(falha.Statements().back().find("zera_inconsistencia"), std::string::npos);
    // The row was registered for company 2 while the session is set to company 1, and the count
    // covers both.
    EXPECT_EQ(Inconsistencias(), 0);
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
}

// A count of 1 shows that neither the list nor the clearing block runs after the recording fails.
// This is the opposite of a failure while listing, where clearing still takes place.
TEST_F(ErroTest, AFailedRecordingDoesNothingFurther) {
    rtl::FaultInjector falha;
    Database1().SetFaultInjector(&falha);
    falha.FailStatement(1, 6550, "ORA-06550: line 1, column 7: PLS-00201");
    dialogs.Expect("ORA-06550: line 1, column 7: PLS-00201.", rtl::IDOK);
    Levanta(rtl::Exception("ORA-20001: CTB_ONLINE"));
    EXPECT_EQ(falha.Count(), 1);
    EXPECT_TRUE(modals.Shown().empty());
}

TEST_F(ErroTest, TheListPrintsItsReportWithCompanyPeriodAndWholeDescriptions) {
    // The process number keeps parallel runs out of each other's folder, and the removal below
    // drops reports left by an earlier run with the same number.
    const auto pasta = std::filesystem::path(::testing::TempDir()) /
                       ("kortavo-inconsistencias-" + std::to_string(::getpid()));
    std::filesystem::remove_all(pasta);
    rtl::Settings::Instance().Set("print.output_dir", pasta.string());
    // The 260 dashes alone pass the 250 characters that the list keeps, so FIM can appear in the
    // report only if it prints the uncut description.
    const std::string longa =
        "Histórico padrão inexistente para o lançamento " + std::string(260, '-') + "FIM";
    RegistraInconsistencia(1, "03/03/2026", "NF 77", "NFS", "77", longa);
    modals.Expect("F_ProcessarContabilizacaoInconsistencia", [](rtl::TCustomForm& f) {
        auto& janela = static_cast<TF_ProcessarContabilizacaoInconsistencia&>(f);
        EXPECT_EQ(janela.B_Imprime->Hint(), "Imprimir o relatório");
        // Printing has to happen before the modal result is set, while the window and its query
        // are still open.
        testsupport::Click(*janela.B_Imprime);
        janela.SetModalResult(rtl::mrOk);
    });
    Levanta(rtl::Exception("CTB_ONLINE"));

    std::string texto;
    // Iterating a folder that does not exist throws, so a run that printed nothing fails here
    // unless something else created the folder. With several text files, the last one visited is
    // the one checked.
    for (const auto& e : std::filesystem::directory_iterator(pasta))
        if (e.path().extension() == ".txt") {
            std::ifstream in(e.path());
            std::stringstream s;
            s << in.rdbuf();
            texto = s.str();
        }
    EXPECT_NE(texto.find("Relação Inconsistências Contabilização"), std::string::npos) << texto;
    EXPECT_NE(texto.find("FRIGORÍFICO SERRA AZUL LTDA"), std::string::npos) << texto;
    EXPECT_NE(texto.find("14/03/2026 a 14/03/2026"), std::string::npos) << texto;
    EXPECT_NE(texto.find("FIM"), std::string::npos) << "the report prints the whole description";
    std::filesystem::remove_all(pasta);
}

} // namespace
} // namespace kortavo::testing
