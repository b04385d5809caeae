// INI text held in memory: sections and keys compared without regard to case, order kept.
#pragma once

#include "platform/core/Classes.h"

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Holds a whole INI document in memory: text comes in through SetText or LoadFromFile, is queried
// and changed by section and key, and leaves through GetText or SaveToFile. Changes stay in memory
// until SaveToFile is called. Reads take a default for what is missing, and writes create it.
class TMemIniFile {
public:
    TMemIniFile() = default;
    explicit TMemIniFile(std::string_view text) { SetText(text); }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const; // "1"/"0"
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    void ReadSections(TStringList& out) const;
    void ReadSection(std::string_view section, TStringList& keys) const;
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);

    // "[Section]" lines followed by key=value lines, CR LF separated.
    std::string GetText() const;
    void SetText(std::string_view text);
    // Replaces the current contents rather than merging the file into them.
    void LoadFromFile(const std::string& path) { SetText(LoadTextFile(path)); }
    // Writes the file anew from the parsed sections, so comments and unreadable lines of a loaded
    // file are not kept.
    void SaveToFile(const std::string& path, TTextEncoding encoding = TTextEncoding::Utf8) const {
        SaveTextFile(path, GetText(), encoding);
    }

private:
    struct Section {
        std::string name;
        // A vector rather than a map, because the keys' order has to be kept.
        std::vector<std::pair<std::string, std::string>> values;
    };
    Section* find(std::string_view section);
    const Section* find(std::string_view section) const;
    std::vector<Section> sections_;
};

} // namespace rtl
