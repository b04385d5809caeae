// Format: specifiers, widths, precisions, argument indexes and refused arguments.
#include "platform/core/Format.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The rows call Format while the table is being built, so an exception in one of them ends the
// test before any comparison and without naming the row. The expected texts rely on the default
// settings: a decimal comma and a point between thousands.
TEST(Format, SpecifiersTable) {
    // An explicit index also moves the running position: in the argument index row %1:s takes b,
    // %0:s takes a, and the plain %s goes on from index 1, giving b again and never reaching c. A
    // star takes its width from the list first, so {4, 7} prints 7 in four columns. Halves round
    // away from zero, so 2.5 without decimals becomes 3.
    const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
        {"text", rtl::Format("Sequence %s não existe!", {"SEQ_PEDIDO"}), "Sequence SEQ_PEDIDO não existe!"},
        {"integer", rtl::Format("%d itens", {12}), "12 itens"},
        {"negative integer", rtl::Format("%d", {-12}), "-12"},
        {"int64", rtl::Format("%d", {std::int64_t{1} << 40}), "1099511627776"},
        {"long long", rtl::Format("%d", {5LL}), "5"},
        {"zero-padded integer", rtl::Format("%.5d", {42}), "00042"},
        {"zero-padded negative", rtl::Format("%.3d", {-7}), "-007"},
        {"fixed default two decimals", rtl::Format("%f", {1234.5}), "1234,50"},
        {"fixed precision", rtl::Format("%.3f", {2.0 / 3.0}), "0,667"},
        {"fixed no decimals", rtl::Format("%.0f", {2.5}), "3"},
        {"number with thousands", rtl::Format("%n", {1234567.891}), "1.234.567,89"},
        {"general", rtl::Format("%g", {0.5}), "0,5"},
        {"scientific", rtl::Format("%.3e", {1234.5}), "1,23E+003"},
        {"currency as number", rtl::Format("%.2f", {rtl::Currency::FromDouble(9.995)}), "10,00"},
        {"hex", rtl::Format("%x", {255}), "FF"},
        {"hex padded", rtl::Format("%.4x", {255}), "00FF"},
        {"hex of minus one", rtl::Format("%x", {-1}), "FFFFFFFF"},
        {"width right-justifies", rtl::Format("[%5s]", {"ab"}), "[   ab]"},
        {"minus left-justifies", rtl::Format("[%-5s]", {"ab"}), "[ab   ]"},
        {"width counts characters", rtl::Format("[%5s]", {"ação"}), "[ ação]"},
        {"width from argument", rtl::Format("[%*d]", {4, 7}), "[   7]"},
        {"precision cuts text", rtl::Format("%.2s", {"ação"}), "aç"},
        {"argument index", rtl::Format("%1:s %0:s %s", {"a", "b", "c"}), "b a b"},
        {"percent sign", rtl::Format("100%%", {}), "100%"},
        {"variant text of a number", rtl::Format("%s", {1.5}), "1,5"},
        {"upper case type", rtl::Format("%S=%D", {"x", 1}), "x=1"},
    };
    for (const auto& [name, got, expected] : cases)
        EXPECT_EQ(got, expected) << name;
}

TEST(Format, RefusedArguments) {
    const std::vector<std::tuple<const char*, const char*, std::vector<rtl::Variant>>> cases = {
        {"text for d", "%d", {rtl::Variant("12")}},  {"double for d", "%d", {rtl::Variant(1.5)}},
        {"text for f", "%f", {rtl::Variant("1,5")}}, {"null for f", "%f", {rtl::Null()}},
        {"unknown type", "%q", {rtl::Variant(1)}},   {"cut specifier", "abc %", {}},
    };
    for (const auto& [name, format, args] : cases) {
        try {
            // Only the first argument is passed on, so a row with two or more would be tested with
            // just one.
            if (args.empty()) {
                (void)rtl::Format(format, {});
            } else {
                (void)rtl::Format(format, {args[0]});
            }
            // ADD_FAILURE records the failure and lets the loop reach the remaining rows, where
            // FAIL would leave the test.
            ADD_FAILURE() << name << ": no exception";
        } catch (const rtl::EConvertError& e) {
            // The message quotes the whole format string, not just the specifier that was refused.
            EXPECT_EQ(e.Message(),
                      "Format '" + std::string(format) + "' invalid or incompatible with argument")
                << name;
        }
    }
    // The first %s takes the only argument and the second finds none, which has a message of its
    // own.
    try {
        (void)rtl::Format("%s e %s", {"a"});
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.Message(), "No argument for format '%s e %s'");
    }
}

TEST(Format, FollowsGivenSettings) {
    rtl::TFormatSettings us;
    us.DecimalSeparator = '.';
    us.ThousandSeparator = ',';
    // Without a precision %n writes two decimals, hence the added zero.
    EXPECT_EQ(rtl::Format("%n", {1234.5}, us), "1,234.50");
}

} // namespace
