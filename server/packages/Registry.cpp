// The registry of server routines, by upper-case qualified name, and the registration of every
// package of this folder.
#include "server/internal/Runner.h"
#include "server/packages/Packages.h"
#include "server/packages/PedidoPackages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>

namespace server::internal {
namespace {

// Keeps one process-wide map from upper-cased routine name to its RoutineInfo, filled by
// registerAllPackages and read by findRoutine and routineExists. Writers and readers upper-case
// the name and hold the same mutex, so lookups ignore case. A name is found only after its
// registration has run. Two helpers format a package line reference and read an integer from a
// Value.
std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

struct Registry {
    std::mutex lock;
    std::map<std::string, RoutineInfo, std::less<>> routines;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

void registerRoutine(const std::string& qualifiedName, RoutineInfo info) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    // Registering a name again replaces the earlier entry.
    r.routines[upper(qualifiedName)] = std::move(info);
}

// Entries are never removed, so the pointer stays valid after the lock is released.
const RoutineInfo* findRoutine(std::string_view qualifiedName) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.routines.find(upper(qualifiedName));
    return it == r.routines.end() ? nullptr : &it->second;
}

bool routineExists(std::string_view qualifiedName) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    const std::string name = upper(qualifiedName);
    if (r.routines.count(name)) return true;
    // A package name also counts: with A.PKG.RUN registered, A.PKG is found as the first key not
    // below "A.PKG.". The dot keeps A.PK from matching.
    auto it = r.routines.lower_bound(name + ".");
    return it != r.routines.end() && it->first.rfind(name + ".", 0) == 0;
}

void registerAllPackages() {
    static std::once_flag once;
    // Later calls do nothing, but if a registration throws, the next call runs the whole list
    // again.
    std::call_once(once, [] {
        registerSetNlsParameters();
        registerPkgMorva();
        registerPkgErro();
        registerPkgInconsistenciaContabil();
        registerPkgNotificacao();
        registerDbmsOutput();
        registerPedidoPackages();
        registerConverteNumeroEmHoras();
        registerPkgPedidoCarregamento();
        registerPkgNotaSaida();
        registerPkgPedidoPagamento();
        registerPkgNotaFiscalVariaveis();
        registerPkgClienteAcumuloDebito();
        registerFormataDocumento();
        registerPkgAlcadaLimiteCredito();
    });
}

std::string packageLine(const std::string& package, int line) {
    return "\"" + package + "\", line " + std::to_string(line);
}

// On false, out is left unchanged.
bool integerArg(const Value& v, std::int64_t& out) {
    if (v.kind() == Value::Kind::Integer) {
        out = v.asInteger();
        return true;
    }
    if (v.kind() == Value::Kind::Real) {
        double d = v.asReal();
        // Up to 9e15 a double holds every whole number exactly, so the cast loses nothing: 3.0
        // gives 3, 3.5 is refused.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9e15) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    if (v.kind() == Value::Kind::Text) {
        const std::string& s = v.asText();
        std::size_t used = 0;
        try {
            long long n = std::stoll(s, &used);
            // The whole text must be consumed: "12" passes, "12.0" stops at the dot and fails.
            // Empty or out-of-range text throws and returns false.
            if (used != s.size()) return false;
            out = n;
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    return false;
}

} // namespace server::internal
