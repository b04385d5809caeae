// Opening the sales-parameters list of 300 companies through the list window's TFDQuery, against
// the server's own SQLite translation of the same statement stepped with sqlite3 on the same file;
// "ratio" is the query's time over the raw loop's, measured in the same run.
#include "melvanta/parameters/U_ParametrosVendaLinha.h"
#include "platform/data/FireDAC.h"
#include "server/Session.h"
#include "server/sql/Translator.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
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
        std::string script = "CREATE OR REPLACE VIEW MORVA.EMPRESAS_PERMITIDAS AS SELECT CODIGO_EMPRESA FROM "
                             "MORVA_FIS.EMPRESA;\n";
        for (int i = 1; i <= kEmpresas; ++i) {
            const std::string n = std::to_string(i);
            script += "INSERT INTO MORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (" + n +
                      ", 'Empresa " + n + "');\n";
            script +=
                "INSERT INTO MORVA_VEN.PARAMETROS (CODIGO_EMPRESA, PERCENTUAL_LIMITE_TROCA, FRETE_PADRAO, "
                "HORA_NOTIFICACAO_LEMBRETE_TIT) VALUES (" +
                n + ", 1.5, 'C', 0.25);\n";
        }
        db->runScript(script);
        session = server::Session::connect(db, "BENCH", "bench");
        conexao = std::make_unique<rtl::TFDConnection>("Bench");
        conexao->SetSharedCliHandle(session->handle());

        const auto traducao = server::internal::translate(melvanta::SelectParametros(), SemCatalogo());
        traduzido = traducao.statements.back();
        sqlite3_open_v2(arquivo.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        // The server's own SQL functions, stood in for by ones that give their first argument.
        for (const char* f : {"MORVA_USER", "CONVERTE_NUMERO_EM_HORAS"})
            for (int n : {0, 1})
                sqlite3_create_function(raw, f, n, SQLITE_UTF8, nullptr, Primeiro, nullptr, nullptr);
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
        sqlite3_close(raw);
        conexao.reset();
        session.reset();
        db.reset();
        std::filesystem::remove(arquivo);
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
};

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

// Each iteration also runs the raw loop, so the ratio compares runs made under the same load.
void BM_ListaParametrosTFDQuery(benchmark::State& state) {
    B();
    double lista = 0;
    double cru = 0;
    for (auto _ : state) {
        const double q = Segundos(AbreLista);
        state.SetIterationTime(q);
        lista += q;
        cru += Segundos(PassoCru);
    }
    state.SetItemsProcessed(state.iterations() * kEmpresas);
    state.counters["ratio"] = lista / cru;
}
BENCHMARK(BM_ListaParametrosTFDQuery)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
