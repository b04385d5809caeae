// Settings kept out of the code: a configuration file plus environment overrides. Values are secrets
// as often as not (role password, service credentials), so nothing here prints or logs them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

class Settings {
public:
    // The process settings: the file named by MORVA_CONFIG (INI text, "key=value" lines under any
    // section, or none), then environment variables MORVA_<KEY> (key upper-cased, '.' as '_') over it.
    static Settings& Instance();

    std::string Get(std::string_view key, std::string_view def) const;
    std::optional<std::string> Find(std::string_view key) const;
    void Set(std::string_view key, std::string_view value); // tests and the host
    void Reset();                                         // back to file and environment
    void LoadText(std::string_view iniText);

private:
    Settings();
    std::map<std::string, std::string> values_; // keys lower-cased
};

} // namespace rtl
