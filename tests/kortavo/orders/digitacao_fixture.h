// The order list's tests: an in-memory database with the schema and the demo orders at a fixed
// server clock, the session of one demo user adopted by "Data_Base", and the list window built
// and shown headlessly.
#pragma once

#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/DateUtils.h"
#include "platform/data/DBTables.h"
#include "platform/data/FaultInjection.h"
#include "server/Session.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"
#include "tests/support/Ui.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kortavo::testing {

// The list with its alter command counted (or run, for the tests of the command itself).
class ListaContada : public TF_DigitacaoPedido {
public:
    explicit ListaContada(rtl::TComponent* owner) : TF_DigitacaoPedido(owner) {}
    void B_AlteraClick(rtl::TObject* s) override {
        ++alteracoes;
        if (alteraDeFato) TF_DigitacaoPedido::B_AlteraClick(s);
    }
    bool alteraDeFato = false;
    // The registry answers the letter given, for the company and customer it was asked about;
    // with consultaReal the list's own consultation runs against its registry client. What runs
    // while the answer is awaited (once): the client pumps messages meanwhile.
    std::string ConsultaSituacaoSintegra(double empresa, double cliente) override {
        consultasSintegra.emplace_back(empresa, cliente);
        if (duranteConsulta) std::exchange(duranteConsulta, nullptr)();
        if (consultaReal) return TF_DigitacaoPedido::ConsultaSituacaoSintegra(empresa, cliente);
        return letraSintegra;
    }
    int alteracoes = 0;
    bool consultaReal = false;
    std::string letraSintegra = "H";
    std::vector<std::pair<double, double>> consultasSintegra;
    std::function<void()> duranteConsulta;
};

inline std::filesystem::path PastaDemo() {
    if (const char* src = std::getenv("MORVA_SOURCE_DIR"); src != nullptr && *src != '\0')
        return std::filesystem::path(src) / "server" / "demo";
    return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "server" / "demo";
}

inline std::string LeArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// 01/03/2024 10:00, a Friday after a leap February.
constexpr double kPrimeiroMarco = 45352.0 + 10.0 / 24.0;

class DigitacaoFixture : public ::testing::Test {
protected:
    void SetUp() override { Prepara("GERENTE"); }
    void TearDown() override {
        if (janela != nullptr) rtl::Free(janela);
        janela = nullptr;
        if (base != nullptr) {
            base->SetFaultInjector(nullptr);
            base->SetHandle(nullptr);
        }
        own.reset();
    }

    void Prepara(const std::string& usuario, double relogio = kPrimeiroMarco) {
        db = server::Database::memory();
        db->setClock(relogio);
        db->installSchema();
        db->runScript(LeArquivo(PastaDemo() / "demo.sql"));
        db->runScript(LeArquivo(PastaDemo() / "demo_pedidos.sql"));
        db->runScript(LeArquivo(PastaDemo() / "demo_pedido_detalhe.sql"));
        db->runScript(LeArquivo(PastaDemo() / "demo_pedido_item.sql"));
        for (const char* u : {"VENDAS", "GERENTE", "CONSULTA"}) {
            db->createUser(u, "senha-teste");
            db->grantRole(std::string(u) == "CONSULTA" ? "MORVA_CONSULTA" : "MORVA_USER", u);
        }
        Conecta(usuario);
    }

    void Conecta(const std::string& usuario) {
        if (janela != nullptr) rtl::Free(janela);
        janela = nullptr;
        if (!db->hasUser(usuario)) {
            db->createUser(usuario, "senha-teste");
            db->grantRole("MORVA_USER", usuario);
        }
        sessao = server::Session::connect(db, usuario, "senha-teste");
        sessao->setAutoCommit(true);
        base = rtl::Session().FindDatabase("Data_Base");
        if (base == nullptr) {
            own = std::make_unique<rtl::TDatabase>("Data_Base");
            base = own.get();
        }
        base->SetHandle(sessao->handle());
        base->SetFaultInjector(&spy);
        sessao->execute("BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    }

    // Builds and shows the list with the company chosen.
    void Abre(int empresa = 1) {
        sessao->execute("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:E); END;", {{"E", empresa}});
        janela = rtl::New<ListaContada>(&app.App());
        janela->Show();
        janela->ComboEmpresa->SetKeyValue(empresa);
    }

    // Searches with a field, an operator and a text; the period is "Este Mês" unless told.
    void Busca(int campo = 0, const std::string& operador = "=", const std::string& texto = "",
               int periodo = 4) {
        janela->ComboCampo->SetItemIndex(campo);
        janela->ComboOperador->SetItemIndex(janela->ComboOperador->Items().IndexOf(operador));
        janela->Word_Search->SetText(texto);
        janela->ComboPeriodo->SetItemIndex(periodo);
        janela->B_LocalizaClick(janela->B_Localiza);
    }

    std::vector<int> Numeros() {
        std::vector<int> out;
        rtl::TDataSet& m = *janela->MainTable;
        for (m.First(); !m.Eof(); m.Next())
            out.push_back(m.FieldByName("NUMERO_PEDIDO")->AsInteger());
        m.First();
        return out;
    }

    std::map<int, std::vector<std::string>> Colunas(const std::vector<std::string>& nomes) {
        std::map<int, std::vector<std::string>> out;
        rtl::TDataSet& m = *janela->MainTable;
        for (m.First(); !m.Eof(); m.Next()) {
            auto& linha = out[m.FieldByName("NUMERO_PEDIDO")->AsInteger()];
            for (const auto& n : nomes)
                linha.push_back(m.FieldByName(n)->AsString());
        }
        m.First();
        return out;
    }

    void Vai(int numero) { ASSERT_TRUE(janela->MainTable->Locate("NUMERO_PEDIDO", numero)); }

    server::Value Valor(const std::string& sql, const server::Binds& binds = {}) {
        auto r = sessao->execute(sql, binds);
        return r.result.rows.empty() ? server::Value() : r.result.rows[0][0];
    }

    testsupport::TestApplication app;
    testsupport::ScriptedDialogs dialogs;
    testsupport::ScriptedModals modals;
    std::shared_ptr<server::Database> db;
    std::unique_ptr<server::Session> sessao;
    rtl::TDatabase* base = nullptr;
    std::unique_ptr<rtl::TDatabase> own;
    rtl::FaultInjector spy;
    ListaContada* janela = nullptr;
};

} // namespace kortavo::testing
