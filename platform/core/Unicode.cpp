// Whole-text UTF-8 conversions over the layer's character decoder.
#include "platform/core/Unicode.h"

#include "platform/core/internal/Utf8.h"

namespace rtl {

// Converts UTF-8 text to a string of code points and back, decoding one character at a time and
// substituting U+FFFD when a decode fails.
std::u32string Utf8ToChars(std::string_view utf8) {
    std::u32string out;
    // Each character takes at least one byte, so the byte count is enough room.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        out += internal::DecodeUtf8(utf8, pos, cp) ? cp : U'\uFFFD';
    }
    return out;
}

std::string CharsToUtf8(std::u32string_view chars) {
    std::string out;
    out.reserve(chars.size());
    for (char32_t cp : chars)
        internal::AppendUtf8(out, cp);
    return out;
}

} // namespace rtl
