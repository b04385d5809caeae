// Bind-name scanner for statements and blocks.
#include "platform/data/internal/SqlParams.h"

#include "platform/core/SysUtils.h"

#include <cctype>

namespace rtl::internal {
namespace {

// Finds the bind names of a statement and tells whether a text is a block. ScanParams makes one
// pass, jumping over literals, quoted identifiers and comments so that a colon inside them is not
// taken for a bind, and collects each name once through AddDistinct. IsBlock decides by the first
// word alone.
bool IsNameChar(unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// Names differing only in case are one bind; the first spelling stays, and the order is that of
// first appearance.
void AddDistinct(std::vector<ParamRef>& out, ParamRef ref) {
    for (const ParamRef& p : out)
        if (SameText(p.name, ref.name)) return;
    out.push_back(std::move(ref));
}

} // namespace

std::vector<ParamRef> ScanParams(std::string_view sql) {
    std::vector<ParamRef> out;
    const std::size_t n = sql.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = sql[i];
        // Without this, the MI in 'HH24:MI' would be read as a bind.
        if (c == '\'') { // literal, '' inside
            ++i;
            while (i < n) {
                if (sql[i] == '\'') {
                    if (i + 1 < n && sql[i + 1] == '\'') {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // After an unclosed literal this leaves i at n + 1, which still ends the loop.
            ++i;
        } else if (c == '"') {
            const std::size_t end = sql.find('"', i + 1);
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else if (c == ':') {
            if (i + 1 >= n) {
                ++i;
                continue;
            }
            const char d = sql[i + 1];
            // Skipping both characters makes x := :a yield a and nothing for the assignment.
            if (d == '=' || d == ':') {
                i += 2;
                continue;
            }
            if (d == '"') {
                const std::size_t end = sql.find('"', i + 2);
                if (end == std::string_view::npos) {
                    i = n;
                    continue;
                }
                AddDistinct(out, {std::string(sql.substr(i + 2, end - i - 2)), true});
                i = end + 1;
                continue;
            }
            std::size_t j = i + 1;
            while (j < n && IsNameChar(static_cast<unsigned char>(sql[j])))
                ++j;
            // A colon with no name after it adds nothing, and j is already past it, so the scan
            // moves on.
            if (j > i + 1) AddDistinct(out, {std::string(sql.substr(i + 1, j - i - 1)), false});
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

bool IsBlock(std::string_view sql) {
    std::size_t i = 0;
    // Leading blanks and comments do not count.
    while (i < sql.size()) {
        if (std::isspace(static_cast<unsigned char>(sql[i]))) {
            ++i;
            continue;
        }
        if (sql.substr(i, 2) == "--") {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
            continue;
        }
        if (sql.substr(i, 2) == "/*") {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
            continue;
        }
        break;
    }
    // The whole run of letters is taken, so BEGINNING does not pass for BEGIN. A text of only
    // blanks and comments leaves the word empty and is not a block.
    std::size_t j = i;
    while (j < sql.size() && std::isalpha(static_cast<unsigned char>(sql[j])))
        ++j;
    const std::string word = UpperCase(sql.substr(i, j - i));
    return word == "BEGIN" || word == "DECLARE";
}

} // namespace rtl::internal
