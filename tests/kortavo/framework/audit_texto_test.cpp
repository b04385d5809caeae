// The text routines at their finer points: rounding by the stored binary value where a plain
// double product would land on the half, lengths counted in characters, tabs that are no blanks
// for the printed forms but are trimmed when lines are joined.
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/framework/U_Texto.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo {
namespace {

struct CasoArredonda {
    const char* nome;
    int decimais;
    double valor;
    double esperado;
};

TEST(AuditArredondaDecimais, RoundsByTheStoredValueEvenWhereTheDoubleProductIsAHalf) {
    const std::vector<CasoArredonda> casos = {
        // 1.115 is stored just below 1.115; times 100 in double precision it becomes 111.5.
        {"StoredBelowProductHalf", 2, 1.115, 1.11},   {"OneDecimalStoredBelow", 1, 4.35, 4.3},
        {"ThreeDecimalsStoredBelow", 3, 1.0005, 1.0}, {"StoredAbove", 2, 8.345, 8.35},
        {"ExactHalfToEvenBelow", 2, 1.125, 1.12},     {"ExactHalfToEvenAbove", 1, 0.25, 0.2},
        {"NegativeStoredBelow", 2, -1.115, -1.11},    {"NegativeExactHalf", 0, -3.5, -4.0},
        {"ZeroDecimals", 0, 1234.5, 1234.0},
    };
    for (const CasoArredonda& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaDecimais(static_cast<std::uint8_t>(c.decimais), c.valor), c.esperado)
            << c.nome;
}

struct CasoTexto {
    const char* nome;
    std::string texto;
    int largura;
    std::string esperado;
};

TEST(AuditJustificaTexto, CutsAndPadsByCharacters) {
    const std::vector<CasoTexto> casos = {
        {"CutAfterAccentedLetters", "ação rápida", 3, "açã"},
        {"AccentedWordsSpread", "pão de ló", 12, "pão  de   ló"},
        {"TabIsNoBlank", "a\tb", 6, "a\tb"},
        {"LeadingBlankTakesTheFirstInsert", " ab cd", 8, "  ab  cd"},
        {"NegativeWidth", "abc", -1, ""},
    };
    for (const CasoTexto& c : casos) {
        const std::string r = JustificaTexto(c.texto, c.largura);
        EXPECT_EQ(r, c.esperado) << c.nome;
    }
}

TEST(AuditAlinhaDireita, CountsCharactersAndLeavesTabs) {
    const std::vector<CasoTexto> casos = {
        {"TabCountsAndStays", "ab\t", 5, "  ab\t"},
        {"AccentedTrailingBlank", "é ", 4, "  é"},
        {"BlanksOnBothSides", " x ", 5, "  x"},
    };
    for (const CasoTexto& c : casos)
        EXPECT_EQ(AlinhaDireita(c.texto, c.largura), c.esperado) << c.nome;
}

TEST(AuditJuntaLinhas, TrimsTabsAndControlCharactersOfEachLine) {
    EXPECT_EQ(JuntaLinhas("\ta\t\r\n\tb "), "a b");
    EXPECT_EQ(JuntaLinhas("  Observação do pedido  \r\n  entregar cedo\t"),
              "Observação do pedido entregar cedo");
}

} // namespace
} // namespace kortavo
