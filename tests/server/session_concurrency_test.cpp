// Several sessions writing one database at once: a transaction that has only read writes after
// another's commit, a writer waits within the lock wait, a real conflict fails only after it, and
// sellers saving orders side by side lose and double nothing.
#include "tests/server/session_fixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <sqlite3.h>
#include <thread>

namespace server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The count is cut to whole milliseconds, so 399.9 ms gives 399. A check for at least 400
// therefore cannot pass early.
long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Both sessions are logged in as the same user on one database: the fixture's session, called a in
// the comments below, runs through run(), and b through b->execute. Apart from the one test that
// starts a thread, they take turns on a single thread. There, a statement of b that needs a's lock
// can only time out, since a cannot commit meanwhile.
class TwoSessions : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        run("create table morva.pedido (pedido number(9) primary key, situacao varchar2(10))");
        run("create global temporary table morva.selecao (n number) on commit preserve rows");
        run("insert into morva.pedido values (1001, 'ABERTO')");
        run("insert into morva.pedido values (1002, 'ABERTO')");
        // Without this commit b would not see the two orders, and a would enter the test still
        // holding a write.
        session->commit();
        b = Session::connect(db, "MORVA", "morva-test");
    }
    // The at() calls throw on an empty result, so a missing row fails the test at that point.
    Value scalarOf(Session& s, const std::string& sql) { return s.execute(sql).result.rows.at(0).at(0); }
    // Session b as a seller typing an order: a private row, a read of the orders and a slow query,
    // which leave its transaction holding a snapshot and no write.
    void readLikeTheOrderWindow() {
        // Each call adds another row to the private table, and commits preserve it. A test that
        // calls this twice cannot expect a count of one afterwards.
        b->execute("insert into morva.selecao values (1)");
        EXPECT_EQ(scalarOf(*b, "select count(*) from morva.pedido"), Value(2));
        EXPECT_EQ(scalarOf(*b, "select count(*) from dual connect by level <= 20000"), Value(20000));
        // Guards the case itself: if the reads had left no transaction open, the write that
        // follows would start on a fresh snapshot and prove nothing.
        EXPECT_TRUE(b->inTransaction());
    }
    std::unique_ptr<Session> b;
};

TEST_F(TwoSessions, ATransactionThatOnlyReadWritesAfterAnotherSessionsCommit) {
    db->setLockTimeout(5000);
    readLikeTheOrderWindow();
    // a commits after b took its snapshot, which is now out of date. SQLite refuses to turn such a
    // read transaction into a writing one however long it waits, so b's update can only pass if
    // its transaction is begun again.
    run("update morva.pedido set situacao = 'A' where pedido = 1002");
    session->commit();
    EXPECT_EQ(b->execute("update morva.pedido set situacao = 'B' where pedido = 1001").rowsAffected, 1);
    // statements read as of their start: b now sees a's commit, and keeps its own private row
    EXPECT_EQ(scalarOf(*b, "select situacao from morva.pedido where pedido = 1002"), Value("A"));
    // Exactly one row: beginning again neither dropped the private insert nor applied it twice.
    EXPECT_EQ(scalarOf(*b, "select count(*) from morva.selecao"), Value(1));
    b->commit();
    // Read from a after b's commit, "B/A" shows that order 1001 has b's value and that b's write
    // did not put back the old state of 1002.
    EXPECT_EQ(scalarOf(*session, "select situacao || '/' || (select situacao from morva.pedido where "
                                 "pedido = 1002) from morva.pedido where pedido = 1001"),
              Value("B/A"));
}

// The transaction begun again keeps what a rollback must still undo: rows written after a
// savepoint, and the private rows written before the write.
TEST_F(TwoSessions, BegunAgainTheTransactionStillRollsBackAsBefore) {
    // The values 1, 2 and 3 mark three stages: committed, before the savepoint and after it. Each
    // sum then tells which rows survived: 6 is all three, 3 is 1 + 2, and 1 is the committed row
    // alone.
    b->execute("insert into morva.selecao values (1)");
    b->commit();
    b->execute("insert into morva.selecao values (2)");
    b->execute("savepoint antes_do_pedido");
    b->execute("insert into morva.selecao values (3)");
    EXPECT_EQ(scalarOf(*b, "select count(*) from morva.pedido"), Value(2));
    run("update morva.pedido set situacao = 'A' where pedido = 1002");
    session->commit();
    // b writes with an outdated snapshot while a savepoint is open, so the savepoint has to exist
    // in the new transaction too, at the same place among the private rows.
    b->execute("update morva.pedido set situacao = 'B' where pedido = 1001");
    EXPECT_EQ(scalarOf(*b, "select sum(n) from morva.selecao"), Value(6));
    // Undoes the row 3 and also the order's update, which came after the savepoint though it was
    // made in the transaction begun again.
    b->execute("rollback to antes_do_pedido");
    EXPECT_EQ(scalarOf(*b, "select sum(n) from morva.selecao"), Value(3));
    EXPECT_EQ(scalarOf(*b, "select situacao from morva.pedido where pedido = 1001"), Value("ABERTO"));
    b->rollback();
    EXPECT_EQ(scalarOf(*b, "select sum(n) from morva.selecao"), Value(1));
    EXPECT_EQ(scalarOf(*session, "select situacao from morva.pedido where pedido = 1001"), Value("ABERTO"));
}

// A private table first made for b inside its open transaction is there again, with its rows.
TEST_F(TwoSessions, APrivateTableMadeInsideTheTransactionKeepsItsRows) {
    b->execute("insert into morva.selecao values (1)");
    // a creates the table while b's transaction already holds a private row. This must succeed
    // within the fixture's 200 ms, so b's private write may not keep a from writing.
    run("create global temporary table morva.marcados (n number) on commit preserve rows");
    b->execute("insert into morva.marcados values (7)");
    EXPECT_EQ(scalarOf(*b, "select count(*) from morva.pedido"), Value(2));
    run("update morva.pedido set situacao = 'A' where pedido = 1002");
    session->commit();
    b->execute("update morva.pedido set situacao = 'B' where pedido = 1001");
    EXPECT_EQ(scalarOf(*b, "select sum(n) from morva.marcados"), Value(7));
    EXPECT_EQ(scalarOf(*b, "select sum(n) from morva.selecao"), Value(1));
    b->commit();
    EXPECT_EQ(scalarOf(*b, "select sum(n) from morva.marcados"), Value(7));
    EXPECT_EQ(scalarOf(*session, "select situacao from morva.pedido where pedido = 1001"), Value("B"));
}

TEST_F(TwoSessions, ABlockAndARowLockedForUpdateWriteAfterAnotherSessionsCommit) {
    readLikeTheOrderWindow();
    run("update morva.pedido set situacao = 'A' where pedido = 1002");
    session->commit();
    // The outdated snapshot is met here by an update inside a block, not by a statement run on its
    // own. The commit after it lets the next read take a new snapshot, which a then makes outdated
    // again.
    b->execute("BEGIN UPDATE MORVA.PEDIDO SET SITUACAO = 'B' WHERE PEDIDO = 1001; END;");
    b->commit();
    readLikeTheOrderWindow();
    run("update morva.pedido set situacao = 'C' where pedido = 1002");
    session->commit();
    // The locking read must return "C", committed after b's snapshot, and not the "A" that the
    // snapshot held.
    EXPECT_EQ(b->execute("select situacao from morva.pedido where pedido = 1002 for update")
                  .result.rows.at(0)
                  .at(0),
              Value("C"));
    // the rows read for update are b's until it ends its transaction
    std::string error;
    try {
        run("update morva.pedido set situacao = 'D' where pedido = 1002");
    } catch (const OracleError& e) {
        error = e.what();
    }
    // The prefix is ten characters long. If nothing was thrown, error is empty, substr gives an
    // empty string and the comparison fails.
    EXPECT_EQ(error.substr(0, 10), "ORA-00054:");
    b->rollback();
}

TEST_F(TwoSessions, AWriterWaitsForAnotherSessionsCommitAndGoesOn) {
    // Far longer than the 300 ms pause below, so b is still waiting when a commits.
    db->setLockTimeout(10000);
    for (bool hasRead : {false, true}) {
        SCOPED_TRACE(hasRead ? "after a read" : "first statement");
        if (hasRead) readLikeTheOrderWindow();
        // a must hold its write before the thread starts. The sessions update different orders,
        // yet b is expected to wait: the lock is not kept per row.
        run("update morva.pedido set situacao = 'A' where pedido = 1002");
        std::atomic<bool> committed{false};
        // The async policy is needed: a deferred call would run inside write.get(), after the
        // commit, and pass without any waiting. Until get() returns, b belongs to that thread and
        // must not be used here.
        auto write = std::async(std::launch::async, [&] {
            b->execute("update morva.pedido set situacao = 'B' where pedido = 1001");
            return committed.load();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set before the commit, not after. b can go on as soon as the commit is done, and might
        // otherwise read false although it waited properly.
        committed = true;
        session->commit();
        // get() also throws here whatever b's update threw, such as a lock timeout.
        EXPECT_TRUE(write.get()) << "the write went through while the other transaction was open";
        b->commit();
        EXPECT_EQ(scalarOf(*session, "select situacao from morva.pedido where pedido = 1001"), Value("B"));
        // Puts both orders back to their first state for the second pass.
        run("update morva.pedido set situacao = 'ABERTO'");
        session->commit();
    }
}

TEST_F(TwoSessions, ARealConflictFailsOnlyAfterTheLockWaitAndLeavesTheTransactionAsItWas) {
    db->setLockTimeout(400);
    for (bool hasRead : {false, true}) {
        SCOPED_TRACE(hasRead ? "after a read" : "first statement");
        // Taken before the reads, so the rollback to it below must also remove the private row
        // they insert.
        b->execute("savepoint inicio");
        if (hasRead) readLikeTheOrderWindow();
        run("update morva.pedido set situacao = 'A' where pedido = 1002");
        const auto start = Clock::now();
        std::string error;
        try {
            b->execute("update morva.pedido set situacao = 'B' where pedido = 1001");
        } catch (const OracleError& e) {
            error = e.what();
        }
        // Only the lower bound is checked: the error may not come before the full wait of 400 ms.
        EXPECT_GE(msSince(start), 400);
        EXPECT_EQ(error, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
        // The failed update undoes only itself. After a read, the private row inserted earlier in
        // the transaction is still there.
        EXPECT_EQ(scalarOf(*b, "select count(*) from morva.selecao"), Value(hasRead ? 1 : 0));
        session->commit();
        // The same update passes once a has committed, although on the second pass b's snapshot is
        // older than that commit. The savepoint has to outlast both the failure and this write.
        b->execute("update morva.pedido set situacao = 'B' where pedido = 1001");
        b->execute("rollback to inicio");
        EXPECT_EQ(scalarOf(*b, "select count(*) from morva.selecao"), Value(0));
        b->rollback();
        run("update morva.pedido set situacao = 'ABERTO'");
        session->commit();
    }
}

// Sellers on their own sessions save orders with their items and prints, each after reading as
// the order window does; every save commits or fails with a real conflict, none is lost or doubled.
TEST(SessionsAtOnce, EightSellersSaveOrdersWithoutLosingOrDoublingAny) {
    auto db = Database::memory();
    db->createAdministrator("MORVA", "morva-test");
    db->setLockTimeout(10000);
    {
        auto owner = Session::connect(db, "MORVA", "morva-test");
        owner->execute("create table morva.pedido (pedido number(9) primary key, vendedor number(3), "
                       "seq number(5), total number(12,2))");
        owner->execute("create table morva.item_pedido (pedido number(9) references morva.pedido, "
                       "item number(3), quantidade number(9,3), primary key (pedido, item))");
        owner->execute("create table morva.impressao (pedido number(9) references morva.pedido, "
                       "arquivo varchar2(60))");
        // Rows are deleted on commit, so each order starts with no items. Left over, they would be
        // added to the next order's total and copied into its items.
        owner->execute("create global temporary table morva.itens_digitados (item number(3), "
                       "quantidade number(9,3)) on commit delete rows");
        owner->execute("create sequence morva.sq_pedido start with 1001");
        owner->commit();
    }
    constexpr int kSellers = 8, kOrders = 25;
    struct Outcome {
        std::vector<std::int64_t> saved;
        int conflicts = 0;
        std::string error;
    };
    // Sized before the threads start and never resized. Each seller writes only its own element,
    // and they are read after the joins, so no lock is needed.
    std::vector<Outcome> outcome(kSellers);
    auto seller = [&](int id) {
        Outcome& out = outcome[static_cast<size_t>(id)];
        try {
            auto s = Session::connect(db, "MORVA", "morva-test");
            for (int n = 0; n < kOrders; ++n) {
                try {
                    // Three items of quantity n + 1 make a total of 3 * (n + 1): 3 for the first
                    // order, 75 for the last.
                    for (int item = 1; item <= 3; ++item)
                        s->execute("insert into morva.itens_digitados values (:i, :q)",
                                   {{"I", item}, {"Q", n + 1}});
                    // This read gives the transaction a snapshot that another seller's commit can
                    // make outdated before the inserts below.
                    s->execute("select count(*) from morva.pedido where vendedor = :v", {{"V", id}});
                    const std::int64_t pedido = s->execute("select morva.sq_pedido.nextval from dual")
                                                    .result.rows.at(0)
                                                    .at(0)
                                                    .asInteger();
                    s->execute("insert into morva.pedido values (:p, :v, :n, (select sum(quantidade) from "
                               "morva.itens_digitados))",
                               {{"P", pedido}, {"V", id}, {"N", n}});
                    s->execute("insert into morva.item_pedido select :p, item, quantidade from "
                               "morva.itens_digitados",
                               {{"P", pedido}});
                    s->execute("insert into morva.impressao values (:p, 'Pedidos de Venda-' || :p || '.pdf')",
                               {{"P", pedido}});
                    s->commit();
                    // Recorded only once the commit has returned, so each number in the list must
                    // be found in the table later.
                    out.saved.push_back(pedido);
                } catch (const OracleError& e) {
                    // Rolls back before looking at the code, so neither a partial order nor typed
                    // items reach the next round. The order is not tried again, which is why saved
                    // and conflicts add up to 25. Any other error ends this seller.
                    s->rollback();
                    if (e.code() != 54) throw;
                    ++out.conflicts; // a real conflict: another seller held the lock past the wait
                }
            }
        } catch (const std::exception& e) {
            // An exception leaving a thread's function would end the whole process, so its text is
            // kept for the main thread to check.
            out.error = e.what();
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < kSellers; ++id)
        threads.emplace_back(seller, id);
    for (auto& t : threads)
        t.join();

    auto check = Session::connect(db, "MORVA", "morva-test");
    auto one = [&](const std::string& sql) { return check->execute(sql).result.rows.at(0).at(0); };
    std::int64_t saved = 0;
    for (int id = 0; id < kSellers; ++id) {
        const Outcome& out = outcome[static_cast<size_t>(id)];
        EXPECT_EQ(out.error, "") << "seller " << id;
        EXPECT_EQ(static_cast<int>(out.saved.size()) + out.conflicts, kOrders) << "seller " << id;
        saved += static_cast<std::int64_t>(out.saved.size());
        // Looking up the seller of each number also shows two sellers recording the same one,
        // which the totals might hide.
        for (std::int64_t pedido : out.saved)
            EXPECT_EQ(
                check->execute("select vendedor, total from morva.pedido where pedido = :p", {{"P", pedido}})
                    .result.rows.at(0)
                    .at(0),
                Value(id));
    }
    // With no conflicts this is 8 * 25 = 200 orders, and then 600 items and 200 prints below.
    EXPECT_EQ(one("select count(*) from morva.pedido"), Value(saved));
    EXPECT_EQ(one("select count(distinct vendedor || '/' || seq) from morva.pedido"), Value(saved));
    EXPECT_EQ(one("select count(*) from morva.item_pedido"), Value(3 * saved));
    // An order without items would have a null sum, which <> does not count. The item count above
    // covers that case.
    EXPECT_EQ(one("select count(*) from morva.pedido p where total <> (select sum(quantidade) from "
                  "morva.item_pedido i where i.pedido = p.pedido)"),
              Value(0));
    EXPECT_EQ(one("select count(*) from morva.impressao"), Value(saved));
    EXPECT_EQ(one("select count(distinct arquivo) from morva.impressao"), Value(saved));
    check.reset();
    // Opens the file behind the database directly with SQLite, past the server. integrity_check
    // gives a single row "ok" when it finds no damage.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db->path().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "ok");
    // The text compared above belongs to the statement, so it is read before this. The statement
    // has to go first, as sqlite3_close refuses while one is open.
    sqlite3_finalize(q);
    sqlite3_close(raw);
}

} // namespace
} // namespace server::testing
