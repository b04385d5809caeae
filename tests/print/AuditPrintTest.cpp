// Second look at the output layer's promises, measured on the files: a line past the page setup
// lands below the last line of the same PDF page, identical jobs give identical bytes whatever was
// rendered in between, and each page of a band report's PDF holds its own rows and page number.
#include "platform/print/PagePdf.h"
#include "platform/print/PageText.h"
#include "platform/print/RDprint.h"
#include "platform/print/Report.h"
#include "tests/print/PrintTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace {

using namespace rtl;
using print_test::ScratchDir;

// Positions are in PDF points as pdftotext reports them, measured from the top left corner of the
// page with y growing downwards, so a smaller yMin means higher on the paper.
struct WordBox {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// First box of each word of the first page, and the page's height.
std::map<std::string, WordBox> Boxes(const std::filesystem::path& pdf, double* pageHeight = nullptr) {
    // The options -f 1 -l 1 limit the output to the first page, and the final "-" sends it to
    // standard output, where Capture can return it as one string.
    const std::string xml =
        print_test::Capture("/usr/bin/pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -");
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::map<std::string, WordBox> boxes;
    // The expression captures xMin, yMin, xMax, yMax and then the word. emplace keeps an entry
    // that already exists, so a repeated word stays at its first place. A word that was not found
    // has no entry, which is why the tests check count() before they call at().
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), word); it != std::sregex_iterator(); ++it)
        boxes.emplace((*it)[5], WordBox{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                                        std::stod((*it)[4])});
    std::smatch m;
    // The height is written only when a page tag matches. A caller that starts from 0 then fails
    // its "still on the paper" check instead of passing on a missing tag.
    if (pageHeight &&
        std::regex_search(xml, m, std::regex(R"re(<page width="[0-9.]+" height="([0-9.]+)">)re")))
        *pageHeight = std::stod(m[1]);
    return boxes;
}

// Prints each text at column 1 of its line, in the order given, and returns the job that
// OnFinished hands over when Fechar closes it. The lines need not be sorted, and a line number
// above pageLines is passed on as it is.
PrintJob Job(const std::string& title, const std::vector<std::pair<int, std::string>>& lines,
             int pageLines = 48) {
    TRDprint rd;
    PrintJob done;
    rd.OnFinished = [&](const PrintJob& j) { done = j; };
    rd.TamanhoQteLinhas = pageLines;
    rd.TamanhoQteColunas = 80;
    rd.Titulo = title;
    rd.Abrir();
    for (const auto& [line, text] : lines)
        rd.ImpF(line, 1, text, {comp17});
    rd.Fechar();
    return done;
}

TEST(AuditPrint, ALinePastThePageLandsBelowItsLastLineOnTheSamePdfPage) {
    // The lines come out of order and 49 is one more than the 48 lines of the default page, so the
    // test covers both sorting by position and the overflow. The overflow must be flagged in the
    // job and still be drawn.
    const PrintJob job = Job("Guia", {{49, "FORA"}, {20, "MEIO"}, {48, "ULTIMA"}, {1, "PRIMEIRA"}});
    ASSERT_EQ(job.OutOfPageCalls().size(), 1u);
    EXPECT_EQ(job.OutOfPageCalls()[0].text, "FORA");
    ScratchDir dir;
    SaveJobPdf(job, dir / "g.pdf");
    const std::string info = print_test::Capture("/usr/bin/pdfinfo '" + (dir / "g.pdf").string() + "'");
    const std::vector<std::string> infoLines = print_test::WordLines(info);
    EXPECT_NE(std::find(infoLines.begin(), infoLines.end(), "Pages: 1"), infoLines.end()) << info;

    double height = 0;
    const auto boxes = Boxes(dir / "g.pdf", &height);
    for (const char* w : {"PRIMEIRA", "MEIO", "ULTIMA", "FORA"})
        ASSERT_EQ(boxes.count(w), 1u) << w;
    const double first = boxes.at("PRIMEIRA").yMin, middle = boxes.at("MEIO").yMin;
    const double last = boxes.at("ULTIMA").yMin, out = boxes.at("FORA").yMin;
    EXPECT_LT(first, middle);
    EXPECT_LT(middle, last);
    // One more line down, at the same line height as the lines above it, and still on the paper.
    EXPECT_NEAR(out - last, (last - first) / 47, 0.01);
    EXPECT_LT(boxes.at("FORA").yMax, height);
    EXPECT_DOUBLE_EQ(boxes.at("FORA").xMin, boxes.at("PRIMEIRA").xMin);
}

TEST(AuditPrint, IdenticalJobsGiveIdenticalBytesWhateverWasRenderedBetween) {
    const std::vector<std::pair<int, std::string>> lines = {{3, "PEDIDO 1234"}, {5, "INSPEÇÃO FEDERAL"}};
    ScratchDir dir;
    SaveJobPdf(Job("Pedido", lines), dir / "a.pdf");
    // Other work in between: another title, other texts and fonts, several pages.
    TRDprint rd;
    // This job differs from the compared ones in title, fonts, text and number of pages, so state
    // carried over from one rendering to the next would show up as a difference between a.pdf and
    // b.pdf.
    PrintJob other;
    rd.OnFinished = [&](const PrintJob& j) { other = j; };
    rd.Titulo = "Outro";
    rd.Abrir();
    rd.ImpF(1, 1, "NEGRITO EXPANDIDO", {negrito, expandido});
    rd.Novapagina();
    rd.ImpF(2, 10, "italico", {italico, sublinhado});
    rd.Fechar();
    SaveJobPdf(other, dir / "other.pdf");
    SaveJobPdf(Job("Pedido", lines), dir / "b.pdf");

    const std::string a = print_test::ReadFile(dir / "a.pdf");
    EXPECT_EQ(a, print_test::ReadFile(dir / "b.pdf"));
    // The bytes follow the job: the title alone changes them.
    SaveJobPdf(Job("Pedido 2", lines), dir / "c.pdf");
    EXPECT_NE(a, print_test::ReadFile(dir / "c.pdf"));
}

// Values follow the column order CODIGO, NOME that the data source is given. Numbering starts at
// 1, so the row "Produto 13" is the thirteenth and the page ranges below can be read straight from
// the names.
std::vector<std::vector<Variant>> Rows(int count) {
    std::vector<std::vector<Variant>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({Variant(i), Variant("Produto " + std::to_string(i))});
    return rows;
}

TEST(AuditPrint, EachPageOfTheReportPdfHoldsItsOwnRowsAndNumber) {
    MemoryDataSource source{{"CODIGO", "NOME"}, Rows(30)};
    TReport report;
    report.Name = "Listagem";
    report.DataSource = &source;
    // The heights decide the page breaks: twelve rows of 20 take 240, and header and footer bring
    // that to 260, after which a thirteenth row no longer fits. Thirty rows therefore split into
    // 12, 12 and 6, which gives three pages. Changing a height here changes the ranges expected
    // below.
    report.Header.Height = 10;
    report.Header.Add<TReportLabel>("Titulo").Caption = "Listagem";
    report.Detail.Height = 20;
    report.Detail.Add<TReportDBText>("Nome").DataField = "NOME";
    report.Footer.Height = 10;
    report.Footer.Add<TReportSystemValue>("Paginas").Variable = TReportSystemValue::svPageNofM;

    TReportViewer viewer(report);
    viewer.Execute();
    ASSERT_EQ(viewer.PageCount(), 3);
    // The page that does not exist is asked for twice, from the first page and from the last. A
    // viewer that clamped to page 3 would fail here, and one that fell back to page 1 would fail
    // the second time.
    EXPECT_FALSE(viewer.GotoPage(4));
    EXPECT_EQ(viewer.AbsolutePageNo(), 1);
    viewer.LastPage();
    EXPECT_FALSE(viewer.GotoPage(4));
    EXPECT_EQ(viewer.AbsolutePageNo(), 3) << "a refused page leaves the viewer where it was";

    ScratchDir dir;
    report.DeviceType = TReportDevice::dvPdfFile;
    report.FileName = (dir / "lista.pdf").string();
    report.Print();
    const struct {
        int page;
        const char* firstRow;
        const char* lastRow;
    } pages[] = {
        {1, "Produto 1", "Produto 12"}, {2, "Produto 13", "Produto 24"}, {3, "Produto 25", "Produto 30"}};
    for (const auto& p : pages) {
        const std::string n = std::to_string(p.page);
        // Each page is extracted alone, with -f and -l set to the same number, so a row that
        // landed on a neighbouring page cannot satisfy the check.
        const std::vector<std::string> text = print_test::WordLines(print_test::Capture(
            "/usr/bin/pdftotext -layout -f " + n + " -l " + n + " '" + report.FileName + "' -"));
        // A page has at least a title, one row and the page number. The check has to stop the
        // test, because text[text.size() - 2] below would be out of range on a shorter result.
        ASSERT_GE(text.size(), 3u) << n;
        EXPECT_EQ(text[0], "Listagem") << n;
        EXPECT_EQ(text[1], p.firstRow) << n;
        // The page number is the last line of text, so the last row is the one before it. On page
        // 3 that is "Produto 30", although the page is only half full.
        EXPECT_EQ(text[text.size() - 2], p.lastRow) << n;
        EXPECT_EQ(text.back(), "Página " + n + " de 3");
    }
}

// The page setup on paper: lines per inch, orientation and margins, measured on the word boxes.
struct SetupCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    TLinha lpp;
    TOrientacao orientation;
    double leftMm, topMm;
    double lineStep; // points from one line to the next
    const char* pageSize;
};

class PdfSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(PdfSetup, LinesMarginsAndPaperFollowTheJob) {
    const SetupCase& c = GetParam();
    TRDprint rd;
    PrintJob job;
    rd.OnFinished = [&](const PrintJob& j) { job = j; };
    // Small enough to fit inside the widest margins unshrunk.
    rd.TamanhoQteLinhas = 30;
    rd.TamanhoQteColunas = 50;
    rd.FonteTamanhoPadrao = TSize::S10cpp;
    rd.TamanhoQteLPP = c.lpp;
    rd.Orientacao = c.orientation;
    rd.MargemEsquerda = c.leftMm;
    rd.MargemSuperior = c.topMm;
    rd.Abrir();
    // The three words form a ruler: UM and ONZE are ten lines apart in the same column, ONZE and
    // VINTE twenty columns apart on the same line. Differences between them do not depend on the
    // margins.
    rd.Imp(1, 1, "UM");
    rd.Imp(11, 1, "ONZE");
    rd.Imp(11, 21, "VINTE");
    rd.Fechar();
    ScratchDir dir;
    SaveJobPdf(job, dir / "s.pdf");
    const std::vector<std::string> info =
        print_test::WordLines(print_test::Capture("/usr/bin/pdfinfo '" + (dir / "s.pdf").string() + "'"));
    EXPECT_NE(std::find(info.begin(), info.end(), std::string("Page size: ") + c.pageSize), info.end());
    const auto boxes = Boxes(dir / "s.pdf");
    for (const char* w : {"UM", "ONZE", "VINTE"})
        ASSERT_EQ(boxes.count(w), 1u) << w;
    // Ten steps are measured instead of one, so a small error in the line height adds up and
    // becomes visible: 120 points at six lines per inch, 90 at eight.
    EXPECT_NEAR(boxes.at("ONZE").yMin - boxes.at("UM").yMin, 10 * c.lineStep, 0.01);
    // At 10 characters per inch a column is 72 / 10 = 7.2 points, so twenty columns are 144
    // points. This holds only while the page is not shrunk.
    EXPECT_NEAR(boxes.at("VINTE").xMin - boxes.at("ONZE").xMin, 20 * 7.2, 0.01);
    // The margins move the first column and line from the paper's corner.
    EXPECT_NEAR(boxes.at("UM").xMin, c.leftMm * 72 / 25.4, 0.5);
    // The baseline is expected three quarters of a line step below the top margin. With 5 mm and a
    // step of 12 that is 14.17 + 9 = 23.17 points; with 30 mm it is 85.04 + 9 = 94.04. The word's
    // box has to reach from above this height to about it or below.
    const double baseline = c.topMm * 72 / 25.4 + c.lineStep * 0.75;
    EXPECT_GT(boxes.at("UM").yMax, baseline - 1);
    EXPECT_LT(boxes.at("UM").yMin, baseline);
}

// The line step is 72 points divided by the lines per inch, hence 12 for six and 9 for eight.
// Landscape swaps the width and height of the paper but leaves the step alone, and WideMargins
// uses unequal margins so that a mix-up of left and top would show.
INSTANTIATE_TEST_SUITE_P(RDprint, PdfSetup,
                         ::testing::Values(SetupCase{"SixLines", TLinha::Seis, TOrientacao::poRetrato, 5, 5,
                                                     12, "595.276 x 841.89 pts (A4)"},
                                           SetupCase{"EightLines", TLinha::Oito, TOrientacao::poRetrato, 5, 5,
                                                     9, "595.276 x 841.89 pts (A4)"},
                                           SetupCase{"Landscape", TLinha::Seis, TOrientacao::poPaisagem, 5, 5,
                                                     12, "841.89 x 595.276 pts (A4)"},
                                           SetupCase{"WideMargins", TLinha::Seis, TOrientacao::poRetrato, 20,
                                                     30, 12, "595.276 x 841.89 pts (A4)"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
