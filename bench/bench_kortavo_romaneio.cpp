// The load-list window's pending list over 5,000 closed orders (the server weight function on every
// row, the same-day count of pass-on orders), reopened through the window, against the statements
// that reopening sends (taken from the connection's statement log) run through the session API with
// every cell read ("ratio"), and against the best plain SQL for the same rows ("ratio_sql"): one
// statement written by hand for SQLite, prepared once, the weight as a subquery on the items' index
// and the same-day count starting from the customer's representatives. "ratio_traducao" is against
// the server's own translation stepped raw, the weight written as the same subquery. All measured in
// the same iterations; "comandos" is the number of statements the window sends. The plain statement
// gives the window's orders with the same counts and weights, or the benchmark stops.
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
#include <sqlite3.h>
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
// 3 items of the demo products, so that every one of them is pending. Every 50th is for customer
// 102, whose entity has a pass-on representative (203, no minimum order) taking those and every 7th
// order: customer 102's orders count their day's orders of that representative.
void GeraPedidos(server::Database& db, server::Session& s) {
    db.runScript(
        "INSERT INTO MORVA_FIN.TIPO_COMISSAO (ID_TIPO_COMISSAO, DESCRICAO, COMPOSICAO) VALUES (9, 'Repasse', "
        "'R');\n"
        "INSERT INTO MORVA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, ID_ENTIDADE, RAZAO_SOCIAL, ATIVO, "
        "ID_TIPO_COMISSAO) VALUES (203, 102, 'Repasse Bom Preço', 1, 9);\n");
    s.setAutoCommit(false);
    std::int64_t item = 2000000;
    for (int k = 0; k < kPedidos; ++k) {
        const std::int64_t p = kPrimeiro + k;
        s.execute("INSERT INTO MORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                  "DATA_EMISSAO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, CODIGO_REPRESENTANTE, "
                  "ID_ESPECIE_COBRANCA, SITUACAO, FECHADO, SEQUENCIAL_REGIAO_VENDA, USUARIO_DIGITACAO, "
                  "SITUACAO_SINTEGRA, DATA_ENTREGA) VALUES (:P, :P, 1, TRUNC(SYSDATE) - :D, 1, :C, :R, "
                  "1, 'A', 1, 1, 'GERENTE', 'H', TRUNC(SYSDATE) + 2)",
                  {{"P", p},
                   {"D", k % 28},
                   {"C", k % 50 == 0 ? 102 : 101},
                   {"R", k % 7 == 0 || k % 50 == 0 ? 203 : 201}});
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
        GeraPedidos(*db, *sessao);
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

// The pending list as one would write it for SQLite by hand, for the values the window sends with its
// filter off (company ?1, every user, region and date): the window's columns in its order, the
// same-day count reading the customer's entity's representatives first, the weight as kPesoSql.
std::string PendentesSql() {
    return std::string("SELECT X.*, ") +
           std::regex_replace(kPesoSql, std::regex(R"(\$1)"), "X.SEQUENCIAL_PEDIDO") +
           "PESO_TOTAL_PEDIDO, 1 POSICAO FROM (SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, "
           "P.CODIGO_EMPRESA, P.DATA_EMISSAO, P.DATA_ENTREGA, P.CODIGO_CLIENTE, P.CODIGO_REPRESENTANTE, "
           "P.CODIGO_MODALIDADE_FRETE, P.SEQUENCIAL_REGIAO_VENDA, P.ID_EQUIPE_VENDA, P.SITUACAO, "
           "P.FECHADO, P.SEQUENCIAL_CATEGORIA_PEDIDO, P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO, "
           "P.USUARIO_DIGITACAO, C.CGC, IFNULL(E.NOME, C.RAZAO_SOCIAL), C.NOME_FANTAZIA, "
           "C.SEQUENCIAL_SITUACAO_CLIENTE, SC.DESCRICAO, TP.NUMERO_TABELA, TP.DESCRICAO, "
           "CP.CODIGO_CONDICAO_PAGAMENTO, CP.DESCRICAO, R.RAZAO_SOCIAL, EC.DESCRICAO, CAT.DESCRICAO, "
           "IFNULL(LE.CEP, C.CEP), CI.NOME, CI.UF, LE.BAIRRO, TC.COMPOSICAO, IFNULL(IFNULL(LE.ENDERECO, "
           "C.ENDERECO), '') || ' - ' || ' ,' || IFNULL(CI.NOME, ''), CASE TC.COMPOSICAO WHEN 'S' THEN "
           "'Padrão' WHEN 'O' THEN 'Sobre Preço' WHEN 'R' THEN 'Repasse' WHEN 'M' THEN 'Margem' END, "
           "(SELECT COUNT(*) FROM \"MORVA_FIN.REPRESENTANTE\" R2 CROSS JOIN \"MORVA_FIN.TIPO_COMISSAO\" T2 "
           "CROSS JOIN \"MORVA_VEN.PEDIDO\" P2 WHERE R2.ID_ENTIDADE = C.ID_ENTIDADE AND "
           "T2.ID_TIPO_COMISSAO = R2.ID_TIPO_COMISSAO AND T2.COMPOSICAO = 'R' AND P2.CODIGO_EMPRESA = "
           "P.CODIGO_EMPRESA AND P2.DATA_EMISSAO = P.DATA_EMISSAO AND P2.CODIGO_REPRESENTANTE = "
           "R2.CODIGO_REPRESENTANTE AND P2.SITUACAO <> 'C' AND P2.SEQUENCIAL_ROMANEIO IS NULL AND "
           "P2.SEQUENCIAL_REGIAO_VENDA = P.SEQUENCIAL_REGIAO_VENDA AND P2.DATA_ENTREGA = P.DATA_ENTREGA) "
           "QTDE_MARCHANT, CASE P.TIPO_FRETE WHEN 'C' THEN 'CIF' WHEN 'F' THEN 'FOB' END, IFNULL((SELECT "
           "ECR.VALOR_PEDIDO_MINIMO FROM \"MORVA_FIN.ESPECIE_COBRANCA_REPRES\" ECR WHERE "
           "ECR.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE AND ECR.ID_ESPECIE_COBRANCA = "
           "P.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO, (SELECT COUNT(*) FROM "
           "\"MORVA_FIN.ESPECIE_COBRANCA_CLIENTE\" ECC WHERE ECC.CODIGO_CLIENTE = P.CODIGO_CLIENTE) "
           "ESPECIES_CLIENTE, (SELECT SUM(ROUND(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND "
           "IFNULL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN I.QUANTIDADE * "
           "PR.PESO_BRUTO * I.VALOR_UNITARIO WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN CASE "
           "IFNULL(I.QUANTIDADE_EXPEDIDO, 0) WHEN 0 THEN I.QUANTIDADE ELSE I.QUANTIDADE_EXPEDIDO END * "
           "I.VALOR_UNITARIO ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2)) FROM \"MORVA_VEN.ITEM_PEDIDO\" "
           "I JOIN \"MORVA_VEN.PRODUTO\" PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO WHERE "
           "I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) VALOR_TOTAL FROM \"MORVA_VEN.PEDIDO\" P JOIN "
           "\"MORVA_FIN.CLIENTE\" C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE LEFT JOIN "
           "\"MORVA_VEN.ENTIDADE\" E ON E.ID_ENTIDADE = C.ID_ENTIDADE LEFT JOIN "
           "\"MORVA_FIN.LOCAL_ENTREGA\" LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA "
           "LEFT JOIN \"MORVA_FIN.CIDADE\" CI ON CI.CODIGO_CIDADE = IFNULL(LE.CODIGO_CIDADE, "
           "C.CODIGO_CIDADE) LEFT JOIN \"MORVA_FIN.REPRESENTANTE\" R ON R.CODIGO_REPRESENTANTE = "
           "P.CODIGO_REPRESENTANTE LEFT JOIN \"MORVA_FIN.TIPO_COMISSAO\" TC ON TC.ID_TIPO_COMISSAO = "
           "R.ID_TIPO_COMISSAO LEFT JOIN \"MORVA_VEN.EQUIPE_VENDA\" EQ ON EQ.ID_EQUIPE_VENDA = "
           "P.ID_EQUIPE_VENDA LEFT JOIN \"MORVA_FIN.SITUACAO_CLIENTE\" SC ON "
           "SC.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE LEFT JOIN "
           "\"MORVA_VEN.TABELA_PRECO\" TP ON TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO LEFT "
           "JOIN \"MORVA_VEN.CONDICAO_PAGAMENTO\" CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = "
           "P.SEQUENCIAL_CONDICAO_PAGAMENTO LEFT JOIN \"MORVA_FIN.ESPECIE_COBRANCA\" EC ON "
           "EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA LEFT JOIN \"MORVA_VEN.CATEGORIA_PEDIDO\" CAT ON "
           "CAT.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO WHERE P.SEQUENCIAL_PEDIDO > 0 "
           "AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.SITUACAO NOT IN ('C', 'R', 'E') AND P.FECHADO = 1 AND "
           "P.CODIGO_EMPRESA = ?1 AND EXISTS (SELECT 1 FROM \"MORVA_VEN.ITEM_PEDIDO\" IP WHERE "
           "IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) AND IFNULL(P.SITUACAO_SINTEGRA, 'X') NOT IN ('N', "
           "'B')) X WHERE (IFNULL(X.VALOR_TOTAL, X.PEDIDO_MINIMO) >= X.PEDIDO_MINIMO OR X.ESPECIES_CLIENTE "
           "= 1) ORDER BY X.SEQUENCIAL_PEDIDO";
}

// One order of the list: its key, same-day count and weight.
struct Linha {
    std::int64_t pedido;
    std::int64_t marchant;
    double peso;
};

// The plain statement prepared once on a connection of its own, with nothing of the server's.
class PlanoSimples {
public:
    explicit PlanoSimples(const std::string& caminho) {
        sqlite3_open_v2(caminho.c_str(), &raw_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_busy_timeout(raw_, 5000);
        if (sqlite3_prepare_v2(raw_, PendentesSql().c_str(), -1, &st_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("the plain SQL: ") + sqlite3_errmsg(raw_));
        for (int c = 0; c < sqlite3_column_count(st_); ++c) {
            const std::string nome = sqlite3_column_name(st_, c);
            if (nome == "SEQUENCIAL_PEDIDO") colPedido_ = c;
            if (nome == "QTDE_MARCHANT") colMarchant_ = c;
            if (nome == "PESO_TOTAL_PEDIDO") colPeso_ = c;
        }
    }
    ~PlanoSimples() {
        sqlite3_finalize(st_);
        sqlite3_close(raw_);
    }
    PlanoSimples(const PlanoSimples&) = delete;
    PlanoSimples& operator=(const PlanoSimples&) = delete;

    // Every cell read, as the replay reads them; the rows' keys, counts and weights into linhas.
    double Roda(std::vector<Linha>* linhas = nullptr) {
        double soma = 0;
        sqlite3_bind_int64(st_, 1, 1);
        const int colunas = sqlite3_column_count(st_);
        for (;;) {
            const int rc = sqlite3_step(st_);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(raw_));
            for (int c = 0; c < colunas; ++c)
                switch (sqlite3_column_type(st_, c)) {
                case SQLITE_INTEGER:
                    soma += static_cast<double>(sqlite3_column_int64(st_, c));
                    break;
                case SQLITE_FLOAT:
                    soma += sqlite3_column_double(st_, c);
                    break;
                case SQLITE_TEXT:
                    soma += static_cast<double>(
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(st_, c)))
                            .size());
                    break;
                default:
                    break;
                }
            if (linhas != nullptr)
                linhas->push_back({sqlite3_column_int64(st_, colPedido_),
                                   sqlite3_column_int64(st_, colMarchant_),
                                   sqlite3_column_double(st_, colPeso_)});
        }
        sqlite3_reset(st_);
        return soma;
    }

private:
    sqlite3* raw_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
    int colPedido_ = 0, colMarchant_ = 0, colPeso_ = 0;
};

// The window's rows as its grid holds them.
std::vector<Linha> LinhasDaJanela(rtl::TDataSet& q) {
    std::vector<Linha> v;
    for (q.First(); !q.Eof(); q.Next())
        v.push_back({static_cast<std::int64_t>(q.FieldByName("SEQUENCIAL_PEDIDO")->AsFloat()),
                     static_cast<std::int64_t>(q.FieldByName("QTDE_MARCHANT")->AsFloat()),
                     q.FieldByName("PESO_TOTAL_PEDIDO")->AsFloat()});
    q.First();
    return v;
}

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
    if (linhas < kPedidos)
        throw std::runtime_error("the pending list misses generated orders: " + std::to_string(linhas));
    bool trocado = false;
    bench_kortavo::Replay traducao(*a.db, *a.sessao, {sql, binds}, PesoEmSql(trocado));
    if (!trocado) throw std::runtime_error("the pending list no longer calls the weight function");
    traducao.Roda();
    if (traducao.Linhas().size() != 1 || traducao.Linhas()[0] != static_cast<std::size_t>(linhas))
        throw std::runtime_error("the translation does not give the window's orders");
    PlanoSimples simples(a.db->path());
    {
        const std::vector<Linha> esperado = LinhasDaJanela(*a.janela->Q_Pedidos);
        std::vector<Linha> obtido;
        simples.Roda(&obtido);
        bool iguais = esperado.size() == obtido.size();
        std::int64_t marchant = 0;
        for (std::size_t i = 0; iguais && i < esperado.size(); ++i) {
            iguais = esperado[i].pedido == obtido[i].pedido && esperado[i].marchant == obtido[i].marchant &&
                     std::fabs(esperado[i].peso - obtido[i].peso) <= 1e-9 * std::fabs(esperado[i].peso);
            marchant += esperado[i].marchant;
        }
        if (!iguais)
            throw std::runtime_error("the plain SQL does not give the window's orders, counts and weights");
        if (marchant == 0) throw std::runtime_error("no order counts a same-day pass-on order");
    }
    double janela = 0, sessao = 0, plano = 0, traduzido = 0;
    for (auto _ : state) {
        const double j = Segundos([&] { a.Abre(); });
        state.SetIterationTime(j);
        janela += j;
        sessao += Segundos([&] { benchmark::DoNotOptimize(Sessao(*a.sessao, sql, binds)); });
        plano += Segundos([&] { benchmark::DoNotOptimize(simples.Roda()); });
        traduzido += Segundos([&] { benchmark::DoNotOptimize(traducao.Roda()); });
    }
    state.counters["pedidos"] = linhas;
    state.counters["comandos"] = static_cast<double>(sql.size());
    state.counters["ratio"] = janela / sessao;
    state.counters["ratio_sql"] = janela / plano;
    state.counters["ratio_traducao"] = janela / traduzido;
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
