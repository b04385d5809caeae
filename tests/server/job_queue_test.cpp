// The job queue between users: a job is dropped only by its submitter or an administrator, and its
// interval is worked out with the submitter's rights.
#include "server/Jobs.h"
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

// Sets up three sessions: the fixture's own as administrator and two ordinary users, of whom OUTRO
// submits the jobs and ALHEIO is the outsider. Tests act through the packages and then read
// DBA_JOBS from the administrator's session, so a user's changes are committed before they are
// checked. Queue runs go through runDueJobs on the administrator's session.
class JobQueue : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
        for (const char* user : {"OUTRO", "ALHEIO"}) {
            run(std::string("CREATE USER ") + user + " IDENTIFIED BY senha1");
            run(std::string("GRANT CREATE SESSION TO ") + user);
            run(std::string("GRANT MORVA_USER TO ") + user);
        }
        outro = Session::connect(db, "OUTRO", "senha1");
        alheio = Session::connect(db, "ALHEIO", "senha1");
        // Job 1 is due tomorrow, so it is not among the due jobs when a test runs the queue.
        outro->execute("BEGIN MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(1, SYSDATE + 1, 'SYSDATE + 1', "
                       "'NULL;'); END;");
        outro->commit();
    }

    // Counts job 1 alone, so the result is 1 while it is queued and 0 once it is dropped.
    Value jobs() { return scalar("SELECT COUNT(*) FROM DBA_JOBS WHERE JOB = 1"); }

    std::unique_ptr<Session> outro;
    std::unique_ptr<Session> alheio;
};

TEST_F(JobQueue, AnotherUsersJobIsNotInTheCallersQueueAndStays) {
    for (const char* drop :
         {"BEGIN MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(1); END;",
          "BEGIN MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DROP_JOB_MAIOR_EXPOSICAO(1); END;"}) {
        std::string text;
        EXPECT_EQ(codeOf(*alheio, drop, &text), 23421) << drop;
        EXPECT_NE(text.find("ORA-23421: job number 1 is not a job in the job queue"), std::string::npos)
            << text;
        // Commits even after the error, so that a removal made before the error was raised would
        // show in the count.
        alheio->commit();
        EXPECT_EQ(jobs(), Value(1)) << drop;
    }
}

TEST_F(JobQueue, TheSubmitterAndAnAdministratorDropIt) {
    EXPECT_EQ(codeOf(*outro, "BEGIN MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(1); END;"), 0);
    outro->commit();
    EXPECT_EQ(jobs(), Value(0));

    // The same number is queued again by OUTRO, this time to be dropped by a user who did not
    // submit it.
    outro->execute("BEGIN MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(1, SYSDATE + 1, NULL, 'NULL;'); END;");
    outro->commit();
    run("BEGIN MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(1); END;");
    session->commit();
    EXPECT_EQ(jobs(), Value(0));
    // A number that is not in the queue gives no error, whereas another user's existing job gives
    // ORA-23421. The two cases must stay apart.
    EXPECT_EQ(codeOf(*alheio, "BEGIN MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(77); END;"), 0)
        << "a job no longer there is tolerated";
}

TEST_F(JobQueue, TheIntervalIsWorkedOutWithTheSubmittersRights) {
    run("CREATE USER ALICE IDENTIFIED BY senha1");
    run("CREATE SEQUENCE ALICE.SQ");
    session->commit();
    // SYSDATE - 1 makes the job due at once. Its interval reads a sequence for which OUTRO has no
    // grant, so it can work only if evaluated with the runner's rights.
    outro->execute("BEGIN MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(2, SYSDATE - 1, "
                   "'SYSDATE + ALICE.SQ.NEXTVAL / 1000000', 'NULL;'); END;");
    outro->commit();
    auto runs = runDueJobs(*session); // the administrator runs the queue
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].ok) << "the submitter may not use ALICE's sequence";
    EXPECT_EQ(scalar("SELECT FAILURES FROM DBA_JOBS WHERE JOB = 2"), Value(1));
    // A new sequence gives 1 first, so getting 1 here shows that the failed interval did not
    // consume a number.
    EXPECT_EQ(scalar("SELECT ALICE.SQ.NEXTVAL FROM DUAL"), Value(1)) << "the sequence was not used";
    // The switch to the submitter's rights has to be undone on the failure path as well.
    EXPECT_EQ(scalar("SELECT USER FROM DUAL"), Value("MORVA")) << "the runner is itself again";
}

TEST_F(JobQueue, AnIntervalTheSubmitterMayWorkOutMovesTheJobOn) {
    run("GRANT CREATE SEQUENCE TO OUTRO");
    outro->execute("CREATE SEQUENCE OUTRO.PASSO");
    // The first NEXTVAL is 1, so the interval gives the coming midnight, which is later than
    // SYSDATE. This is the counterpart of the refused case: here the submitter owns the sequence.
    outro->execute("BEGIN MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(3, SYSDATE - 1, "
                   "'TRUNC(SYSDATE) + OUTRO.PASSO.NEXTVAL', 'NULL;'); END;");
    outro->commit();
    auto runs = runDueJobs(*session);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].ok) << runs[0].error;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBA_JOBS WHERE JOB = 3 AND NEXT_DATE > SYSDATE AND FAILURES = 0"),
              Value(1));
}

} // namespace
} // namespace server::testing
