// The contract generator over an earlier unit's types: a shared type is named with the namespace
// path the earlier unit gives it, an identity it holds is not declared again, and the unit's types
// are exactly what its operations reach. One fixture per refusal, each named by file and line.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Saida {
    int Codigo;
    std::string Texto;
};

const std::filesystem::path kPasta = std::filesystem::path(GERADOR_RECUSAS).parent_path() / "compartilhados";

Saida Gera(const std::string& tabela) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gerador-compartilhado";
    std::filesystem::create_directories(dir);
    const std::string comando = std::string("'") + GERADOR_PYTHON + "' '" + GERADOR_CONTRATO +
                                "' --namespace outro --unit Outro --header '" + (dir / "o.h").string() +
                                "' --source '" + (dir / "o.cpp").string() +
                                "' --include o.h --uses base base.h '" + (kPasta / "base.tbl").string() +
                                "' -- '" + (kPasta / tabela).string() + "' 2>&1";
    Saida s{0, {}};
    FILE* p = popen(comando.c_str(), "r");
    if (p == nullptr) return {-1, "popen"};
    std::array<char, 512> buf{};
    while (fgets(buf.data(), static_cast<int>(buf.size()), p) != nullptr)
        s.Texto += buf.data();
    s.Codigo = pclose(p);
    return s;
}

std::string Le(const std::filesystem::path& arquivo) {
    std::ifstream f(arquivo);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(GeradorCompartilhado, SharedTypesAreReferencedNotDeclaredAgain) {
    const auto s = Gera("valido.tbl");
    ASSERT_EQ(s.Codigo, 0) << s.Texto;
    const auto dir = std::filesystem::path(::testing::TempDir()) / "gerador-compartilhado";
    const auto h = Le(dir / "o.h");
    const auto cpp = Le(dir / "o.cpp");
    EXPECT_NE(h.find("#include \"base.h\""), std::string::npos);
    EXPECT_NE(h.find("std::unique_ptr<::base::Chave2> FChave"), std::string::npos) << h;
    EXPECT_EQ(h.find("class Chave2 "), std::string::npos) << "no second declaration";
    EXPECT_NE(h.find("using Fluxo = rtl::TByteDynArray;"), std::string::npos);
    // Registered again under the earlier unit's identity, with its descriptors.
    EXPECT_NE(cpp.find(", &rtl::TypeOf<&::base::Chave2::Info>, \"Chave\"}"), std::string::npos) << cpp;
    EXPECT_NE(cpp.find("{rtl::TTypeRowKind::Type, 0, 0, &rtl::TypeOf<&descritores::Fluxo>, "), std::string::npos)
        << cpp;
    // Its own identifier, and the operation's own name as its external name.
    EXPECT_NE(cpp.find("{1F0E2D3C-4B5A-4968-8776-A5B4C3D2E1F0}"), std::string::npos);
    EXPECT_NE(cpp.find("{\"Envia\", \"Envia\", \"EnviaResult\", "), std::string::npos) << cpp;
    EXPECT_NE(cpp.find("{\"arquivo\", 2, rtl::mfNone, \"\"}"), std::string::npos) << cpp;
}

TEST(GeradorCompartilhado, EachFaultIsRefusedWithItsFileAndLine) {
    struct Caso {
        std::string Tabela, Esperado;
    };
    const std::vector<Caso> casos = {
        {"redeclarado.tbl",
         "redeclarado.tbl:10: {Teste.Dados}Chave is held by base::Chave2: name it as a shared type"},
        {"caminho-errado.tbl",
         "caminho-errado.tbl:6: shared type Chave2 lies in Teste.Dados in base, not in Teste.Outros"},
        {"nao-alcancado.tbl", "nao-alcancado.tbl:5: Retorno2 is reached by no operation of the interface"},
        {"faltando.tbl",
         "faltando.tbl:1: the operations reach base::Situacao, which the unit neither declares nor"},
        {"desconhecido.tbl", "desconhecido.tbl:5: shared type Retorno9 is declared by no earlier unit"},
    };
    for (const auto& c : casos) {
        const auto s = Gera(c.Tabela);
        EXPECT_NE(s.Codigo, 0) << c.Tabela;
        EXPECT_NE(s.Texto.find(c.Esperado), std::string::npos) << c.Tabela << ": " << s.Texto;
    }
}

} // namespace
