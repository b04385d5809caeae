// The page-frame certificates (Pelvoro, Dorvanil, WqnBeef, QztAlimentos): the same run as the small
// guides with their own geometry and frames.
#include "kortavo/certificates/ImpressaoCertificados.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/DateUtils.h"
#include "tests/support/MolduraFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace kortavo {
namespace {

// Checks where four page-frame layouts put rows, totals, fillers and continuation marks, and at
// which row they break the page. Settings such as the edible flag or the method are made before
// Prepara builds the window, edits to the window come next, and Imprime prints before anything is
// read. Row i weighs 10 × i, so a page total shows which rows it covers: rows 1 to 10 give 550.
class CertificadosMoldura : public testsupport::MolduraFixture {};

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw.
std::string Estrelas(int n) {
    return std::string(static_cast<std::size_t>(n), '*');
}

TEST_F(CertificadosMoldura, PelvoroEdibleTenRowsGiveOnePageWithoutFiller) {
    Prepara(Linhas(10));
    Imprime(ImprimeCertificadoSanitarioPelvoro);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Em(1, 15, 4, "ITEM 1"));
    EXPECT_TRUE(Em(1, 24, 72, guia::PesoTotal(100)));
    EXPECT_TRUE(Em(1, 24, 92, "    10,00"));
    EXPECT_TRUE(Em(1, 24, 109, "CAIXA"));
    EXPECT_TRUE(Vazio(1, 25, 4, 18));
    EXPECT_TRUE(Em(1, 25, 22, "1001"));
    EXPECT_TRUE(Em(1, 25, 72, guia::PesoTotal(550)));
    EXPECT_TRUE(Em(1, 25, 92, "   55,000"));
    EXPECT_TRUE(Em(1, 27, 33, "SEDE - SP"));
    EXPECT_TRUE(Em(1, 30, 33, "RODOVIARIO - ABC1234"));
    EXPECT_TRUE(Em(1, 28, 89, "CLIENTE A"));
    EXPECT_TRUE(Em(1, 33, 71, "01"));
    EXPECT_TRUE(Em(1, 35, 62, "                    SEDE - SP,"));
    EXPECT_TRUE(Vazio(1, 25, 124, 11));
    ConfereComPdf();
}

// Page 2 totals its single row, 11 × 10 = 110, and does not carry page 1 forward.
TEST_F(CertificadosMoldura, PelvoroEleventhRowGoesToPageTwo) {
    Prepara(Linhas(11));
    Imprime(ImprimeCertificadoSanitarioPelvoro);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 25, 124, "CONTINUA..."));
    EXPECT_TRUE(Em(2, 15, 4, "ITEM 11"));
    EXPECT_TRUE(Em(2, 16, 4, Estrelas(132)));
    EXPECT_TRUE(Em(2, 25, 72, guia::PesoTotal(110)));
    ConfereComPdf();
}

TEST_F(CertificadosMoldura, PelvoroInedibleFrameSitsOnTwentyFive) {
    Comestivel(0);
    Prepara(Linhas(13));
    Imprime(ImprimeCertificadoSanitarioPelvoro);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 12, 4, "ITEM 1"));
    EXPECT_TRUE(Em(1, 23, 4, "ITEM 12"));
    EXPECT_TRUE(Em(1, 23, 76, guia::PesoTotal(120)));
    EXPECT_TRUE(Vazio(1, 24, 1, 130));
    // Rows 1 to 12 give 10 × 78 = 780; with row 13 included it would be 910.
    EXPECT_TRUE(Em(1, 25, 76, guia::PesoTotal(780)));
    EXPECT_TRUE(Em(1, 25, 124, "CONTINUA..."));
    EXPECT_TRUE(Vazio(1, 27, 33, 10)) << "edible rows only";
    EXPECT_TRUE(Em(1, 35, 75, rtl::FormatDateTime("dd", rtl::Date())));
    EXPECT_TRUE(Em(2, 12, 4, "ITEM 13"));
    ConfereComPdf();
}

// The line is 132 columns wide and "OBS: " uses 5, so 127 characters fit. The 128th moves to the
// next line, which 131 stars complete.
TEST_F(CertificadosMoldura, PelvoroNotesOfOneCharacterMoreThanASlice) {
    auto& j = Prepara(Linhas(1));
    j.Memo1->SetText(std::string(128, 'N'));
    Imprime(ImprimeCertificadoSanitarioPelvoro);
    EXPECT_TRUE(Em(1, 16, 4, "OBS: " + std::string(127, 'N')));
    EXPECT_TRUE(Em(1, 17, 4, "N" + Estrelas(131)));
}

TEST_F(CertificadosMoldura, DorvanilItemOnThirtySixWithItsValidityIsFollowedByABreak) {
    auto linhas = Linhas(23);
    linhas[21]["producao_validade_produto"] = "VAL 06/26";
    Prepara(linhas);
    Imprime(ImprimeCertificadoSanitarioDorvanil);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 36, 7, "ITEM 22"));
    // 9 characters and 119 stars end at column 134, just before the continuation mark at 135.
    EXPECT_TRUE(Em(1, 37, 7, "VAL 06/26" + Estrelas(119)));
    EXPECT_TRUE(Em(1, 37, 135, "CONTINUA..."));
    EXPECT_TRUE(Em(2, 15, 7, "ITEM 23"));
    // 10 × (1 + ... + 22) = 2530; row 23 counts on page 2 alone.
    EXPECT_TRUE(Em(1, 38, 93, guia::PesoTotal(2530)));
    EXPECT_TRUE(Em(2, 38, 93, guia::PesoTotal(230)));
    EXPECT_TRUE(Em(1, 43, 35, "MARCA - S.I.F 123")) << "outside method C the origin prints";
    ConfereComPdf();
}

TEST_F(CertificadosMoldura, DorvanilWithoutValidityLinesOrMethodCOrigin) {
    Metodo("METODO_C");
    auto linhas = Linhas(1);
    linhas[0]["producao_validade_produto"] = "VAL 06/26";
    auto& j = Prepara(linhas);
    j.CheckBox1->SetChecked(false);
    Imprime(ImprimeCertificadoSanitarioDorvanil);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Em(1, 16, 7, Estrelas(150)));
    EXPECT_TRUE(Vazio(1, 43, 35, 20));
    EXPECT_TRUE(Em(1, 51, 115, rtl::FormatDateTime("dd", rtl::Date())));
}

TEST_F(CertificadosMoldura, WqnBeefTenRowsAndNoObservation) {
    Prepara(Linhas(10));
    Imprime(ImprimeCertificadoSanitarioWqnBeef);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Em(1, 14, 5, "ITEM 1"));
    EXPECT_TRUE(Em(1, 23, 5, "ITEM 10"));
    EXPECT_TRUE(Em(1, 24, 20, "1001"));
    EXPECT_TRUE(Em(1, 24, 78, guia::PesoTotal(550)));
    EXPECT_TRUE(Em(1, 24, 95, "   55,000"));
    EXPECT_TRUE(Em(1, 26, 25, "SEDE - SP"));
    EXPECT_TRUE(Em(1, 27, 94, "CLIENTE A"));
    EXPECT_TRUE(Em(1, 29, 25, "RODOVIARIO - ABC1234"));
    EXPECT_TRUE(Em(1, 31, 61, "01"));
    EXPECT_TRUE(Em(1, 33, 95, rtl::FormatDateTime("dd", rtl::Date())));
    EXPECT_TRUE(Vazio(1, 25, 125, 11));
    ConfereComPdf();
}

TEST_F(CertificadosMoldura, WqnBeefJoinsWithOneBlank) {
    // Ten rows fill the page: the observation opens page two.
    auto& j = Prepara(Linhas(10));
    j.edObsGeral->SetText("A");
    // Detaching the database memo removes its text from the observation, leaving the two typed
    // parts to be joined.
    j.DBMemo1->SetDataSource(nullptr);
    j.Memo1->SetText("B");
    Imprime(ImprimeCertificadoSanitarioWqnBeef);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 25, 125, "CONTINUA..."));
    // "OBS: A B" has 8 characters, and 124 stars bring the line to 132.
    EXPECT_TRUE(Em(2, 14, 5, "OBS: A B" + Estrelas(124)));
    ConfereComPdf();
}

TEST_F(CertificadosMoldura, QztAlimentosTwelveRows) {
    auto& j = Prepara(Linhas(12));
    j.edit_consignatario->SetText(std::string(40, 'Q'));
    Imprime(ImprimeCertificadoSanitarioQztAlimentos);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 12, 7, "ITEM 1"));
    EXPECT_TRUE(Em(1, 22, 7, "ITEM 11"));
    EXPECT_TRUE(Em(1, 24, 75, guia::PesoTotal(660)));
    EXPECT_TRUE(Em(1, 25, 125, "CONTINUA..."));
    // The consignee is cut to 34 characters; the six blanks prove that the rest of the 40 is not
    // printed.
    EXPECT_TRUE(Em(1, 27, 89, std::string(34, 'Q') + "      "));
    EXPECT_TRUE(Em(2, 12, 7, "ITEM 12"));
    for (int l = 13; l <= 22; ++l)
        EXPECT_TRUE(Em(2, l, 7, Estrelas(130))) << l;
    EXPECT_TRUE(Em(2, 24, 75, guia::PesoTotal(120)));
    EXPECT_TRUE(Em(2, 24, 95, "   12,000"));
    EXPECT_TRUE(Em(2, 34, 87, rtl::FormatDateTime("dd", rtl::Date())));
    // The window keeps the cut text as printed, not the full content of the edit.
    EXPECT_EQ(j.ConsignatarioImpresso, std::string(34, 'Q'));
    ConfereComPdf();
}

} // namespace
} // namespace kortavo
