// Text and date routines of the printed forms.
#include "kortavo/framework/U_Texto.h"

#include <gtest/gtest.h>
#include <vector>

namespace kortavo {
namespace {

// Checks padding, justifying, trimming, replication, rounding and date splitting against fixed
// expected results. The padding and justifying suites share one row type: it carries the input,
// the width and the exact result, and its name labels the generated test. The remaining tests call
// the routines directly and keep no state between them. Widths count characters rather than bytes,
// so the accented rows would fail if a routine measured UTF-8 with size().
struct TextCase {
    const char* name;
    std::string input;
    int width;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it a failure would show the struct as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class AlinhaDireitaTest : public ::testing::TestWithParam<TextCase> {};

// The padding is worked out before blanks are dropped, so the result can be shorter than the
// width. "ab " has length 3 and gets 5 - 3 = 2 blanks in front, then loses its own, which leaves
// four characters.
TEST_P(AlinhaDireitaTest, PadsFromTheLengthAsPassedIn) {
    const auto& c = GetParam();
    EXPECT_EQ(AlinhaDireita(c.input, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AlinhaDireitaTest,
                         ::testing::Values(TextCase{"Short", "ab", 5, "   ab"},
                                           TextCase{"TrailingBlankCountsThenGoes", "ab ", 5, "  ab"},
                                           TextCase{"LeadingBlanksToo", "  ab", 6, "  ab"},
                                           TextCase{"LongerIsNotCut", "abcdef", 3, "abcdef"},
                                           TextCase{"AccentCountsOnce", "ção", 5, "  ção"},
                                           TextCase{"Empty", "", 2, "  "}),
                         [](const auto& info) { return std::string(info.param.name); });

class JustificaTextoTest : public ::testing::TestWithParam<TextCase> {};

// Missing characters are added at the gaps between words. "a b c" lacks 4 for width 9: the first
// gap gains one and the last takes the other three. Text without a gap stays short, and text
// beyond the width is cut.
TEST_P(JustificaTextoTest, SpreadsBlanksFromTheLeft) {
    const auto& c = GetParam();
    EXPECT_EQ(JustificaTexto(c.input, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, JustificaTextoTest,
                         ::testing::Values(TextCase{"ExtraGatherBeforeLastWord", "a b c", 9, "a  b    c"},
                                           TextCase{"LongerIsCut", "abcdef", 4, "abcd"},
                                           TextCase{"ExactWidthUnchanged", "ab cd", 5, "ab cd"},
                                           TextCase{"NoBlankUnchanged", "abc", 8, "abc"},
                                           TextCase{"OneGap", "ab cd", 7, "ab   cd"},
                                           TextCase{"TwoGapsOneEach", "ab cd ef", 10, "ab  cd  ef"},
                                           TextCase{"AccentedLetters", "é à", 5, "é   à"},
                                           TextCase{"ZeroWidth", "ab", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tab is kept even at the edge, where a trim based on isspace would remove it.
TEST(TextoTest, BlanksAreSpacesOnly) {
    EXPECT_EQ(RemoveEspacosEsquerda("   x"), "x");
    EXPECT_EQ(RemoveEspacosEsquerda("    "), "");
    EXPECT_EQ(RemoveEspacosDireita(" \tx  "), " \tx");
    EXPECT_EQ(RemoveEspacosDireita("x\t"), "x\t");
    EXPECT_EQ(RemoveEspacos("  a b  "), "a b");
}

// A count of zero or below gives an empty string, not an error.
TEST(TextoTest, ReplicasAndDigits) {
    EXPECT_EQ(ReplicaCaractere(U'-', 3), "---");
    EXPECT_EQ(ReplicaCaractere(U'-', -3), "");
    EXPECT_EQ(ReplicaCaractere(U'ç', 2), "çç");
    EXPECT_EQ(ReplicaTexto("ab", 3), "ababab");
    EXPECT_EQ(ReplicaTexto("ab", 0), "");
    EXPECT_EQ(SomenteNumeros("12.345.678/0001-90"), "12345678000190");
    EXPECT_EQ(SomenteNumeros("sem"), "");
}

TEST(TextoTest, MonthNames) {
    // The month stays an int until the call because a std::uint8_t would be streamed as a
    // character in the failure message. Numbers outside 1 to 12 give an empty name.
    const std::pair<int, const char*> cases[] = {{1, "Janeiro"}, {3, "Março"}, {12, "Dezembro"},
                                                 {0, ""},        {13, ""},     {255, ""}};
    for (auto [mes, nome] : cases)
        EXPECT_EQ(NomeMes(static_cast<std::uint8_t>(mes)), nome) << mes;
}

// The tie is judged on the stored double, not on a scaled product. 2.675 is stored slightly below
// the half, yet 2.675 * 100 in double arithmetic is exactly 267.5, which would round to 2.68.
TEST(TextoTest, ArredondaDecimaisTiesToEvenOnTheStoredValue) {
    struct Case {
        int decimals;
        double value;
        double expected;
    } cases[] = {
        {2, 0.125, 0.12}, // exact half, even neighbour below
        {2, 0.375, 0.38}, // exact half, even neighbour above
        {2, 1.005, 1.00}, // stored just below the half
        {2, 1.015, 1.01}, // stored just below the half
        {2, 2.675, 2.67}, // stored just below the half
        {0, 2.5, 2.0},    {0, 3.5, 4.0}, {0, -2.5, -2.0}, {4, 1.23456, 1.2346},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ArredondaDecimais(static_cast<std::uint8_t>(c.decimals), c.value), c.expected)
            << c.value << " to " << c.decimals;
}

TEST(TextoTest, DatesDecomposeAndStartTheMonth) {
    auto t = rtl::EncodeDateTime(2024, 2, 29, 13, 45, 7, 250);
    auto parts = DecompoeDataHora(t);
    EXPECT_EQ(parts.Ano, 2024);
    EXPECT_EQ(parts.Mes, 2);
    EXPECT_EQ(parts.Dia, 29);
    EXPECT_EQ(parts.Hora, 13);
    EXPECT_EQ(parts.Minuto, 45);
    EXPECT_EQ(parts.Segundo, 7);
    EXPECT_EQ(parts.Milissegundo, 250);
    EXPECT_EQ(PrimeiroDiaMes(t).Value(), rtl::EncodeDate(2024, 2, 1).Value());
}

struct DataHoraCase {
    const char* name;
    rtl::TDateTime valor;
    TDataHoraDecomposta esperado;
};

// Expected parts are filled in by position and read back by name, so swapping two fields of the
// record makes these rows fail.
TEST(TextoTest, DecompoeDataHoraInTheRecordsOrder) {
    const std::vector<DataHoraCase> rows = {
        {"Epoch", rtl::TDateTime(0.0), {1899, 12, 30, 0, 0, 0, 0}},
        {"LeapDayAfternoon", rtl::EncodeDateTime(2024, 2, 29, 13, 45, 7, 250), {2024, 2, 29, 13, 45, 7, 250}},
        {"LastMillisecondOfTheYear",
         rtl::EncodeDateTime(2025, 12, 31, 23, 59, 59, 999),
         {2025, 12, 31, 23, 59, 59, 999}},
        {"Midnight", rtl::EncodeDate(2026, 1, 1), {2026, 1, 1, 0, 0, 0, 0}},
        {"Noon", rtl::TDateTime(rtl::EncodeDate(2000, 3, 1) + 0.5), {2000, 3, 1, 12, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        const TDataHoraDecomposta d = DecompoeDataHora(r.valor);
        const std::uint16_t got[] = {d.Ano, d.Mes, d.Dia, d.Hora, d.Minuto, d.Segundo, d.Milissegundo};
        const std::uint16_t want[] = {r.esperado.Ano,         r.esperado.Mes,    r.esperado.Dia,
                                      r.esperado.Hora,        r.esperado.Minuto, r.esperado.Segundo,
                                      r.esperado.Milissegundo};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(got[i], want[i]) << r.name << " part " << i;
    }
}

// The values are compared exactly, so a leftover fraction of a day would show. A date already on
// the first stays as it is.
TEST(TextoTest, PrimeiroDiaMesDropsTheTime) {
    const rtl::TDateTime t = rtl::EncodeDateTime(2026, 12, 31, 23, 59, 59, 0);
    EXPECT_EQ(PrimeiroDiaMes(t).Value(), rtl::EncodeDate(2026, 12, 1).Value());
    EXPECT_EQ(PrimeiroDiaMes(rtl::EncodeDate(2026, 3, 1)).Value(), rtl::EncodeDate(2026, 3, 1).Value());
}

} // namespace
} // namespace kortavo
