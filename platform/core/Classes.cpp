// TStringList: lines, CR LF text and the name=value rules of parameter lists.
#include "platform/core/Classes.h"

#include "platform/core/CodePage.h"
#include "platform/core/internal/Utf8.h"
#include "server/settings/Settings.h"

#include <fstream>
#include <sstream>

namespace rtl {

namespace {

// Keeps an ordered list of lines that doubles as a name=value table, and reads and writes whole
// text files. Loading turns a file's bytes into UTF-8 and SetText then replaces the list; saving
// joins the lines through Text and converts them on the way out. The name functions scan the same
// vector from the front, so an index they return holds only until a line is inserted or deleted
// before it. A bad index ends in the helper below, which throws.
[[noreturn]] void OutOfBounds(int index) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

} // namespace

namespace {

// DecodeUtf8 moves pos past each character it accepts, and the first malformed sequence settles
// the answer. Empty text counts as UTF-8.
bool IsUtf8(std::string_view s) {
    std::size_t pos = 0;
    char32_t cp = 0;
    while (pos < s.size()) {
        if (!internal::DecodeUtf8(s, pos, cp)) return false;
    }
    return true;
}

} // namespace

std::string LoadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EFOpenError("Cannot open file \"" + path + "\"");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string bytes = buffer.str();
    // The mark is cut off, or it would become part of the first line.
    if (bytes.starts_with("\xEF\xBB\xBF")) return bytes.substr(3);
    return IsUtf8(bytes) ? bytes : Win1252ToUtf8(bytes);
}

void SaveTextFile(const std::string& path, std::string_view utf8, TTextEncoding encoding) {
    // Converted before the file is opened: malformed UTF-8 bound for Windows-1252 throws here,
    // while an existing file still has its content. The open below empties it.
    const std::string bytes = encoding == TTextEncoding::Win1252 ? Utf8ToWin1252(utf8) : std::string(utf8);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EFOpenError("Cannot create file \"" + path + "\"");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only on their way to the system, so they are flushed before the last
    // test of the stream.
    out.flush();
    if (!out) throw EFOpenError("Cannot write file \"" + path + "\"");
}

const std::string& TStringList::operator[](int i) const {
    if (i < 0 || i >= Count()) OutOfBounds(i);
    return lines_[static_cast<std::size_t>(i)];
}

std::string& TStringList::operator[](int i) {
    if (i < 0 || i >= Count()) OutOfBounds(i);
    return lines_[static_cast<std::size_t>(i)];
}

int TStringList::Add(std::string line) {
    lines_.push_back(std::move(line));
    return Count() - 1;
}

void TStringList::Insert(int index, std::string line) {
    // An index equal to Count() is accepted and appends, unlike in Delete.
    if (index < 0 || index > Count()) OutOfBounds(index);
    lines_.insert(lines_.begin() + index, std::move(line));
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= Count()) OutOfBounds(index);
    lines_.erase(lines_.begin() + index);
}

int TStringList::IndexOf(std::string_view line) const {
    for (int i = 0; i < Count(); ++i) {
        if (SameText(lines_[static_cast<std::size_t>(i)], line)) return i;
    }
    return -1;
}

void TStringList::AddStrings(const TStringList& other) {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
}

std::string TStringList::Text() const {
    std::string out;
    for (const std::string& line : lines_) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text) {
    lines_.clear();
    for (const std::string_view line : server::Lines(text))
        lines_.emplace_back(line);
}

std::string TStringList::Join(std::string_view delimiter) const {
    std::string out;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0) out += delimiter;
        out += lines_[i];
    }
    return out;
}

std::string TStringList::Names(int index) const {
    const std::string& line = (*this)[index];
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int index) const {
    const std::string& line = (*this)[index];
    const std::size_t eq = line.find('=');
    // Only the first "=" separates, so "a=b=c" has the value "b=c".
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string& line = lines_[static_cast<std::size_t>(i)];
        const std::size_t eq = line.find('=');
        // Lines without "=" are passed over, and of several lines with the same name the first one
        // wins.
        if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), name)) return i;
    }
    return -1;
}

std::string TStringList::Values(std::string_view name) const {
    const int i = IndexOfName(name);
    return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
    const int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    // The line is rebuilt with the name as the caller spells it: setting "path" over "Path=x"
    // leaves "path=" and the new value, at the same position.
    std::string line = std::string(name) + "=" + std::string(value);
    if (i >= 0) {
        lines_[static_cast<std::size_t>(i)] = std::move(line);
    } else {
        Add(std::move(line));
    }
}

} // namespace rtl
