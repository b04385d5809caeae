// Opening the sales-parameters list of 300 companies through the list window's TFDQuery, against
// the server's own SQLite translation of the same statement stepped with sqlite3 on the same file
// ("ratio"), and against the best plain SQL for the same rows ("ratio_sql"): one SQLite statement
// prepared once, its look-ups plain scalar subqueries on the keys, the hours formatted by printf,
// the user's companies read from their grant rows. Both measured in the same iterations;
// "comandos" is the number of statements the opening sends, taken from the connection's log.
#include "melvanta/parameters/U_ParametrosVendaLinha.h"
#include "platform/data/FaultInjection.h"
#include "platform/data/FireDAC.h"
#include "server/Session.h"
#include "server/sql/Translator.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kEmpresas = 300;

class SemCatalogo : public server::internal::Catalog {
public:
    bool isTemporary(const std::string&) const override { return false; }
    std::vector<server::internal::CatalogColumn> columns(const std::string&) const override { return {}; }
};

struct Banco {
    Banco() {
        arquivo = std::filesystem::temp_directory_path() /
                  ("bench-parametros-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(arquivo);
        db = server::Database::open(arquivo.string());
        db->installSchema();
        db->createUser("BENCH", "bench");
        db->grantRole("MORVA_USER", "BENCH");
        // Every company is one the user may work with, as its grant rows give it.
        std::string script;
        for (int i = 1; i <= kEmpresas; ++i) {
            const std::string n = std::to_string(i);
            script += "INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (" + n +
                      ", 'Empresa " + n + "');\n";
            script +=
                "INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_LIMITE_TROCA, FRETE_PADRAO, "
                "HORA_NOTIFICACAO_LEMBRETE_TIT) VALUES (" +
                n + ", 1.5, 'C', 0.25);\n";
            script += "INSERT INTO MORVA.EMPRESA_USUARIO (USERNAME, CODIGO_EMPRESA) VALUES ('BENCH', " + n + ");\n";
        }
        db->runScript(script);
        session = server::Session::connect(db, "BENCH", "bench");
        conexao = std::make_unique<rtl::TFDConnection>("Bench");
        conexao->SetSharedCliHandle(session->handle());

        const auto traducao = server::internal::translate(melvanta::SelectParametros(), SemCatalogo());
        traduzido = traducao.statements.back();
        sqlite3_open_v2(arquivo.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        // The server's own SQL functions, stood in for by ones that give their first argument; USER
        // gives the benchmark's user, whose grant rows list the companies.
        sqlite3_create_function(raw, "MORVA_USER", 0, SQLITE_UTF8, nullptr, Usuario, nullptr, nullptr);
        for (const char* f : {"MORVA_USER", "CONVERTE_NUMERO_EM_HORAS"})
            sqlite3_create_function(raw, f, 1, SQLITE_UTF8, nullptr, Primeiro, nullptr, nullptr);
        for (int tentativa = 0; tentativa < 32; ++tentativa) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(raw, traduzido.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_finalize(st);
                break;
            }
            const std::string erro = sqlite3_errmsg(raw);
            const std::string marca = "no such function: ";
            if (erro.rfind(marca, 0) != 0) break;
            const std::string nome = erro.substr(marca.size());
            for (int n = -1; n <= 3; ++n)
                sqlite3_create_function(raw, nome.c_str(), n, SQLITE_UTF8, nullptr, Primeiro, nullptr,
                                        nullptr);
        }
    }
    ~Banco() {
        sqlite3_finalize(simples);
        sqlite3_close(raw);
        conexao.reset();
        session.reset();
        db.reset();
        std::filesystem::remove(arquivo);
    }
    static void Usuario(sqlite3_context* c, int, sqlite3_value**) {
        sqlite3_result_text(c, "BENCH", -1, SQLITE_STATIC);
    }
    static void Primeiro(sqlite3_context* c, int n, sqlite3_value** v) {
        if (n > 0)
            sqlite3_result_value(c, v[0]);
        else
            sqlite3_result_null(c);
    }

    std::filesystem::path arquivo;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> session;
    std::unique_ptr<rtl::TFDConnection> conexao;
    std::string traduzido;
    sqlite3* raw = nullptr;
    sqlite3_stmt* simples = nullptr; // the plain SQL, prepared once
};


// The translation as one would write it for SQLite by hand: a look-up on a key is a plain scalar
// subquery (the keys are unique, so the server's guard against two rows never fires), the hours
// are formatted in SQL, NVL is IFNULL and the user's companies come from their grant rows.
std::string SqlSimples(std::string sql) {
    const std::string guarda = "(SELECT CASE WHEN COUNT(*) > 1 THEN MORVA_TOO_MANY_ROWS() ELSE MAX(\"MORVA$V\") END FROM (";
    for (std::size_t i = sql.find(guarda); i != std::string::npos; i = sql.find(guarda, i)) {
        const std::size_t dentro = i + guarda.size() - 1; // the inner "("
        int nivel = 0;
        bool aspas = false;
        std::size_t fim = dentro;
        for (; fim < sql.size(); ++fim) {
            const char c = sql[fim];
            if (c == '\'') aspas = !aspas;
            if (aspas) continue;
            if (c == '(') ++nivel;
            if (c == ')' && --nivel == 0) break;
        }
        if (fim + 1 >= sql.size() || sql[fim + 1] != ')') throw std::runtime_error("unexpected look-up form");
        std::string consulta = sql.substr(dentro + 1, fim - dentro - 1);
        const std::size_t alias = consulta.find(" AS \"MORVA$V\"");
        if (alias != std::string::npos) consulta.erase(alias, 13);
        sql.replace(i, fim + 2 - i, "(" + consulta + ")");
    }
    sql = std::regex_replace(
        sql, std::regex(R"(MORVA_CALL\('MORVA\.CONVERTE_NUMERO_EM_HORAS', (P\.[A-Z_0-9]+)\))"),
        "CASE WHEN $1 IS NULL THEN NULL ELSE printf('%s%02d:%02d', CASE WHEN $1 < 0 THEN '-' ELSE '' END, "
        "abs(CAST(round($1 * 1440) AS INTEGER)) / 60, abs(CAST(round($1 * 1440) AS INTEGER)) % 60) END");
    sql = std::regex_replace(sql, std::regex(R"(\bNVL\()"), "IFNULL(");
    const std::string vista = "SELECT CODIGO_EMPRESA FROM \"MORVA.EMPRESAS_PERMITIDAS\" AS \"EMPRESAS_PERMITIDAS\"";
    const std::size_t v = sql.find(vista);
    if (v == std::string::npos) throw std::runtime_error("the list no longer reads the user's companies");
    sql.replace(v, vista.size(), "SELECT CODIGO_EMPRESA FROM \"MORVA.EMPRESA_USUARIO\" WHERE UPPER(USERNAME) = 'BENCH'");
    if (sql.find("MORVA_") != std::string::npos && sql.find("MORVA_", sql.find(" FROM ")) != std::string::npos) {
        // only table names may still carry the prefix
        const std::regex funcao(R"(MORVA_[A-Z_]+\()");
        if (std::regex_search(sql, funcao)) throw std::runtime_error("a server function left in the plain SQL");
    }
    return sql;
}

Banco& B() {
    static Banco b;
    return b;
}

double AbreLista() {
    rtl::TFDQuery q;
    q.Connection = B().conexao.get();
    q.SQL.SetText(melvanta::SelectParametros());
    q.Open();
    double soma = 0;
    for (q.First(); !q.Eof(); q.Next())
        soma += q.Fields[0]->AsFloat();
    return soma;
}

double PassoCru() {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(B().raw, B().traduzido.c_str(), -1, &st, nullptr);
    double soma = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int colunas = sqlite3_column_count(st);
        for (int i = 0; i < colunas; ++i)
            benchmark::DoNotOptimize(sqlite3_column_value(st, i));
        soma += sqlite3_column_double(st, 0);
    }
    sqlite3_finalize(st);
    return soma;
}

// The plain SQL: prepared on the first call, then only reset.
double PassoSimples() {
    Banco& b = B();
    if (b.simples == nullptr) {
        const std::string sql = SqlSimples(b.traduzido);
        if (sqlite3_prepare_v2(b.raw, sql.c_str(), -1, &b.simples, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("plain SQL: ") + sqlite3_errmsg(b.raw));
    }
    double soma = 0;
    while (sqlite3_step(b.simples) == SQLITE_ROW) {
        const int colunas = sqlite3_column_count(b.simples);
        for (int i = 0; i < colunas; ++i)
            benchmark::DoNotOptimize(sqlite3_column_value(b.simples, i));
        soma += sqlite3_column_double(b.simples, 0);
    }
    sqlite3_reset(b.simples);
    return soma;
}

double Segundos(double (*passo)()) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(passo());
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
    return d.count();
}

void BM_PassoSqliteDoTraduzido(benchmark::State& state) {
    B();
    for (auto _ : state)
        benchmark::DoNotOptimize(PassoCru());
    state.SetItemsProcessed(state.iterations() * kEmpresas);
}
BENCHMARK(BM_PassoSqliteDoTraduzido)->Unit(benchmark::kMillisecond);

// Each iteration also runs the raw loop and the plain SQL, so the ratios compare runs made under
// the same load. The three give the same companies, or the benchmark stops.
void BM_ListaParametrosTFDQuery(benchmark::State& state) {
    B();
    const double esperado = kEmpresas * (kEmpresas + 1) / 2.0;
    if (AbreLista() != esperado || PassoCru() != esperado || PassoSimples() != esperado)
        throw std::runtime_error("the list, the raw loop and the plain SQL disagree on the companies");
    rtl::FaultInjector log;
    B().conexao->SetFaultInjector(&log);
    AbreLista();
    B().conexao->SetFaultInjector(nullptr);
    double lista = 0;
    double cru = 0;
    double simples = 0;
    for (auto _ : state) {
        const double q = Segundos(AbreLista);
        state.SetIterationTime(q);
        lista += q;
        cru += Segundos(PassoCru);
        simples += Segundos(PassoSimples);
    }
    state.SetItemsProcessed(state.iterations() * kEmpresas);
    state.counters["comandos"] = static_cast<double>(log.Statements().size());
    state.counters["ratio"] = lista / cru;
    state.counters["ratio_sql"] = lista / simples;
}
BENCHMARK(BM_ListaParametrosTFDQuery)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
