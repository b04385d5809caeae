// The demo database of the main job: created from the schema files and the demo data when its file
// is missing, and marked as the host's demo database; opened as it is when it is there, and
// completed with the schema files added since only when it bears that mark.
#pragma once

#include "host/Roteiro.h"
#include "server/Session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace host {

// Folder of the demo data (server/demo), or $MORVA_DEMO_DIR.
std::filesystem::path PastaDemo();

// `criado` tells whether the file was made now (and so is complete).
std::shared_ptr<server::Database> AbreBancoDemo(const std::filesystem::path& arquivo, Transcricao& t,
                                                bool& criado);
// After the log-in: a database with the demo mark gets the schema files it has not run; any other
// is left as it is.
bool CompletaBancoDemo(server::Database& db, server::Session& sessao, Transcricao& t);

// A value read back from the database as the transcript shows it: empty for null.
std::string TextoDoBanco(const server::Value& v);

// The demo users' password: the setting "demo.password", "morva-demo" by default.
std::string SenhaDemo();

// The role the libraries' connections enable for the demo user: the one his line of usuarios.txt
// names (CONSULTA's read-only role), else the application role MORVA_USER.
std::string PapelDemo(const std::string& usuario);

// The application role of the settings for this user ("role.name", else PapelDemo; "role.password",
// else "demo.role_password"), with that password in the database.
void PreparaPapelDaAplicacao(server::Database& db, const std::string& usuario);

} // namespace host
