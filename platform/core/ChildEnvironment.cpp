// The environment handed to child programs, without the settings' secrets.
#include "platform/core/ChildEnvironment.h"

#include <algorithm>
#include <cctype>
#include <spawn.h>

extern char** environ;

namespace rtl {

bool IsSecretVariable(const std::string& name) {
    if (name.rfind("MORVA_", 0) != 0) return false;
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    for (const char* word : {"PASSWORD", "SENHA", "SECRET", "TOKEN", "KEY", "CREDENTIAL"})
        if (upper.find(word) != std::string::npos) return true;
    return false;
}

std::vector<std::string> ChildEnvironment() {
    std::vector<std::string> out;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!IsSecretVariable(entry.substr(0, entry.find('=')))) out.push_back(entry);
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
