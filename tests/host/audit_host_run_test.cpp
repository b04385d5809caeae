// The host program run as the main job runs it, on a demo database of the test's own: it creates
// the database the first time and reuses it the next, walks every step in order, and its
// transcript never shows the password.
#include "tests/host/ExecutaPrograma.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace host_testes;

class AuditHostRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        pasta = fs::path(::testing::TempDir()) /
                ("morva-host-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(pasta);
        fs::create_directories(pasta);
    }
    void TearDown() override { fs::remove_all(pasta); }

    Execucao Demonstracao() {
        return Roda(MORVA_HOST_PROGRAM,
                    {"--database", (pasta / "demo.db").string(), "--output", (pasta / "impressos").string()});
    }
    fs::path pasta;
};

// Where each text first appears; npos when it does not.
std::size_t Onde(const std::string& texto, const std::string& trecho) {
    return texto.find(trecho);
}

TEST_F(AuditHostRun, FirstRunCreatesTheDatabaseAndWalksEveryStepInOrder) {
    const Execucao e = Demonstracao();
    ASSERT_EQ(e.saida, 0) << e.texto;
    const std::vector<std::string> passos = {
        "criando o banco de demonstração",
        "esquema instalado",
        "usuário VENDAS conectado",
        "*BDE*PASSWORD = ********",
        "carregada:",
        "linhas *BDE* que restaram: 0",
        "idioma da biblioteca: 1 (português)",
        "*BDE*LANGUAGE = 3",
        "idioma da biblioteca: 3 (inglês)",
        "Contratos SOAP registrados na carga da biblioteca",
        "WSCargas: 1 interface(s), 101 operações, 468 classes de registro, 89 arrays, 91 enumerações, 117 "
        "nomes "
        "de item",
        "Ex_F_DigitacaoPedido",
        "38 de 38 documentos",
        "janela: F_Erro (TF_Erro) \"Mensagem\"",
        "****** Mensagem Exibida ******",
        "****** Mensagem Técnica ******",
        "janela: F_ProcessarContabilizacaoInconsistencia",
        "Empresa | Data | Chave | Espécie | Documento | Descrição",
        "rodapé: Total:",
        "inconsistências que restaram no servidor: 0",
        "[12] LibExit",
        "descarregada",
        "fim da demonstração",
    };
    std::size_t anterior = 0;
    for (const std::string& p : passos) {
        const std::size_t aqui = e.texto.find(p, anterior);
        ASSERT_NE(aqui, std::string::npos) << "missing after the previous step: " << p << "\n" << e.texto;
        anterior = aqui;
    }
    // The user's password appears nowhere, neither in the rows shown nor in a message.
    EXPECT_EQ(Onde(e.texto, "morva-demo"), std::string::npos) << e.texto;
    EXPECT_TRUE(fs::exists(pasta / "demo.db"));
}

TEST_F(AuditHostRun, ASecondRunReusesTheDatabase) {
    ASSERT_EQ(Demonstracao().saida, 0);
    const Execucao e = Demonstracao();
    ASSERT_EQ(e.saida, 0) << e.texto;
    EXPECT_EQ(Onde(e.texto, "criando o banco de demonstração"), std::string::npos) << e.texto;
    EXPECT_NE(Onde(e.texto, "banco de demonstração: " + (pasta / "demo.db").string()), std::string::npos)
        << e.texto;
    EXPECT_NE(Onde(e.texto, "linhas *BDE* que restaram: 0"), std::string::npos);
    EXPECT_NE(Onde(e.texto, "inconsistências que restaram no servidor: 0"), std::string::npos);
}

} // namespace
