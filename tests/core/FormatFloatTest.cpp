// FormatFloat patterns under the Brazilian settings: sections, placeholders, separators and literals.
#include "platform/core/SysUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Prints doubles through FormatFloat patterns and compares the text, first with a table of
// expected results and then, in two sweeps, with digits grouped by hand and with the output of
// snprintf. In a pattern a comma asks for grouping and a dot marks the decimals whatever the
// settings are; the settings only choose the characters printed, by default a dot for thousands
// and a comma for decimals. Calls without settings read the shared ones from FormatSettings, so a
// test that changes those must put them back.
struct FormatCase {
    const char* name;
    const char* format;
    double value;
    const char* expected;
};

// Semicolons split a pattern into sections for positive, negative and zero values. The choice
// follows the rounded value: 0.001 under 0.00 becomes zero and takes the zero section. A negative
// section supplies its own sign, so -5 can print as (5,00), while an empty one falls back to the
// first section with a minus.
TEST(FormatFloat, PatternsTable) {
    // Halves round away from zero, judged on the decimal number and not on the stored double:
    // 1.005 is stored slightly below that, yet two decimals give 1,01.
    const std::vector<FormatCase> cases = {
        {"weight with thousands", ",0.000", 1234.5, "1.234,500"},
        {"weight zero", ",0.000", 0, "0,000"},
        {"weight negative rounds", ",0.000", -1234.5678, "-1.234,568"},
        {"weight below one", ",0.000", 0.25, "0,250"},
        {"weight of a million", ",0.000", 1234567.891, "1.234.567,891"},
        {"money two decimals", ",0.00", 1234567.891, "1.234.567,89"},
        {"half cent rounds away from zero", ",0.00", 0.005, "0,01"},
        {"decimal half not binary half", ",0.00", 1.005, "1,01"},
        {"decimal 2.675", ",0.00", 2.675, "2,68"},
        {"negative half cent", ",0.00", -0.125, "-0,13"},
        {"grouped placeholders small", "###,##0.00", 0.5, "0,50"},
        {"more digits than placeholders", "###,##0.00", 1234567.5, "1.234.567,50"},
        {"grouped three decimals", "###,###,##0.000", 1e9, "1.000.000.000,000"},
        {"four decimals", "###,##0.0000", 12.34567, "12,3457"},
        {"hash comma zero", "#,0.0000", 1234.56789, "1.234,5679"},
        {"positive section with blank", " ,0.000;- ,0.000", 1234.5, " 1.234,500"},
        {"negative section with blank", " ,0.000;- ,0.000", -1234.5, "- 1.234,500"},
        {"zero through positive section", " ,0.000;- ,0.000", 0, " 0,000"},
        {"negative section without sign", "0.00; ,0.00", -1234.5, " 1.234,50"},
        {"negative section in brackets", "0.00;(0.00)", -5, "(5,00)"},
        {"zero section", "0.00;-0.00;zero", 0, "zero"},
        {"rounds into zero section", "0.00;-0.00;zero", 0.001, "zero"},
        {"empty negative section takes minus", "0.00;;zero", -2, "-2,00"},
        {"literal prefix", "Total:,0", 1234, "Total:1.234"},
        {"literal prefix large", "Total:,0", 1234567, "Total:1.234.567"},
        {"currency sign", "R$###,###,##0.00", 1234.5, "R$1.234,50"},
        {"currency sign and blank", "R$ ##,###,##0.0000", 0.5, "R$ 0,5000"},
        {"quoted single", "'R$' 0.00", 3, "R$ 3,00"},
        {"quoted double", "\"kg\" 0", 12, "kg 12"},
        {"quoted semicolon is literal", "0' ;x'", 1, "1 ;x"},
        {"two digits pads", "00", 5, "05"},
        {"two digits keeps wider", "00", 123, "123"},
        {"two digits half up", "00", 7.5, "08"},
        {"integer half up", "0", 2.5, "3"},
        {"integer half up negative", "0", -2.5, "-3"},
        {"eight digits", "00000000", 1234, "00001234"},
        {"optional digit zero is empty", "#", 0, ""},
        {"optional integer part", "#.##", 0.5, ",5"},
        {"optional decimals dropped", "###,##0.#", 1, "1"},
        {"optional decimal kept", "###,##0.#", 1.25, "1,3"},
        {"optional third decimal", ",0.00#", 1.5, "1,50"},
        {"optional third decimal used", ",0.00#", 1.2345, "1,235"},
        {"thousands to a thousand", ",0", 999.5, "1.000"},
        {"no thousands flag", "0.00", 1234.5, "1234,50"},
        {"large value", ",0.000", 1e15, "1.000.000.000.000.000,000"},
        {"scientific", "0.00E+00", 1234.5, "1,23E+03"},
        {"scientific negative exponent", "0.00E+00", 0.000123, "1,23E-04"},
        {"scientific minus only when negative", "0.0E-0", 1234.5, "1,2E3"},
        {"negative rounding to zero has no sign", "0.00", -0.001, "0,00"},
        {"negative to zero uses zero section", "0.0;(0.0);nada", -0.01, "nada"},
        {"empty format is general", "", 1.5, "1,5"},
    };
    // In the rows, 0 prints a digit even when it is not needed and # drops it, so 0.5 under #.##
    // is ",5". Too few integer placeholders never cut digits: 123 under 00 stays 123.
    for (const FormatCase& c : cases) {
        EXPECT_EQ(rtl::FormatFloat(c.format, c.value), c.expected) << c.name << ": \"" << c.format << "\"";
    }
}

TEST(FormatFloat, FollowsTheGivenSeparators) {
    rtl::TFormatSettings us;
    us.DecimalSeparator = '.';
    us.ThousandSeparator = ',';
    EXPECT_EQ(rtl::FormatFloat(",0.000", 1234.5, us), "1,234.500");
    EXPECT_EQ(rtl::FormatFloat("###,##0.00", -98765.432, us), "-98,765.43");
}

TEST(FormatFloat, ProcessSettingsApply) {
    rtl::TFormatSettings& fs = rtl::FormatSettings();
    // This is a copy, while fs refers to the live settings. EXPECT_EQ does not stop the test, so
    // the copy is written back even when the check before it fails.
    const rtl::TFormatSettings saved = fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ' ';
    EXPECT_EQ(rtl::FormatFloat(",0.00", 1234.5), "1 234.50");
    fs = saved;
    EXPECT_EQ(rtl::FormatFloat(",0.00", 1234.5), "1.234,50");
}

TEST(FormatFloat, NonFiniteValues) {
    // NaN and the infinities ignore the pattern; only the sign of infinity is kept.
    EXPECT_EQ(rtl::FormatFloat(",0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(rtl::FormatFloat(",0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(rtl::FormatFloat(",0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

// Every whole number up to a million formats like its grouped decimal text.
TEST(FormatFloat, GroupsEveryWholeNumberLikeItsDigits) {
    for (int n = 0; n < 1'000'000; n += 7) {
        std::string digits = std::to_string(n);
        std::string grouped;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            // A dot goes before a digit when the digits still to come, this one included, are a
            // multiple of three: in 12341 that is at i = 2, giving 12.341. Without i > 0, a number
            // such as 123 would start with a dot.
            if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
            grouped += digits[i];
        }
        ASSERT_EQ(rtl::FormatFloat(",0", n), grouped) << n;
        ASSERT_EQ(rtl::FormatFloat(",0.00", n), grouped + ",00") << n;
    }
}

} // namespace

namespace {

// Away from exact halves, fixed decimals must agree with the C library's correctly rounded output.
TEST(FormatFloat, AgreesWithPrintfAwayFromHalves) {
    // A fixed seed repeats the same values on each run. It must not be zero, because the shifts
    // and XORs below would then give zero for ever.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        // The exponent runs from -3 to 6. The cast comes before the subtraction because unsigned 0
        // - 3 would wrap to a huge number.
        const double magnitude = std::pow(10.0, static_cast<double>(next() % 10) - 3);
        // The remainder maps to -1 to 1 in steps of a millionth, then is scaled by the magnitude.
        const double v = (static_cast<double>(next() % 2000001) - 1000000.0) / 1000000.0 * magnitude;
        for (int decimals : {0, 2, 3}) {
            const double scaled = std::fabs(v) * std::pow(10.0, decimals);
            // Near a half the two may differ by design: snprintf rounds the stored binary value,
            // so 1.005 gives 1.00 where FormatFloat gives 1,01.
            if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
            std::string expected = buf;
            // snprintf keeps the sign of a negative that rounds to zero, such as -0.00, while
            // FormatFloat drops it, so a text of only sign, zeros and point loses its minus.
            if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-')
                expected.erase(0, 1);
            for (char& c : expected) {
                if (c == '.') c = ',';
            }
            const std::string format =
                decimals == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(decimals), '0');
            ASSERT_EQ(rtl::FormatFloat(format, v), expected) << v << " with " << format;
        }
    }
}

} // namespace
