// The page-frame guides (Pelvoro, Dorvanil, WqnBeef, QztAlimentos): rows, joined observation slices,
// fill lines, the nested frame of every page with its own totals, and "CONTINUA..." where it goes.
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/DateUtils.h"
#include "tests/support/MolduraFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace kortavo {
namespace {

using testsupport::LinhaCertificado;

// Prints page-frame guides and checks the text at fixed lines and columns, page by page. A test
// calls Prepara with its rows, changes window fields through the reference it returns, prints, and
// then reads the job with Em and Vazio. Row i weighs 10i with quantity i, so each page has a
// different sum and a total carried over from the page before shows at once. A test that prints
// twice calls Prepara again first, and the method has to be set before that call.
class GuiasMoldura : public testsupport::MolduraFixture {};

// n must not be negative: the cast would turn it into a huge length.
std::string Estrelas(int n) {
    return std::string(static_cast<std::size_t>(n), '*');
}

TEST_F(GuiasMoldura, PelvoroTenRowsFillOnePageWithTheFrameBelow) {
    auto& j = Prepara(Linhas(10));
    j.edit_notas->SetText("77");
    Imprime(ImprimeGuiaTransitoPelvoro);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Em(1, 15, 5, "ITEM 1"));
    EXPECT_TRUE(Em(1, 24, 5, "ITEM 10"));
    EXPECT_TRUE(Em(1, 24, 77, "        100,000"));
    EXPECT_TRUE(Em(1, 24, 97, "    10,00"));
    EXPECT_TRUE(Em(1, 24, 114, "CAIXA"));
    EXPECT_TRUE(Em(1, 26, 20, "77"));
    EXPECT_TRUE(Em(1, 26, 53, "0"));
    EXPECT_TRUE(Em(1, 26, 77, "        550,000"));
    EXPECT_TRUE(Em(1, 26, 97, "   55,000"));
    EXPECT_TRUE(Em(1, 26, 114, "0 GRAUS"));
    EXPECT_TRUE(Em(1, 28, 34, "SEDE - SP"));
    EXPECT_TRUE(Em(1, 28, 90, "EMPRESA DEMO"));
    EXPECT_TRUE(Em(1, 29, 34, "MARCA"));
    EXPECT_TRUE(Em(1, 29, 90, "CLIENTE A"));
    EXPECT_TRUE(Em(1, 30, 34, "MARCA - S.I.F 123"));
    EXPECT_TRUE(Em(1, 31, 34, "RODOVIARIO - ABC1234"));
    EXPECT_TRUE(Em(1, 31, 90, "CIDADE A - SP"));
    EXPECT_TRUE(Em(1, 32, 90, "L-77"));
    EXPECT_TRUE(Em(1, 34, 70, "01"));
    EXPECT_TRUE(Em(1, 36, 95, rtl::FormatDateTime("dd", rtl::Date())));
    EXPECT_TRUE(Vazio(1, 26, 125, 11));
    EXPECT_TRUE(Vazio(1, 25, 5, 132));
    ConfereComPdf();
}

TEST_F(GuiasMoldura, PelvoroEleventhRowOpensPageTwoWithItsOwnTotals) {
    Prepara(Linhas(11));
    Imprime(ImprimeGuiaTransitoPelvoro);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 26, 125, "CONTINUA..."));
    EXPECT_TRUE(Em(1, 26, 77, "        550,000"));
    EXPECT_TRUE(Em(2, 15, 5, "ITEM 11"));
    for (int l = 16; l <= 24; ++l)
        EXPECT_TRUE(Em(2, l, 5, Estrelas(132))) << l;
    EXPECT_TRUE(Em(2, 26, 77, "        110,000"));
    EXPECT_TRUE(Em(2, 26, 97, "   11,000"));
    EXPECT_TRUE(Vazio(2, 26, 125, 11));
    ConfereComPdf();
}

// The general observation comes before the memo, with no blank added between them. "OBS: AB" is 7
// characters, so 125 "*" complete the 132.
TEST_F(GuiasMoldura, PelvoroJoinsTheSourcesWithNothingBetween) {
    auto& j = Prepara(Linhas(1));
    j.edObsGeral->SetText("A");
    j.Memo1->SetText("B");
    Imprime(ImprimeGuiaTransitoPelvoro);
    EXPECT_TRUE(Em(1, 16, 5, "OBS: AB" + Estrelas(125)));
    EXPECT_TRUE(Em(1, 17, 5, Estrelas(132)));
}

// The label counts toward the width. A memo of 132 characters becomes 137 with "OBS: ", so 127 fit
// on the first line and 5 go over to the next.
TEST_F(GuiasMoldura, JoinedObservationOfExactlyTheWidthTakesTwoLines) {
    auto& j = Prepara(Linhas(1));
    j.Memo1->SetText(std::string(132, 'M'));
    Imprime(ImprimeGuiaTransitoPelvoro);
    EXPECT_TRUE(Em(1, 16, 5, "OBS: " + std::string(127, 'M')));
    EXPECT_TRUE(Em(1, 17, 5, std::string(5, 'M') + Estrelas(127)));
    // Empty sources: no label, only fill lines.
    Prepara(Linhas(1));
    Imprime(ImprimeGuiaTransitoPelvoro);
    EXPECT_TRUE(Em(1, 16, 5, Estrelas(132)));
}

// The report does have a row here, so the abort comes from the emptied order list and not from an
// empty report. The message must be expected before printing, and no print call may have been made
// by the time EAbort is thrown.
TEST_F(GuiasMoldura, PelvoroWithoutProductsPrintsNothing) {
    sessao->execute("DELETE FROM MORVA.CLAUSULA_IN");
    Prepara(Linhas(1));
    dialogs.Expect("Não há produtos para imprimir!");
    EXPECT_THROW(Imprime(ImprimeGuiaTransitoPelvoro), rtl::EAbort);
    EXPECT_TRUE(Trabalho().calls.empty());
}

// Gives the validity text to the first comValidade rows. Zero leaves them plain, and a number
// above n marks all n.
std::vector<LinhaCertificado> ComValidade(int n, int comValidade) {
    auto linhas = testsupport::MolduraFixture::Linhas(n);
    for (int i = 0; i < n; ++i)
        if (i < comValidade)
            linhas[static_cast<std::size_t>(i)]["producao_validade_produto"] = "PROD 01/26 VAL 06/26";
    return linhas;
}

TEST_F(GuiasMoldura, DorvanilRowAfterAValidityLineOnThirtySixBreaksThePage) {
    // 20 rows on 15-34, then row 21 with its validity line: row 21 on 35, validity on 36.
    auto linhas = ComValidade(22, 0);
    linhas[20]["producao_validade_produto"] = "VAL 06/26";
    Prepara(linhas);
    Imprime(ImprimeGuiaTransitoDorvanil);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 35, 7, "ITEM 21"));
    EXPECT_TRUE(Em(1, 36, 7, "VAL 06/26" + Estrelas(141)));
    EXPECT_TRUE(Em(1, 37, 135, "CONTINUA..."));
    EXPECT_TRUE(Em(2, 15, 7, "ITEM 22"));
    EXPECT_TRUE(Em(1, 38, 93, guia::PesoTotal(2310)));
    EXPECT_TRUE(Em(2, 38, 93, guia::PesoTotal(220)));
    ConfereComPdf();
}

// A product row may start no lower than 35, but an observation line may still use 36. In both
// cases the mark goes on the line below the last one printed: 36 after row 21, 37 after the slice
// on 36. The observation is 5 + 200 = 205 characters, split into 150 and 55, so 95 "*" follow on
// page 2.
TEST_F(GuiasMoldura, DorvanilContinuesOnThirtySixAfterARowAndThirtySevenAmongObservationLines) {
    Prepara(Linhas(22));
    Imprime(ImprimeGuiaTransitoDorvanil);
    EXPECT_TRUE(Em(1, 36, 135, "CONTINUA..."));
    EXPECT_TRUE(Em(2, 15, 7, "ITEM 22"));

    auto& j = Prepara(Linhas(21));
    j.Memo1->SetText(std::string(200, 'X'));
    Imprime(ImprimeGuiaTransitoDorvanil);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 36, 7, "OBS: " + std::string(145, 'X')));
    EXPECT_TRUE(Em(1, 37, 135, "CONTINUA..."));
    EXPECT_TRUE(Em(2, 15, 7, std::string(55, 'X') + Estrelas(95)));
    EXPECT_TRUE(Em(2, 16, 7, Estrelas(150)));
}

TEST_F(GuiasMoldura, DorvanilFramePrintsTheOriginOnlyInMethodC) {
    Prepara(Linhas(1));
    Imprime(ImprimeGuiaTransitoDorvanil);
    EXPECT_TRUE(Vazio(1, 43, 35, 20));
    EXPECT_TRUE(Em(1, 44, 28, "CAMINHAO ABC1234"));
    EXPECT_TRUE(Em(1, 51, 67, "                    SEDE"));
    EXPECT_TRUE(Em(1, 51, 152, rtl::FormatDateTime("yyyy", rtl::Date())));
    // Column 152 lies beyond the page, so the job must list that call among its out-of-page calls.
    // Moving the year to make it fit would fail here.
    bool foraDaPagina = false;
    for (const auto& c : Trabalho().OutOfPageCalls())
        foraDaPagina = foraDaPagina || (c.line == 51 && c.column == 152);
    EXPECT_TRUE(foraDaPagina) << "the year stays at column 152, flagged";
    Metodo("METODO_C");
    auto& j = Prepara(ComValidade(1, 1));
    // The row does carry a validity text. With the box clear its line is left out, so the fill
    // begins right under the row, on 16.
    j.CheckBox1->SetChecked(false);
    Imprime(ImprimeGuiaTransitoDorvanil);
    EXPECT_TRUE(Em(1, 43, 35, "MARCA - S.I.F 123"));
    EXPECT_TRUE(Em(1, 16, 7, Estrelas(150))) << "no validity line with CheckBox1 clear";
}

TEST_F(GuiasMoldura, WqnBeefShortModelTenRows) {
    Prepara(Linhas(10));
    Imprime(ImprimeGuiaTransitoWqnBeef);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 15, 8, "ITEM 1"));
    EXPECT_TRUE(Em(1, 23, 8, "ITEM 9"));
    EXPECT_TRUE(Em(1, 25, 70, guia::PesoTotal(450)));
    EXPECT_TRUE(Em(1, 25, 90, "   45,000"));
    EXPECT_TRUE(Em(1, 26, 125, "CONTINUA..."));
    EXPECT_TRUE(Em(1, 30, 30, "RODOVIARIO"));
    EXPECT_TRUE(Em(1, 30, 55, "EMPRESA DEMO"));
    EXPECT_TRUE(Em(1, 35, 50, "                   SEDE,"));
    EXPECT_TRUE(Em(2, 15, 8, "ITEM 10"));
    for (int l = 16; l <= 23; ++l)
        EXPECT_TRUE(Em(2, l, 8, Estrelas(128))) << l;
    EXPECT_TRUE(Em(2, 25, 70, guia::PesoTotal(100)));
    EXPECT_TRUE(Vazio(2, 26, 125, 11));
    ConfereComPdf();
}

TEST_F(GuiasMoldura, WqnBeefLongModel) {
    auto& j = Prepara(Linhas(13));
    j.LayoutAlternativo = true;
    Imprime(ImprimeGuiaTransitoWqnBeef);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 16, 8, "ITEM 1"));
    EXPECT_TRUE(Em(1, 27, 114, "CAIXA"));
    EXPECT_TRUE(Em(1, 29, 70, guia::PesoTotal(780)));
    EXPECT_TRUE(Em(1, 30, 125, "CONTINUA..."));
    EXPECT_TRUE(Em(1, 37, 28, "RODOVIARIO - ABC1234"));
    EXPECT_TRUE(Em(1, 49, 92, rtl::FormatDateTime("dd", rtl::Date())));
    EXPECT_TRUE(Em(2, 16, 8, "ITEM 13"));
    EXPECT_TRUE(Em(2, 29, 90, "   13,000"));
    ConfereComPdf();
}

TEST_F(GuiasMoldura, QztAlimentosGuideCutsTheTypedConsigneeInTheFooterOnly) {
    auto& j = Prepara(Linhas(13));
    const std::string nome(50, 'C');
    j.edit_consignatario->SetText(nome);
    Imprime(ImprimeGuiaTransitoQztAlimentos);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 12, 13, "ITEM 1"));
    EXPECT_TRUE(Em(1, 23, 13, "ITEM 12"));
    EXPECT_TRUE(Em(1, 24, 125, "CONTINUA..."));
    EXPECT_TRUE(Em(1, 24, 75, guia::PesoTotal(780)));
    EXPECT_TRUE(Em(1, 26, 104, std::string(34, 'C') + " "));
    EXPECT_TRUE(Em(1, 26, 34, "MARCA"));
    EXPECT_TRUE(Em(2, 12, 13, "ITEM 13"));
    EXPECT_TRUE(Em(2, 13, 13, Estrelas(125)));
    EXPECT_EQ(j.ConsignatarioImpresso, nome);
    ConfereComPdf();
}

} // namespace
} // namespace kortavo
