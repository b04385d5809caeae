// The load-list window's pending list over 5,000 closed orders (the server weight function on every
// row), reopened through the window, against the statements that reopening sends (taken from the
// connection's statement log) run through the session API with every cell read ("ratio"), and
// against the best plain SQL for the same rows ("ratio_sql"): the server's translation of the
// pending statement prepared once on sqlite3, the weight written as a subquery on the items' index.
// Both measured in the same iterations; "comandos" is the number of statements the window sends.
// The weight function alone over the same orders is compared with the same subquery
// (BM_PesoPorPedido).
#include "bench/TempoMinimo.h"
#include "kortavo/loading/JanelasRomaneio.h"
#include "kortavo/loading/U_Adiciona_Pedido_Romaneio.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "bench/BancoKortavo.h"
#include "bench/Replay.h"
#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "platform/vcl/Application.h"
#include "server/Session.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench_kortavo::LeArquivo;
using bench_kortavo::PastaDemo;

constexpr int kPedidos = 5000;
constexpr int kPrimeiro = 200000;
// 01/03/2024 10:00.
constexpr double kRelogio = 45352.0 + 10.0 / 24.0;

// Closed orders of company 1 on no list, emitted over the month before the clock, each with 1 to
// 3 items of the demo products, so that every one of them is pending.
void GeraPedidos(server::Session& s) {
    s.setAutoCommit(false);
    std::int64_t item = 2000000;
    for (int k = 0; k < kPedidos; ++k) {
        const std::int64_t p = kPrimeiro + k;
        s.execute("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                  "DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                  "ID_ESPECIE_COBRANCA, SITUACAO, FECHADO, SEQUENCIAL_REGIAO_VENDA, USUARIO_DIGITACAO, "
                  "SITUACAO_SINTEGRA, DATA_ENTREGA) VALUES (:P, :P, 1, TRUNC(SYSDATE) - :D, 1, 101, 201, "
                  "1, 'A', 1, 1, 'GERENTE', 'H', TRUNC(SYSDATE) + 2)",
                  {{"P", p}, {"D", k % 28}});
        for (int i = 0; i <= k % 3; ++i)
            s.execute("INSERT INTO MORVA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                      "SEQUENCIAL_PRODUTO, QUANTIDADE, VALOR_UNITARIO) VALUES (:I, :P, :PR, :Q, 5)",
                      {{"I", item++}, {"P", p}, {"PR", 1 + (k + i) % 3}, {"Q", 1 + i}});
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
        sessao->setAutoCommit(true);
        base = bench_kortavo::AdotaDataBase(*sessao, own, 1);
        GeraPedidos(*sessao);
        lista = rtl::New<kortavo::TF_DigitacaoPedido>(&app);
        lista->Show();
        lista->ComboEmpresa->SetKeyValue(1);
        lista->Data->SetDate(rtl::TDateTime(std::floor(kRelogio) - 60));
        lista->DataFinal->SetDate(rtl::TDateTime(std::floor(kRelogio)));
        sessao->execute("DELETE MORVA.CLAUSULA_IN WHERE CHAVE = 2");
        janela = dynamic_cast<kortavo::TF_AdicionaPedidoRomaneio*>(
            kortavo::CriaJanelaPorClasse("TF_AdicionaPedidoRomaneio", &app));
        if (janela == nullptr) throw std::runtime_error("the load-list window is not registered");
        // as the order list hands its filter over
        const auto filtro = sessao->execute(
            "SELECT FILTRO_DIGITACAO_PEDIDO FROM MORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
        janela->vFiltro_digitacao_pedido = filtro.result.rows.empty() || filtro.result.rows[0][0].isNull()
                                               ? std::string()
                                               : filtro.result.rows[0][0].asText();
        janela->Show();
    }
    ~Ambiente() {
        rtl::Free(janela);
        rtl::Free(lista);
        base->SetHandle(nullptr);
    }

    // The pending list reopened as the window's filter button does with its filter off.
    void Abre() { janela->B_FiltrarClick(janela->B_Filtrar); }

    rtl::TApplication app;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    kortavo::TF_DigitacaoPedido* lista = nullptr;
    kortavo::TF_AdicionaPedidoRomaneio* janela = nullptr;
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

double Segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The weight of an order as SQLite would compute it from the items' index.
const char* kPesoSql =
    "(SELECT IFNULL(SUM(IFNULL(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE ELSE "
    "PR.PESO_BRUTO * I.QUANTIDADE END, 0)), 0) FROM \"MORVA_VEN.ITEM_PEDIDO\" AS I JOIN \"MORVA_VEN.PRODUTO\" AS PR "
    "ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE I.SEQUENCIAL_PEDIDO = $1)";

// The statements with the weight function written as SQL; no other server routine may remain.
bench_kortavo::Replay::Ajuste PesoEmSql(bool& trocado) {
    return [&trocado](const std::string& sql) {
        const std::regex chamada(R"(MORVA_CALL\('MORVA_VEN\.CALCULA_PESO_ITENS_PEDIDO', ([A-Z0-9_]+\.SEQUENCIAL_PEDIDO)\))");
        std::string out = std::regex_replace(sql, chamada, kPesoSql);
        if (out != sql) trocado = true;
        if (out.find("MORVA_CALL(") != std::string::npos)
            throw std::runtime_error("a server routine left in the plain SQL: " + out.substr(out.find("MORVA_CALL("), 80));
        return out;
    };
}

// Every cell of every statement's result, read as a number or a text length.
double Sessao(server::Session& s, const std::vector<std::string>& sql, const std::vector<server::Binds>& binds) {
    double soma = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const auto r = s.execute(sql[i], binds[i]);
        for (const auto& linha : r.result.rows)
            for (const server::Value& v : linha)
                switch (v.kind()) {
                case server::Value::Kind::Integer:
                    soma += static_cast<double>(v.asInteger());
                    break;
                case server::Value::Kind::Real:
                    soma += v.asReal();
                    break;
                case server::Value::Kind::Text:
                    soma += static_cast<double>(v.asText().size());
                    break;
                case server::Value::Kind::Date:
                    soma += v.asDate().days;
                    break;
                default:
                    break;
                }
    }
    return soma;
}

void BM_AbrePendentes(benchmark::State& state) {
    Ambiente& a = Amb();
    rtl::FaultInjector log;
    a.base->SetFaultInjector(&log);
    a.Abre();
    a.base->SetFaultInjector(nullptr);
    const std::vector<std::string> sql = log.Statements();
    const std::vector<server::Binds> binds = log.StatementBinds();
    const int linhas = a.janela->Q_Pedidos->RecordCount();
    if (linhas < kPedidos) throw std::runtime_error("the pending list misses generated orders");
    bool trocado = false;
    bench_kortavo::Replay plano(*a.db, *a.sessao, {sql, binds}, PesoEmSql(trocado));
    if (!trocado) throw std::runtime_error("the pending list no longer calls the weight function");
    plano.Roda();
    if (plano.Linhas().size() != 1 || plano.Linhas()[0] != static_cast<std::size_t>(linhas))
        throw std::runtime_error("the plain SQL does not give the window's orders");
    double janela = 0, sessao = 0, simples = 0;
    for (auto _ : state) {
        const double j = Segundos([&] { a.Abre(); });
        state.SetIterationTime(j);
        janela += j;
        sessao += Segundos([&] { benchmark::DoNotOptimize(Sessao(*a.sessao, sql, binds)); });
        simples += Segundos([&] { benchmark::DoNotOptimize(plano.Roda()); });
    }
    state.counters["pedidos"] = linhas;
    state.counters["comandos"] = static_cast<double>(sql.size());
    state.counters["ratio"] = janela / sessao;
    state.counters["ratio_sql"] = janela / simples;
}
BENCHMARK(BM_AbrePendentes)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(2.0));

// The weight function over every generated order through the session, against the same weights
// as a subquery stepped raw; both give the same total, or the benchmark stops.
void BM_PesoPorPedido(benchmark::State& state) {
    Ambiente& a = Amb();
    const std::string funcao = "SELECT PD.SEQUENCIAL_PEDIDO, MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO(PD.SEQUENCIAL_PEDIDO) PESO "
                               "FROM MORVA_VEN.PEDIDO PD WHERE PD.SEQUENCIAL_PEDIDO >= :P";
    const server::Binds binds{{"P", kPrimeiro}};
    bool trocado = false;
    bench_kortavo::Replay plano(*a.db, *a.sessao, {{funcao}, {binds}}, PesoEmSql(trocado));
    const double esperado = Sessao(*a.sessao, {funcao}, {binds});
    if (!trocado || std::fabs(plano.Roda() - esperado) > 1e-6 * std::fabs(esperado))
        throw std::runtime_error("the weight function and its subquery disagree");
    double peso = 0, simples = 0;
    for (auto _ : state) {
        const double f = Segundos([&] { benchmark::DoNotOptimize(Sessao(*a.sessao, {funcao}, {binds})); });
        state.SetIterationTime(f);
        peso += f;
        simples += Segundos([&] { benchmark::DoNotOptimize(plano.Roda()); });
    }
    state.counters["pedidos"] = kPedidos;
    state.counters["ratio_sql"] = peso / simples;
}
BENCHMARK(BM_PesoPorPedido)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(1.0));

} // namespace

BENCHMARK_MAIN();
