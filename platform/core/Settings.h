// Settings kept out of the code: a configuration file plus environment overrides. Values are secrets
// as often as not (role password, service credentials), so nothing here prints or logs them. The
// platform's face of the one reader every program shares (server/settings/Settings.h), which the
// server reads too; a file that cannot be read is the platform's Exception here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {
class Settings;
}

namespace rtl {

class Settings {
public:
    // The process settings: the file named by MORVA_CONFIG (INI text, "key=value" lines under any
    // section, or none), then environment variables MORVA_<KEY> (key upper-cased, '.' as '_') over it.
    // A value given with Set wins over both. A named file that cannot be read raises Exception, so a
    // missing configuration never passes for built-in defaults unnoticed.
    static Settings& Instance();

    std::string Get(std::string_view key, std::string_view def) const;
    std::optional<std::string> Find(std::string_view key) const;
    void Set(std::string_view key, std::string_view value); // tests and the host
    void Reset();                                           // back to file and environment
    void LoadText(std::string_view iniText); // more file-level values, as if read from the file

    // The environment variable that overrides a key: "soap.password" -> "MORVA_SOAP_PASSWORD".
    static std::string EnvironmentName(std::string_view key);
    // A key some program of the system reads (server/settings/SettingsKeys.cpp lists them).
    static bool IsKnownKey(std::string_view key);
    // A key SettingsKeys.cpp marks as a secret (a password or credential).
    static bool IsSecretKey(std::string_view key);
    // What the last reading of the file found wrong: a line that is not "key=value", a key no
    // program knows. Each names the file and the line, never a value. Also written to standard error.
    std::vector<std::string> Warnings() const;

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    explicit Settings(server::Settings& reader) : reader_(reader) {}

    server::Settings& reader_;
};

} // namespace rtl
