// Variant kind codes, conversions under the Brazilian settings, and comparison.
#include "platform/core/Variant.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using rtl::Variant;

// Callers dispatch on the numbers themselves, so they are pinned here.
static_assert(rtl::varEmpty == 0x0000 && rtl::varNull == 0x0001 && rtl::varSmallint == 0x0002 &&
              rtl::varInteger == 0x0003 && rtl::varSingle == 0x0004 && rtl::varDouble == 0x0005 &&
              rtl::varCurrency == 0x0006 && rtl::varDate == 0x0007 && rtl::varOleStr == 0x0008 &&
              rtl::varBoolean == 0x000B && rtl::varByte == 0x0011 && rtl::varWord == 0x0012 &&
              rtl::varInt64 == 0x0014 && rtl::varString == 0x0100 && rtl::varUString == 0x0102);

// Builds a date-time with zero milliseconds; leaving out the time gives midnight, which the text
// conversion shows as a date alone.
rtl::TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return rtl::EncodeDateTime(y, m, d, h, n, s, 0);
}

// The C++ type of the argument picks the kind, so the braced std::int16_t or std::uint8_t matters:
// a bare literal such as 42 is an int and gives varInteger. A plain text literal gives varUString,
// which is why the two other string kinds are built through OleStr and AnsiString.
TEST(Variant, KindCodesTable) {
    const std::vector<std::tuple<const char*, Variant, rtl::TVarType, const char*>> cases = {
        {"empty", Variant(), rtl::varEmpty, "Empty"},
        {"null", rtl::Null(), rtl::varNull, "Null"},
        {"smallint", Variant(std::int16_t{-3}), rtl::varSmallint, "Smallint"},
        {"integer", Variant(42), rtl::varInteger, "Integer"},
        {"single", Variant(1.5f), rtl::varSingle, "Single"},
        {"double", Variant(1.5), rtl::varDouble, "Double"},
        {"currency", Variant(rtl::Currency::FromDouble(2.5)), rtl::varCurrency, "Currency"},
        {"date", Variant(At(2024, 1, 1)), rtl::varDate, "Date"},
        {"ole string", Variant::OleStr("x"), rtl::varOleStr, "OleStr"},
        {"boolean", Variant(true), rtl::varBoolean, "Boolean"},
        {"byte", Variant(std::uint8_t{200}), rtl::varByte, "Byte"},
        {"word", Variant(std::uint16_t{60000}), rtl::varWord, "Word"},
        {"int64", Variant(std::int64_t{1} << 40), rtl::varInt64, "Int64"},
        {"ansi string", Variant::AnsiString("x"), rtl::varString, "String"},
        {"unicode string", Variant("x"), rtl::varUString, "UnicodeString"},
    };
    for (const auto& [name, v, type, text] : cases) {
        EXPECT_EQ(v.VarType(), type) << name;
        EXPECT_EQ(rtl::VarType(v), type) << name;
        EXPECT_EQ(rtl::VarTypeAsText(v.VarType()), text) << name;
    }
    // Null and Empty are separate kinds with separate tests. Currency counts as numeric, while
    // booleans and dates do not, even though both convert to numbers in ToNumberTable.
    EXPECT_TRUE(rtl::VarIsNull(rtl::Null()));
    EXPECT_TRUE(rtl::VarIsEmpty(Variant()));
    EXPECT_TRUE(Variant(rtl::Currency{}).IsNumeric());
    EXPECT_FALSE(Variant(true).IsNumeric());
    EXPECT_TRUE(Variant::OleStr("").IsString());
    EXPECT_FALSE(Variant(At(2024, 1, 1)).IsNumeric());
}

// The expected texts depend on the process settings: decimal comma and day/month/year. A single is
// printed at its own precision, because 0.1f widened to double is about 0.10000000149 and would
// show stray digits. Currency holds ten-thousandths, so scaled -1 is -0,0001, where the sign has
// to survive a zero whole part. A date at midnight drops its time.
TEST(Variant, ToStringTable) {
    const std::vector<std::tuple<const char*, Variant, const char*>> cases = {
        {"integer", Variant(42), "42"},
        {"negative smallint", Variant(std::int16_t{-7}), "-7"},
        {"int64 max", Variant(INT64_MAX), "9223372036854775807"},
        {"double with decimal comma", Variant(1.5), "1,5"},
        {"double general format", Variant(1e20), "1E20"},
        {"single at its own precision", Variant(0.1f), "0,1"},
        {"currency", Variant(rtl::Currency::FromDouble(1234.5)), "1234,5"},
        {"small negative currency", Variant(rtl::Currency::FromScaled(-1)), "-0,0001"},
        {"boolean true", Variant(true), "True"},
        {"boolean false", Variant(false), "False"},
        {"date alone", Variant(At(2024, 3, 5)), "05/03/2024"},
        {"date and time", Variant(At(2024, 3, 5, 14, 7, 9)), "05/03/2024 14:07:09"},
        {"text", Variant("ação"), "ação"},
        {"null", rtl::Null(), ""},
        {"empty", Variant(), ""},
    };
    for (const auto& [name, v, expected] : cases) {
        EXPECT_EQ(v.AsString(), expected) << name;
        EXPECT_EQ(rtl::VarToStr(v), expected) << name;
    }
    // The default replaces Null and Empty but not an empty string, which is a real value. Plain
    // VarToStr turns all three into "".
    EXPECT_EQ(rtl::VarToStrDef(rtl::Null(), "nada"), "nada");
    EXPECT_EQ(rtl::VarToStrDef(Variant(), "nada"), "nada");
    EXPECT_EQ(rtl::VarToStrDef(Variant(""), "nada"), "");
}

// Fractions round half to even on the way to an integer, whatever kind they come from: 2.5 gives
// 2, 3.5 gives 4, and the text "12,5" gives 12. The date row follows the same rule, as noon on day
// 45351 is 45351.5 and the even neighbour is 45352. True is -1, not 1, and Empty is 0, whereas
// Null is refused, as RefusedConversionsNameBothKinds shows.
TEST(Variant, ToNumberTable) {
    const std::vector<std::tuple<const char*, Variant, double, std::int64_t>> cases = {
        // name, value, AsFloat, AsInt64
        {"text with decimal comma", Variant("1,5"), 1.5, 2},
        {"text integer", Variant(" 12"), 12, 12},
        {"text rounds to even", Variant("12,5"), 12.5, 12},
        {"true is minus one", Variant(true), -1, -1},
        {"false is zero", Variant(false), 0, 0},
        {"empty is zero", Variant(), 0, 0},
        {"half to even down", Variant(2.5), 2.5, 2},
        {"half to even up", Variant(3.5), 3.5, 4},
        {"negative half", Variant(-2.5), -2.5, -2},
        {"currency", Variant(rtl::Currency::FromDouble(3.5)), 3.5, 4},
        {"currency half to even", Variant(rtl::Currency::FromDouble(2.5)), 2.5, 2},
        {"negative currency", Variant(rtl::Currency::FromDouble(-3.5)), -3.5, -4},
        {"date is its day number", Variant(At(2024, 2, 29, 12)), 45351.5, 45352},
        {"byte", Variant(std::uint8_t{255}), 255, 255},
    };
    for (const auto& [name, v, asFloat, asInt] : cases) {
        EXPECT_DOUBLE_EQ(v.AsFloat(), asFloat) << name;
        EXPECT_EQ(v.AsInt64(), asInt) << name;
    }
    EXPECT_EQ(Variant("2147483647").AsInteger(), 2147483647);
    // Three billion fits in 64 bits but exceeds 2147483647, so narrowing throws instead of
    // wrapping. The double 1e300 must be checked before the cast, because converting an
    // out-of-range double to an integer is undefined in C++.
    EXPECT_THROW(Variant(std::int64_t{3'000'000'000}).AsInteger(), rtl::EVariantError);
    EXPECT_THROW(Variant(1e300).AsInt64(), rtl::EVariantError);
}

// The message names the source kind as stored, so AnsiString text reports String where a plain
// literal reports UnicodeString. 31/02/2024 has the right shape but no such day exists, and it is
// refused like any other bad text. The conversions sit in lambdas so that they run inside the try
// block below and not while the table is being built.
TEST(Variant, RefusedConversionsNameBothKinds) {
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> cases = {
        {"null to double", [] { (void)rtl::Null().AsFloat(); },
         "Could not convert variant of type (Null) into type (Double)"},
        {"text to double", [] { (void)Variant("abc").AsFloat(); },
         "Could not convert variant of type (UnicodeString) into type (Double)"},
        {"null to integer", [] { (void)rtl::Null().AsInteger(); },
         "Could not convert variant of type (Null) into type (Integer)"},
        {"null to boolean", [] { (void)rtl::Null().AsBoolean(); },
         "Could not convert variant of type (Null) into type (Boolean)"},
        {"text to boolean", [] { (void)Variant("talvez").AsBoolean(); },
         "Could not convert variant of type (UnicodeString) into type (Boolean)"},
        {"null to date", [] { (void)rtl::Null().AsDateTime(); },
         "Could not convert variant of type (Null) into type (Date)"},
        {"text to date", [] { (void)Variant("31/02/2024").AsDateTime(); },
         "Could not convert variant of type (UnicodeString) into type (Date)"},
        {"text to currency", [] { (void)Variant::AnsiString("x").AsCurrency(); },
         "Could not convert variant of type (String) into type (Currency)"},
    };
    for (const auto& [name, call, message] : cases) {
        // The handler names EConvertError while the class name must be EVariantError, which pins
        // the inheritance: code that catches conversion errors also gets those from variants.
        // ADD_FAILURE records a missing exception and lets the remaining rows run.
        try {
            call();
            ADD_FAILURE() << name << ": no exception";
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(e.Message(), message) << name;
            EXPECT_EQ(e.ClassName(), "EVariantError") << name;
        }
    }
}

TEST(Variant, ToBooleanDateAndCurrency) {
    // A number is true when it is not zero. The 0.5 case shows that the test is made before any
    // rounding, since half to even would turn it into 0 and so false. Text may be a word in any of
    // the shown cases or a number such as "0", and Empty is false.
    EXPECT_FALSE(Variant(0).AsBoolean());
    EXPECT_TRUE(Variant(2).AsBoolean());
    EXPECT_TRUE(Variant(0.5).AsBoolean());
    EXPECT_TRUE(Variant("True").AsBoolean());
    EXPECT_FALSE(Variant("false").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    EXPECT_FALSE(Variant().AsBoolean());

    // The day comes first, so 05/03/2024 is 5 March. A number is taken as a day count, with its
    // fraction as the time of day.
    EXPECT_EQ(Variant("05/03/2024").AsDateTime(), At(2024, 3, 5));
    EXPECT_EQ(Variant("05/03/2024 14:07:09").AsDateTime(), At(2024, 3, 5, 14, 7, 9));
    EXPECT_EQ(Variant(45351.5).AsDateTime().Value(), 45351.5);
    EXPECT_EQ(Variant(At(2024, 3, 5)).AsDateTime(), At(2024, 3, 5));

    // Scaled() is the amount times 10000, so 1.5 is 15000. Further digits are rounded, not cut:
    // 1.23456 becomes 12345.6 and then 12346.
    EXPECT_EQ(Variant(1.5).AsCurrency().Scaled(), 15000);
    EXPECT_EQ(Variant("1234,56").AsCurrency().Scaled(), 12345600);
    EXPECT_EQ(Variant(7).AsCurrency().Scaled(), 70000);
    EXPECT_EQ(Variant(1.23456).AsCurrency().Scaled(), 12346);
    // The product is -0.4, which rounds to a plain 0. An amount too large for the currency range
    // throws.
    EXPECT_EQ(rtl::Currency::FromDouble(-0.00004).Scaled(), 0);
    EXPECT_THROW(rtl::Currency::FromDouble(1e20), rtl::EVariantError);
}

TEST(Variant, EqualityTable) {
    // Above 2^53 a double can no longer hold every integer: 2^53 + 1 rounds to 2^53. Two integers
    // must therefore be compared as integers, or the "large integers exactly" row would find them
    // equal.
    const std::int64_t big = std::int64_t{1} << 53;
    // Kinds may differ as long as the values agree: text is read as a number or a date when the
    // other side is one, and true equals -1. Two texts are compared exactly, including case, even
    // across string kinds. Null equals Null but not Empty, 0 or "". Text that is no number makes
    // the comparison false instead of throwing as AsFloat does.
    const std::vector<std::tuple<const char*, Variant, Variant, bool>> cases = {
        {"integer and double", Variant(1), Variant(1.0), true},
        {"integer and its text", Variant(1), Variant("1"), true},
        {"text with decimal comma and integer", Variant("1,0"), Variant(1), true},
        {"texts are exact", Variant("a"), Variant("A"), false},
        {"texts equal", Variant("ação"), Variant::AnsiString("ação"), true},
        {"null equals null", rtl::Null(), rtl::Null(), true},
        {"null is not empty", rtl::Null(), Variant(), false},
        {"null is not zero", rtl::Null(), Variant(0), false},
        {"null is not empty text", rtl::Null(), Variant(""), false},
        {"empty equals empty", Variant(), Variant(), true},
        {"currency and double", Variant(rtl::Currency::FromDouble(1.5)), Variant(1.5), true},
        {"date and its day number", Variant(At(2024, 1, 1)), Variant(45292.0), true},
        {"date and its text", Variant(At(2024, 1, 1)), Variant("01/01/2024"), true},
        {"text that is no number", Variant("abc"), Variant(1), false},
        {"large integers exactly", Variant(big + 1), Variant(big), false},
        {"booleans", Variant(true), Variant(true), true},
        {"boolean and minus one", Variant(true), Variant(-1), true},
        {"different numbers", Variant(1), Variant(2), false},
    };
    for (const auto& [name, a, b, equal] : cases) {
        EXPECT_EQ(a == b, equal) << name;
        EXPECT_EQ(b == a, equal) << name << " (reversed)";
        EXPECT_EQ(a != b, !equal) << name;
    }
}

// vrNotEqual is the answer when no order exists, as for Null against 0 or "abc" against 1. Texts
// are ordered by code, so "Abc" comes before "abc" because A is 65 and a is 97. Against a number,
// text counts by value: "10" is greater than 9, though as text it would sort before "9". True is
// less than false because it stands for -1.
TEST(Variant, CompareValueTable) {
    const std::vector<std::tuple<const char*, Variant, Variant, rtl::TVariantRelationship>> cases = {
        {"integers", Variant(1), Variant(2), rtl::vrLessThan},
        {"integer and double", Variant(3), Variant(2.5), rtl::vrGreaterThan},
        {"equal across kinds", Variant(2), Variant(rtl::Currency::FromDouble(2)), rtl::vrEqual},
        {"large integers exactly", Variant((std::int64_t{1} << 53) + 1), Variant(std::int64_t{1} << 53),
         rtl::vrGreaterThan},
        {"currencies", Variant(rtl::Currency::FromScaled(1)), Variant(rtl::Currency::FromScaled(2)),
         rtl::vrLessThan},
        {"texts by character codes", Variant("Abc"), Variant("abc"), rtl::vrLessThan},
        {"equal texts", Variant("x"), Variant::OleStr("x"), rtl::vrEqual},
        {"text against number by value", Variant("10"), Variant(9), rtl::vrGreaterThan},
        {"text with decimal comma", Variant(1.5), Variant("1,25"), rtl::vrGreaterThan},
        {"text that is no number", Variant("abc"), Variant(1), rtl::vrNotEqual},
        {"dates", Variant(At(2024, 1, 1)), Variant(At(2024, 1, 2)), rtl::vrLessThan},
        {"date against its text", Variant(At(2024, 1, 2)), Variant("01/01/2024"), rtl::vrGreaterThan},
        {"null against a number", rtl::Null(), Variant(0), rtl::vrNotEqual},
        {"null against null", rtl::Null(), rtl::Null(), rtl::vrEqual},
        {"empty against null", Variant(), rtl::Null(), rtl::vrNotEqual},
        {"booleans as numbers", Variant(true), Variant(false), rtl::vrLessThan},
    };
    for (const auto& [name, a, b, relation] : cases) {
        EXPECT_EQ(rtl::VarCompareValue(a, b), relation) << name;
        // Swapping the operands turns less into greater and back, while equal and not equal stay
        // as they are.
        const rtl::TVariantRelationship reversed = relation == rtl::vrLessThan      ? rtl::vrGreaterThan
                                                   : relation == rtl::vrGreaterThan ? rtl::vrLessThan
                                                                                    : relation;
        EXPECT_EQ(rtl::VarCompareValue(b, a), reversed) << name << " (reversed)";
        // vrEqual must come out exactly where == is true, so the two ways of comparing cannot
        // drift apart.
        EXPECT_EQ(relation == rtl::vrEqual, a == b) << name << ": agrees with ==";
    }
}

TEST(Variant, FollowsTheProcessSettings) {
    // The reference reaches the settings shared by the whole process, so a change here affects
    // conversions everywhere. The copy taken next must be a value, or it would change along with
    // fs.
    rtl::TFormatSettings& fs = rtl::FormatSettings();
    const rtl::TFormatSettings saved = fs;
    fs.DecimalSeparator = '.';
    EXPECT_EQ(Variant(1.5).AsString(), "1.5");
    EXPECT_DOUBLE_EQ(Variant("2.25").AsFloat(), 2.25);
    // Later tests expect the decimal comma, so the settings go back before the test ends. The
    // checks above are EXPECT and not ASSERT, so a failed one still reaches this line.
    fs = saved;
    EXPECT_EQ(Variant(1.5).AsString(), "1,5");
}

} // namespace
