// The registry of server routines, by upper-case qualified name.
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "server/internal/Runner.h"

namespace server::internal {
namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

struct Registry {
    std::mutex lock;
    std::map<std::string, RoutineInfo> routines;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void registerRoutine(const std::string& qualifiedName, RoutineInfo info) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    r.routines[upper(qualifiedName)] = std::move(info);
}

const RoutineInfo* findRoutine(std::string_view qualifiedName) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.routines.find(upper(qualifiedName));
    return it == r.routines.end() ? nullptr : &it->second;
}

} // namespace server::internal
