// Where the PDF puts the characters: each text at its column, advancing at its own pitch, bold in
// the bold face; measured on the word boxes pdftotext reports.
#include "platform/print/PagePdf.h"
#include "platform/print/RDprint.h"
#include "tests/print/PrintTestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace {

using namespace rtl;

struct Box {
    double xMin = 0, xMax = 0;
};

// Covers all pages and keeps the last box when a word repeats, so the words a test measures must
// occur only once in its PDF.
std::map<std::string, Box> WordBoxes(const std::filesystem::path& pdf) {
    const std::string xml = print_test::Capture("/usr/bin/pdftotext -bbox '" + pdf.string() + "' -");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    std::map<std::string, Box> boxes;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        boxes[(*it)[3]] = Box{std::stod((*it)[1]), std::stod((*it)[2])};
    return boxes;
}

struct PitchCase {
    const char* name;
    TFonte fonts;
    // The pitch the text must come out at, in characters per inch, after all the fonts of the case
    // are combined.
    double cpi;
};

class PdfPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PdfPitch, TenCharactersSpanTenCellsOfTheirPitch) {
    // 70 columns at 10 cpi fit the paper, so nothing is shrunk and a column is 7.2 points.
    TRDprint rd;
    PrintJob job;
    rd.OnFinished = [&](const PrintJob& j) { job = j; };
    rd.TamanhoQteLinhas = 10;
    rd.TamanhoQteColunas = 70;
    rd.FonteTamanhoPadrao = TSize::S10cpp;
    rd.Abrir();
    // MARK stands at column 1 in the normal font and serves as the zero point, so the page's left
    // margin drops out of the measurement.
    rd.ImpF(1, 1, "MARK", {normal});
    // Ten equal letters without a blank stay one word for pdftotext, so a single box spans all ten
    // cells.
    rd.ImpF(2, 11, "WWWWWWWWWW", GetParam().fonts);
    rd.Fechar();
    print_test::ScratchDir dir;
    SaveJobPdf(job, dir / "p.pdf");
    const auto boxes = WordBoxes(dir / "p.pdf");
    ASSERT_EQ(boxes.count("MARK"), 1u);
    ASSERT_EQ(boxes.count("WWWWWWWWWW"), 1u);
    const Box& mark = boxes.at("MARK");
    const Box& text = boxes.at("WWWWWWWWWW");
    EXPECT_NEAR(text.xMin - mark.xMin, 10 * 7.2, 0.01) << "column 11 starts ten columns in";
    // The start follows the page's columns of 7.2 points whatever the text's font, while the width
    // follows the font: 10 * 72 / 17 is 42.35 points at 17 per inch, and 144 points when expanded
    // to 5 per inch.
    EXPECT_NEAR(text.xMax - text.xMin, 10 * 72.0 / GetParam().cpi,
                0.05); // font widths are rounded to 1/1000 em
}

// Expanding doubles the width of a character and so halves the pitch: 10 becomes 5 and 17 becomes
// 8.5. Bold leaves the pitch alone. The case with no font falls back to the default size the test
// sets, 10 per inch.
INSTANTIATE_TEST_SUITE_P(RDprint, PdfPitch,
                         ::testing::Values(PitchCase{"Default", {}, 10}, PitchCase{"Normal", {normal}, 10},
                                           PitchCase{"Comp12", {comp12}, 12},
                                           PitchCase{"Comp15", {comp15}, 15},
                                           PitchCase{"Comp17", {comp17}, 17},
                                           PitchCase{"Comp20", {comp20}, 20},
                                           PitchCase{"Expanded", {expandido}, 5},
                                           PitchCase{"ExpandedCondensed", {expandido, comp17}, 8.5},
                                           PitchCase{"BoldCondensed", {negrito, comp17}, 17}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PdfFonts, BoldTextUsesTheBoldFace) {
    // Prints a one-word job in the given fonts and returns the font list of its PDF. pdffonts runs
    // before the scratch folder goes out of scope, so the file still exists when it is read.
    const auto fontsOf = [](TFonte fonts) {
        TRDprint rd;
        PrintJob job;
        rd.OnFinished = [&](const PrintJob& j) { job = j; };
        rd.Abrir();
        rd.ImpF(1, 1, "TEXTO", fonts);
        rd.Fechar();
        print_test::ScratchDir dir;
        SaveJobPdf(job, dir / "f.pdf");
        return print_test::Capture("/usr/bin/pdffonts '" + (dir / "f.pdf").string() + "'");
    };
    EXPECT_NE(fontsOf({negrito}).find("DejaVuSansMono-Bold"), std::string::npos);
    const std::string plain = fontsOf({comp17});
    // The absence of "Bold" is checked separately because the plain family name is also the
    // beginning of the bold one, so finding "DejaVuSansMono" alone would not tell the two faces
    // apart.
    EXPECT_EQ(plain.find("Bold"), std::string::npos);
    EXPECT_NE(plain.find("DejaVuSansMono"), std::string::npos);
}

} // namespace
