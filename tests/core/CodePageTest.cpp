// Windows-1252 and UTF-8: every byte round-trips, the 0x80-0x9F table, and refusal of bad UTF-8.
#include "platform/core/CodePage.h"

#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// Checks the Windows-1252 converters in both directions: a byte must survive the trip to UTF-8 and
// back and share its character with no other byte, and a table then pins the exact character of
// chosen bytes. On the way back, a character that has no byte becomes a question mark, while
// malformed UTF-8 raises EConvertError. Utf8OrWin1252 is the lenient reader: it keeps valid UTF-8
// and reads stray bytes as Windows-1252, so it takes input that Utf8ToWin1252 refuses.
TEST(CodePage, EveryByteRoundTrips) {
    std::set<std::string> seen;
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string utf8 = rtl::Win1252ToUtf8(byte);
        EXPECT_EQ(rtl::Utf8ToWin1252(utf8), byte) << "byte " << b;
        EXPECT_TRUE(seen.insert(utf8).second) << "byte " << b << " shares its character with another";
        all += byte;
    }
    // All 256 bytes in one text also show that neighbours do not affect each other and that the
    // zero byte at the front does not end the text.
    EXPECT_EQ(rtl::Utf8ToWin1252(rtl::Win1252ToUtf8(all)), all);
}

TEST(CodePage, ByteToCharacterTable) {
    const std::vector<std::tuple<const char*, unsigned char, const char*>> cases = {
        {"ascii", 0x41, "A"},
        {"nul", 0x00, ""},
        {"euro", 0x80, "\u20AC"},
        {"undefined 0x81 keeps its control", 0x81, "\u0081"},
        {"low quote", 0x82, "\u201A"},
        {"ellipsis", 0x85, "\u2026"},
        {"undefined 0x8D", 0x8D, "\u008D"},
        {"undefined 0x8F", 0x8F, "\u008F"},
        {"undefined 0x90", 0x90, "\u0090"},
        {"left double quote", 0x93, "\u201C"},
        {"en dash", 0x96, "\u2013"},
        {"trade mark", 0x99, "\u2122"},
        {"undefined 0x9D", 0x9D, "\u009D"},
        {"Y diaeresis", 0x9F, "\u0178"},
        {"no-break space", 0xA0, "\u00A0"},
        {"c cedilla", 0xE7, "ç"},
        {"a tilde", 0xE3, "ã"},
        {"y diaeresis", 0xFF, "ÿ"},
    };
    for (const auto& [name, byte, utf8] : cases) {
        // The expected text of this row is a C string, which would end at its own zero and compare
        // as empty, so the row is checked with sized strings of one zero byte.
        if (byte == 0) {
            EXPECT_EQ(rtl::Win1252ToUtf8(std::string(1, '\0')), std::string(1, '\0')) << name;
            continue;
        }
        EXPECT_EQ(rtl::Win1252ToUtf8(std::string(1, static_cast<char>(byte))), utf8) << name;
    }
}

TEST(CodePage, TextWithoutABytePrintsAQuestionMark) {
    EXPECT_EQ(rtl::Utf8ToWin1252("ação"), "a\xE7\xE3o");
    EXPECT_EQ(rtl::Utf8ToWin1252("R$ 10 € – “ok”"), "R$ 10 \x80 \x96 \x93ok\x94");
    // One question mark stands for each character, not for each byte: these two characters take
    // six bytes in UTF-8.
    EXPECT_EQ(rtl::Utf8ToWin1252("日本"), "??");
    EXPECT_EQ(rtl::Utf8ToWin1252("\u0080"), "?") << "0x80 is the euro, so U+0080 has no byte";
    EXPECT_EQ(rtl::Utf8ToWin1252("\U0001F600"), "?");
    EXPECT_EQ(rtl::Utf8ToWin1252(""), "");
}

TEST(CodePage, MalformedUtf8Raises) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated sequence", "a\xC3"},       {"overlong slash", "\xC0\xAF"},
        {"encoded surrogate", "\xED\xA0\x80"}, {"byte never in UTF-8", "\xFF"},
        {"lone continuation", "\x80"},         {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"interrupted sequence", "\xE2\x82x"},
    };
    for (const auto& [name, text] : cases)
        EXPECT_THROW(rtl::Utf8ToWin1252(text), rtl::EConvertError) << name;
}

TEST(CodePage, TextForPrintersKeepsUtf8AndReadsStrayBytesAsWindows1252) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Frigor\xED"
         "fico",
         "Frigorífico"},
        {"já UTF-8", "já UTF-8"},
        {"mixed: ção \xE7\xE3o", "mixed: ção ção"},
        {"\x80 and \x93q\x94", "€ and “q”"},
        {"cut \xC3", "cut Ã"},
        {"\xED\xA0\x80", "í\u00A0€"},
        {"", ""},
    };
    // A sequence that fails falls back byte by byte: the encoded surrogate ED A0 80 gives three
    // characters, and a lead byte cut off at the end gives its own.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(rtl::Utf8OrWin1252(in), out) << in;
}

} // namespace
