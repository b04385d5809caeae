// Settings kept out of the code: a configuration file plus environment overrides, read by the one
// reader every program of the system shares. It lies below the server and the platform both: the
// server reads its aliases here, and the platform's rtl::Settings stands on it. Values are secrets
// as often as not (role password, service credentials), so nothing here prints or logs them.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A configuration file that cannot be read; the text names the file, never a value.
// The lines of a text: a CR, an LF or a CR LF ends one; a final line break starts no empty line.
// The settings file's reading and the platform's string lists split text the same way.
std::vector<std::string_view> Lines(std::string_view text);

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Settings {
public:
    // The process settings: the file named by MORVA_CONFIG (INI text, "key=value" lines under any
    // section, or none), then environment variables MORVA_<KEY> (key upper-cased, '.' as '_') over it.
    // A value given with Set wins over both. A named file that cannot be read raises SettingsError,
    // so a missing configuration never passes for built-in defaults unnoticed.
    static Settings& Instance();

    std::string Get(std::string_view key, std::string_view def) const;
    std::optional<std::string> Find(std::string_view key) const;
    void Set(std::string_view key, std::string_view value); // tests and the host
    void Reset();                                           // back to file and environment
    void LoadText(std::string_view iniText); // more file-level values, as if read from the file

    // The environment variable that overrides a key: "soap.password" -> "MORVA_SOAP_PASSWORD".
    static std::string EnvironmentName(std::string_view key);
    // A key some program of the system reads (SettingsKeys.cpp lists them).
    static bool IsKnownKey(std::string_view key);
    // A key SettingsKeys.cpp marks as a secret (a password or credential).
    static bool IsSecretKey(std::string_view key);
    // What the last reading of the file found wrong: a line that is not "key=value", a key no
    // program knows. Each names the file and the line, never a value. Also written to standard error.
    std::vector<std::string> Warnings() const;

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    Settings();
    void LoadFile();

    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;    // file level; keys lower-cased
    std::map<std::string, std::string> overrides_; // Set
    std::vector<std::string> warnings_;
};

} // namespace server
