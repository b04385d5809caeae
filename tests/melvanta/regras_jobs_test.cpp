// The scheduled jobs the save's rules create, move and drop, and the Safe Trace step between
// them: the queue as the server keeps it, the other companies' rows, and a job run by the server.
#include "server/Jobs.h"
#include "tests/melvanta/detalhe_fixture.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace melvanta::testing {
namespace {

// Compared with the job's WHAT character for character, so the runs of spaces count. Some tests
// also paste it between single quotes in their SQL, which works because the text holds none.
constexpr const char* kCorpoCancelamento =
    " begin      MORVA_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ";
// The hour quoted is the one already scheduled, not the one being asked for, so this text fits
// only tests whose first company was saved at 06:00.
constexpr const char* kQuestaoCancelamento = "Atenção! Já existe um outro JOB cadastrado no horário: 06:00  "
                                             ", desejá realmente alterar o horário do JOB?";
constexpr const char* kSafeTrace =
    "Atenção! O parâmetro Realiza Integração Safe Trace está marcado, portando é necessário preencher todos "
    "os "
    "campos referênte a Integração e adicionar os clientes que ativos na integração. ";

// Each test changes rows through the record window and then compares two places that must agree:
// the job queue and the job number and hour kept in each company's row.
class JobsTest : public DetalheTest {
protected:
    // The record window goes once its save has been handled: the next one takes its name again.
    void Salva(std::function<void(TF_ParametrosVendaDetalhe&)> script, int empresa = 1) {
        Altera(std::move(script), empresa);
        Application->ProcessMessages();
    }
    // The list read again after the script's changes.
    void Relista(const std::string& script = "") {
        // The script goes straight to the database, behind the list's open table; closing and
        // opening it makes the next window start from the changed rows. Without a script it is
        // just a fresh read.
        if (!script.empty()) db->runScript(script);
        Lista().MainTable->Close();
        Lista().MainTable->Open();
    }
    // Switches the order cancellation of a company on at the hour and saves; the question, when
    // one is expected, gets the answer.
    void LigaCancelamento(int empresa, const char* hora, int resposta = 0, const char* questao = nullptr) {
        Salva(
            [&](TF_ParametrosVendaDetalhe& d) {
                d.MainTable->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(1);
                d.MainTable->FieldByName("DESC_HR_EXECUCAO_CANCEL_PED")->SetAsString(hora);
                // The answer has to be queued before the click, because the question comes up
                // while the save is running.
                if (questao != nullptr) dialogos.Expect(questao, resposta);
                Click(*d.B_Grava);
                // A refused save, such as a No to the question, leaves the row in edit, so the
                // window still has to be left; after an accepted save there is nothing to leave.
                if (d.MainTable->State() == rtl::dsEdit) Sai(d);
            },
            empresa);
    }
    // Callers read by position: 0 is the number, 1 the body, 2 the interval, 3 the next date. The
    // order by number is part of the contract, as tests take rows[0] for the lowest. INTERVAL is
    // quoted because it is an SQL keyword.
    server::ResultSet Jobs() {
        return Consulta("SELECT JOB, WHAT, \"INTERVAL\", NEXT_DATE FROM DBA_JOBS ORDER BY JOB");
    }
    // The hour is a fraction of a day added to the server's midnight plus one day: 0.25 gives
    // tomorrow 06:00 and 7.0 / 24 gives tomorrow 07:00. The date comes from the server because the
    // jobs are dated by its clock.
    double Amanha(double hora) {
        return Consulta("SELECT TRUNC(SYSDATE) FROM DUAL").rows.at(0).at(0).asDate().days + 1 + hora;
    }
};

TEST_F(JobsTest, TheFirstCompanyCreatesTheJobUnderTheHighestNumberPlusOneAndStoresIt) {
    // Job 41 is the highest number in the queue, so the new one must be 42 and comes second in the
    // ordered result.
    Relista("INSERT INTO DBA_JOBS (JOB, WHAT, BROKEN, FAILURES) VALUES (41, 'begin null; end;', 'Y', 0);");
    LigaCancelamento(1, "06:00");
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.rows.size(), 2u);
    EXPECT_EQ(jobs.rows[1].at(0).asInteger(), 42);
    EXPECT_EQ(jobs.rows[1].at(1).asText(), kCorpoCancelamento);
    // Six hours of 24 are 0.25, written into the interval as text; the two spaces after the last
    // plus belong to the expected string.
    EXPECT_EQ(jobs.rows[1].at(2).asText(), "trunc(SYSDATE) + 1 +  0.25");
    // The tolerance of 1e-6 of a day is under a tenth of a second, enough for rounding in the date
    // arithmetic and far too small to hide a wrong minute.
    EXPECT_NEAR(jobs.rows[1].at(3).asDate().days, Amanha(0.25), 1e-6);
    EXPECT_EQ(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 1).asInteger(), 42);
    EXPECT_NEAR(Guardado("HR_EXECUCAO_JOB_CANCEL_PEDIDO", 1).asReal(), 0.25, 1e-9);
}

TEST_F(JobsTest, ASecondCompanyAtAnotherHourIsAskedAndNoChangesNoCompany) {
    Relista();
    LigaCancelamento(1, "06:00");
    LigaCancelamento(2, "07:00", rtl::mrNo, kQuestaoCancelamento);
    // Nothing pending means the question really was asked, so the unchanged rows below come from
    // the No and not from a save that skipped the question.
    EXPECT_EQ(dialogos.Pending(), 0);
    EXPECT_NEAR(Guardado("HR_EXECUCAO_JOB_CANCEL_PEDIDO", 1).asReal(), 0.25, 1e-9);
    EXPECT_TRUE(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 2).isNull());
    EXPECT_EQ(Jobs().rows.size(), 1u);
}

TEST_F(JobsTest, YesOnAnEditedRowMovesTheJobToTheNewHourUnderANewNumber) {
    Relista();
    LigaCancelamento(1, "06:00");
    // Kept to show later that company 1's row holds this same number after the job itself has
    // moved to another one.
    const auto primeiro = Guardado("NUMERO_JOB_CANCEL_PEDIDO", 1).asInteger();
    // Another process's job meanwhile holds the highest number.
    db->runScript(
        "INSERT INTO DBA_JOBS (JOB, WHAT, BROKEN, FAILURES) VALUES (50, 'begin outro.processo; end;', "
        "'N', 0);");
    LigaCancelamento(2, "07:00", rtl::mrYes, kQuestaoCancelamento);
    // Company 1 was saved at 06:00 and not opened again: its new hour, 7 / 24 or about 0.2917, was
    // written by company 2's save.
    EXPECT_NEAR(Guardado("HR_EXECUCAO_JOB_CANCEL_PEDIDO", 1).asReal(), 7.0 / 24, 1e-6);
    EXPECT_EQ(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 1).asInteger(), primeiro) << "the old number, as copied";
    // Filtering by body leaves out job 50, so the single row expected is the cancellation job
    // after its move.
    const auto jobs = Consulta(std::string("SELECT JOB, NEXT_DATE FROM DBA_JOBS WHERE WHAT = '") +
                               kCorpoCancelamento + "'");
    ASSERT_EQ(jobs.rows.size(), 1u) << "one job of the kind";
    // Job 50 is the highest when the job is created again, hence 51, and company 2, whose save did
    // it, records that number.
    EXPECT_EQ(jobs.rows[0].at(0).asInteger(), 51) << "the highest number + 1";
    EXPECT_EQ(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 2).asInteger(), 51);
    EXPECT_NEAR(jobs.rows[0].at(1).asDate().days, Amanha(7.0 / 24), 1e-6);
    // Moving the job must drop only the cancellation job and leave the other process's entry in
    // the queue.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM DBA_JOBS WHERE JOB = 50").rows.at(0).at(0).asInteger(), 1);
}

// A new row only copies: the other company takes its hour and the job's number, and the job
// itself is neither dropped nor created again.
TEST_F(JobsTest, YesOnANewRowCopiesTheHourAndTheJobNumberToTheOtherCompany) {
    Relista();
    LigaCancelamento(2, "06:00");
    const auto numero = Guardado("NUMERO_JOB_CANCEL_PEDIDO", 2).asInteger();
    // Company 1's row is removed so that the insert below can use code 1 again, while company 2
    // keeps the job and its number.
    Relista("DELETE FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1;");
    // The script for the window is registered before btnNovo is clicked, since it runs while that
    // click has the window open. The cast to a reference throws if another kind of form turns up.
    modais.Expect("F_ParametrosVendaDetalhe", [&](rtl::TCustomForm& f) {
        auto& d = dynamic_cast<TF_ParametrosVendaDetalhe&>(f);
        ASSERT_EQ(d.MainTable->State(), rtl::dsInsert);
        d.MainTable->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(std::int64_t(1)));
        d.MainTable->FieldByName("IMPRIME_ETQ_CLIENTE_EXPEDICAO")->SetValue(rtl::Variant(std::string("N")));
        for (const char* serie : {"SERIE_NFE_ENT_PRODUTOR_RURAL", "SERIE_NFE_SAI_PRODUTOR_RURAL"})
            d.MainTable->FieldByName(serie)->SetValue(rtl::Variant(std::string("920")));
        for (const char* codigo : {"CODIGO_BAIXA_CANCELAMENTO_NOTA", "CODIGO_INSTRUCAO_CANCELAMENTO"})
            d.MainTable->FieldByName(codigo)->SetValue(rtl::Variant(std::int64_t(1)));
        d.MainTable->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(1);
        d.MainTable->FieldByName("DESC_HR_EXECUCAO_CANCEL_PED")->SetAsString("07:00");
        dialogos.Expect(kQuestaoCancelamento, rtl::mrYes);
        Click(*d.B_Grava);
        EXPECT_NE(d.MainTable->State(), rtl::dsInsert) << "the new row is saved";
        // The window may go on to edit the row it has just inserted; in that case it still has to
        // be left.
        if (d.MainTable->State() == rtl::dsEdit) Sai(d);
    });
    Click(*Lista().btnNovo);
    Application->ProcessMessages();
    EXPECT_EQ(modais.Pending(), 0);
    EXPECT_EQ(dialogos.Pending(), 0);
    EXPECT_NEAR(Guardado("HR_EXECUCAO_JOB_CANCEL_PEDIDO", 2).asReal(), 7.0 / 24, 1e-6);
    EXPECT_EQ(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 2).asInteger(), numero);
    EXPECT_NEAR(Guardado("HR_EXECUCAO_JOB_CANCEL_PEDIDO", 1).asReal(), 7.0 / 24, 1e-6);
    EXPECT_EQ(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 1).asInteger(), numero) << "the job that exists";
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.rows.size(), 1u) << "no second job of the kind";
    EXPECT_EQ(jobs.rows[0].at(0).asInteger(), numero);
    // Both rows now say 07:00 while the job's next date is still tomorrow 06:00. A job that had
    // been dropped and created again would carry 7 / 24 here.
    EXPECT_NEAR(jobs.rows[0].at(3).asDate().days, Amanha(0.25), 1e-6) << "the queue is left as it was";
}

// A Yes copies the hour to the other company and drops the job; a later refusal takes both back.
TEST_F(JobsTest, ARefusalAfterAYesRollsBackTheOtherCompanysRowAndTheJobDrop) {
    Relista();
    LigaCancelamento(1, "06:00");
    const auto primeiro = Guardado("NUMERO_JOB_CANCEL_PEDIDO", 1).asInteger();
    Salva(
        [&](TF_ParametrosVendaDetalhe& d) {
            d.MainTable->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(1);
            d.MainTable->FieldByName("DESC_HR_EXECUCAO_CANCEL_PED")->SetAsString("07:00");
            // The quota switch on with zero days is what makes the save refuse, at a step that
            // comes after the job question.
            d.MainTable->FieldByName("COTA_FATURAMENTO_ATE")->SetAsInteger(1);
            d.MainTable->FieldByName("COTA_QUANTIDADE_DIAS")->SetAsInteger(0);
            // Queued in the order the save shows them: first the question, whose Yes changes
            // company 1 and drops the job, then the refusal that undoes both.
            dialogos.Expect(kQuestaoCancelamento, rtl::mrYes);
            dialogos.Expect(
                "ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser maior que "
                "zero. Por favor verifique.");
            Click(*d.B_Grava);
            EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
            Sai(d);
        },
        2);
    EXPECT_EQ(dialogos.Pending(), 0);
    // Company 1 is back at 0.25 with its first number and company 2 has none, so the whole save is
    // undone and not just the row in the window.
    EXPECT_NEAR(Guardado("HR_EXECUCAO_JOB_CANCEL_PEDIDO", 1).asReal(), 0.25, 1e-9);
    EXPECT_EQ(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 1).asInteger(), primeiro);
    EXPECT_TRUE(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 2).isNull());
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.rows.size(), 1u);
    EXPECT_EQ(jobs.rows[0].at(0).asInteger(), primeiro) << "the dropped job is back";
    // Body and date are compared as well as the number, because a job restored under its number
    // with other contents would pass a check on the number alone.
    EXPECT_EQ(jobs.rows[0].at(1).asText(), kCorpoCancelamento);
    EXPECT_NEAR(jobs.rows[0].at(3).asDate().days, Amanha(0.25), 1e-6);
}

// The kinds other than the order cancellation ask "deseja"; No keeps every company as it was.
struct CasoQuestao {
    // Also the suffix of the generated test name, which GoogleTest limits to letters, digits and
    // underscores.
    const char* nome;
    const char* chave;
    const char* textoHora;
    const char* numeroJob;
    std::vector<std::pair<const char*, int>> exigidos; // what earlier steps require with the switch on
};

// Runs the JobsTest helpers once for each kind of job; what differs between kinds is the set of
// column names in the parameter.
class Questoes : public JobsTest, public ::testing::WithParamInterface<CasoQuestao> {};

TEST_P(Questoes, ASecondCompanyAtAnotherHourIsAskedWithDeseja) {
    const CasoQuestao& c = GetParam();
    Relista();
    // Does for the parameter's columns what LigaCancelamento does for the cancellation, except
    // that an expected question is answered No.
    auto liga = [&](int empresa, const char* hora, const char* questao) {
        Salva(
            [&](TF_ParametrosVendaDetalhe& d) {
                // The columns needed by earlier steps are filled too, or the save would be refused
                // before it reached the job.
                for (const auto& [coluna, valor] : c.exigidos)
                    d.MainTable->FieldByName(coluna)->SetAsInteger(valor);
                d.MainTable->FieldByName(c.chave)->SetAsInteger(1);
                d.MainTable->FieldByName(c.textoHora)->SetAsString(hora);
                if (questao != nullptr) dialogos.Expect(questao, rtl::mrNo);
                Click(*d.B_Grava);
                if (d.MainTable->State() == rtl::dsEdit) Sai(d);
            },
            empresa);
    };
    // No other company has this kind of job yet, so the first save creates it without a question,
    // and its number is kept for comparison.
    liga(1, "04:30", nullptr);
    const auto numero = Guardado(c.numeroJob, 1).asInteger();
    liga(2, "05:00",
         "Atenção! Já existe um outro JOB cadastrado no horário: 04:30  , deseja realmente alterar o horário "
         "do "
         "JOB?");
    EXPECT_EQ(dialogos.Pending(), 0);
    // A switch left null counts as off: after the No the column may hold null or 0, and only a
    // stored 1 is wrong.
    EXPECT_NE(Guardado(c.chave, 2).isNull() ? 0 : Guardado(c.chave, 2).asInteger(), 1);
    EXPECT_TRUE(Guardado(c.numeroJob, 2).isNull());
    const auto jobs = Jobs();
    // The single job still has company 1's number, so the refused save neither added a job nor
    // replaced the first.
    ASSERT_EQ(jobs.rows.size(), 1u);
    EXPECT_EQ(jobs.rows[0].at(0).asInteger(), numero);
}

// Inatividade is the only kind here with extra columns to fill. The last argument names the runs
// after nome, as in Jobs/Questoes.ASecondCompanyAtAnotherHourIsAskedWithDeseja/Pontualidade, so a
// failure tells which kind broke.
INSTANTIATE_TEST_SUITE_P(
    Jobs, Questoes,
    ::testing::Values(CasoQuestao{"Pontualidade",
                                  "ATIVA_POLITICA_PONTUALIDADE",
                                  "DESC_HR_EXECUCAO_PONTUALIDADE",
                                  "NUMERO_JOB_PONTUALIDADE",
                                  {}},
                      CasoQuestao{"Inatividade",
                                  "PROCESSA_BLOQUEIO_INATIVIDADE",
                                  "DESC_HR_EXECUCAO_INATIVIDADE",
                                  "NUMERO_JOB_INATIVIDADE",
                                  {{"QUANTIDADE_DIAS_DESBLOQUEADO", 30}, {"ULTIMA_COMPRA_REALIZADA", 60}}},
                      CasoQuestao{"Inadimplencia",
                                  "PROCESSA_BLOQUEIO_AUTOMATICO",
                                  "DESC_HR_EXECUCAO_INADIMPLE",
                                  "NUMERO_JOB_INADIMPLENCIA",
                                  {}},
                      CasoQuestao{"MaiorAcumulo",
                                  "PROCESSA_MAIOR_ACUMULO",
                                  "DESC_HR_EXECUCAO_MAC",
                                  "NUMERO_JOB_MAIOR_ACUMULO",
                                  {}}),
    [](const ::testing::TestParamInfo<CasoQuestao>& i) { return std::string(i.param.nome); });

TEST_F(JobsTest, AnUnchangedHourLeavesTheQueueAloneAndTheLastCompanyOffDropsTheJob) {
    Relista();
    LigaCancelamento(1, "06:00");
    const auto antes = Jobs();
    // The same company and the same hour again: no question is expected, and the queue must still
    // hold one job with the same number.
    LigaCancelamento(1, "06:00");
    const auto depois = Jobs();
    ASSERT_EQ(depois.rows.size(), 1u);
    EXPECT_EQ(depois.rows[0].at(0).asInteger(), antes.rows[0].at(0).asInteger());
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        // Company 1 is the only one this test switched on, so turning it off leaves no company
        // using the job; the save must then drop it and clear the number in the row.
        d.MainTable->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(0);
        Click(*d.B_Grava);
    });
    EXPECT_EQ(Jobs().rows.size(), 0u);
    EXPECT_TRUE(Guardado("NUMERO_JOB_CANCEL_PEDIDO", 1).isNull());
}

TEST_F(JobsTest, ARefusalLaterInTheBookRollsBackTheJobItCreated) {
    Relista();
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        d.MainTable->FieldByName("CANCELAR_AUT_PEDIDOS")->SetAsInteger(1);
        d.MainTable->FieldByName("DESC_HR_EXECUCAO_CANCEL_PED")->SetAsString("06:00");
        d.MainTable->FieldByName("COTA_FATURAMENTO_ATE")->SetAsInteger(1);
        d.MainTable->FieldByName("COTA_QUANTIDADE_DIAS")->SetAsInteger(0);
        dialogos.Expect(
            "ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser maior que zero. Por "
            "favor verifique.");
        Click(*d.B_Grava);
        EXPECT_EQ(d.MainTable->State(), rtl::dsEdit);
        // The number is already in the window's row when the refusal comes, which proves that the
        // job step had run. The empty queue checked at the end is therefore a rollback and not a
        // step never reached.
        EXPECT_FALSE(d.MainTable->FieldByName("NUMERO_JOB_CANCEL_PEDIDO")->IsNull())
            << "the book had written it";
        Sai(d);
    });
    EXPECT_EQ(Jobs().rows.size(), 0u);
}

TEST_F(JobsTest, ARoutineTextThatIsNoRoutineNameIsRefusedAndNothingIsScheduled) {
    Relista();
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        // An hour is given so that the routine's name is what the save refuses.
        d.MainTable->FieldByName("DESC_HR_EXECUCAO_INADIMPLE")->SetAsString("05:00");
        auto* rotina = d.Controle<rtl::TDBEdit>("edtRotinaInadimplencia");
        ASSERT_NE(rotina, nullptr);
        // The edit lives on the blocking sub-page of the credit tab: every page holding it is shown.
        std::vector<rtl::TTabSheet*> abas;
        // Going up from the edit, each page is put at the front of the list, so the outermost page
        // ends up first.
        for (rtl::TWinControl* p = rotina->Parent(); p != nullptr; p = p->Parent())
            if (auto* aba = dynamic_cast<rtl::TTabSheet*>(p)) abas.insert(abas.begin(), aba);
        // Pages are selected from the outside in, because an inner page can't be seen until the
        // page around it is showing. A page that is already active is skipped.
        for (rtl::TTabSheet* aba : abas) {
            if (aba->PageControl()->ActivePage() == aba) continue;
            ASSERT_TRUE(aba->PageControl()->SelectPage(aba)) << aba->Name();
        }
        // The group's switch enables the edit.
        Click(*d.Controle<rtl::TControl>("chkAtivarBloqueioPorInadimplencia"));
        // Stops here if the click did not switch the blocking on, as the typing below needs the
        // edit enabled.
        ASSERT_EQ(d.MainTable->FieldByName("PROCESSA_BLOQUEIO_AUTOMATICO")->AsInteger(), 1);
        // The text starts like a routine name but goes on after a semicolon with a second
        // statement, so it is not one name and must be refused whole.
        testsupport::Retype(*rotina, "MORVA_FIN.X; DELETE FROM MORVA_VEN.PARAMETROS");
        dialogos.Expect(
            "A rotina de bloqueio por inadimplência deve ser o nome de uma rotina do banco de dados (ex.: "
            "MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA).");
        Click(*d.B_Grava);
        EXPECT_EQ(dialogos.Calls().back().Request.Icon, rtl::mtError);
        // The refusal puts the cursor back in the edit that has to be corrected.
        EXPECT_TRUE(rotina->Focused());
        // Leaving the routine edit on the way out writes it again: the exit asks, and No keeps nothing.
        dialogos.Expect("Dados alterados. Deseja gravar o registro?", rtl::mrNo);
        Sai(d);
    });
    EXPECT_EQ(Jobs().rows.size(), 0u);
    // All four company rows are still there, so the DELETE inside the typed text was not run.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MORVA_VEN.PARAMETROS").rows.at(0).at(0).asInteger(), 4);
}

TEST_F(JobsTest, AJobNoRowRecordsIsAdoptedAndANumberNowOfAnotherProcessIsLeftAlone) {
    // 9: a cancellation job a failed save of this user left behind; 5: company 2's old number, now
    // another job.
    Relista(
        std::string(
            "INSERT INTO DBA_JOBS (JOB, LOG_USER, PRIV_USER, WHAT, BROKEN, FAILURES) VALUES (9, 'VENDAS', "
            "'VENDAS', '") +
        kCorpoCancelamento +
        "', 'N', 0);"
        "INSERT INTO DBA_JOBS (JOB, WHAT, BROKEN, FAILURES) VALUES (5, 'begin outro.processo; end;', 'N', 0);"
        "UPDATE MORVA_VEN.PARAMETROS SET NUMERO_JOB_CANCEL_PEDIDO = 5 WHERE CODIGO_EMPRESA = 2;");
    // Job 9 has the very body this save would schedule. The save has to take it over; creating
    // another would raise the count below to 2.
    LigaCancelamento(1, "06:00");
    EXPECT_EQ(Consulta(std::string("SELECT COUNT(*) FROM DBA_JOBS WHERE WHAT = '") + kCorpoCancelamento + "'")
                  .rows.at(0)
                  .at(0)
                  .asInteger(),
              1)
        << "no second cancellation job";
    // Company 2 is saved without touching its switch. Its row names job 5, but that job's body is
    // not the cancellation's, so the number alone must not be enough to drop it.
    Salva([&](TF_ParametrosVendaDetalhe& d) { Click(*d.B_Grava); }, 2);
    const auto jobs = Jobs();
    ASSERT_FALSE(jobs.rows.empty());
    // The queue is read in number order, so job 5 comes before the adopted job as long as it
    // exists.
    EXPECT_EQ(jobs.rows[0].at(0).asInteger(), 5) << "another process's job is not dropped";
}

TEST_F(JobsTest, AJobCreatedByTheBookRunsItsRoutineOnceAndMovesItsNextDate) {
    Relista();
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        d.MainTable->FieldByName("ATIVA_POLITICA_PONTUALIDADE")->SetAsInteger(1);
        d.MainTable->FieldByName("DESC_HR_EXECUCAO_PONTUALIDADE")->SetAsString("04:30");
        Click(*d.B_Grava);
    });
    // Copied by value on purpose: Jobs() returns a temporary, and a reference to its first row
    // would dangle after this line.
    const std::vector<server::Value> job = Jobs().rows.at(0);
    // The body sets company 1 before it calls the routine, which is why the call recorded further
    // down carries that company.
    EXPECT_EQ(job.at(1).asText(),
              " begin      morva.pkg_morva.Set_Empresa(1 ) ;      "
              "morva_fin.pkg_historico_pontual_cliente.gerar_pontualidade_cliente;     COMMIT;"
              "        end;             ");
    auto sessao = server::Session::connect(db, "VENDAS", "vendas-1");
    // The clock of this session is moved 0.001 of a day, about 86 seconds, past the job's date, so
    // the job is due without waiting for tomorrow.
    sessao->setClock(job.at(3).asDate().days + 0.001);
    const auto corridas = server::runDueJobs(*sessao);
    ASSERT_EQ(corridas.size(), 1u);
    EXPECT_TRUE(corridas[0].ok) << corridas[0].error;
    // The scheduled routine leaves a row here for each call, so exactly one row means that it ran
    // once.
    const auto chamadas = Consulta("SELECT ROTINA, CODIGO_EMPRESA FROM MORVA.ROTINA_AGENDADA_CHAMADA").rows;
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].at(0).asText(),
              "MORVA_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.GERAR_PONTUALIDADE_CLIENTE");
    EXPECT_EQ(chamadas[0].at(1).asInteger(), 1);
    const std::vector<server::Value> depois = Jobs().rows.at(0);
    // The next date moves by exactly one day, without the 86 seconds of delay: the hour is kept
    // and does not drift with the time of the run.
    EXPECT_NEAR(depois.at(3).asDate().days, job.at(3).asDate().days + 1, 1e-6);
    // The list shows the last and the next run.
    Relista();
    // Reopening the list loses its position, so company 1's row is looked up before its run texts
    // are read.
    ASSERT_TRUE(Lista().MainTable->Locate("CODIGO_EMPRESA", rtl::Variant(std::int64_t(1))));
    EXPECT_FALSE(Lista().MainTable->FieldByName("DESC_ULTIMA_EXEC_PONTUALIDADE")->IsNull());
    EXPECT_FALSE(Lista().MainTable->FieldByName("DESC_PROXIMA_EXEC_PONTUALIDADE")->IsNull());
}

TEST_F(JobsTest, TheExposureJobIsRecreatedUnderItsNumberAtEverySave) {
    Relista();
    std::string mostrada;
    // Two identical saves: the second finds the job of the first, and still one job may remain,
    // under the number that the row holds.
    for (int vez = 0; vez < 2; ++vez)
        Salva([&](TF_ParametrosVendaDetalhe& d) {
            d.MainTable->FieldByName("PROCESSA_MAIOR_EXPOSICAO")->SetAsInteger(1);
            d.MainTable->FieldByName("DESC_HR_EXECUCAO_MEC")->SetAsString("03:00");
            Click(*d.B_Grava);
            // Read while the window is open, right after the save; the second pass overwrites the
            // first, so the check below sees the text of the last save.
            mostrada = Lista().MainTable->FieldByName("DESC_PROXIMA_EXEC_MEC")->DisplayText();
        });
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.rows.size(), 1u);
    EXPECT_EQ(Guardado("NUMERO_JOB_MAIOR_EXPOSICAO", 1).asInteger(), jobs.rows[0].at(0).asInteger());
    EXPECT_EQ(jobs.rows[0].at(1).asText(),
              " begin        morva_fin.pkg_cliente_acumulo_debito.calcula_maior_exposicao(0, "
              "SYSDATE-1);    COMMIT;  end;      ");
    // The shown text is the window's own: tomorrow at the hour, with seconds.
    EXPECT_EQ(mostrada, rtl::FormatDateTime("dd/mm/yyyy", rtl::TDateTime(Amanha(0))) + " 03:00:00");
}

TEST_F(JobsTest, TheNotificationJobIsAlways200001) {
    Relista("UPDATE MORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO = 3 WHERE CODIGO_EMPRESA = 1;");
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        d.MainTable->FieldByName("NOTIFICAR_TITULO_VENCENDO")->SetAsInteger(1);
        d.MainTable->FieldByName("DESC_HORA_NOTIF_LEMBRETE_TIT")->SetAsString("08:00");
        Click(*d.B_Grava);
    });
    const auto jobs = Jobs();
    ASSERT_EQ(jobs.rows.size(), 1u);
    // The number is fixed and not taken from the queue: with no other job present, one above the
    // highest could not reach it.
    EXPECT_EQ(jobs.rows[0].at(0).asInteger(), 200001);
}

TEST_F(JobsTest, SafeTraceOnNeedsAParticipatingCustomerAndOffInTheLastCompanyReleasesThemAll) {
    Relista("INSERT INTO MORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ATIVO_SAFE_TRACE) VALUES (11, "
            "'Zeta', 0);");
    Salva([&](TF_ParametrosVendaDetalhe& d) {
        // The five texts and the auto text are filled so that just one requirement is left open:
        // customer 11, the one inserted here, has its flag at 0.
        for (const char* c : {"HOST_SAFE_TRACE", "URL_SAFE_TRACE", "USUARIO_SAFE_TRACE", "SENHA_SAFE_TRACE",
                              "DESTINATARIO_SAFE_TRACE"})
            d.MainTable->FieldByName(c)->SetAsString("x");
        d.MainTable->FieldByName("ID_AUTO_TEXTO_SAFE_TRACE")->SetAsInteger(2);
        d.MainTable->FieldByName("INTEGRA_SAFE_TRACE")->SetAsInteger(1);
        dialogos.Expect(kSafeTrace);
        Click(*d.B_Grava);
        EXPECT_EQ(dialogos.Calls().back().Request.Icon, rtl::mtWarning);
        Sai(d);
    });
    // Company 2 still integrates: company 1 off changes no customer.
    Relista("UPDATE MORVA_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 1;"
            "UPDATE MORVA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1 WHERE CODIGO_EMPRESA = 2;");
    // Company 1's switch was never stored, since its save was refused, so this is a save with the
    // integration off.
    Salva([&](TF_ParametrosVendaDetalhe& d) { Click(*d.B_Grava); });
    EXPECT_EQ(Consulta("SELECT ATIVO_SAFE_TRACE FROM MORVA_FIN.CLIENTE").rows.at(0).at(0).asInteger(), 1);
    // Company 2 is switched off directly in the table, which releases nobody by itself; the
    // customer's flag goes to 0 in the next save, when no company integrates any more.
    Relista("UPDATE MORVA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 0 WHERE CODIGO_EMPRESA = 2;");
    Salva([&](TF_ParametrosVendaDetalhe& d) { Click(*d.B_Grava); });
    EXPECT_EQ(Consulta("SELECT ATIVO_SAFE_TRACE FROM MORVA_FIN.CLIENTE").rows.at(0).at(0).asInteger(), 0);
}

} // namespace
} // namespace melvanta::testing
