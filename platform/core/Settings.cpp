// Process settings: configuration file, environment overrides and values set by the host or tests.
#include "platform/core/Settings.h"

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace rtl {

namespace {

std::string Normalize(std::string_view key) {
    return LowerCase(Trim(key));
}

// Reads "key=value" lines; what cannot be read is told in `warnings` by its line number only, as
// a malformed line may well hold a secret.
void ParseInto(std::string_view text, std::map<std::string, std::string>& into, const std::string& origin,
               std::vector<std::string>* warnings) {
    const TStringList lines(text);
    int number = 0;
    for (const std::string& raw : lines.Lines()) {
        ++number;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        const std::size_t eq = line.find('=');
        const std::string key =
            eq == std::string::npos ? std::string() : Normalize(std::string_view(line).substr(0, eq));
        const std::string where = origin + ", line " + std::to_string(number);
        if (key.empty()) {
            if (warnings) warnings->push_back(where + ": not a \"key=value\" line, ignored");
            continue;
        }
        if (warnings && !Settings::IsKnownKey(key))
            warnings->push_back(where + ": unknown key \"" + key + "\" (no program reads it)");
        into[key] = Trim(std::string_view(line).substr(eq + 1));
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
    warnings_.clear();
    const char* path = std::getenv("MORVA_CONFIG");
    if (!path || !*path) return;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw Exception(std::string("Configuration file cannot be read: ") + path + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Exception(std::string("Configuration file cannot be read: ") + path);
    std::ostringstream text;
    text << in.rdbuf();
    ParseInto(text.str(), values_, path, &warnings_);
    for (const std::string& w : warnings_)
        std::cerr << "warning: " << w << "\n";
}

std::vector<std::string> Settings::Warnings() const {
    std::lock_guard lock(mutex_);
    return warnings_;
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
    ParseInto(iniText, values_, {}, nullptr);
}

} // namespace rtl
