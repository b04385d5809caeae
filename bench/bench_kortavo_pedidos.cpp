// The order list's search over the demo data and 100,000 generated orders, shown headlessly,
// against the statements that search sends (taken from the connection's statement log) prepared
// and stepped raw on sqlite3 over the same file, with the server's functions registered and every
// column read. "ratio" is the window's time over the raw replay's, measured in the same iterations.
#include "bench/TempoMinimo.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "bench/BancoKortavo.h"
#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "platform/vcl/Application.h"
#include "server/Session.h"
#include "server/sql/Engine.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <memory>
#include <sqlite3.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench_kortavo::LeArquivo;
using bench_kortavo::PastaDemo;

constexpr int kPedidos = 100000;
constexpr int kPrimeiroGerado = 100000;
// 28/06/2024 10:00: "Este Mês" is 1 to 28 June.
constexpr double kRelogio = 45471.0 + 10.0 / 24.0;

// Each generated order copies one of the demo orders of company 1 (one per displayed situation and
// one where none holds) with its own key, number and dates over the year before the clock, and
// 1 to 4 items copied from the demo items.
void GeraPedidos(server::Session& s, server::Database& db) {
    std::string colunas, valores;
    for (const auto& c : db.impl().columns("MORVA_VEN.PEDIDO")) {
        colunas += (colunas.empty() ? "" : ", ") + c.name;
        std::string v = c.name;
        if (c.name == "SEQUENCIAL_PEDIDO" || c.name == "NUMERO_PEDIDO")
            v = ":SEQ";
        else if (c.name == "DATA_EMISSAO" || c.name == "DATA_CRIACAO")
            v = ":DIA";
        else if (c.name == "DATA_ENTREGA")
            v = ":DIA + 2";
        else if (c.name == "DATA_FATURAMENTO" || c.name == "DATA_CANCELAMENTO")
            v = "NVL2(" + c.name + ", :DIA, NULL)";
        valores += (valores.empty() ? "" : ", ") + v;
    }
    const std::string pedido = "INSERT INTO MORVA_VEN.PEDIDO (" + colunas + ") SELECT " + valores +
                               " FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :MODELO";
    std::string icol, ival;
    for (const auto& c : db.impl().columns("MORVA_VEN.ITEM_PEDIDO")) {
        icol += (icol.empty() ? "" : ", ") + c.name;
        ival += (ival.empty() ? "" : ", ") +
                (c.name == "SEQUENCIAL_ITEM_PEDIDO" ? std::string(":ITEM")
                 : c.name == "SEQUENCIAL_PEDIDO"    ? std::string(":SEQ")
                                                    : c.name);
    }
    const std::string item = "INSERT INTO MORVA_VEN.ITEM_PEDIDO (" + icol + ") SELECT " + ival +
                             " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :MODELO";
    s.setAutoCommit(false);
    std::int64_t proximoItem = 1000000;
    const double hoje = std::floor(kRelogio);
    for (int k = 0; k < kPedidos; ++k) {
        const std::int64_t seq = kPrimeiroGerado + k;
        const int modelo = 1001 + k % 9;
        s.execute(pedido, {{"SEQ", seq}, {"DIA", server::Date{hoje - (k % 365)}}, {"MODELO", modelo}});
        for (int i = 0; i <= k % 4; ++i)
            s.execute(item, {{"ITEM", proximoItem++}, {"SEQ", seq}, {"MODELO", 1 + (k + i) % 12}});
    }
    s.commit();
    s.setAutoCommit(true);
}

// The statements one search sent, with their values, for the raw replay.
struct Registro {
    std::vector<std::string> sql;
    std::vector<server::Binds> binds;
};

struct Ambiente {
    Ambiente() {
        db = server::Database::memory();
        db->setClock(kRelogio);
        db->installSchema();
        db->runScript(LeArquivo(PastaDemo() / "demo.sql"));
        db->runScript(LeArquivo(PastaDemo() / "demo_pedidos.sql"));
        db->createUser("GERENTE", "senha-bench");
        db->grantRole("MORVA_USER", "GERENTE");
        sessao = server::Session::connect(db, "GERENTE", "senha-bench");
        GeraPedidos(*sessao, *db);
        sessao->setAutoCommit(true);
        base = bench_kortavo::AdotaDataBase(*sessao, own, 1);
        janela = rtl::New<kortavo::TF_DigitacaoPedido>(&app);
        janela->Show();
        janela->ComboEmpresa->SetKeyValue(1);
    }
    ~Ambiente() {
        rtl::Free(janela);
        base->SetHandle(nullptr);
    }

    void Busca(int campo, const std::string& texto) {
        janela->ComboCampo->SetItemIndex(campo);
        janela->ComboOperador->SetItemIndex(janela->ComboOperador->Items().IndexOf("="));
        janela->Word_Search->SetText(texto);
        janela->ComboPeriodo->SetItemIndex(4); // "Este Mês"
        janela->B_LocalizaClick(janela->B_Localiza);
    }

    Registro Registra(int campo, const std::string& texto) {
        rtl::FaultInjector log;
        base->SetFaultInjector(&log);
        Busca(campo, texto);
        base->SetFaultInjector(nullptr);
        return {log.Statements(), log.StatementBinds()};
    }

    rtl::TApplication app;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    kortavo::TF_DigitacaoPedido* janela = nullptr;
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

// The logged statements as the server gives them to SQLite, on a connection of their own.
class Replay {
public:
    Replay(Ambiente& a, const Registro& r) {
        sqlite3_open(a.db->path().c_str(), &raw_);
        sqlite3_busy_timeout(raw_, 5000);
        server::internal::registerFunctions(raw_, a.sessao->impl());
        for (const auto& [nome, t] : a.db->impl().temporaryTables())
            server::internal::runStoredTemporaryDdl(raw_, t.ddl);
        for (std::size_t i = 0; i < r.sql.size(); ++i) {
            auto tr = a.db->impl().translation(r.sql[i]);
            if (tr->kind != server::internal::StatementKind::Query &&
                tr->kind != server::internal::StatementKind::Dml)
                continue; // blocks and session settings run no statement of their own here
            Passo p;
            // the form the session runs for these values
            bool numeros = !tr->numberStatements.empty();
            std::vector<const server::Value*> valores;
            for (const auto& b : tr->binds) {
                const server::Value* v = nullptr;
                for (const auto& dado : r.binds[i])
                    if (upper(dado.name) == b.name || dado.name == b.name) v = &dado.value;
                if (v == nullptr) throw std::runtime_error("unbound " + b.name + " in " + r.sql[i]);
                valores.push_back(v);
            }
            for (std::size_t idx : tr->numberBinds)
                if (valores[idx]->kind() == server::Value::Kind::Text) numeros = false;
            for (const std::string& texto : numeros ? tr->numberStatements : tr->statements) {
                sqlite3_stmt*& st = preparados_[texto];
                if (st == nullptr && sqlite3_prepare_v2(raw_, texto.c_str(), -1, &st, nullptr) != SQLITE_OK)
                    throw std::runtime_error(std::string(sqlite3_errmsg(raw_)) + ": " + texto);
                Execucao e{st, {}};
                for (int n = 1; n <= sqlite3_bind_parameter_count(st); ++n)
                    e.valores.push_back(valores[static_cast<std::size_t>(
                        std::atoi(sqlite3_bind_parameter_name(st, n) + 1) - 1)]);
                p.execucoes.push_back(std::move(e));
            }
            passos_.push_back(std::move(p));
        }
        binds_ = r.binds;
    }
    ~Replay() {
        for (auto& [t, st] : preparados_)
            sqlite3_finalize(st);
        sqlite3_close(raw_);
    }

    double Roda() {
        double soma = 0;
        for (const Passo& p : passos_)
            for (const Execucao& e : p.execucoes) {
                for (std::size_t n = 0; n < e.valores.size(); ++n)
                    Liga(e.st, static_cast<int>(n + 1), *e.valores[n]);
                const int colunas = sqlite3_column_count(e.st);
                for (;;) {
                    const int rc = sqlite3_step(e.st);
                    if (rc == SQLITE_DONE) break;
                    if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(raw_));
                    for (int c = 0; c < colunas; ++c)
                        switch (sqlite3_column_type(e.st, c)) {
                        case SQLITE_INTEGER:
                            soma += static_cast<double>(sqlite3_column_int64(e.st, c));
                            break;
                        case SQLITE_FLOAT:
                            soma += sqlite3_column_double(e.st, c);
                            break;
                        case SQLITE_TEXT: {
                            const std::string t(reinterpret_cast<const char*>(sqlite3_column_text(e.st, c)),
                                                static_cast<std::size_t>(sqlite3_column_bytes(e.st, c)));
                            soma += static_cast<double>(t.size());
                            break;
                        }
                        case SQLITE_BLOB:
                            soma += sqlite3_column_bytes(e.st, c);
                            break;
                        default:
                            break;
                        }
                }
                sqlite3_reset(e.st);
            }
        return soma;
    }
    std::size_t Execucoes() const {
        std::size_t n = 0;
        for (const Passo& p : passos_)
            n += p.execucoes.size();
        return n;
    }

private:
    struct Execucao {
        sqlite3_stmt* st;
        std::vector<const server::Value*> valores;
    };
    struct Passo {
        std::vector<Execucao> execucoes;
    };
    static std::string upper(std::string s) {
        if (!s.empty() && s[0] == ':') s.erase(0, 1);
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    }
    static void Liga(sqlite3_stmt* st, int n, const server::Value& v) {
        switch (v.kind()) {
        case server::Value::Kind::Null:
            sqlite3_bind_null(st, n);
            break;
        case server::Value::Kind::Integer:
            sqlite3_bind_int64(st, n, v.asInteger());
            break;
        case server::Value::Kind::Real:
            sqlite3_bind_double(st, n, v.asReal());
            break;
        case server::Value::Kind::Text:
            sqlite3_bind_text(st, n, v.asText().data(), static_cast<int>(v.asText().size()), SQLITE_STATIC);
            break;
        case server::Value::Kind::Blob:
            sqlite3_bind_blob(st, n, v.asBlob().data(), static_cast<int>(v.asBlob().size()), SQLITE_STATIC);
            break;
        case server::Value::Kind::Date:
            sqlite3_bind_double(st, n, v.asDate().days);
            break;
        }
    }
    sqlite3* raw_ = nullptr;
    std::map<std::string, sqlite3_stmt*> preparados_;
    std::vector<Passo> passos_;
    std::vector<server::Binds> binds_; // the values the executions point into
};

double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Compara(benchmark::State& state, int campo, const std::string& texto) {
    Ambiente& a = Amb();
    const Registro r = a.Registra(campo, texto);
    Replay replay(a, r);
    rtl::TDataSet& lista = *a.janela->MainTable;
    const int linhas = lista.RecordCount();
    std::set<std::string> situacoes; // the displayed situations the result holds
    for (lista.First(); !lista.Eof(); lista.Next())
        situacoes.insert(lista.FieldByName("SITUACAO_PED")->AsString());
    lista.First();
    double janela = 0, bruto = 0;
    for (auto _ : state) {
        const double j = Segundos([&] { a.Busca(campo, texto); });
        state.SetIterationTime(j);
        janela += j;
        bruto += Segundos([&] { benchmark::DoNotOptimize(replay.Roda()); });
    }
    state.counters["pedidos"] = linhas;
    state.counters["situacoes"] = static_cast<double>(situacoes.size());
    state.counters["comandos"] = static_cast<double>(replay.Execucoes());
    state.counters["ratio"] = janela / bruto;
}

void BM_LocalizaMes(benchmark::State& state) {
    Compara(state, 0, "");
}
BENCHMARK(BM_LocalizaMes)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(2.0));

void BM_LocalizaNumero(benchmark::State& state) {
    Compara(state, 0, std::to_string(kPrimeiroGerado + kPedidos / 2));
}
BENCHMARK(BM_LocalizaNumero)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(1.0));

} // namespace

BENCHMARK_MAIN();
