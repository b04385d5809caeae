// Every key a program of the system reads from the settings file; a key missing here is reported
// as unknown when the file is read. One line a key, or a family ending in '.'.
#include "server/settings/Settings.h"

#include <string_view>

namespace server {

namespace {

struct KnownKey {
    std::string_view key;
    bool secret = false; // a password or credential: never handed to a child program
};
constexpr bool kSecret = true;

// One key a line, so that adding one is a line of its own.
// clang-format off
constexpr KnownKey kKnownKeys[] = {
    {"role.name"},
    {"role.password", kSecret},
    {"database.server_name"},
    {"database.user_name"},
    {"database.password", kSecret},
    {"server.alias."}, // server.alias.<NAME>
    {"demo.password", kSecret},
    {"demo.registry_gateway"}, // a real NF-e gateway for the host's demonstration instead of its stand-in
    {"print.output_dir"},
    {"print.queue"},
    {"print.lp_command"},
    {"print.max_image_pixels"},
    {"sheet.program"},
    {"server.password_iterations"},
    {"console.call_time_limit"},
    {"jobs.time_limit"},
    {"database.call_time_limit"}, // seconds a statement of a library's own session may run
    {"demo.role_password", kSecret},
    {"pdv.password", kSecret},
    {"http.ca_file"},
    {"http.connect_timeout_ms"},
    {"http.timeout_ms"},
    {"http.max_response_bytes"},
    {"sefaz.read_timeout_ms"}, // the registry lookup's read time-out (12000)
    {"soap.max_response_bytes"},
    {"soap.max_depth"},
    {"wscargas."}, // the cargo contract's namespaces and customer texts
    {"wsintegracaoravex.namespace"},
    {"wsintegracaosafetrace.namespace"},
    {"ws_pamcard.namespace"},
    {"ws_cep.server"},   // the postal-code service's web-service server, "http://host:port"
    {"ws_cep.hash_aut", kSecret}, // the postal-code service's access credential
};
// clang-format on

const KnownKey* FindKnown(std::string_view key) {
    for (const KnownKey& entry : kKnownKeys) {
        const std::string_view known = entry.key;
        if (known.back() == '.' ? key.size() > known.size() && key.substr(0, known.size()) == known
                                : key == known)
            return &entry;
    }
    return nullptr;
}

} // namespace

bool Settings::IsKnownKey(std::string_view key) {
    return FindKnown(key) != nullptr;
}

bool Settings::IsSecretKey(std::string_view key) {
    const KnownKey* entry = FindKnown(key);
    return entry != nullptr && entry->secret;
}

} // namespace server
