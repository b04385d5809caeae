// Transactions between sessions: visibility, auto-commit, the lock error, session-private tables
// and blocks that fail after committing.
#include "tests/server/session_fixture.h"

#include <thread>

namespace server::testing {
namespace {

// Two sessions of the same user on one database. A test writes through one and counts through the
// other, which sees a row only once it is committed.
class SessionTransaction : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // DDL commits by itself, so the table is already there for the second session without a
        // commit here.
        run("create table morva.t (n number(5))");
        other = Session::connect(db, "MORVA", "morva-test");
    }
    // Counts through the session it is given, so the same query gives that session's own view, its
    // uncommitted rows included.
    std::int64_t count(Session& s) {
        return s.execute("select count(*) from morva.t").result.rows.at(0).at(0).asInteger();
    }
    std::unique_ptr<Session> other;
};

TEST_F(SessionTransaction, UncommittedRowsAreSeenOnlyByTheirSession) {
    run("insert into morva.t values (1)");
    EXPECT_EQ(count(*session), 1);
    EXPECT_EQ(count(*other), 0);
    session->commit();
    EXPECT_EQ(count(*other), 1);
}

TEST_F(SessionTransaction, AutoCommitCommitsEachStatement) {
    session->setAutoCommit(true);
    run("insert into morva.t values (1)");
    EXPECT_FALSE(session->inTransaction());
    EXPECT_EQ(count(*other), 1);
}

TEST_F(SessionTransaction, ExplicitTransactionUnderAutoCommitLastsUntilCommit) {
    session->setAutoCommit(true);
    // An explicit begin suspends auto-commit until the transaction ends. Both inserts stay open
    // together and the rollback removes both.
    session->begin();
    run("insert into morva.t values (1)");
    run("insert into morva.t values (2)");
    EXPECT_TRUE(session->inTransaction());
    EXPECT_EQ(count(*other), 0);
    session->rollback();
    EXPECT_EQ(count(*session), 0);
    // Auto-commit is in force again after the rollback: this row reaches the other session without
    // a commit, and it is the only one there.
    run("insert into morva.t values (3)");
    EXPECT_EQ(count(*other), 1);
}

TEST_F(SessionTransaction, WriteMeetingAnOpenTransactionFailsWithTheLockError) {
    run("insert into morva.t values (1)");
    try {
        // The table has no key and the rows differ, so nothing but the first session's open
        // transaction can refuse this insert.
        other->execute("insert into morva.t values (2)");
        FAIL() << "the second writer went through";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 54);
        EXPECT_STREQ(e.what(),
                     "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    }
    session->commit();
    // The same insert passes once the first writer has committed. The refused attempt needed no
    // rollback on this session, and the final count is 2.
    other->execute("insert into morva.t values (2)");
    other->commit();
    EXPECT_EQ(count(*session), 2);
}

TEST_F(SessionTransaction, ReadersAreNotBlockedByAWriter) {
    run("insert into morva.t values (1)");
    // The reader neither waits nor fails; it gets the last committed state, which is still empty.
    EXPECT_EQ(count(*other), 0);
}

TEST_F(SessionTransaction, FailedStatementKeepsEarlierWorkOfTheTransaction) {
    run("insert into morva.t values (1)");
    // 123456 has six digits and the column is NUMBER(5), so this fails with ORA-01438. Only this
    // statement is undone: row 1 stays pending and the later commit keeps it.
    EXPECT_EQ(errorOf("insert into morva.t values (123456)"), 1438);
    EXPECT_TRUE(session->inTransaction());
    session->commit();
    EXPECT_EQ(count(*other), 1);
}

// One refused write and the error number expected from it. The name becomes the end of the test's
// name, so it must be unique and hold only letters, digits or underscores.
struct CasoRecusado {
    const char* nome;
    const char* sql;
    int codigo;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second gtest Test
// base beside the one the fixture already has.
class EscritaRecusada : public SessionTransaction, public ::testing::WithParamInterface<CasoRecusado> {};

// A write refused under auto-commit holds nothing: the next writer of another session goes through at
// once, and what was committed before stays.
TEST_P(EscritaRecusada, LeavesNoLockForOtherSessions) {
    run("create table morva.pai (id number(5) primary key, nome varchar2(5) not null)");
    run("create table morva.filho (id number(5) references morva.pai (id))");
    run("insert into morva.pai values (1, 'um')");
    run("insert into morva.filho values (1)");
    // Ends the setup's transaction before auto-commit is turned on, so that a lock found later can
    // come only from the refused write.
    session->commit();
    session->setAutoCommit(true);
    EXPECT_EQ(errorOf(GetParam().sql), GetParam().codigo);
    EXPECT_FALSE(session->inTransaction());
    // This insert is the probe for a lock: were the refused write still holding one, it would fail
    // with error 54.
    other->execute("insert into morva.t values (7)");
    other->commit();
    // Row 7 is the only one, so the oversized value left nothing behind. The parent count of 1
    // likewise rules out both a second parent and a deleted one.
    EXPECT_EQ(count(*session), 1);
    EXPECT_EQ(scalar("select count(*) from morva.pai"), Value(1));
    run("insert into morva.t values (8)");
    EXPECT_EQ(count(*other), 2);
}

// Each case breaks one rule against the committed parent 1 and child 1: number too large, key 1
// repeated, NOT NULL missed by an insert and by an update, a parent still referenced, and a child
// naming parent 9, which does not exist.
INSTANTIATE_TEST_SUITE_P(
    AutoCommit, EscritaRecusada,
    ::testing::Values(CasoRecusado{"ValorGrande", "insert into morva.t values (123456)", 1438},
                      CasoRecusado{"ChaveRepetida", "insert into morva.pai values (1, 'dois')", 1},
                      CasoRecusado{"Nulo", "insert into morva.pai (id) values (2)", 1400},
                      CasoRecusado{"AlteraParaNulo", "update morva.pai set nome = null", 1407},
                      CasoRecusado{"PaiComFilho", "delete from morva.pai", 2292},
                      CasoRecusado{"SemPai", "insert into morva.filho values (9)", 2291}),
    [](const ::testing::TestParamInfo<CasoRecusado>& i) { return std::string(i.param.nome); });

// Without auto-commit the failed first statement leaves the transaction open, as before.
TEST_F(SessionTransaction, RefusedWriteOutsideAutoCommitIsTheCallersToEnd) {
    EXPECT_EQ(errorOf("insert into morva.t values (123456)"), 1438);
    run("insert into morva.t values (1)");
    session->rollback();
    EXPECT_EQ(count(*other), 0);
}

TEST_F(SessionTransaction, TemporaryRowsArePrivateAndSurviveCommit) {
    // PRESERVE ROWS matters here: with Oracle's default, ON COMMIT DELETE ROWS, the commit below
    // would empty the table.
    run("create global temporary table morva.clausula_in (chave number(10), numero number, data date, "
        "caracter varchar2(4000)) on commit preserve rows");
    run("insert into morva.clausula_in (chave, numero) values (2, 10)");
    session->commit();
    // another session writes its own rows without waiting for the first one
    run("insert into morva.clausula_in (chave, numero) values (2, 11)");
    other->execute("insert into morva.clausula_in (chave, numero) values (2, 20)");
    // 10 + 11 = 21: the row from before the commit is still there, and the other session's 20 is
    // not counted.
    EXPECT_EQ(scalar("select sum(numero) from morva.clausula_in"), Value(21));
    auto r = other->execute("select numero from morva.clausula_in");
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0], Value(20));
}

TEST_F(SessionTransaction, TemporaryTableCreatedLaterReachesOpenSessions) {
    // The other session was connected in SetUp, before this table existed. It must learn of the
    // definition while open, yet its row stays its own.
    run("create global temporary table morva.depois (n number) on commit preserve rows");
    other->execute("insert into morva.depois values (1)");
    EXPECT_EQ(other->execute("select count(*) from morva.depois").result.rows[0][0], Value(1));
    EXPECT_EQ(scalar("select count(*) from morva.depois"), Value(0));
}

TEST_F(SessionTransaction, BlockThatCommitsThenFailsKeepsTheCommittedWork) {
    try {
        // The COMMIT inside the block makes row 1 permanent, so the later failure can undo only
        // row 2. Both sessions then count 1.
        run("BEGIN INSERT INTO MORVA.T VALUES (1); COMMIT; INSERT INTO MORVA.T VALUES (2); "
            "RAISE_APPLICATION_ERROR(-20001, 'falhou'); END;");
        FAIL() << "the block did not fail";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 20001);
        // Only the start of the message is compared, so more text may follow it. The code is
        // checked as a positive number, 20001, although it was raised as -20001.
        EXPECT_EQ(std::string(e.what()).rfind("ORA-20001: falhou", 0), 0u) << e.what();
    }
    EXPECT_EQ(count(*other), 1);
    EXPECT_EQ(count(*session), 1);
}

TEST_F(SessionTransaction, FailingBlockUndoesOnlyItsOwnWork) {
    run("insert into morva.t values (1)");
    EXPECT_NE(errorOf("BEGIN INSERT INTO MORVA.T VALUES (2); RAISE_APPLICATION_ERROR(-20002, 'x'); END;"), 0);
    // The sum tells which row is left, where a count could not: 1 is the earlier row alone, 2
    // would be the block's row and 3 both.
    EXPECT_EQ(scalar("select sum(n) from morva.t"), Value(1));
    EXPECT_TRUE(session->inTransaction());
}

TEST_F(SessionTransaction, WritersInTwoThreadsWaitForEachOtherAndLoseNothing) {
    // With a lock timeout, a writer that meets the other's open transaction waits for it instead
    // of failing with error 54.
    db->setLockTimeout(10000);
    auto a = Session::connect(db, "MORVA", "morva-test");
    auto b = Session::connect(db, "MORVA", "morva-test");
    run("create sequence morva.sq_t");
    // One string for each thread, read only after both joins, so the threads share no error state.
    std::string errors[2];
    auto writer = [](Session& s, std::string& error) {
        // An exception leaving a thread's function would end the whole program, so it is kept as
        // text for the main thread to check.
        try {
            for (int i = 0; i < 50; ++i) {
                s.execute("insert into morva.t values (morva.sq_t.nextval)");
                s.commit();
            }
        } catch (const OracleError& e) {
            error = e.what();
        }
    };
    // std::thread copies its arguments; std::ref hands over the sessions and strings themselves.
    std::thread ta(writer, std::ref(*a), std::ref(errors[0])), tb(writer, std::ref(*b), std::ref(errors[1]));
    ta.join();
    tb.join();
    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    // Two writers with 50 commits each make 100 rows. The distinct count of 100 shows that no
    // sequence number was given to both.
    EXPECT_EQ(count(*session), 100);
    EXPECT_EQ(scalar("select count(distinct n) from morva.t"), Value(100));
}

TEST_F(SessionTransaction, ASequenceValueTakenAfterAReadLeavesTheTransactionFreeToWrite) {
    run("create sequence morva.sq_t");
    session->commit();
    // A savepoint (like a write to a session-private table) opens the transaction without a write.
    run("savepoint antes");
    // The read must come before NEXTVAL: the point is that taking a number between a read and a
    // write does not stop the write in the same transaction.
    EXPECT_EQ(count(*session), 0);
    EXPECT_EQ(scalar("select morva.sq_t.nextval from dual"), Value(1));
    run("insert into morva.t values (1)");
    // Taking the number did not commit the transaction around it: the new row is still hidden from
    // the other session.
    EXPECT_EQ(count(*other), 0);
    session->rollback();
    // The number is not given out again, although the transaction that took it was undone.
    EXPECT_EQ(scalar("select morva.sq_t.nextval from dual"), Value(2));
    session->commit();
    // The other session goes on from the same sequence, after 1 and 2 were taken here.
    EXPECT_EQ(other->execute("select morva.sq_t.nextval from dual").result.rows.at(0).at(0), Value(3));
}

TEST_F(SessionTransaction, DdlCommitsThePendingWork) {
    run("insert into morva.t values (1)");
    // Creating a table commits first, so the pending row becomes visible without an explicit
    // commit.
    run("create table morva.u (n number)");
    EXPECT_EQ(count(*other), 1);
}

} // namespace
} // namespace server::testing
