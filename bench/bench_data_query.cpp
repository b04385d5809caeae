// Opening and walking a 100,000-row result through TQuery, against a raw sqlite3 step loop over
// the same table; "ratio" is the query's time over the raw loop's, measured in the same run.
#include "platform/data/DBTables.h"
#include "server/Session.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

// Both tables and the items-per-second figures use this count, so the compared loops cover equally
// many rows.
constexpr int kRows = 100000;

// Shared by both loaders so the names match. They run from 9 characters ("Cliente 0") to 13
// ("Cliente 99999"), within the column's 30.
std::string NameOf(int i) {
    return "Cliente " + std::to_string(i);
}

// Loads the table through the server and publishes the session under the name "Bench_Base", by
// which WalkQuery reaches it.
struct ServerTable {
    ServerTable() {
        db = server::Database::memory();
        db->createAdministrator("BENCH", "bench");
        session = server::Session::connect(db, "BENCH", "bench");
        session->execute("CREATE TABLE T (ID NUMBER(9,0), NOME VARCHAR2(30), VALOR NUMBER(12,2))");
        // All inserts go into one transaction, sparing a commit per row; autocommit is restored
        // before anything is measured.
        session->setAutoCommit(false);
        for (int i = 0; i < kRows; ++i)
            session->execute("INSERT INTO T VALUES (:ID, :NOME, :VALOR)",
                             {{"ID", server::Value(i)},
                              {"NOME", server::Value(NameOf(i))},
                              {"VALOR", server::Value(i * 0.5)}});
        session->commit();
        session->setAutoCommit(true);
        database = std::make_unique<rtl::TDatabase>("Bench_Base");
        database->SetHandle(session->handle());
    }
    // Members are destroyed in reverse order, so the TDatabase goes before the session whose
    // handle it was given.
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> session;
    std::unique_ptr<rtl::TDatabase> database;
};

// The same rows in plain SQLite, with no server in between.
struct RawTable {
    RawTable() {
        // without SQLite's mutex, as the session's own connection runs
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        // The BEGIN stays open across the insert loop until the COMMIT below.
        sqlite3_exec(db, "CREATE TABLE T (ID INTEGER, NOME TEXT, VALOR REAL); BEGIN;", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?)", -1, &ins, nullptr);
        for (int i = 0; i < kRows; ++i) {
            const std::string name = NameOf(i);
            sqlite3_bind_int(ins, 1, i);
            // SQLITE_TRANSIENT has SQLite take its own copy, as name is gone at the end of each
            // pass.
            sqlite3_bind_text(ins, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 3, i * 0.5);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    }
    ~RawTable() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// Built on the first call and kept until the program ends, so repeated runs of a benchmark
// function do not load the rows again.
ServerTable& Server() {
    static ServerTable t;
    return t;
}
RawTable& Raw() {
    static RawTable t;
    return t;
}

// Prepare and finalize are part of the walk, as Open and Close are in WalkQuery. Both walks add
// the same three quantities per row: row 3 gives 3 + 9 + 1.5 = 13.5.
double WalkRaw() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(Raw().db, "SELECT ID, NOME, VALOR FROM T", -1, &st, nullptr);
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_double(st, 0);
        // Building a string here matches the one AsString yields in the other walk.
        const std::string name(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sum += static_cast<double>(name.size());
        sum += sqlite3_column_double(st, 2);
    }
    sqlite3_finalize(st);
    return sum;
}

double WalkQuery() {
    rtl::TQuery q;
    q.DatabaseName = "Bench_Base";
    q.SQL.Add("SELECT ID, NOME, VALOR FROM T");
    q.Open();
    // Fields are looked up once, before the loop, so the walk does not pay for a name search on
    // each row.
    rtl::TField* id = q.FieldByName("ID");
    rtl::TField* nome = q.FieldByName("NOME");
    rtl::TField* valor = q.FieldByName("VALOR");
    double sum = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        sum += id->AsFloat();
        sum += static_cast<double>(nome->AsString().size());
        sum += valor->AsFloat();
    }
    q.Close();
    return sum;
}

// DoNotOptimize keeps the compiler from discarding a walk whose sum nobody uses.
double Seconds(double (*walk)()) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(walk());
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    return d.count();
}

void BM_RawSqliteStepLoop(benchmark::State& state) {
    // Loads the table before the timed loop; otherwise the first iteration would include it.
    Raw();
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkRaw());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawSqliteStepLoop)->Unit(benchmark::kMillisecond);

// The server's own share: one execute of the same statement, rows materialised, nothing walked.
void BM_ServerExecuteOnly(benchmark::State& state) {
    Server();
    for (auto _ : state)
        benchmark::DoNotOptimize(Server().session->execute("SELECT ID, NOME, VALOR FROM T"));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ServerExecuteOnly)->Unit(benchmark::kMillisecond);

// Each iteration also runs the raw loop, so the ratio compares runs made under the same load.
void BM_TQueryOpenAndWalk(benchmark::State& state) {
    Server();
    Raw();
    double query = 0;
    double raw = 0;
    for (auto _ : state) {
        // Only the query's time is reported for the iteration; the raw walk's time goes into the
        // ratio alone.
        const double q = Seconds(WalkQuery);
        state.SetIterationTime(q);
        query += q;
        raw += Seconds(WalkRaw);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // A ratio of totals, not a mean of ratios: 0.6 s of queries over 0.2 s of raw loops gives 3.
    state.counters["ratio"] = query / raw;
}
// Manual time makes the library use the value from SetIterationTime, which leaves the raw walk out
// of the reported figure.
BENCHMARK(BM_TQueryOpenAndWalk)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
