// The order list's search over the demo data and 100,000 generated orders, shown headlessly,
// against the statements that search sends (taken from the connection's statement log) prepared
// and stepped raw on sqlite3 over the same file, with the server's functions registered and every
// column read ("ratio"), and against the best plain SQL for the same rows ("ratio_sql"): the list's
// statement with its period written as a range on the orders' company and emission-date index, and
// the items' statement reading the period's orders of the company straight from the orders table,
// without the id list. Both measured in the same iterations; "comandos" is the number of statements
// the search sends, the same for a week's orders as for a month's.
#include "bench/TempoMinimo.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "bench/BancoKortavo.h"
#include "bench/Replay.h"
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
#include <regex>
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
using bench_kortavo::Registro;
using bench_kortavo::Replay;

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

    void Busca(int campo, const std::string& texto, int periodo) {
        janela->ComboCampo->SetItemIndex(campo);
        janela->ComboOperador->SetItemIndex(janela->ComboOperador->Items().IndexOf("="));
        janela->Word_Search->SetText(texto);
        janela->ComboPeriodo->SetItemIndex(periodo);
        janela->B_LocalizaClick(janela->B_Localiza);
    }

    Registro Registra(int campo, const std::string& texto, int periodo) {
        rtl::FaultInjector log;
        base->SetFaultInjector(&log);
        Busca(campo, texto, periodo);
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

// The best plain SQL for what the search shows: its list statement, and its items statement with
// the id list replaced by the company's orders of the period read from the orders table.
Registro SoLeituras(const Registro& r, std::size_t& lista, std::size_t& itens) {
    Registro plano;
    lista = itens = r.sql.size();
    for (std::size_t i = 0; i < r.sql.size(); ++i) {
        if (r.sql[i].find("VALOR_TOTAL_GERAL") != std::string::npos &&
            r.sql[i].find("INSERT") == std::string::npos)
            lista = i;
        if (r.sql[i].find("SELECT IT.SEQUENCIAL_ITEM_PEDIDO") != std::string::npos) itens = i;
    }
    if (lista == r.sql.size() || itens == r.sql.size()) throw std::runtime_error("the search sent no list or no items");
    for (std::size_t i : {lista, itens}) {
        plano.sql.push_back(r.sql[i]);
        plano.binds.push_back(r.binds[i]);
    }
    return plano;
}

const server::Value& Valor(const server::Binds& binds, const std::string& nome) {
    for (const auto& b : binds)
        if (b.name == nome || b.name == ":" + nome) return b.value;
    throw std::runtime_error("the list has no value " + nome);
}

double Dia(const server::Binds& binds, const std::string& nome) {
    return Valor(binds, nome).asDate().days;
}

double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr int kEsteMes = 4, kEstaSemana = 2;

void Compara(benchmark::State& state, int campo, const std::string& texto, int periodo = kEsteMes) {
    Ambiente& a = Amb();
    const Registro r = a.Registra(campo, texto, periodo);
    Replay replay(*a.db, *a.sessao, r);
    rtl::TDataSet& lista = *a.janela->MainTable;
    const int linhas = lista.RecordCount();
    std::size_t iLista = 0, iItens = 0;
    const Registro leituras = SoLeituras(r, iLista, iItens);
    // the orders the search picks: its number, else the period's emission dates
    const std::string pedidos =
        !texto.empty() ? "NUMERO_PEDIDO = " + texto
                       : "DATA_EMISSAO >= " + std::to_string(Dia(r.binds[iLista], "DATA")) +
                             " AND DATA_EMISSAO < " + std::to_string(Dia(r.binds[iLista], "DATA_FINAL") + 1);
    const std::regex chave(R"(IN ?\(SELECT NUMERO FROM [^()]*CLAUSULA_IN[^()]* WHERE CHAVE = 2\))");
    // The emission date's period (the window searches by emission date, from midnight to midnight)
    // as a range the index reads, in place of the expression on the chosen date.
    const std::regex dataEmissao(
        R"(DECODE\(\?(\d+), 0, TRUNC\(PEDIDO\.DATA_EMISSAO\), TRUNC\(PEDIDO\.DATA_FATURAMENTO\)\) BETWEEN TRUNC\(\?(\d+)\) AND TRUNC\(\?(\d+)\))");
    bool trocado = false;
    int periodos = 0;
    Replay plano(*a.db, *a.sessao, leituras, [&](const std::string& sql) {
        if (std::regex_search(sql, dataEmissao)) {
            periodos += static_cast<int>(std::distance(std::sregex_iterator(sql.begin(), sql.end(), dataEmissao),
                                                       std::sregex_iterator()));
            return std::regex_replace(sql, dataEmissao, "PEDIDO.DATA_EMISSAO >= ?$2 AND PEDIDO.DATA_EMISSAO < ?$3 + 1");
        }
        if (!std::regex_search(sql, chave)) return sql;
        trocado = true;
        return std::regex_replace(sql, chave,
                                  "IN (SELECT SEQUENCIAL_PEDIDO FROM \"MORVA_VEN.PEDIDO\" WHERE CODIGO_EMPRESA = 1 AND " +
                                      pedidos + ")");
    });
    if (!trocado) throw std::runtime_error("the items statement no longer reads the id list");
    if (texto.empty() && periodos != 2) throw std::runtime_error("the list's period is no longer the one rewritten");
    if (texto.empty() && Valor(r.binds[iLista], "TIPO_DATA").asInteger() != 0)
        throw std::runtime_error("the search is no longer by emission date");
    plano.Roda();
    const std::size_t itens = static_cast<std::size_t>(a.janela->Q_ItemPedido->RecordCount());
    if (plano.Linhas().size() != 2 || plano.Linhas()[0] != static_cast<std::size_t>(linhas) ||
        plano.Linhas()[1] != itens)
        throw std::runtime_error("the plain SQL does not give the window's orders and items");
    std::set<std::string> situacoes; // the displayed situations the result holds
    for (lista.First(); !lista.Eof(); lista.Next())
        situacoes.insert(lista.FieldByName("SITUACAO_PED")->AsString());
    lista.First();
    double janela = 0, bruto = 0, simples = 0;
    for (auto _ : state) {
        const double j = Segundos([&] { a.Busca(campo, texto, periodo); });
        state.SetIterationTime(j);
        janela += j;
        bruto += Segundos([&] { benchmark::DoNotOptimize(replay.Roda()); });
        simples += Segundos([&] { benchmark::DoNotOptimize(plano.Roda()); });
    }
    state.counters["pedidos"] = linhas;
    state.counters["situacoes"] = static_cast<double>(situacoes.size());
    state.counters["comandos"] = static_cast<double>(replay.Execucoes());
    state.counters["itens"] = static_cast<double>(itens);
    state.counters["ratio"] = janela / bruto;
    state.counters["ratio_sql"] = janela / simples;
}

void BM_LocalizaMes(benchmark::State& state) {
    Compara(state, 0, "");
}
BENCHMARK(BM_LocalizaMes)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(6.0));

void BM_LocalizaSemana(benchmark::State& state) {
    Compara(state, 0, "", kEstaSemana);
}
BENCHMARK(BM_LocalizaSemana)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(2.0));

void BM_LocalizaNumero(benchmark::State& state) {
    Compara(state, 0, std::to_string(kPrimeiroGerado + kPedidos / 2));
}
BENCHMARK(BM_LocalizaNumero)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(1.0));

} // namespace

BENCHMARK_MAIN();
