// Sellers saving orders on one database file: the throughput of 8 sessions together (one thread
// each) against one session alone, measured in the same iterations. Every save must commit or
// fail with a real conflict, no order is lost or doubled and the file passes its integrity
// check; a broken check makes the program end with status 1.
#include "server/Session.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <iostream>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the same order-saving routine on one session and then on eight threads, and compares the
// stored rows with what the threads tallied. A static Office creates the schema and the sellers'
// sessions once. Each thread has a session and a Tally of its own, and the tallies are read after
// the join, so they need no lock. Count queries and SQLite's integrity check follow the last
// iteration. The globals failures and lastRatio carry the outcome to main, which prints the ratio
// or returns 1.
constexpr int kSessions = 8;
constexpr int kOrdersPerSession = 25;

int failures = 0;
double lastRatio = 0;

// Counts the failure for main's exit status, since SkipWithError marks the run but does not change
// what main returns. It returns void so that the benchmark can write return failed(...) and stop
// at the first broken check.
void failed(benchmark::State& state, const std::string& what) {
    ++failures;
    std::cerr << "correctness: " << what << "\n";
    state.SkipWithError(what.c_str());
}

struct Office {
    std::shared_ptr<server::Database> db = server::Database::memory();
    std::vector<std::unique_ptr<server::Session>> sellers;
    Office() {
        db->createAdministrator("BENCH", "bench");
        db->setLockTimeout(10000);
        auto owner = server::Session::connect(db, "BENCH", "bench");
        owner->execute("create table morva.pedido (pedido number(9) primary key, vendedor number(3), "
                       "total number(12,2))");
        owner->execute("create table morva.item_pedido (pedido number(9) references morva.pedido, "
                       "item number(3), quantidade number(9,3), primary key (pedido, item))");
        owner->execute("create table morva.impressao (pedido number(9) references morva.pedido, "
                       "arquivo varchar2(60))");
        // The typed items are private to a session and vanish at its commit, so the next order
        // starts with an empty table.
        owner->execute("create global temporary table morva.itens_digitados (item number(3), "
                       "quantidade number(9,3)) on commit delete rows");
        owner->execute("create sequence morva.sq_pedido start with 1001");
        owner->commit();
        for (int i = 0; i < kSessions; ++i)
            sellers.push_back(server::Session::connect(db, "BENCH", "bench"));
    }
};

Office& office() {
    // Built on the first call and kept until the program ends. The library may call the benchmark
    // several times to settle the iteration count, so orders of earlier calls stay in the tables
    // and expected has to start from a count.
    static Office o;
    return o;
}

struct Tally {
    int saved = 0;
    int conflicts = 0;
    std::string error;
};

// What the order window does for one order: items typed into the private table, a read of the
// seller's orders, the number, the header, the items, the print's record, and the commit.
void saveOrders(server::Session& s, int seller, int count, Tally& tally) {
    // An exception leaving a thread's function would end the program, so its text is put into the
    // tally and reported after the join.
    try {
        for (int n = 0; n < count; ++n) {
            try {
                // Four items of quantity n + 1 make a total of 4 * (n + 1): 4 for the first order,
                // 100 for the twenty-fifth. The check of item_pedido against 4 * expected relies
                // on these four rows.
                for (int item = 1; item <= 4; ++item)
                    s.execute("insert into morva.itens_digitados values (:i, :q)",
                              {{"I", item}, {"Q", n + 1}});
                s.execute("select count(*) from morva.pedido where vendedor = :v", {{"V", seller}});
                const std::int64_t pedido =
                    s.execute("select morva.sq_pedido.nextval from dual").result.rows.at(0).at(0).asInteger();
                s.execute("insert into morva.pedido values (:p, :v, (select sum(quantidade) from "
                          "morva.itens_digitados))",
                          {{"P", pedido}, {"V", seller}});
                s.execute(
                    "insert into morva.item_pedido select :p, item, quantidade from morva.itens_digitados",
                    {{"P", pedido}});
                s.execute("insert into morva.impressao values (:p, 'Pedidos de Venda-' || :p || '.pdf')",
                          {{"P", pedido}});
                s.commit();
                ++tally.saved;
            } catch (const server::OracleError& e) {
                // The rollback clears the half-made order before the next attempt. Code 54 counts
                // as a conflict and the order is not tried again; another code goes to the outer
                // catch and ends this seller's loop.
                s.rollback();
                if (e.code() != 54) throw;
                ++tally.conflicts;
            }
        }
    } catch (const std::exception& e) {
        tally.error = e.what();
    }
}

std::int64_t countOf(server::Session& s, const std::string& sql) {
    return s.execute(sql).result.rows.at(0).at(0).asInteger();
}

bool integrityOk(const std::string& path) {
    sqlite3* raw = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        // integrity_check answers with the single row ok for a sound file and otherwise with
        // descriptions of the problems, so the first row decides.
        if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) == "ok";
        sqlite3_finalize(q);
    }
    // SQLite can hand back a handle even when opening fails, so it is closed on both paths;
    // closing a null handle does nothing.
    sqlite3_close(raw);
    return ok;
}

// Each iteration: one session saves its orders alone, then all sessions save as many each at once.
void SaveOrdersTogetherOverAlone(benchmark::State& state) {
    Office& o = office();
    server::Session& check = *o.sellers.front();
    double alone = 0, together = 0;
    std::int64_t expected = countOf(check, "select count(*) from morva.pedido");
    for (auto _ : state) {
        Tally single;
        const auto t0 = std::chrono::steady_clock::now();
        saveOrders(*o.sellers.front(), 0, kOrdersPerSession, single);
        const auto t1 = std::chrono::steady_clock::now();
        // Sized before the threads start, so the references they hold to its elements stay valid;
        // it grows again after the join.
        std::vector<Tally> tallies(kSessions);
        std::vector<std::thread> threads;
        for (int i = 0; i < kSessions; ++i)
            threads.emplace_back(saveOrders, std::ref(*o.sellers[static_cast<size_t>(i)]), i,
                                 kOrdersPerSession, std::ref(tallies[static_cast<size_t>(i)]));
        for (auto& t : threads)
            t.join();
        const auto t2 = std::chrono::steady_clock::now();
        const double aloneSeconds = std::chrono::duration<double>(t1 - t0).count();
        const double togetherSeconds = std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(togetherSeconds);
        int savedTogether = 0;
        // The lone run's tally joins the list to pass the same two checks, and its orders are
        // taken off again below: with no conflicts, 225 - 25 leaves 200 for the sessions together.
        tallies.push_back(single);
        for (const Tally& t : tallies) {
            if (!t.error.empty()) return failed(state, "a save failed: " + t.error);
            if (t.saved + t.conflicts != kOrdersPerSession)
                return failed(state, "a save was neither saved nor refused");
            savedTogether += t.saved;
        }
        savedTogether -= single.saved;
        if (single.saved == 0 || savedTogether == 0) return failed(state, "no order was saved");
        // Adds seconds per saved order: 25 orders in 1 s give 0.04, 200 in 2 s give 0.01, and
        // alone / together is then 4.
        alone += aloneSeconds / single.saved;
        together += togetherSeconds / savedTogether;
        expected += single.saved + savedTogether;
    }
    if (countOf(check, "select count(*) from morva.pedido") != expected)
        return failed(state, "orders lost or doubled");
    if (countOf(check, "select count(*) from morva.item_pedido") != 4 * expected)
        return failed(state, "items lost or doubled");
    // File names contain the order number, so both counts equal to expected mean one print per
    // order.
    if (countOf(check, "select count(distinct arquivo) from morva.impressao") != expected ||
        countOf(check, "select count(*) from morva.impressao") != expected)
        return failed(state, "prints lost or doubled");
    if (countOf(check, "select count(*) from morva.pedido p where total <> (select sum(quantidade) from "
                       "morva.item_pedido i where i.pedido = p.pedido)") != 0)
        return failed(state, "an order's items are not its own");
    if (!integrityOk(o.db->path())) return failed(state, "the database file fails its integrity check");
    // throughput together over alone: orders per second of all sessions / of the one alone
    lastRatio = alone / together;
    state.counters["ratio"] = lastRatio;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kSessions * kOrdersPerSession);
}

} // namespace

BENCHMARK(SaveOrdersTogetherOverAlone)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (failures == 0)
        std::cout << kSessions
                  << " sessions together / one session alone, orders saved per second = " << lastRatio
                  << "\n";
    return failures == 0 ? 0 : 1;
}
