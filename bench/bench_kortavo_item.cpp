// The order item window's product exit and new-item save (pricing, the header window's checks on
// post, apply, commit; the window staying open on the next new item) on an order of 200 items
// against the same on an order of one item, both copies of one demo order, in the same iterations.
// "ratio" is the 200-item time over the one-item time. The typed item is removed again after each
// save, so both orders keep their size.
#include "bench/TempoMinimo.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"
#include "bench/BancoKortavo.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ModalDriver.h"
#include "server/Session.h"
#include "server/sql/Engine.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bench_kortavo::LeArquivo;

// 01/03/2024 10:00, the clock of the order tests.
constexpr double kRelogio = 45352.0 + 10.0 / 24.0;
constexpr int kModelo = 1003;  // the demo order copied, with its one item
constexpr int kUmItem = 3001;  // its copy with one item
constexpr int kDuzentos = 3002; // its copy with 200 items

// Runs each modal window with the script waiting for its name; every message or question is an
// error of the run (the item typed is one the checks accept).
class Conducao : public rtl::ModalDriver, public rtl::DialogResponder {
public:
    Conducao() {
        modal_ = rtl::InstallModalDriver(this);
        dialogo_ = rtl::InstallDialogResponder(this);
    }
    ~Conducao() override {
        rtl::InstallModalDriver(modal_);
        rtl::InstallDialogResponder(dialogo_);
    }
    Conducao(const Conducao&) = delete;
    Conducao& operator=(const Conducao&) = delete;

    void Run(rtl::TCustomForm& janela) override {
        auto it = scripts.find(janela.Name());
        if (it == scripts.end()) throw std::runtime_error("unexpected window " + janela.Name());
        auto script = it->second;
        script(janela);
        if (janela.Visible() && janela.ModalResult() == rtl::mrNone) janela.SetModalResult(rtl::mrCancel);
    }
    rtl::DialogAnswer Answer(const rtl::DialogRequest& pedido) override {
        mensagens.push_back(pedido.Text);
        return {rtl::mrOk, {}};
    }

    std::map<std::string, std::function<void(rtl::TCustomForm&)>> scripts;
    std::vector<std::string> mensagens;

private:
    rtl::ModalDriver* modal_ = nullptr;
    rtl::DialogResponder* dialogo_ = nullptr;
};

// Copies the demo order under a key of its own with the number of items given, each a copy of its
// one item.
void CopiaPedido(server::Session& s, server::Database& db, int pedido, int itens) {
    std::string colunas, valores;
    for (const auto& c : db.impl().columns("MORVA_VEN.PEDIDO")) {
        colunas += (colunas.empty() ? "" : ", ") + c.name;
        valores += (valores.empty() ? "" : ", ") +
                   (c.name == "SEQUENCIAL_PEDIDO" || c.name == "NUMERO_PEDIDO" ? std::string(":PEDIDO") : c.name);
    }
    s.execute("INSERT INTO MORVA_VEN.PEDIDO (" + colunas + ") SELECT " + valores +
                  " FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :MODELO",
              {{"PEDIDO", pedido}, {"MODELO", kModelo}});
    std::string icol, ival;
    for (const auto& c : db.impl().columns("MORVA_VEN.ITEM_PEDIDO")) {
        icol += (icol.empty() ? "" : ", ") + c.name;
        ival += (ival.empty() ? "" : ", ") +
                (c.name == "SEQUENCIAL_ITEM_PEDIDO" ? std::string(":ITEM")
                 : c.name == "SEQUENCIAL_PEDIDO"    ? std::string(":PEDIDO")
                                                    : c.name);
    }
    const std::string item = "INSERT INTO MORVA_VEN.ITEM_PEDIDO (" + icol + ") SELECT " + ival +
                             " FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :MODELO";
    for (int k = 0; k < itens; ++k)
        s.execute(item, {{"ITEM", pedido * 1000 + k}, {"PEDIDO", pedido}, {"MODELO", kModelo}});
}

struct Ambiente {
    Ambiente() {
        db = server::Database::memory();
        db->setClock(kRelogio);
        db->installSchema();
        const auto demo = bench_kortavo::PastaDemo();
        for (const char* f : {"demo.sql", "demo_pedidos.sql", "demo_pedido_detalhe.sql", "demo_pedido_item.sql"})
            db->runScript(LeArquivo(demo / f));
        db->createUser("GERENTE", "senha-bench");
        db->grantRole("MORVA_USER", "GERENTE");
        sessao = server::Session::connect(db, "GERENTE", "senha-bench");
        sessao->setAutoCommit(true);
        // The demo items took the first keys by hand; the demo's releases would price the items.
        while (sessao->execute("SELECT MORVA_VEN.SQ_ITEM_PEDIDO.NEXTVAL FROM DUAL").result.rows[0][0].asReal() < 50) {
        }
        sessao->execute("DELETE FROM MORVA_VEN.LIBERACAO_PRECO");
        CopiaPedido(*sessao, *db, kUmItem, 1);
        CopiaPedido(*sessao, *db, kDuzentos, 200);
        base = bench_kortavo::AdotaDataBase(*sessao, own, 1);
        lista = rtl::New<kortavo::TF_DigitacaoPedido>(&app);
        lista->Show();
        lista->ComboEmpresa->SetKeyValue(1);
        lista->ComboCampo->SetItemIndex(0);
        lista->ComboOperador->SetItemIndex(lista->ComboOperador->Items().IndexOf("="));
        lista->Word_Search->SetText("");
        lista->ComboPeriodo->SetItemIndex(4); // "Este Mês"
        lista->B_LocalizaClick(lista->B_Localiza);
    }
    ~Ambiente() {
        rtl::Free(lista);
        base->SetHandle(nullptr);
    }

    double Itens(int pedido) {
        return sessao->execute("SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                               {{"P", pedido}})
            .result.rows[0][0]
            .asReal();
    }

    // Seconds of one product exit and new-item save on the order, in its header and item windows
    // opened as the header's item buttons open them; the order is put back as it was afterwards.
    double Salva(int pedido) {
        if (!lista->MainTable->Locate("NUMERO_PEDIDO", pedido)) throw std::runtime_error("order not listed");
        const double antes = Itens(pedido);
        double segundos = 0;
        Conducao conducao;
        auto* detalhe = rtl::New<kortavo::TF_DigitacaoPedidoDetalhe>(lista);
        conducao.scripts["F_DigitacaoPedidoDetalhe"] = [&](rtl::TCustomForm&) {
            auto* j = rtl::New<kortavo::TF_DigitacaoPedidoDetalheProduto>(detalhe);
            kortavo::F_DigitacaoPedidoDetalheProduto = j;
            conducao.scripts["F_DigitacaoPedidoDetalheProduto"] = [&](rtl::TCustomForm&) {
                const auto t0 = std::chrono::steady_clock::now();
                rtl::Input::Focus(*j->Codigo_Produto);
                rtl::Input::Type(*j->Codigo_Produto, "1001");
                rtl::Input::Focus(*j->DBEdit2); // the product exit: product, table, price, stock
                j->DBEdit2->SelectAll();
                rtl::Input::Type(*j->DBEdit2, "2");
                j->B_NovoClick(j->B_Novo);
                segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                if (detalhe->Q_Item_Pedido->State() != rtl::dsBrowse) detalhe->Q_Item_Pedido->Cancel();
                j->SetModalResult(rtl::mrCancel);
            };
            j->NovoRegistro(*detalhe->Q_Item_Pedido);
            rtl::Free(j);
            kortavo::F_DigitacaoPedidoDetalheProduto = nullptr;
            if (lista->MainTable->State() != rtl::dsBrowse) lista->MainTable->Cancel();
            detalhe->B_SairClick(detalhe->B_Sair);
        };
        detalhe->AlteraRegistro(*lista->MainTable);
        rtl::Free(detalhe);
        if (!conducao.mensagens.empty()) throw std::runtime_error("message shown: " + conducao.mensagens.front());
        if (Itens(pedido) != antes + 1) throw std::runtime_error("the typed item was not stored");
        sessao->execute("DELETE FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P AND SEQUENCIAL_ITEM_PEDIDO "
                        "< :P * 1000",
                        {{"P", pedido}});
        return segundos;
    }

    rtl::TApplication app;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    kortavo::TF_DigitacaoPedido* lista = nullptr;
};

Ambiente& Amb() {
    static Ambiente a;
    return a;
}

void BM_NovoItem200ContraUm(benchmark::State& state) {
    Ambiente& a = Amb();
    double duzentos = 0, um = 0;
    try {
        for (auto _ : state) {
            const double d = a.Salva(kDuzentos);
            state.SetIterationTime(d);
            duzentos += d;
            um += a.Salva(kUmItem);
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["itens"] = a.Itens(kDuzentos);
    state.counters["um_item_ms"] = um * 1000 / static_cast<double>(state.iterations());
    state.counters["ratio"] = duzentos / um;
}
BENCHMARK(BM_NovoItem200ContraUm)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(bench_morva::TempoMinimo(1.0));

} // namespace

BENCHMARK_MAIN();
