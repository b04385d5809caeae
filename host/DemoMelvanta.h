// The sales-parameters library's part of the main job.
#pragma once

#include "host/Roteiro.h"
#include "server/Session.h"

#include <filesystem>
#include <memory>
#include <string>

namespace host {

// Loads libmelvanta.so from the folder given, connects it with the parameter text, opens the
// sales-parameters list modally (changing company 1's DANFE text) and modeless, then LibExit and
// unload, writing each step to the transcript.
void DemoMelvanta(Transcricao& t, const std::shared_ptr<server::Database>& banco, const std::string& usuario,
                  const std::filesystem::path& pastaBibliotecas);

} // namespace host
