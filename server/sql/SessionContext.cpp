// SYS_CONTEXT('USERENV', ...) for the names the libraries read: the server and client machines, the
// database, the operating-system user and the session user.
#include "server/sql/SessionContext.h"

#include <algorithm>
#include <cctype>
#include <pwd.h>
#include <unistd.h>

namespace server::internal {
namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

std::string machineName() {
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0) return {};
    return buffer;
}

std::string systemUser() {
    // the account the server process runs under; the login name may be unset (services, containers)
    if (const passwd* pw = getpwuid(geteuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
    if (const char* login = getlogin(); login != nullptr) return login;
    return {};
}

Value textOrNull(std::string s) {
    if (s.empty()) return {};
    return Value(std::move(s));
}

} // namespace

Value sessionContext(const std::string& nameSpace, const std::string& parameter, const std::string& user,
                     const std::string& databaseName) {
    if (upper(nameSpace) != "USERENV") return {};
    const std::string name = upper(parameter);
    // server and client are one machine: the session runs inside the process that opened the file
    if (name == "SERVER_HOST" || name == "HOST") return textOrNull(machineName());
    if (name == "DB_NAME") return textOrNull(databaseName);
    if (name == "OS_USER") return textOrNull(systemUser());
    if (name == "SESSION_USER") return textOrNull(user);
    throw OracleError(2003, "ORA-02003: invalid USERENV parameter");
}

} // namespace server::internal
