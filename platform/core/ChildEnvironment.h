// The environment a child program (spooler, spreadsheet opener) receives: this process's, without
// any of the system's settings, which may hold secrets.
#pragma once

#include <string>
#include <vector>

namespace rtl {

// "NAME=value" entries of the environment, minus every MORVA_* variable: a child program reads no
// setting of the system, and a setting given in the environment may be a secret.
std::vector<std::string> ChildEnvironment();

// True for a variable that overrides a setting marked secret (server/settings/SettingsKeys.cpp), such as
// MORVA_WS_CEP_HASH_AUT.
bool IsSecretVariable(const std::string& name);

// Starts program (looked up on PATH, never through a shell) with args after its name and the
// environment above; the child's pid, or -1 with the spawn's error code in error.
int SpawnProgram(const std::string& program, std::vector<std::string> args, int* error = nullptr);

} // namespace rtl
