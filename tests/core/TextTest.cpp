// Text routines: trimming, case mapping with accented letters, character positions and replacing.
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Trimming covers control codes as well as blanks: in the controls row the trailing \x01 goes just
// as the leading tab, CR and LF do. The accented row guards the other end, since UTF-8 bytes of ç
// are 0x80 and above and turn negative where char is signed, so a plain signed comparison with a
// blank would eat them.
TEST(Trim, RemovesBlanksAndControlCharacters) {
    const std::vector<std::tuple<const char*, const char*, const char*, const char*, const char*>> cases = {
        // name, input, Trim, TrimLeft, TrimRight
        {"blanks", "  ab  ", "ab", "ab  ", "  ab"},
        {"controls", "\t\r\nab\x01", "ab", "ab\x01", "\t\r\nab"},
        {"empty", "", "", "", ""},
        {"all blank", " \t ", "", "", ""},
        {"inner blank kept", " a b ", "a b", "a b ", " a b"},
        {"accented letters kept", " ção ", "ção", "ção ", " ção"},
    };
    for (const auto& [name, in, both, left, right] : cases) {
        EXPECT_EQ(rtl::Trim(in), both) << name;
        EXPECT_EQ(rtl::TrimLeft(in), left) << name;
        EXPECT_EQ(rtl::TrimRight(in), right) << name;
    }
}

// UpperCase and LowerCase map ASCII letters and leave accented ones alone, so "ação" becomes
// "AçãO"; the Ansi pair maps both.
TEST(CaseMapping, AsciiAndAccentedLetters) {
    EXPECT_EQ(rtl::UpperCase("ação abc"), "AçãO ABC");
    EXPECT_EQ(rtl::LowerCase("AÇÃO ABC"), "aÇÃo abc");
    EXPECT_EQ(rtl::AnsiUpperCase("ação é útil, über"), "AÇÃO É ÚTIL, ÜBER");
    EXPECT_EQ(rtl::AnsiLowerCase("AÇÃO É ÚTIL, ÜBER"), "ação é útil, über");
    // These pairs rule out a fixed offset between cases: ÿ is U+00FF and Ÿ is U+0178, while ł and
    // Ł are one code apart.
    EXPECT_EQ(rtl::AnsiUpperCase("ÿ œ š ž ł ñ"), "Ÿ Œ Š Ž Ł Ñ");
    EXPECT_EQ(rtl::AnsiLowerCase("Ÿ Œ Š Ž Ł Ñ"), "ÿ œ š ž ł ñ");
    // × and ÷ are 0x20 apart just like the Latin-1 letter pairs around them, so a range rule has
    // to leave them out. ß stays one character and does not become SS.
    EXPECT_EQ(rtl::AnsiUpperCase("× ÷ ß"), "× ÷ ß");
    EXPECT_EQ(rtl::AnsiUpperCase("a\xFFz"), "A\xFFZ") << "a stray byte passes through";
}

// Case is folded but accents are not, and a common prefix is not enough for a match.
TEST(CaseMapping, SameTextIgnoresCaseOfAccentedLetters) {
    EXPECT_TRUE(rtl::SameText("AÇÃO", "ação"));
    EXPECT_TRUE(rtl::SameText("User Name", "USER NAME"));
    EXPECT_FALSE(rtl::SameText("acao", "ação"));
    EXPECT_FALSE(rtl::SameText("ab", "abc"));
}

// Positions start at 1 and count characters, not bytes: "ação" takes six bytes in UTF-8 but has
// length 4.
TEST(CharacterPositions, LengthCopyPos) {
    EXPECT_EQ(rtl::Length("ação"), 4);
    EXPECT_EQ(rtl::Length(""), 0);
    EXPECT_EQ(rtl::Copy("ação", 2, 2), "çã");
    // A start of 0 acts as 1 without shortening the count. A count past the end is cut, and a
    // start past the end or a negative count gives empty text.
    EXPECT_EQ(rtl::Copy("abc", 0, 2), "ab");
    EXPECT_EQ(rtl::Copy("abc", 2, 100), "bc");
    EXPECT_EQ(rtl::Copy("abc", 5, 1), "");
    EXPECT_EQ(rtl::Copy("abc", 1, -1), "");
    EXPECT_EQ(rtl::Pos("ã", "ação"), 3);
    EXPECT_EQ(rtl::Pos("o", "ação"), 4);
    EXPECT_EQ(rtl::Pos("x", "ação"), 0);
    // Zero means not found, and an empty search text gives the same answer.
    EXPECT_EQ(rtl::Pos("", "abc"), 0);
}

TEST(QuotedStr, DoublesEmbeddedQuotes) {
    EXPECT_EQ(rtl::QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(rtl::QuotedStr(""), "''");
    // Two quotes double to four, and the enclosing pair makes six.
    EXPECT_EQ(rtl::QuotedStr("''"), "''''''");
}

// The search goes on behind the inserted text, so "aa" with a to aaa ends at six letters instead
// of matching its own output. An empty pattern returns the input unchanged.
TEST(StringReplace, FlagsTable) {
    const std::vector<std::tuple<const char*, const char*, const char*, const char*, unsigned, const char*>>
        cases = {
            {"first only", "a-b-c", "-", "+", rtl::rfNone, "a+b-c"},
            {"all", "a-b-c", "-", "+", rtl::rfReplaceAll, "a+b+c"},
            {"case sensitive misses", "Abc abc", "ABC", "x", rtl::rfReplaceAll, "Abc abc"},
            {"ignore case", "Abc abc", "ABC", "x", rtl::rfReplaceAll | rtl::rfIgnoreCase, "x x"},
            {"ignore case accented", "AÇÃO e ação", "ação", "feito", rtl::rfReplaceAll | rtl::rfIgnoreCase,
             "feito e feito"},
            {"longer replacement", "aa", "a", "aaa", rtl::rfReplaceAll, "aaaaaa"},
            {"remove", "1.234.567", ".", "", rtl::rfReplaceAll, "1234567"},
            {"empty pattern", "abc", "", "x", rtl::rfReplaceAll, "abc"},
            {"marker replaced", "select 1 /* Clausula WHERE */ x", "/* Clausula WHERE */",
             "/* Clausula WHERE */ and 1=1", rtl::rfNone, "select 1 /* Clausula WHERE */ and 1=1 x"},
        };
    for (const auto& [name, s, from, to, flags, expected] : cases) {
        EXPECT_EQ(rtl::StringReplace(s, from, to, flags), expected) << name;
    }
}

TEST(Exceptions, KindsAndClassNames) {
    try {
        rtl::Abort();
        FAIL();
    } catch (const rtl::EAbort& e) {
        EXPECT_EQ(e.ClassName(), "EAbort");
    }
    const rtl::EDatabaseError db("ORA-20001: falhou");
    EXPECT_EQ(db.Message(), "ORA-20001: falhou");
    EXPECT_EQ(db.ClassName(), "EDatabaseError");
    const rtl::Exception plain("x");
    EXPECT_EQ(plain.ClassName(), "Exception");
    // Caught by reference to the base, the exception still reports its own class name; catching by
    // value would slice it.
    try {
        throw rtl::EConvertError("bad");
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.ClassName(), "EConvertError");
        EXPECT_STREQ(e.what(), "bad");
    }
}

} // namespace
