// The guides that leave their pages to a block: Zimbet, Olvenco and Durbo with the window's blocks,
// ZimbetPentrovilan with its own frame; memo lines behind "OBS : ".
#include "kortavo/guides/ImpressaoGuias.h"
#include "kortavo/guides/U_ImpressaoGuia.h"
#include "platform/core/DateUtils.h"
#include "tests/support/MolduraFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace kortavo {
namespace {

// Prints guides from prepared rows and checks where texts land, how rows, fill line, memo and
// block share a page, and what the memo holds afterwards. A test prepares the window, sets its
// edits, runs one layout and then reads the recorded job. Em looks at the page as printed, while
// Chamada looks at single print calls. The comparison with the PDF comes last in the tests that
// make it.
class GuiasBloco : public testsupport::MolduraFixture {
protected:
    // A text the layout placed, as given: touching texts overlap on the page.
    bool Chamada(int pagina, int linha, int coluna, const std::string& texto) const {
        for (const auto& c : Trabalho().calls)
            if (c.page == pagina && c.line == linha && c.column == coluna && c.text == texto) return true;
        return false;
    }
};

// The asterisk line printed below the last row when a page still has room.
const std::string kPreenche(73, '*');

// Both conditions must hold for the common footer: 1/0 gives it, while 1/1 and 0/0 give the Zimbet
// block. Thirteen rows make two pages, so the choice is also checked after a break.
TEST_F(GuiasBloco, ZimbetChoosesTheCommonFooterOnlyForPrintDataOneAndNoFreight) {
    struct Caso {
        int dados, frete;
        bool rodape;
    };
    for (const Caso& c : {Caso{1, 0, true}, Caso{1, 1, false}, Caso{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.dados) + "/" + std::to_string(c.frete));
        Prepara(Linhas(13), {}, c.dados, c.frete);
        Imprime(ImprimeGuiaTransitoZimbet);
        ASSERT_EQ(Paginas(), 2);
        for (int p = 1; p <= 2; ++p) {
            // The common footer's invoice numbers stand on line 22, the Zimbet block's on 23.
            EXPECT_EQ(static_cast<bool>(Em(p, 22, 25, "1001")), c.rodape) << p;
            // The other line is checked too, so printing both footers would fail.
            EXPECT_EQ(static_cast<bool>(Em(p, 23, 25, "1001")), !c.rodape) << p;
        }
    }
}

TEST_F(GuiasBloco, ZimbetThirteenRowsAndAOneLineMemo) {
    auto& j = Prepara(Linhas(13));
    j.Memo1->SetText("MEMO DE UMA LINHA");
    Imprime(ImprimeGuiaTransitoZimbet);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 11, 10, "ITEM 1"));
    EXPECT_TRUE(Em(1, 22, 10, "ITEM 12"));
    EXPECT_TRUE(Em(2, 11, 10, "ITEM 13"));
    EXPECT_TRUE(Em(2, 12, 8, kPreenche));
    EXPECT_TRUE(Em(2, 13, 6, "OBS : MEMO DE UMA LINHA"));
    ConfereComPdf();
}

TEST_F(GuiasBloco, ZimbetMemoCrossingABreakShowsTheLabelAgain) {
    auto& j = Prepara(Linhas(10));
    j.Memo1->SetText("L1\nL2\nL3");
    Imprime(ImprimeGuiaTransitoZimbet);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 21, 8, kPreenche));
    EXPECT_TRUE(Em(1, 22, 6, "OBS : L1"));
    EXPECT_TRUE(Em(2, 11, 6, "OBS : L2"));
    EXPECT_TRUE(Em(2, 12, 6, "      L3"));
}

TEST_F(GuiasBloco, OlvencoNineRowsAPage) {
    Prepara(Linhas(10));
    Imprime(ImprimeGuiaTransitoOlvenco);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 13, 10, "ITEM 1"));
    EXPECT_TRUE(Em(1, 21, 10, "ITEM 9"));
    EXPECT_TRUE(Em(1, 23, 25, "1001"));
    EXPECT_TRUE(Em(2, 13, 10, "ITEM 10"));
    EXPECT_TRUE(Em(2, 14, 8, kPreenche));
    ConfereComPdf();
}

TEST_F(GuiasBloco, DurboFillLineAndMemo) {
    Prepara(Linhas(8));
    Imprime(ImprimeGuiaTransitoDurbo);
    EXPECT_TRUE(Em(1, 15, 7, "ITEM 1"));
    EXPECT_TRUE(Em(1, 22, 7, "ITEM 8"));
    EXPECT_TRUE(Em(1, 23, 6, kPreenche));
    EXPECT_TRUE(Em(1, 27, 26, "1001"));

    auto& j = Prepara(Linhas(9));
    j.Memo1->SetText("UMA LINHA");
    Imprime(ImprimeGuiaTransitoDurbo);
    ASSERT_EQ(Paginas(), 1);
    EXPECT_TRUE(Em(1, 24, 6, kPreenche));
    EXPECT_TRUE(Em(1, 25, 6, "OBS : UMA LINHA"));
    EXPECT_EQ(j.Memo1->Text(), "UMA LINHA");
    ConfereComPdf();
}

TEST_F(GuiasBloco, DurboRowsThatWouldReachTheBlockGoToAPageOfTheirOwn) {
    auto& j = Prepara(Linhas(14));
    j.Memo1->SetText("A\nB");
    const std::string antes = j.Memo1->Text();
    Imprime(ImprimeGuiaTransitoDurbo);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 26, 7, "ITEM 12"));
    EXPECT_TRUE(Em(1, 27, 80, guia::PesoTotal(0))) << "the block stands alone on line 27";
    EXPECT_TRUE(Em(2, 15, 7, "ITEM 13"));
    EXPECT_TRUE(Em(2, 17, 6, kPreenche));
    EXPECT_TRUE(Em(2, 18, 6, "OBS : A"));
    EXPECT_TRUE(Em(2, 19, 6, "      B"));
    EXPECT_TRUE(Em(2, 27, 26, "1001"));
    EXPECT_EQ(j.Memo1->Text(), antes);
    ConfereComPdf();
}

// The order's observation is joined to the memo while printing, so the user's own text must come
// back afterwards, here with its outer blanks. The printed line has a single blank before the
// observation: the memo's trailing blanks are dropped before joining.
TEST_F(GuiasBloco, DurboGivesTheMemoBackAfterAnError) {
    auto linhas = Linhas(2);
    linhas[0]["OBSERVACAO_CERTIFICADO"] = "OBSERVACAO DO PEDIDO";
    auto& j = Prepara(linhas);
    j.Memo1->SetText("  PRIMEIRA\nSEGUNDA  ");
    const std::string antes = j.Memo1->Text();
    Imprime(ImprimeGuiaTransitoDurbo);
    EXPECT_TRUE(Em(1, 19, 6, "      SEGUNDA OBSERVACAO DO PEDIDO"));
    EXPECT_EQ(j.Memo1->Text(), antes);

    // The handler is set after Prepara so that its count starts with the layout's own reading. Two
    // rows are needed for the second step to happen.
    auto& k = Prepara(linhas);
    k.Memo1->SetText("TEXTO");
    int passos = 0;
    // The first row is read; moving to the second fails with the memo prepared.
    k.Q_Relatorio->AfterScroll = [&](rtl::TDataSet*) {
        if (++passos == 2) throw std::runtime_error("leitura interrompida");
    };
    EXPECT_THROW(Imprime(ImprimeGuiaTransitoDurbo), std::runtime_error);
    EXPECT_EQ(k.Memo1->Text(), "TEXTO");
}

// Each page totals its own rows: 10 * (1 + ... + 12) = 780 on page 1 and 130 for row 13 on page 2.
TEST_F(GuiasBloco, ZimbetPentrovilanPlantNumbersOutsideMethodC) {
    Prepara(Linhas(13), {"1", "2", "3"});
    Imprime(ImprimeGuiaTransitoZimbetPentrovilan);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_TRUE(Em(1, 11, 2, "ITEM 1"));
    EXPECT_TRUE(Em(1, 24, 68, guia::PesoTotal(780)));
    EXPECT_TRUE(Chamada(1, 28, 28, "S.I.F."));
    EXPECT_TRUE(Chamada(1, 28, 33, " 1"));
    EXPECT_TRUE(Chamada(1, 28, 38, " 2"));
    EXPECT_TRUE(Chamada(1, 28, 43, " 3"));
    // "S.I.F." covers columns 28 to 33 and " 1" starts on 33, yet the full stop survives: a blank
    // placed over a character does not erase it.
    EXPECT_TRUE(Em(1, 28, 28, "S.I.F.1    2    3"));
    EXPECT_TRUE(Em(1, 31, 59, "01"));
    EXPECT_TRUE(Em(1, 36, 120, rtl::FormatDateTime("yyyy", rtl::Date())));
    EXPECT_TRUE(Em(2, 11, 2, "ITEM 13"));
    EXPECT_TRUE(Em(2, 12, 2, std::string(76, '*')));
    EXPECT_TRUE(Em(2, 24, 68, guia::PesoTotal(130)));
    ConfereComPdf();
}

TEST_F(GuiasBloco, ZimbetPentrovilanInMethodC) {
    Metodo("METODO_C");
    const std::string obs = std::string(82, 'O') + std::string(82, 'P');
    auto linhas = Linhas(12);
    linhas[11]["OBSERVACAO_CERTIFICADO"] = obs;
    auto& j = Prepara(linhas, {"1", "2", "3"});
    j.Memo1->SetText("NA PAGINA DOIS");
    Imprime(ImprimeGuiaTransitoZimbetPentrovilan);
    ASSERT_EQ(Paginas(), 2);
    EXPECT_FALSE(Chamada(1, 28, 28, "S.I.F."));
    EXPECT_TRUE(Em(1, 28, 22, "MARCA - S.I.F 123"));
    EXPECT_TRUE(Chamada(1, 28, 47, ",1"));
    EXPECT_TRUE(Chamada(1, 28, 52, ",2"));
    EXPECT_TRUE(Chamada(1, 28, 57, ",3"));
    EXPECT_TRUE(Em(1, 31, 55, "01"));
    EXPECT_TRUE(Em(1, 32, 10, std::string(82, 'O')));
    EXPECT_TRUE(Em(1, 33, 10, std::string(82, 'P')));
    EXPECT_TRUE(Em(1, 34, 115, rtl::FormatDateTime("yy", rtl::Date())));
    EXPECT_TRUE(Em(1, 24, 91, "    78,00"));
    // A last page of memo lines only prints zero totals.
    EXPECT_TRUE(Em(2, 11, 6, "OBS : NA PAGINA DOIS"));
    EXPECT_TRUE(Em(2, 24, 91, "     0,00"));
    EXPECT_TRUE(Em(2, 24, 68, guia::PesoTotal(0)));
    ConfereComPdf();
}

} // namespace
} // namespace kortavo
