// Process settings through the shared reader; its error on a file that cannot be read is raised as
// the platform's Exception, which the windows and the host catch.
#include "platform/core/Settings.h"

#include "platform/core/SysUtils.h"
#include "server/settings/Settings.h"

namespace rtl {

namespace {

template <class F> decltype(auto) Reading(F&& read) {
    try {
        return read();
    } catch (const server::SettingsError& e) {
        throw Exception(e.what());
    }
}

} // namespace

Settings& Settings::Instance() {
    static Settings settings(Reading([]() -> server::Settings& { return server::Settings::Instance(); }));
    return settings;
}

std::string Settings::Get(std::string_view key, std::string_view def) const {
    return reader_.Get(key, def);
}

std::optional<std::string> Settings::Find(std::string_view key) const {
    return reader_.Find(key);
}

void Settings::Set(std::string_view key, std::string_view value) {
    reader_.Set(key, value);
}

void Settings::Reset() {
    Reading([this] { reader_.Reset(); });
}

void Settings::LoadText(std::string_view iniText) {
    reader_.LoadText(iniText);
}

std::string Settings::EnvironmentName(std::string_view key) {
    return server::Settings::EnvironmentName(key);
}

bool Settings::IsKnownKey(std::string_view key) {
    return server::Settings::IsKnownKey(key);
}

bool Settings::IsSecretKey(std::string_view key) {
    return server::Settings::IsSecretKey(key);
}

std::vector<std::string> Settings::Warnings() const {
    return reader_.Warnings();
}

} // namespace rtl
