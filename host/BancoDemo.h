// The demo database of the main job: created from the schema files and the demo data when its file
// is missing, opened (with any schema files added since) when it is there.
#pragma once

#include "host/Roteiro.h"
#include "server/Session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace host {

// Folder of the demo data (server/demo), or $MORVA_DEMO_DIR.
std::filesystem::path PastaDemo();

std::shared_ptr<server::Database> AbreBancoDemo(const std::filesystem::path& arquivo, Transcricao& t);

// The demo users' password: the setting "demo.password", "morva-demo" by default.
std::string SenhaDemo();

} // namespace host
