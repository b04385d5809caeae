// The environment handed to child programs, without the settings' secrets.
#include "platform/core/ChildEnvironment.h"

#include <algorithm>
#include <cctype>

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

} // namespace rtl
