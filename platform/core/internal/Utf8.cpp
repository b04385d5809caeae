// UTF-8 helpers and the Latin case mapping behind AnsiUpperCase, SameText and the like.
#include "platform/core/internal/Utf8.h"

namespace rtl::internal {

// pos must be below s.size(), because the lead byte is read unchecked. On failure cp may hold a
// partial value, so use it only after a true result.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    }
    std::size_t len = 0;
    char32_t min = 0;
    // C0 and C1 are refused as lead bytes: they could only start an overlong form of an ASCII
    // character.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return false;
    }
    if (pos + len > s.size()) {
        ++pos;
        return false;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Catches what the byte patterns let through: E0 80 80 decodes to 0, below min 0x800, and ED
    // A0 80 to the surrogate 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += len;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The result of the decode is ignored on purpose: pos advances even on failure, so each malformed
// byte counts as one character and the loop ends.
std::size_t ByteOffsetOfChar(std::string_view s, std::size_t charIndex) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < charIndex && pos < s.size(); ++n) {
        char32_t cp = 0;
        DecodeUtf8(s, pos, cp);
    }
    return pos;
}

namespace {

// Latin Extended-A pairs upper/lower on even/odd code points, except where the block shifts parity.
bool ExtendedAUpperIsEven(char32_t cp) {
    // In the two shifted ranges the capital is odd, as with 0x0139 and its small letter 0x013A.
    return !((cp >= 0x0139 && cp <= 0x0148) || (cp >= 0x0179 && cp <= 0x017E));
}

// The exceptions have no neighbour as their case partner; 0x0178 pairs with 0xFF in Latin-1 and is
// handled by the callers.
bool InExtendedAPairs(char32_t cp) {
    return cp >= 0x0100 && cp <= 0x017E && cp != 0x0130 && cp != 0x0131 && cp != 0x0138 && cp != 0x0149 &&
           cp != 0x0178;
}

} // namespace

char32_t ToUpper(char32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // 0xF7 is the division sign, sitting among the letters.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    if (cp == 0xFF) return 0x0178;
    if (InExtendedAPairs(cp)) {
        const bool even = (cp % 2) == 0;
        // For 0x0101 capitals are even, so this odd code is a small letter and maps to 0x0100.
        const bool isLower = ExtendedAUpperIsEven(cp) ? !even : even;
        if (isLower) return cp - 1;
    }
    return cp;
}

char32_t ToLower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    if (cp == 0x0178) return 0xFF;
    if (InExtendedAPairs(cp)) {
        const bool even = (cp % 2) == 0;
        const bool isUpper = ExtendedAUpperIsEven(cp) ? even : !even;
        if (isUpper && cp != 0x017E) return cp + 1;
    }
    return cp;
}

} // namespace rtl::internal
