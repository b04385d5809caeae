// TMemIniFile: INI text parsed into ordered sections and keys, read with defaults and written back.
#include "platform/core/IniFiles.h"

namespace rtl {

namespace {

// Keeps INI text as a list of sections, each a list of key and value pairs, so that order survives
// a round trip. SetText builds the list, the Read and Write methods look names up in it by linear
// search with SameText, and GetText writes it out again. find and Value are the shared lookups.
// The typed readers and writers go through ReadString and WriteString, so stored values are text
// throughout.
std::string Value(const std::vector<std::pair<std::string, std::string>>& values, std::string_view key,
                  bool& found) {
    for (const auto& [k, v] : values) {
        if (SameText(k, key)) {
            found = true;
            return v;
        }
    }
    found = false;
    return {};
}

} // namespace

// The pointer refers to an element of sections_, so adding or erasing a section may leave it
// dangling. Use it before the list changes, or fetch it again.
TMemIniFile::Section* TMemIniFile::find(std::string_view section) {
    for (Section& s : sections_) {
        if (SameText(s.name, section)) return &s;
    }
    return nullptr;
}

const TMemIniFile::Section* TMemIniFile::find(std::string_view section) const {
    for (const Section& s : sections_) {
        if (SameText(s.name, section)) return &s;
    }
    return nullptr;
}

// The default answers for a missing section or key only. A key present with nothing after "="
// returns the empty string.
std::string TMemIniFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
    const Section* s = find(section);
    if (!s) return std::string(def);
    bool found = false;
    std::string v = Value(s->values, key, found);
    return found ? v : std::string(def);
}

int TMemIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    std::string text = ReadString(section, key, "");
    // Rewrites a C-style prefix to the "$" form, so "0x1F" is read as "$1F", 31.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
    return StrToIntDef(text, def);
}

// Goes through the integer reader, so any non-zero number is true, while a word such as "True" is
// not a number and yields the default.
bool TMemIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Creates the section or key at the end of its list when missing. An existing one keeps its
// position and its original spelling; only the value changes.
void TMemIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    Section* s = find(section);
    if (!s) {
        sections_.push_back({std::string(section), {}});
        // Taken after push_back, since growing the vector may move the sections.
        s = &sections_.back();
    }
    for (auto& [k, v] : s->values) {
        if (SameText(k, key)) {
            v = std::string(value);
            return;
        }
    }
    s->values.emplace_back(std::string(key), std::string(value));
}

void TMemIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, IntToStr(value));
}

void TMemIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool TMemIniFile::SectionExists(std::string_view section) const {
    return find(section) != nullptr;
}

// Tells a key with an empty value from one that is missing, which ReadString with an empty default
// cannot do.
bool TMemIniFile::ValueExists(std::string_view section, std::string_view key) const {
    const Section* s = find(section);
    if (!s) return false;
    bool found = false;
    Value(s->values, key, found);
    return found;
}

void TMemIniFile::ReadSections(TStringList& out) const {
    out.Clear();
    for (const Section& s : sections_)
        out.Add(s.name);
}

void TMemIniFile::ReadSection(std::string_view section, TStringList& keys) const {
    keys.Clear();
    if (const Section* s = find(section)) {
        for (const auto& kv : s->values)
            keys.Add(kv.first);
    }
}

void TMemIniFile::EraseSection(std::string_view section) {
    std::erase_if(sections_, [&](const Section& s) { return SameText(s.name, section); });
}

void TMemIniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (Section* s = find(section)) {
        std::erase_if(s->values, [&](const auto& kv) { return SameText(kv.first, key); });
    }
}

// Each section is followed by an empty line, the last one included. SetText skips those lines when
// the text is read back.
std::string TMemIniFile::GetText() const {
    TStringList lines;
    for (const Section& s : sections_) {
        lines.Add("[" + s.name + "]");
        for (const auto& [k, v] : s.values) {
            std::string line = k;
            line += '=';
            line += v;
            lines.Add(std::move(line));
        }
        lines.Add("");
    }
    return lines.Text();
}

// Discards everything held before, then reads line by line; current is the section that following
// keys belong to.
void TMemIniFile::SetText(std::string_view text) {
    sections_.clear();
    const TStringList lines(text);
    Section* current = nullptr;
    for (const std::string& raw : lines.Lines()) {
        const std::string line = Trim(raw);
        // Comment lines are dropped here, so GetText does not write them back.
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string name = Trim(std::string_view(line).substr(1, line.size() - 2));
            // A header that repeats an earlier name reopens that section, and its keys join the
            // first one's.
            current = find(name);
            if (!current) {
                sections_.push_back({name, {}});
                current = &sections_.back();
            }
            continue;
        }
        const std::size_t eq = line.find('=');
        // Keys before any section and lines without "=" carry nothing readable.
        if (!current || eq == std::string::npos) continue;
        // Splitting at the first "=" lets a value contain more of them: "a=b=c" gives key "a" and
        // value "b=c".
        std::string key = Trim(std::string_view(line).substr(0, eq));
        bool found = false;
        Value(current->values, key, found);
        // The first of two equal keys in a section wins, unlike WriteString, which overwrites.
        if (!found) current->values.emplace_back(std::move(key), Trim(std::string_view(line).substr(eq + 1)));
    }
}

} // namespace rtl
