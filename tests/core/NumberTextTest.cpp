// FloatToStr, StrToFloat, integer and Boolean text under the Brazilian settings.
#include "platform/core/SysUtils.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct FloatTextCase {
    const char* name;
    double value;
    const char* expected;
};

// The text carries at most fifteen significant digits, which is why 0.1 + 0.2, stored as
// 0.30000000000000004, reads 0,3. The same limit decides the notation: 123456789012345 has fifteen
// digits and stays fixed, while 1e15 needs sixteen and becomes 1E15. Small numbers change between
// 1e-4, still fixed, and 1e-5. Negative zero loses its sign.
TEST(FloatToStr, GeneralFormatTable) {
    const std::vector<FloatTextCase> cases = {
        {"zero", 0, "0"},
        {"negative zero", -0.0, "0"},
        {"one and a half", 1.5, "1,5"},
        {"negative", -1.5, "-1,5"},
        {"binary sum reads decimal", 0.1 + 0.2, "0,3"},
        {"trailing zeros dropped", 12.30, "12,3"},
        {"whole number", 100, "100"},
        {"seven digits and decimals", 1234567.891, "1234567,891"},
        {"fifteen digits stay fixed", 123456789012345, "123456789012345"},
        {"a third at fifteen digits", 1.0 / 3.0, "0,333333333333333"},
        {"two thirds rounds last digit", 2.0 / 3.0, "0,666666666666667"},
        {"sixteen digits go scientific", 1e15, "1E15"},
        {"large scientific", 1.25e20, "1,25E20"},
        {"huge", 1e100, "1E100"},
        {"ten thousandth stays fixed", 1e-4, "0,0001"},
        {"hundred thousandth goes scientific", 1e-5, "1E-5"},
        {"small scientific", -1.5e-7, "-1,5E-7"},
    };
    for (const FloatTextCase& c : cases)
        EXPECT_EQ(rtl::FloatToStr(c.value), c.expected) << c.name;
}

TEST(FloatToStr, RoundTripsThroughStrToFloatAtFifteenDigits) {
    // None of these values needs more than fifteen digits, so the text loses nothing.
    // EXPECT_DOUBLE_EQ still allows a difference of four units in the last place.
    const std::vector<double> values = {0.1, 3.14159265358979, 1234.5678, -98765.4321, 1e-3, 42, 7.5e12};
    for (double v : values)
        EXPECT_DOUBLE_EQ(rtl::StrToFloat(rtl::FloatToStr(v)), v) << v;
}

TEST(FloatToStrF, FixedAndNumberFormats) {
    // The third argument is the number of significant digits and the fourth the number of
    // decimals.
    EXPECT_EQ(rtl::FloatToStrF(1234.567, rtl::ffFixed, 15, 2), "1234,57");
    EXPECT_EQ(rtl::FloatToStrF(1234.567, rtl::ffNumber, 15, 2), "1.234,57");
    // A half rounds away from zero, so -0.5 without decimals gives -1 and not 0.
    EXPECT_EQ(rtl::FloatToStrF(-0.5, rtl::ffFixed, 15, 0), "-1");
    // The float 0.1f widens to about 0.100000001490116 as a double. Seven digits hide that error,
    // while fifteen would print it.
    EXPECT_EQ(rtl::FloatToStrF(0.1f, rtl::ffGeneral, 7, 0), "0,1");
}

struct ParseCase {
    const char* name;
    const char* text;
    double expected;
};

TEST(StrToFloat, AcceptedTextTable) {
    const std::vector<ParseCase> cases = {
        {"decimal comma", "1,5", 1.5},
        {"blanks around and sign", "  -2,25 ", -2.25},
        {"plus sign", "+3", 3},
        {"no integer digits", ",5", 0.5},
        {"no decimal digits", "5,", 5},
        {"exponent", "1E3", 1000},
        {"exponent with decimals", "1,5e-2", 0.015},
        {"zero", "0", 0},
        {"many decimals", "1234,56789", 1234.56789},
    };
    for (const ParseCase& c : cases) {
        // No row expects -1, so a call that reports success without storing a result is caught.
        double v = -1;
        EXPECT_TRUE(rtl::TryStrToFloat(c.text, v)) << c.name;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(rtl::StrToFloat(c.text), c.expected) << c.name;
    }
}

// The three ways to parse must agree on each refused text: TryStrToFloat returns false, StrToFloat
// throws and StrToFloatDef gives the default. A point is refused even where it would separate
// thousands, so text made with ffNumber cannot be read back once it has thousands. An exponent too
// large for a double, as in 1e999, is refused instead of becoming infinity.
TEST(StrToFloat, RefusedTextTable) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"two decimal commas", "1,2,3"},
        {"point is not the decimal separator", "1.5"},
        {"thousands separators are not read", "1.234,5"},
        {"empty", ""},
        {"blank", "   "},
        {"letters", "abc"},
        {"exponent without digits", "1e"},
        {"double sign", "--1"},
        {"inner blank", "1 2"},
        {"trailing garbage", "1,5x"},
        {"out of range", "1e999"},
        {"not a number word", "NaN"},
        {"sign alone", "-"},
    };
    for (const auto& [name, text] : cases) {
        double v = 7;
        EXPECT_FALSE(rtl::TryStrToFloat(text, v)) << name;
        EXPECT_EQ(v, 7) << name << ": a refused text leaves the value alone";
        EXPECT_THROW(rtl::StrToFloat(text), rtl::EConvertError) << name;
        EXPECT_EQ(rtl::StrToFloatDef(text, -9), -9) << name;
    }
}

TEST(StrToFloat, BadTextRaisesAClearMessage) {
    try {
        rtl::StrToFloat("1,2,3");
        FAIL() << "no exception";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1,2,3' is not a valid floating point value");
        // ClassName gives the bare name, without the rtl namespace.
        EXPECT_EQ(e.ClassName(), "EConvertError");
    }
}

TEST(StrToFloat, OtherSettingsReadTheirSeparator) {
    rtl::TFormatSettings us;
    us.DecimalSeparator = '.';
    EXPECT_DOUBLE_EQ(rtl::StrToFloat("1.5", us), 1.5);
    double v = 0;
    // The given separator replaces the comma and is not accepted beside it.
    EXPECT_FALSE(rtl::TryStrToFloat("1,5", v, us));
}

struct IntCase {
    const char* name;
    const char* text;
    int expected; // the default, -777, when refused
};

// Blanks are allowed before the number but not after it, unlike StrToFloat, which accepts both.
// Hexadecimal text fills the 32 bits directly, so $FFFFFFFF is -1, while the decimal 2147483648,
// one above INT_MAX, is refused and does not wrap around.
TEST(StrToIntDef, Table) {
    const std::vector<IntCase> cases = {
        {"plain", "12", 12},
        {"leading blanks", "  12", 12},
        {"trailing blank refused", "12 ", -777},
        {"negative", "-5", -5},
        {"plus", "+5", 5},
        {"dollar hex", "$1F", 31},
        {"0x hex", "0x10", 16},
        {"hex bit pattern", "$FFFFFFFF", -1},
        {"largest", "2147483647", INT_MAX},
        {"smallest", "-2147483648", INT_MIN},
        {"overflow", "2147483648", -777},
        {"empty", "", -777},
        {"decimal", "1,5", -777},
        {"letters", "abc", -777},
        {"hex prefix alone", "$", -777},
    };
    for (const IntCase& c : cases)
        EXPECT_EQ(rtl::StrToIntDef(c.text, -777), c.expected) << c.name;
}

TEST(StrToInt, RefusalAndInt64Range) {
    EXPECT_THROW(rtl::StrToInt("12a"), rtl::EConvertError);
    try {
        rtl::StrToInt("x1");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "'x1' is not a valid integer value");
    }
    EXPECT_EQ(rtl::StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(rtl::StrToInt64("-9223372036854775808"), INT64_MIN);
    // One above the largest 64-bit value must throw, as a wrapped result would be INT64_MIN.
    EXPECT_THROW(rtl::StrToInt64("9223372036854775808"), rtl::EConvertError);
    EXPECT_EQ(rtl::IntToStr(-42), "-42");
    // The positive counterpart of INT64_MIN does not fit in 64 bits, so a conversion that negates
    // the number first would overflow here.
    EXPECT_EQ(rtl::IntToStr(INT64_MIN), "-9223372036854775808");
}

// Without the second argument BoolToStr writes -1 or 0, and with true it writes words. Reading
// accepts the words in either case, or a number in the current settings where anything but zero is
// true: 2,5 is true and 0,0 is false.
TEST(BoolText, BoolToStrAndStrToBool) {
    EXPECT_EQ(rtl::BoolToStr(true), "-1");
    EXPECT_EQ(rtl::BoolToStr(false), "0");
    EXPECT_EQ(rtl::BoolToStr(true, true), "True");
    EXPECT_EQ(rtl::BoolToStr(false, true), "False");
    const std::vector<std::pair<const char*, bool>> accepted = {
        {"True", true}, {"true", true}, {"FALSE", false}, {"1", true},
        {"0", false},   {"-1", true},   {"2,5", true},    {"0,0", false},
    };
    for (const auto& [text, expected] : accepted)
        EXPECT_EQ(rtl::StrToBool(text), expected) << text;
    bool b = false;
    EXPECT_FALSE(rtl::TryStrToBool("sim", b));
    EXPECT_THROW(rtl::StrToBool(""), rtl::EConvertError);
}

} // namespace

namespace {

// Fifteen significant digits carry any double back to within a rounding of its last digit.
TEST(FloatToStr, ReadsBackCloseAcrossMagnitudes) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated. It must not
    // be zero, because the shifts and exclusive-ors below would then yield zero forever.
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The remainder lies below 1000000007, which a double holds exactly, so the mantissa runs
        // from 0.1 to just under 1.1 and is never zero.
        const double mantissa = static_cast<double>(state % 1000000007) / 1000000007.0 + 0.1;
        // Signs alternate with i and the exponents cycle from -30 to 29, so both fixed and
        // scientific text are exercised.
        const double v = (i % 2 ? -1 : 1) * mantissa * std::pow(10.0, static_cast<double>(i % 60) - 30);
        const std::string text = rtl::FloatToStr(v);
        double back = 0;
        // ASSERT stops at the first bad value, which avoids thousands of repeated failures and a
        // comparison with an unread result.
        ASSERT_TRUE(rtl::TryStrToFloat(text, back)) << text;
        // The tolerance grows with the value. Rounding to fifteen digits moves a number by at most
        // 5e-15 of its size, so 1e-14 leaves room for that and for the parsing, while a fixed
        // tolerance would mean nothing over sixty powers of ten.
        ASSERT_NEAR(back, v, std::fabs(v) * 1e-14) << text;
    }
}

} // namespace
