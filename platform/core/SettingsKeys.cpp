// Every key a program of the system reads from the settings file; a key missing here is reported
// as unknown when the file is read. One line a key, or a family ending in '.'.
#include "platform/core/Settings.h"

#include <string_view>

namespace rtl {

namespace {

// One key a line, so that adding one is a line of its own.
// clang-format off
constexpr std::string_view kKnownKeys[] = {
    "role.name",
    "role.password",
    "database.server_name",
    "database.user_name",
    "database.password",
    "server.alias.", // server.alias.<NAME>
    "demo.password",
    "demo.registry_gateway", // a real NF-e gateway for the host's demonstration instead of its stand-in
    "print.output_dir",
    "print.queue",
    "print.lp_command",
    "print.max_image_pixels",
    "sheet.program",
    "server.password_iterations",
    "console.call_time_limit",
    "jobs.time_limit",
    "demo.role_password",
    "pdv.password",
    "http.ca_file",
    "http.connect_timeout_ms",
    "http.timeout_ms",
    "http.max_response_bytes",
    "sefaz.read_timeout_ms", // the registry lookup's read time-out (12000)
    "soap.max_response_bytes",
    "soap.max_depth",
    "wscargas.", // the cargo contract's namespaces and customer texts
    "wsintegracaoravex.namespace",
    "wsintegracaosafetrace.namespace",
    "ws_pamcard.namespace",
    "ws_cep.server",   // the postal-code service's web-service server, "http://host:port"
    "ws_cep.hash_aut", // the postal-code service's access credential
};
// clang-format on

} // namespace

bool Settings::IsKnownKey(std::string_view key) {
    for (std::string_view known : kKnownKeys) {
        if (known.back() == '.' ? key.size() > known.size() && key.substr(0, known.size()) == known
                                : key == known)
            return true;
    }
    return false;
}

} // namespace rtl
