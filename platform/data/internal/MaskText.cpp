// Edit-mask formatting for display texts.
#include "platform/data/internal/MaskText.h"

#include <cctype>

namespace rtl::internal {
namespace {

// Lays a stored text into an edit mask: each placeholder takes the next character of the value
// without checking its type, and literal characters of the mask are copied between them.
bool IsPlaceholder(char c) {
    switch (c) {
    case '0':
    case '9':
    case '#':
    case 'L':
    case 'l':
    case 'A':
    case 'a':
    case 'C':
    case 'c':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string FormatMaskText(std::string_view mask, std::string_view value) {
    // Sections: body ; save-literals ; blank character.
    std::string_view body = mask;
    // A mask with no sections keeps this default, so its value is returned unchanged.
    bool saveLiterals = true;
    char blank = '_';
    const std::size_t s1 = mask.find(';');
    if (s1 != std::string_view::npos) {
        body = mask.substr(0, s1);
        const std::string_view rest = mask.substr(s1 + 1);
        if (!rest.empty()) saveLiterals = rest[0] != '0';
        const std::size_t s2 = rest.find(';');
        if (s2 != std::string_view::npos && s2 + 1 < rest.size()) blank = rest[s2 + 1];
    }
    if (saveLiterals || body.empty()) return std::string(value);

    std::string out;
    std::size_t v = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '!' || c == '>' || c == '<') continue;
        if (c == '\\' && i + 1 < body.size()) {
            out += body[++i];
            continue;
        }
        if (IsPlaceholder(c)) {
            // When the value runs out the blank fills in: 99/99;0;_ with 123 gives 12/3_.
            out += v < value.size() ? value[v++] : blank;
            continue;
        }
        out += c;
    }
    // Characters beyond the last placeholder are added at the end, so a value too long for its
    // mask loses nothing.
    if (v < value.size()) out.append(value.substr(v));
    return out;
}

} // namespace rtl::internal
