// Environment and computer name, with the overrides tests set.
#include "platform/core/Environment.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <unistd.h>

namespace rtl {

namespace {

// Answers environment variables and the computer name, letting an override held in one
// process-wide Overrides object win over the operating system. Readers and setters go through
// State() and touch its members under its mutex. Readers copy the override out and release the
// lock before they ask the system.
struct Overrides {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> environment;
    std::optional<std::string> computerName;
};

Overrides& State() {
    static Overrides state;
    return state;
}

} // namespace

std::string GetEnvironmentVariable(std::string_view name) {
    Overrides& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.environment.find(name); it != s.environment.end()) return it->second;
    }
    // getenv needs a terminated string, which a string_view does not promise.
    const char* value = std::getenv(std::string(name).c_str());
    return value == nullptr ? std::string() : std::string(value);
}

void SetEnvironmentOverride(std::string_view name, std::optional<std::string> value) {
    Overrides& s = State();
    std::lock_guard lock(s.mutex);
    if (value)
        s.environment.insert_or_assign(std::string(name), *value);
    else if (auto it = s.environment.find(name); it != s.environment.end())
        s.environment.erase(it);
}

std::string GetComputerName() {
    Overrides& s = State();
    std::string name;
    {
        std::lock_guard lock(s.mutex);
        if (s.computerName) name = *s.computerName;
    }
    // An empty override counts as none, so the host name is used.
    if (name.empty()) {
        char buffer[256] = {};
        // One byte is held back so the zero-filled buffer stays terminated.
        if (gethostname(buffer, sizeof buffer - 1) == 0) name = buffer;
        if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    }
    // The cut applies to overrides too.
    if (name.size() > 15) name.resize(15);
    return name;
}

void SetComputerNameOverride(std::optional<std::string> name) {
    Overrides& s = State();
    std::lock_guard lock(s.mutex);
    s.computerName = std::move(name);
}

} // namespace rtl
