// Temporary tables met by a session in the middle of its own transaction.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

using TemporaryTablesLater = SessionTest;

// The table's private copy must outlast a rollback of the transaction that first met it.
TEST_F(TemporaryTablesLater, CreatedDuringAnOpenTransactionSurviveItsRollback) {
    run("create global temporary table morva.chaves (n number) on commit preserve rows");
    auto other = Session::connect(db, "MORVA", "morva-test");
    session->setAutoCommit(false);
    run("insert into morva.chaves values (1)"); // a transaction that holds no lock on shared tables
    other->execute("create global temporary table morva.lista (n number) on commit preserve rows");
    run("insert into morva.lista values (5)");
    session->rollback();
    EXPECT_EQ(scalar("select count(*) from morva.chaves"), Value(0));
    EXPECT_EQ(scalar("select count(*) from morva.lista"), Value(0));
    run("insert into morva.lista values (6)");
    session->commit();
    EXPECT_EQ(scalar("select sum(n) from morva.lista"), Value(6));
}

TEST_F(TemporaryTablesLater, CreatedAfterASavepointSurviveRollingBackToIt) {
    run("create global temporary table morva.chaves (n number) on commit preserve rows");
    auto other = Session::connect(db, "MORVA", "morva-test");
    session->setAutoCommit(false);
    run("insert into morva.chaves values (1)");
    run("savepoint antes");
    other->execute("create global temporary table morva.lista (n number) on commit preserve rows");
    run("insert into morva.lista values (5)");
    run("rollback to antes");
    EXPECT_EQ(scalar("select count(*) from morva.chaves"), Value(1));
    EXPECT_EQ(scalar("select count(*) from morva.lista"), Value(0));
    run("BEGIN INSERT INTO MORVA.LISTA VALUES (7); END;");
    EXPECT_EQ(scalar("select sum(n) from morva.lista"), Value(7));
}

} // namespace
} // namespace server::testing
