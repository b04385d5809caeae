// The server's own settings reader: MORVA_<KEY> (upper case, '.' as '_') over a "key=value" line of
// the file named by MORVA_CONFIG.
#include "server/sql/ServerSettings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>

namespace server::internal {

// Looks a setting up in the environment first, then in the configuration file, and turns it into a
// number on request. An empty variable counts as unset, while an empty value in the file is
// returned as an empty string. The file is read again on each lookup that reaches it.
std::optional<std::string> serverSetting(std::string_view key) {
    std::string env = "MORVA_";
    for (char c : key)
        env += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (const char* v = std::getenv(env.c_str()); v && *v) return std::string(v);
    const char* config = std::getenv("MORVA_CONFIG");
    if (!config || !*config) return std::nullopt;
    std::ifstream in(config);
    auto trim = [](const std::string& t) {
        size_t b = t.find_first_not_of(" \t\r"), e = t.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
    };
    for (std::string line; std::getline(in, line);) {
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string k = trim(line.substr(0, eq));
        std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
        // Only the file's side is lowered, so callers pass the key in lower case. The first
        // matching line wins.
        if (k == key) return trim(line.substr(eq + 1));
    }
    return std::nullopt;
}

// `least` raises a parsed number only; the fallback is returned as given.
long long serverSettingNumber(std::string_view key, long long fallback, long long least) {
    auto text = serverSetting(key);
    if (!text) return fallback;
    long long v = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // The whole text must be a number: "10s" or one out of range gives the fallback.
    if (ec != std::errc() || end != text->data() + text->size()) return fallback;
    return std::max(v, least);
}

} // namespace server::internal
