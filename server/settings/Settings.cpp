// Process settings: configuration file, environment overrides and values set by the host or tests.
// Text handling is the platform's own (blanks are every character up to ' ', keys fold ASCII case,
// lines end at CR, LF or CR LF) without standing on it.
#include "server/settings/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace server {

namespace {

bool IsBlank(char c) {
    // Plain char may be signed; without the cast, bytes from 0x80 up would be negative, count as
    // blanks and be cut off the ends of accented text.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return std::string(s);
}

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

// Find, Set and ParseInto all form their map keys here, so " Soap.Password " and "soap.password"
// meet in one entry.
std::string Normalize(std::string_view key) {
    return LowerAscii(Trim(key));
}

// Reads "key=value" lines; what cannot be read is told in `warnings` by its line number only, as
// a malformed line may well hold a secret.
void ParseInto(std::string_view text, std::map<std::string, std::string>& into, const std::string& origin,
               std::vector<std::string>* warnings) {
    int number = 0;
    for (const std::string_view raw : Lines(text)) {
        // Counted before blank lines and comments are skipped, so a warning gives the line's real
        // place in the file.
        ++number;
        const std::string line = Trim(raw);
        // Section headings are dropped, so the same key under two sections is one entry and the
        // later line wins.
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
        // Only the first '=' splits: "a=b=c" stores "b=c" under "a". A non-empty key means '=' was
        // found, so eq + 1 is in range.
        into[key] = Trim(std::string_view(line).substr(eq + 1));
    }
}

} // namespace

// The views point into `text`, which must outlive them. "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

Settings::Settings() {
    LoadFile();
}

Settings& Settings::Instance() {
    static Settings settings;
    return settings;
}

// Takes no lock: Reset already holds mutex_, which is not recursive, and the constructor runs
// before the object is shared. Both containers are emptied first, so they stay empty when
// SettingsError is thrown.
void Settings::LoadFile() {
    values_.clear();
    warnings_.clear();
    const char* path = std::getenv("MORVA_CONFIG");
    if (!path || !*path) return;
    std::error_code ec;
    // Some platforms open a folder as a stream, which would then read as an empty configuration.
    // With `ec` a missing path does not throw here but reaches the open check below.
    if (std::filesystem::is_directory(path, ec))
        throw SettingsError(std::string("Configuration file cannot be read: ") + path + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsError(std::string("Configuration file cannot be read: ") + path);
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
    // Only '.' is replaced, so keys "a.b" and "a_b" would share one variable.
    std::string name = "MORVA_" + UpperAscii(Trim(key));
    for (char& c : name) {
        if (c == '.') c = '_';
    }
    return name;
}

std::optional<std::string> Settings::Find(std::string_view key) const {
    const std::string k = Normalize(key);
    std::lock_guard lock(mutex_);
    if (const auto it = overrides_.find(k); it != overrides_.end()) return it->second;
    // Read anew at each call. A variable set to empty text still counts as found and hides the
    // file's value.
    if (const char* env = std::getenv(EnvironmentName(k).c_str())) return std::string(env);
    if (const auto it = values_.find(k); it != values_.end()) return it->second;
    return std::nullopt;
}

std::string Settings::Get(std::string_view key, std::string_view def) const {
    std::optional<std::string> v = Find(key);
    // The default serves only a key found at no level; an empty value is returned as it is.
    return v ? std::move(*v) : std::string(def);
}

void Settings::Set(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    // Unlike a value from the file, this one is kept untrimmed.
    overrides_[Normalize(key)] = std::string(value);
}

void Settings::Reset() {
    std::lock_guard lock(mutex_);
    overrides_.clear();
    LoadFile();
}

// Merges over the values already loaded, replacing equal keys, and records no warnings. Reset
// discards these values, since LoadFile clears values_.
void Settings::LoadText(std::string_view iniText) {
    std::lock_guard lock(mutex_);
    ParseInto(iniText, values_, {}, nullptr);
}

} // namespace server
