// The environment handed to child programs: none of the system's settings, secrets or not.
#include "platform/core/ChildEnvironment.h"

#include "platform/core/Settings.h"

#include <algorithm>
#include <cctype>
#include <spawn.h>

extern char** environ;

namespace rtl {

bool IsSecretVariable(const std::string& name) {
    if (name.rfind("MORVA_", 0) != 0) return false;
    // the environment name spells a key's '.' and '_' alike: "MORVA_WS_CEP_HASH_AUT" is
    // "ws_cep.hash_aut" with one '_' read back as the '.'
    std::string key = name.substr(6);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    for (std::size_t i = 0; i <= key.size(); ++i) {
        // try each '_' as the key's '.', as settings keys have at most one
        std::string candidate = key;
        if (i < key.size()) {
            if (key[i] != '_') continue;
            candidate[i] = '.';
        }
        if (Settings::IsSecretKey(candidate)) return true;
    }
    return false;
}

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> out;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("MORVA_", 0) != 0) out.push_back(entry);
    }
    return out;
}

int SpawnProgram(const std::string& program, std::vector<std::string> args, int* error) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data());
    if (error != nullptr) *error = rc;
    return rc == 0 ? static_cast<int>(pid) : -1;
}

} // namespace rtl
