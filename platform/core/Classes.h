// TStringList: ordered lines, CR LF text and name=value lines with keys compared without regard to case.
#pragma once

#include "platform/core/SysUtils.h"

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// A file that cannot be read or written: "Cannot open file "x.ini"".
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& message) : Exception(message, "EFOpenError") {}
};

enum class TTextEncoding { Utf8, Win1252 };

// Reads a text file into UTF-8: a UTF-8 byte-order mark or valid UTF-8 is taken as UTF-8, anything
// else as Windows-1252 (what the platform's own text files were written in).
std::string LoadTextFile(const std::string& path);
void SaveTextFile(const std::string& path, std::string_view utf8,
                  TTextEncoding encoding = TTextEncoding::Utf8);

// An index outside the list: "List index out of bounds (5)".
class EStringListError : public Exception {
public:
    explicit EStringListError(const std::string& message) : Exception(message, "EStringListError") {}
};

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(std::string_view text) { SetText(text); }

    int Count() const { return static_cast<int>(lines_.size()); }
    const std::string& operator[](int i) const;
    std::string& operator[](int i);
    const std::vector<std::string>& Lines() const { return lines_; }

    int Add(std::string line);
    void Insert(int index, std::string line);
    void Delete(int index);
    void Clear() { lines_.clear(); }
    int IndexOf(std::string_view line) const; // without regard to case, -1 when absent
    void AddStrings(const TStringList& other);
    void Assign(const TStringList& other) { lines_ = other.lines_; }

    // Lines joined with CR LF, each line followed by one; setting splits at CR LF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);
    // Lines joined by a delimiter, the way CommaText-like helpers do without quoting.
    std::string Join(std::string_view delimiter) const;
    void LoadFromFile(const std::string& path) { SetText(LoadTextFile(path)); }
    void SaveToFile(const std::string& path, TTextEncoding encoding = TTextEncoding::Utf8) const {
        SaveTextFile(path, Text(), encoding);
    }

    // name=value lines: the first "=" separates.
    std::string Names(int index) const;
    std::string ValueFromIndex(int index) const;
    int IndexOfName(std::string_view name) const;
    std::string Values(std::string_view name) const;              // "" when absent
    void SetValue(std::string_view name, std::string_view value); // an empty value removes the line

    friend bool operator==(const TStringList& a, const TStringList& b) { return a.lines_ == b.lines_; }

private:
    std::vector<std::string> lines_;
};

using TStrings = TStringList;

} // namespace rtl
