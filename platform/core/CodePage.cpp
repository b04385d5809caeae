// Windows-1252 to and from UTF-8; the bytes 0x80-0x9F take the table below.
#include "platform/core/CodePage.h"

#include "platform/core/SysUtils.h"
#include "platform/core/internal/Utf8.h"

namespace rtl {

namespace {

// 0x80-0x9F; the undefined 0x81, 0x8D, 0x8F, 0x90 and 0x9D keep their C1 control character.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Gives the Windows-1252 byte of a code point, or -1 when there is none. ASCII and 0xA0-0xFF have
// the same number in both; others are looked up by position, so U+20AC, entry 0, becomes 0x80.
int ByteOf(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp) return 0x80 + i;
    }
    return -1;
}

} // namespace

std::string Win1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A first estimate only: the euro sign takes three bytes in UTF-8, and the string grows when
    // needed.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        internal::AppendUtf8(out, (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<char32_t>(b));
    }
    return out;
}

std::string Utf8ToWin1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Kept for the message, since the decoder takes pos by reference.
        const std::size_t at = pos;
        char32_t cp = 0;
        if (!internal::DecodeUtf8(utf8, pos, cp)) {
            throw EConvertError("Invalid UTF-8 text at byte " + std::to_string(at));
        }
        const int b = ByteOf(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string Utf8OrWin1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = pos;
        char32_t cp = 0;
        if (internal::DecodeUtf8(text, pos, cp)) {
            out.append(text.substr(at, pos - at));
        } else {
            // Only the one byte at the failed position is converted, and the scan goes on right
            // after it, wherever the decoder left pos. A byte 0xE9 followed by "a" thus gives
            // U+00E9 and then "a", with no text lost.
            const auto b = static_cast<unsigned char>(text[at]);
            internal::AppendUtf8(out, (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : static_cast<char32_t>(b));
            pos = at + 1;
        }
    }
    return out;
}

} // namespace rtl
