// The contract generator refuses a faulty table naming its file and line, one fixture per refusal.
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Saida {
    int Codigo;
    std::string Texto;
};

// Runs the generator in a shell, every path in single quotes, with `2>&1` so that refusals written
// to the error stream reach the pipe along with ordinary output. A failed popen gives code -1 and
// the text "popen", which the tests see as an ordinary nonzero code with unexpected text.
Saida Gera(const std::string& tabela) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gerador";
    std::filesystem::create_directories(dir);
    const std::string comando = std::string("'") + GERADOR_PYTHON + "' '" + GERADOR_CONTRATO +
                                "' --namespace teste --unit Teste --header '" + (dir / "t.h").string() +
                                "' --source '" + (dir / "t.cpp").string() + "' --include t.h '" +
                                std::string(GERADOR_RECUSAS) + "/" + tabela + "' 2>&1";
    Saida s{0, {}};
    FILE* p = popen(comando.c_str(), "r");
    if (p == nullptr) return {-1, "popen"};
    std::array<char, 512> buf{};
    // Each pass takes at most 511 characters, so a longer line arrives in pieces that the
    // appending joins again. Reading to the end before pclose keeps the generator from being cut
    // off while still writing.
    while (fgets(buf.data(), static_cast<int>(buf.size()), p) != nullptr)
        s.Texto += buf.data();
    // This is the wait status, not the bare exit code: on Linux an exit with 1 reads as 256.
    // Compare it only with zero.
    s.Codigo = pclose(p);
    return s;
}

TEST(GeradorDeContrato, AValidTableGenerates) {
    const auto s = Gera("valido.tbl");
    EXPECT_EQ(s.Codigo, 0) << s.Texto;
    // The error stream is merged in, so a warning printed by a successful run fails here too.
    EXPECT_EQ(s.Texto, "");
}

TEST(GeradorDeContrato, AUnitOfSeveralBindingsWithTwinsElementsAndTextTypesGenerates) {
    const auto s = Gera("servicos-valido.tbl");
    EXPECT_EQ(s.Codigo, 0) << s.Texto;
    EXPECT_EQ(s.Texto, "");
}

TEST(GeradorDeContrato, EachFaultIsRefusedWithItsFileAndLine) {
    struct Caso {
        std::string Tabela, Esperado;
    };
    // Each expected text holds the line number of the fault, so adding or removing lines above it
    // in a fixture means changing the number here.
    const std::vector<Caso> casos = {
        {"nome-duplicado.tbl", "nome-duplicado.tbl:14: Situacao is declared twice in the unit"},
        {"membro-duplicado.tbl", "membro-duplicado.tbl:12: record Chave2 has two members named Codigo"},
        {"tipo-desconhecido.tbl",
         "tipo-desconhecido.tbl:7: member Retorno2.Objeto names the undeclared type Chave3"},
        {"identidade-duplicada.tbl",
         "identidade-duplicada.tbl:10: {Teste.Dados}Retorno is claimed by Chave2 and by Retorno2"},
        {"texto-duplicado.tbl",
         "texto-duplicado.tbl:16: enumeration Situacao lists the text \"Ativa\" twice"},
        {"item-errado.tbl", "item-errado.tbl:8: item name \"Linha\" of Retorno2.Linhas is not \"string\""},
        {"operacao-tipo-desconhecido.tbl",
         "operacao-tipo-desconhecido.tbl:4: parameter Consulta.chave names the undeclared type Chave9"},
        {"gemeo-diferente.tbl", "gemeo-diferente.tbl:24: ArrayOfLinha is no twin of ArrayOfLinha2"},
        {"elemento-sem-registro.tbl",
         "elemento-sem-registro.tbl:21: element class Retorno names the undeclared record Retorno3"},
    };
    for (const auto& c : casos) {
        const auto s = Gera(c.Tabela);
        EXPECT_NE(s.Codigo, 0) << c.Tabela;
        // Searched for rather than compared whole, since the table is passed with its folder and
        // more text may surround the message.
        EXPECT_NE(s.Texto.find(c.Esperado), std::string::npos) << c.Tabela << ": " << s.Texto;
    }
}

} // namespace
