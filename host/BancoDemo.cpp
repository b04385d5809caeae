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

// The mark of a database this host created as its demo database.
constexpr const char* kMarca = "MORVA_BANCO_DEMO";

void CriaBanco(server::Database& db, Transcricao& t) {
    db.installSchema();
    t.Linha("esquema instalado");
    db.runScript(std::string("CREATE TABLE MORVA.") + kMarca + " (CRIADO_EM DATE DEFAULT SYSDATE)");
    // every demo user finds the mark in ALL_TABLES, which lists only what he can reach
    db.runScript(std::string("GRANT SELECT ON MORVA.") + kMarca + " TO PUBLIC");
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

std::string PapelDemo(const std::string& usuario) {
    std::istringstream usuarios(LeArquivo(PastaDemo() / "usuarios.txt"));
    for (std::string linha; std::getline(usuarios, linha);) {
        std::istringstream campos(rtl::Trim(linha));
        std::string nome, papel;
        campos >> nome >> papel;
        if (!nome.empty() && nome[0] != '#' && rtl::UpperCase(nome) == rtl::UpperCase(usuario) && !papel.empty())
            return papel;
    }
    return "MORVA_USER";
}

// The read-only user's installation names his own role, so his connections never enable the
// application role, which is not granted to him.
void PreparaPapelDaAplicacao(server::Database& db, const std::string& usuario) {
    rtl::Settings& settings = rtl::Settings::Instance();
    if (settings.Get("role.name", "").empty()) settings.Set("role.name", PapelDemo(usuario));
    if (settings.Get("role.password", "").empty())
        settings.Set("role.password", settings.Get("demo.role_password", "MORVADEMO"));
    db.createRole(settings.Get("role.name", "MORVA_USER"), settings.Get("role.password", ""));
}

std::shared_ptr<server::Database> AbreBancoDemo(const std::filesystem::path& arquivo, Transcricao& t,
                                                bool& criado) {
    criado = false;
    std::error_code ec;
    if (std::filesystem::exists(arquivo, ec)) {
        // Whether it is the host's own demo database is known after the log-in.
        t.Linha("banco existente: " + arquivo.string());
        return server::Database::open(arquivo.string(), server::Database::OpenMode::ExistingOnly);
    }
    t.Linha("criando o banco de demonstração: " + arquivo.string());
    if (arquivo.has_parent_path()) std::filesystem::create_directories(arquivo.parent_path());
    try {
        auto db = server::Database::open(arquivo.string());
        CriaBanco(*db, t);
        criado = true;
        return db;
    } catch (...) {
        for (const char* sufixo : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(arquivo.string() + sufixo, ec);
        throw;
    }
}

bool CompletaBancoDemo(server::Database& db, server::Session& sessao, Transcricao& t) {
    const bool marcado =
        sessao
            .execute("SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = 'MORVA' AND TABLE_NAME = :NOME",
                     {{"NOME", kMarca}})
            .result.rows.at(0)
            .at(0)
            .asInteger() > 0;
    if (!marcado) {
        t.Linha("não é um banco criado como demonstração: usado como está, sem esquema novo");
        return false;
    }
    t.Linha("é o banco de demonstração do programa");
    db.installSchema();
    t.Linha("arquivos de esquema novos instalados (se havia)");
    return true;
}

std::string TextoDoBanco(const server::Value& v) {
    if (v.kind() == server::Value::Kind::Null) return "";
    if (v.kind() == server::Value::Kind::Text) return v.asText();
    return rtl::FloatToStr(v.asReal());
}

} // namespace host
