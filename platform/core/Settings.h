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
    // The process settings, each member as server::Settings's (server/settings/Settings.h), over
    // its one instance; a named file that cannot be read raises Exception.
    static Settings& Instance();

    std::string Get(std::string_view key, std::string_view def) const;
    std::optional<std::string> Find(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    void Reset();
    void LoadText(std::string_view iniText);
    static std::string EnvironmentName(std::string_view key);
    static bool IsKnownKey(std::string_view key);
    static bool IsSecretKey(std::string_view key);
    std::vector<std::string> Warnings() const;

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    explicit Settings(server::Settings& reader) : reader_(reader) {}

    server::Settings& reader_;
};

} // namespace rtl
