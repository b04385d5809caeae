// The environment a child program (spooler, spreadsheet opener) receives: this process's, without
// the settings that may hold secrets.
#pragma once

#include <string>
#include <vector>

namespace rtl {

// "NAME=value" entries of the environment, minus every MORVA_* variable that names a password,
// secret, token, key or credential (the settings' secret keys, set as environment overrides).
std::vector<std::string> ChildEnvironment();

// True for such a variable name.
bool IsSecretVariable(const std::string& name);

// Starts program (looked up on PATH, never through a shell) with args after its name and the
// environment above; the child's pid, or -1 with the spawn's error code in error.
int SpawnProgram(const std::string& program, std::vector<std::string> args, int* error = nullptr);

} // namespace rtl
