// Process settings: configuration file, environment overrides and values set by the host or tests.
#include "platform/core/Settings.h"

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rtl {

namespace {

std::string Normalize(std::string_view key) {
    return LowerCase(Trim(key));
}

void ParseInto(std::string_view text, std::map<std::string, std::string>& into) {
    const TStringList lines(text);
    for (const std::string& raw : lines.Lines()) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Normalize(std::string_view(line).substr(0, eq));
        if (!key.empty()) into[key] = Trim(std::string_view(line).substr(eq + 1));
    }
}

} // namespace

Settings::Settings() {
    LoadFile();
}

Settings& Settings::Instance() {
    static Settings settings;
    return settings;
}

void Settings::LoadFile() {
    values_.clear();
    const char* path = std::getenv("MORVA_CONFIG");
    if (!path || !*path) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception(std::string("Configuration file cannot be read: ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    ParseInto(text.str(), values_);
}

std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "MORVA_" + UpperCase(Trim(key));
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name;
}

std::optional<std::string> Settings::Find(std::string_view key) const {
    const std::string k = Normalize(key);
    std::lock_guard lock(mutex_);
    if (const auto it = overrides_.find(k); it != overrides_.end()) return it->second;
    if (const char* env = std::getenv(EnvironmentName(k).c_str())) return std::string(env);
    if (const auto it = values_.find(k); it != values_.end()) return it->second;
    return std::nullopt;
}

std::string Settings::Get(std::string_view key, std::string_view def) const {
    std::optional<std::string> v = Find(key);
    return v ? std::move(*v) : std::string(def);
}

void Settings::Set(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    overrides_[Normalize(key)] = std::string(value);
}

void Settings::Reset() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
    LoadFile();
}

void Settings::LoadText(std::string_view iniText) {
    std::lock_guard lock(mutex_);
    ParseInto(iniText, values_);
}

} // namespace rtl
