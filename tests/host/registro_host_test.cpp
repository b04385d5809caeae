// The main job's registry consultation: the host's own stand-in gateway answering "111" for a demo
// customer (asked once, then served from the day's cache, its key never shown), and a gateway named
// by the settings used instead of the stand-in.
#include "tests/host/ExecutaPrograma.h"
#include "tests/support/http/LocalHttpServer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace host_testes;

// Runs the host program as a whole and judges it by its exit code and its transcript, with a
// separate folder for each test.
class RegistroHost : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep parallel runs apart. The folder is cleared first,
        // because a process id can come round again and an old demo.db would change the outcome.
        pasta = fs::path(::testing::TempDir()) /
                ("morva-registro-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
    }
    // Runs even when an ASSERT has left the test early, so a gateway address set by one test
    // cannot reach the next.
    void TearDown() override {
        ::unsetenv("MORVA_DEMO_REGISTRY_GATEWAY");
        fs::remove_all(pasta);
    }
    // The paths depend only on the test's folder, so a second call in the same test works on the
    // database the first one left.
    Execucao Demonstracao() {
        return Roda(MORVA_HOST_PROGRAM,
                    {"--database", (pasta / "demo.db").string(), "--output", (pasta / "impressos").string()});
    }
    // The transcript of the registry step alone.
    static std::string Passo(const std::string& texto) {
        // The step runs from its title to the next line that opens with a bracket, or to the end
        // of the text if no such line follows. A missing title gives an empty string, which the
        // first test checks before searching further.
        const auto inicio = texto.find("Consulta de cadastro na Sefaz (TF_SEFAZ)");
        if (inicio == std::string::npos) return "";
        const auto fim = texto.find("\n[", inicio);
        return texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    }
    fs::path pasta;
};

TEST_F(RegistroHost, TheStandInAnswersEnabledForADemoCustomer) {
    const Execucao e = Demonstracao();
    ASSERT_EQ(e.saida, 0) << e.texto;
    const std::string passo = Passo(e.texto);
    ASSERT_FALSE(passo.empty()) << e.texto;
    // Expected in this order, with other text allowed between. The request count appears twice as
    // 1: once after the first consultation and again after the repeated one, which shows that the
    // cache answered it.
    const std::vector<std::string> linhas = {
        "gateway de cadastro: substituto local do programa em http://127.0.0.1:",
        "não o gateway eDoc real",
        "parâmetros do gateway da empresa 1 gravados em MORVA_NFE.PARAMETROS",
        "consulta do cliente 101 Açougue Central Ltda, CNPJ 11.222.333/0001-81, UF RS",
        "ConsultaCNPJ = 0 (habilitado); retorno 111 - Consulta cadastro com uma ocorrencia",
        "Açougue Central Ltda | IE 0961234567 | Av. Assis Brasil, 1200 - Centro - Porto Alegre/RS | CEP "
        "91010-000",
        "pedidos recebidos pelo substituto local: 1",
        "nova consulta (do cache do dia)",
        "ConsultaCNPJ = 0 (habilitado)",
        "pedidos recebidos pelo substituto local: 1",
    };
    // Each search starts behind the previous match. Without that, the repeated lines would be
    // satisfied by their first occurrence and the cached consultation would go unchecked.
    std::size_t anterior = 0;
    for (const std::string& l : linhas) {
        const std::size_t aqui = passo.find(l, anterior);
        ASSERT_NE(aqui, std::string::npos) << "missing: " << l << "\n" << passo;
        anterior = aqui + l.size();
    }
    // The key must not appear as a printed parameter in this step, nor inside a Basic
    // authorization header anywhere in the transcript.
    EXPECT_EQ(passo.find("EDOC_SENHA ="), std::string::npos) << passo;
    EXPECT_EQ(e.texto.find("Basic "), std::string::npos);
}

// The first run leaves its database in place, yet the second must again report one request
// received: an answer cached by one run does not serve the next.
TEST_F(RegistroHost, ASecondRunAsksTheGatewayAgain) {
    ASSERT_EQ(Demonstracao().saida, 0);
    const Execucao e = Demonstracao();
    ASSERT_EQ(e.saida, 0) << e.texto;
    const std::string passo = Passo(e.texto);
    EXPECT_NE(passo.find("ConsultaCNPJ = 0 (habilitado)"), std::string::npos) << passo;
    EXPECT_NE(passo.find("pedidos recebidos pelo substituto local: 1"), std::string::npos) << passo;
}

TEST_F(RegistroHost, AGatewayNamedByTheSettingsIsUsedInstead) {
    testsupport::LocalHttpServer real;
    real.Reply({200, "text/xml",
                "<retConsCad><infCons><cStat>111</cStat><xMotivo>Consulta real</xMotivo><infCad><IE>1</IE>"
                "<CNPJ>11222333000181</CNPJ><UF>RS</UF><cSit>1</cSit><xNome>Nome Real</xNome></infCad>"
                "</infCons></retConsCad>",
                0});
    ::setenv("MORVA_DEMO_REGISTRY_GATEWAY", ("http://127.0.0.1:" + std::to_string(real.Port())).c_str(), 1);
    // The exit code is checked last, so a failing run still reports what the step printed.
    const Execucao e = Demonstracao();
    const std::string passo = Passo(e.texto);
    EXPECT_EQ(passo.find("substituto local"), std::string::npos) << passo;
    EXPECT_NE(passo.find("gateway de cadastro: o da configuração demo.registry_gateway, http://127.0.0.1:" +
                         std::to_string(real.Port())),
              std::string::npos)
        << passo;
    // Enabled, so the demo customer stays free for the order steps that follow.
    EXPECT_NE(passo.find("ConsultaCNPJ = 0 (habilitado); retorno 111 - Consulta real"), std::string::npos)
        << passo;
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(real.Requests().size(), 1u); // the second consultation comes from the day's cache
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(real.Requests()[0].Path.rfind("/ManagerAPIWeb/nfe/conscad?", 0), 0u);
    // The CNPJ travels with its punctuation, and only the slash is escaped: 11.222.333/0001-81
    // becomes 11.222.333%2F0001-81.
    EXPECT_NE(real.Requests()[0].Path.find("&CNPJConsCad=11.222.333%2F0001-81&UF=RS"), std::string::npos);
    EXPECT_EQ(e.saida, 0) << e.texto;
}

} // namespace
