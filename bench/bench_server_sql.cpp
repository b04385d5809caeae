// The server's SQL path against its baselines in one run: a one-row primary-key lookup through the
// session (translation cached, statement reused) against raw SQLite with a reused prepared
// statement, and the first translation of a 3 KB statement against SQLite preparing its result.
#include "server/Session.h"
#include "server/sql/Translator.h"

#include <benchmark/benchmark.h>
#include <cctype>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

// Measures SQL run through a server session and through the translator, each beside plain SQLite
// doing the matching work. The lookup benchmarks share a Fixture built on first use, and raw
// connections open the same database file, so its rows must be committed first. The translation
// benchmarks need no session: they use NoCatalog and the text from bigStatement. RatioReporter
// collects times and ratio counters as runs are reported and prints the quotients in Finalize,
// finding two of them by benchmark name.
constexpr int kRows = 1000;

struct Fixture {
    std::shared_ptr<server::Database> db = server::Database::memory();
    std::unique_ptr<server::Session> session;
    Fixture() {
        db->createAdministrator("BENCH", "bench");
        session = server::Session::connect(db, "BENCH", "bench");
        session->execute(
            "create table morva_ven.pedido (sequencial_pedido number(10) primary key, nome varchar2(40))");
        // Ids run from 0 to 999, so a key taken as i % kRows finds a row: lookup number 1000 asks
        // for id 0 again.
        for (int i = 0; i < kRows; ++i)
            session->execute("insert into morva_ven.pedido values (:id, :nome)",
                             {{"ID", i}, {"NOME", "pedido " + std::to_string(i)}});
        // The raw connections are separate from the session and see committed rows only.
        session->commit();
    }
};

Fixture& fixture() {
    // Built by the first lookup benchmark that runs, so a run filtered to the translation
    // benchmarks does not pay for it.
    static Fixture f;
    return f;
}

// The raw side's own connection to the session's file, without SQLite's mutex as the session's
// connection runs: one thread uses it.
sqlite3* openRaw(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    return db;
}

void SessionPkLookup(benchmark::State& state) {
    auto& f = fixture();
    int i = 0;
    for (auto _ : state) {
        auto r = f.session->execute("select nome from morva_ven.pedido where sequencial_pedido = :id",
                                    {{"ID", i++ % kRows}});
        benchmark::DoNotOptimize(r);
    }
}

void RawSqlitePkLookup(benchmark::State& state) {
    auto& f = fixture();
    sqlite3* db = openRaw(f.db->path());
    sqlite3_stmt* s = nullptr;
    // The quoted name is one identifier with a dot inside it, not a schema and a table. Preparing
    // before the loop leaves bind, step and reset as the SQLite work measured.
    sqlite3_prepare_v2(db, "SELECT NOME FROM \"MORVA_VEN.PEDIDO\" WHERE SEQUENCIAL_PEDIDO = ?1", -1, &s,
                       nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, i++ % kRows);
        std::string nome;
        while (sqlite3_step(s) == SQLITE_ROW)
            nome.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // A stepped statement must be reset before it takes a new binding; otherwise SQLite
        // refuses the next sqlite3_bind_int.
        sqlite3_reset(s);
        benchmark::DoNotOptimize(nome);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Both lookups in every iteration, a batch each, so the ratio compares runs made under the same
// load; the raw connection reads the session's own database file.
void PkLookupSessionOverRaw(benchmark::State& state) {
    auto& f = fixture();
    // As many lookups as there are rows, so each side reads ids 0 to 999 once per iteration.
    constexpr int kBatch = 1000;
    sqlite3* db = openRaw(f.db->path());
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT NOME FROM \"MORVA_VEN.PEDIDO\" WHERE SEQUENCIAL_PEDIDO = ?1", -1, &s,
                       nullptr);
    double session = 0, raw = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            auto r = f.session->execute("select nome from morva_ven.pedido where sequencial_pedido = :id",
                                        {{"ID", i % kRows}});
            benchmark::DoNotOptimize(r);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            sqlite3_bind_int(s, 1, i % kRows);
            std::string nome;
            while (sqlite3_step(s) == SQLITE_ROW)
                nome.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            sqlite3_reset(s);
            benchmark::DoNotOptimize(nome);
        }
        auto t2 = std::chrono::steady_clock::now();
        const double sessionSeconds = std::chrono::duration<double>(t1 - t0).count();
        // The library is given the session's time alone; the raw time counts just toward the
        // ratio.
        state.SetIterationTime(sessionSeconds);
        session += sessionSeconds;
        raw += std::chrono::duration<double>(t2 - t1).count();
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["ratio"] = session / raw;
}

// A catalog that reports no temporary table and no columns, so translating works from the
// statement's text and needs no database.
class NoCatalog : public server::internal::Catalog {
public:
    bool isTemporary(const std::string&) const override { return false; }
    std::vector<server::internal::CatalogColumn> columns(const std::string&) const override { return {}; }
};

// About 3 KB of the kind of statement the order windows send.
std::string bigStatement() {
    std::string sql =
        "SELECT /*PRG# 0231*/ P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, NVL(P.VALOR_TOTAL, 0) VALOR_TOTAL, "
        "DECODE(P.SITUACAO, 'A', 'Aberto', 'F', 'Fechado', 'Outro') SITUACAO, "
        "TO_CHAR(P.DATA_EMISSAO, 'DD/MM/YYYY') EMISSAO, C.FANTASIA || ' - ' || C.RAZAO_SOCIAL NOME";
    // Appends subqueries until the text reaches 2600 characters; the tail below brings it near 3
    // KB. The counter keeps binds and aliases distinct: :PRODUTO0 with TOTAL_0, then :PRODUTO1
    // with TOTAL_1.
    for (int k = 0; sql.size() < 2600; ++k)
        sql += ", (SELECT SUM(I.QUANTIDADE * I.VALOR_UNITARIO) / 100 FROM MORVA_VEN.ITEM_PEDIDO I WHERE "
               "I.SEQUENCIAL_PEDIDO = "
               "P.SEQUENCIAL_PEDIDO AND I.CODIGO_PRODUTO = :PRODUTO" +
               std::to_string(k) + ") TOTAL_" + std::to_string(k);
    sql += " FROM MORVA_VEN.PEDIDO P, MORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE(+) = P.CODIGO_CLIENTE "
           "AND P.DATA_EMISSAO >= TRUNC(SYSDATE) - 30 AND UPPER(C.FANTASIA) LIKE :FILTRO ORDER BY "
           "P.NUMERO_PEDIDO DESC";
    return sql;
}

void FirstTranslation3KB(benchmark::State& state) {
    NoCatalog catalog;
    std::string sql = bigStatement();
    // Calls the translator directly, so a session's cached translation plays no part in the time.
    for (auto _ : state) {
        auto tr = server::internal::translate(sql, catalog);
        benchmark::DoNotOptimize(tr);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sql.size()));
}

void SqlitePrepareOfTheTranslation(benchmark::State& state) {
    NoCatalog catalog;
    // Translated once, outside the timed loop, so the loop measures SQLite's preparing alone.
    auto tr = server::internal::translate(bigStatement(), catalog);
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    for (const char* ddl : {"CREATE TABLE \"MORVA_VEN.PEDIDO\" (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, "
                            "VALOR_TOTAL, SITUACAO, DATA_EMISSAO, CODIGO_CLIENTE)",
                            "CREATE TABLE \"MORVA_VEN.ITEM_PEDIDO\" (SEQUENCIAL_PEDIDO, QUANTIDADE, "
                            "VALOR_UNITARIO, CODIGO_PRODUTO)",
                            "CREATE TABLE \"MORVA_FIN.CLIENTE\" (CODIGO_CLIENTE, FANTASIA, RAZAO_SOCIAL)"})
        sqlite3_exec(db, ddl, nullptr, nullptr, nullptr);
    // every function the translation calls, so it prepares as it does in a session
    const std::string& text = tr.statements[0];
    // Finds function names by looking for an opening parenthesis right after a letter, digit or
    // underscore and walking back to the start of the word. In NVL(P the parenthesis is at 3, b
    // goes from 3 to 0 and fn is NVL; a parenthesis after a space is skipped.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '(' || i == 0 ||
            !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))
            continue;
        size_t b = i;
        while (b > 0 && (std::isalnum(static_cast<unsigned char>(text[b - 1])) || text[b - 1] == '_'))
            --b;
        std::string fn = text.substr(b, i - b);
        // The stub accepts any number of arguments (-1), and its body does not run here, as the
        // statement is prepared but not stepped.
        sqlite3_create_function(
            db, fn.c_str(), -1, SQLITE_UTF8, nullptr,
            [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_null(c); }, nullptr, nullptr);
    }
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, tr.statements[0].c_str(), -1, &s, nullptr) != SQLITE_OK) {
            // SkipWithError does not leave the loop by itself; after the break, sqlite3_close
            // below still runs.
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
}

BENCHMARK(SessionPkLookup);
BENCHMARK(RawSqlitePkLookup);
BENCHMARK(PkLookupSessionOverRaw)->UseManualTime();
BENCHMARK(FirstTranslation3KB);
BENCHMARK(SqlitePrepareOfTheTranslation);

// Prints each measured path as a ratio to its baseline after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps the results by name for Finalize, then lets the base class print its table. The two
    // sides of a quotient must be registered with the same time unit, since GetAdjustedRealTime
    // answers in the run's own unit.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (auto& r : runs) {
            times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            auto c = r.counters.find("ratio");
            if (c != r.counters.end()) ratios_[r.benchmark_name()] = c->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("SessionPkLookup", "RawSqlitePkLookup");
        // Walks the whole map because the library adds a suffix to the name of a manually timed
        // benchmark.
        for (auto& [name, r] : ratios_)
            std::cout << name << ": session / raw in the same iterations = " << r << "\n";
        ratio("FirstTranslation3KB", "SqlitePrepareOfTheTranslation");
    }

private:
    void ratio(const std::string& measured, const std::string& baseline) {
        auto m = times_.find(measured), b = times_.find(baseline);
        // A filter can leave one of the two out, and a baseline of zero cannot divide; nothing is
        // printed then.
        if (m == times_.end() || b == times_.end() || b->second <= 0) return;
        std::cout << measured << " / " << baseline << " = " << m->second / b->second << "\n";
    }
    std::map<std::string, double> times_;
    std::map<std::string, double> ratios_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
