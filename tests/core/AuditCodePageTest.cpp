// Every Windows-1252 byte against the code point the code page gives it, both ways, and the
// variant kind codes as the numbers callers dispatch on.
#include "platform/core/CodePage.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

// The code point of each byte: the identity outside 0x80-0x9F, the code page's table inside, and
// for the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) the C1 control
// of the same number.
char32_t CodePointOf(unsigned b) {
    static const char32_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    return b >= 0x80 && b <= 0x9F ? high[b - 0x80] : static_cast<char32_t>(b);
}

// Written out by hand so the check does not lean on the converter's own encoder.
std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(CodePageTable, EveryByteGivesItsCharacterAndBack) {
    for (unsigned b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = Utf8(CodePointOf(b));
        EXPECT_EQ(rtl::Win1252ToUtf8(byte), utf8) << "byte 0x" << std::hex << b;
        EXPECT_EQ(rtl::Utf8ToWin1252(utf8), byte) << "byte 0x" << std::hex << b;
    }
}

TEST(CodePageTable, EveryByteBetweenOtherTextKeepsItsNeighbours) {
    for (unsigned b = 0; b < 256; ++b) {
        const std::string bytes =
            std::string("a") + static_cast<char>(b) + "\xE7" + static_cast<char>(b) + "z";
        const std::string utf8 = "a" + Utf8(CodePointOf(b)) + "\u00E7" + Utf8(CodePointOf(b)) + "z";
        EXPECT_EQ(rtl::Win1252ToUtf8(bytes), utf8) << "byte 0x" << std::hex << b;
        EXPECT_EQ(rtl::Utf8ToWin1252(utf8), bytes) << "byte 0x" << std::hex << b;
    }
}

// C1 controls other than the five undefined bytes belong to no byte: 0x80-0x9F hold other characters.
TEST(CodePageTable, ControlsWithoutAByteBecomeAQuestionMark) {
    for (char32_t c = 0x80; c <= 0x9F; ++c) {
        const bool undefinedByte = c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
        const std::string expected = undefinedByte ? std::string(1, static_cast<char>(c)) : "?";
        EXPECT_EQ(rtl::Utf8ToWin1252(Utf8(c)), expected) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(VariantKindCodes, AreTheNumbersCallersDispatchOn) {
    const std::vector<std::pair<rtl::Variant, int>> cases = {
        {rtl::Variant(), 0x0000},
        {rtl::Null(), 0x0001},
        {rtl::Variant(std::int16_t{1}), 0x0002},
        {rtl::Variant(1), 0x0003},
        {rtl::Variant(1.0f), 0x0004},
        {rtl::Variant(1.0), 0x0005},
        {rtl::Variant(rtl::Currency::FromDouble(1)), 0x0006},
        {rtl::Variant(rtl::TDateTime(1.0)), 0x0007},
        {rtl::Variant::OleStr("x"), 0x0008},
        {rtl::Variant(true), 0x000B},
        {rtl::Variant(std::uint8_t{1}), 0x0011},
        {rtl::Variant(std::uint16_t{1}), 0x0012},
        {rtl::Variant(std::int64_t{1}), 0x0014},
        {rtl::Variant::AnsiString("x"), 0x0100},
        {rtl::Variant("x"), 0x0102},
    };
    for (const auto& [v, code] : cases)
        EXPECT_EQ(static_cast<int>(v.VarType()), code) << rtl::VarTypeAsText(v.VarType());
}

} // namespace
