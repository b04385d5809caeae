// Creating the demo database: schema, demo rows and users. A creation that fails leaves no file
// behind, so the next run starts again instead of opening half a database.
#include "host/BancoDemo.h"

#include "platform/core/Settings.h"
#include "platform/core/SysUtils.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef MORVA_DEMO_DIR
#define MORVA_DEMO_DIR "server/demo"
#endif

namespace host {

namespace {

std::string LeArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw rtl::Exception("Não foi possível ler " + p.string() + ".");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void CriaBanco(server::Database& db, Transcricao& t) {
    db.installSchema();
    t.Linha("esquema instalado");
    db.runScript(LeArquivo(PastaDemo() / "demo.sql"));
    t.Linha("dados de demonstração: empresas, configuração e direitos");
    std::istringstream usuarios(LeArquivo(PastaDemo() / "usuarios.txt"));
    const std::string senha = SenhaDemo();
    for (std::string linha; std::getline(usuarios, linha);) {
        std::istringstream campos(rtl::Trim(linha));
        std::string nome, papel;
        campos >> nome >> papel;
        if (nome.empty() || nome[0] == '#') continue;
        db.createUser(nome, senha);
        db.grantRole(papel.empty() ? "MORVA_USER" : papel, nome);
        t.Linha("usuário " + nome + " criado");
    }
}

} // namespace

std::filesystem::path PastaDemo() {
    const char* env = std::getenv("MORVA_DEMO_DIR");
    return env != nullptr && *env != '\0' ? std::filesystem::path(env)
                                          : std::filesystem::path(MORVA_DEMO_DIR);
}

std::string SenhaDemo() {
    return rtl::Settings::Instance().Get("demo.password", "morva-demo");
}

std::shared_ptr<server::Database> AbreBancoDemo(const std::filesystem::path& arquivo, Transcricao& t) {
    if (std::filesystem::exists(arquivo)) {
        t.Linha("banco de demonstração: " + arquivo.string());
        auto db = server::Database::open(arquivo.string());
        db->installSchema();
        return db;
    }
    t.Linha("criando o banco de demonstração: " + arquivo.string());
    if (arquivo.has_parent_path()) std::filesystem::create_directories(arquivo.parent_path());
    try {
        auto db = server::Database::open(arquivo.string());
        CriaBanco(*db, t);
        return db;
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove(arquivo, ec);
        throw;
    }
}

} // namespace host
