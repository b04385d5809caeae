// The band report: pagination, groups with their footers, sub-reports, events, memos, system
// values, the viewer's page navigation and the three devices.
#include "platform/print/Report.h"

#include "platform/core/Settings.h"
#include "platform/print/RDprint.h"
#include "tests/print/PrintTestSupport.h"

#include <gtest/gtest.h>
#include <regex>
#include <sys/stat.h>

namespace {

using namespace rtl;
using print_test::ScratchDir;

// The values follow the field order CODIGO, NOME of the source that takes them, and the numbers
// run from 1 to `count`. A count of 0 gives no rows.
std::vector<std::vector<Variant>> NumberedRows(int count) {
    std::vector<std::vector<Variant>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({Variant(i), Variant("Produto " + std::to_string(i))});
    return rows;
}

// A4 with 10 mm margins, a 10 mm header and footer: 257 mm for the body, so 12 rows of 20 mm a page.
struct ListReport {
    // Declared ahead of the report, which holds a pointer to it: members are destroyed in reverse
    // order, so the rows outlive the report. The pointer also means a copied ListReport would
    // still read the first one's rows.
    MemoryDataSource rows{{"CODIGO", "NOME"}, NumberedRows(30)};
    TReport report;
    ListReport() {
        report.Name = "Listagem";
        report.DataSource = &rows;
        report.Header.Height = 10;
        // The component name matters, since another test looks the label up through
        // FindComponent("Titulo").
        report.Header.Add<TReportLabel>("Titulo").Caption = "Listagem de Produtos";
        report.Detail.Height = 20;
        auto& name = report.Detail.Add<TReportDBText>("Nome");
        name.DataField = "NOME";
        report.Footer.Height = 10;
        auto& pages = report.Footer.Add<TReportSystemValue>("Paginas");
        // This text holds the total as well as the page number, so the first page can't have its
        // final text until the last page is laid out.
        pages.Variable = TReportSystemValue::svPageNofM;
    }
};

// 257 mm over rows of 20 mm gives 12 whole rows, so 30 rows split into 12, 12 and 6. A full page
// has 1 header + 12 rows + 1 footer = 14 texts, and the last one 1 + 6 + 1 = 8.
TEST(Report, RowsFlowOverPagesWithHeaderAndFooterOnEach) {
    ListReport r;
    r.report.PrintToPages();
    ASSERT_EQ(r.report.PageCount(), 3);
    const std::vector<std::string> first = r.report.Pages()[0].Texts();
    ASSERT_EQ(first.size(), 14u);
    EXPECT_EQ(first.front(), "Listagem de Produtos");
    EXPECT_EQ(first[1], "Produto 1");
    EXPECT_EQ(first[12], "Produto 12");
    EXPECT_EQ(first.back(), "Página 1 de 3");
    const std::vector<std::string> last = r.report.Pages()[2].Texts();
    EXPECT_EQ(last.size(), 8u);
    EXPECT_EQ(last[1], "Produto 25");
    EXPECT_EQ(last.back(), "Página 3 de 3");
}

TEST(Report, ViewerMovesThroughThePagesAndRefusesPagesOutOfRange) {
    ListReport r;
    TReportViewer viewer(r.report);
    std::vector<int> shown;
    viewer.OnPageChange = [&](int page) { shown.push_back(page); };
    // 0 means that no page is shown yet; Execute produces the pages and moves to page 1.
    EXPECT_EQ(viewer.AbsolutePageNo(), 0);
    viewer.Execute();
    EXPECT_EQ(viewer.PageCount(), 3);
    EXPECT_EQ(viewer.AbsolutePageNo(), 1);
    viewer.NextPage();
    EXPECT_EQ(viewer.AbsolutePageNo(), 2);
    viewer.LastPage();
    EXPECT_EQ(viewer.AbsolutePageNo(), 3);
    viewer.NextPage();
    EXPECT_EQ(viewer.AbsolutePageNo(), 3) << "no page after the last";
    viewer.PriorPage();
    EXPECT_EQ(viewer.AbsolutePageNo(), 2);
    viewer.FirstPage();
    EXPECT_EQ(viewer.AbsolutePageNo(), 1);
    viewer.PriorPage();
    EXPECT_EQ(viewer.AbsolutePageNo(), 1) << "no page before the first";
    // A refused page returns false and leaves the viewer where it was, which the check for page 1
    // below confirms.
    EXPECT_FALSE(viewer.GotoPage(4));
    EXPECT_FALSE(viewer.GotoPage(0));
    EXPECT_FALSE(viewer.GotoPage(-1));
    EXPECT_EQ(viewer.AbsolutePageNo(), 1);
    EXPECT_TRUE(viewer.GotoPage(3));
    ASSERT_NE(viewer.CurrentPage(), nullptr);
    EXPECT_EQ(viewer.CurrentPage()->Texts().back(), "Página 3 de 3");
    // One entry per real move: Execute, NextPage, LastPage, PriorPage, FirstPage and GotoPage(3).
    // The moves past either end and the three refused GotoPage calls raise no event.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 2, 1, 3}));
}

TEST(Report, ViewerRunsTheReportEventsWhenItProducesThePages) {
    ListReport r;
    int before = 0, after = 0;
    // Runs before any band is laid out, so a component hidden here is missing from the first page
    // on. Both events come once for the whole run, not once for each of the three pages.
    r.report.BeforePrint = [&](TReport& rep) {
        ++before;
        rep.Header.FindComponent("Titulo")->Visible = false;
    };
    r.report.AfterPrint = [&](TReport&) { ++after; };
    TReportViewer viewer(r.report);
    viewer.Execute();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(viewer.CurrentPage()->Texts().front(), "Produto 1");
}

TEST(PrintPreview, NavigatesThePagesOfAJobKeptForPreview) {
    TRDprint rd;
    // Keeps the closed job in the printer, where Job() hands it to the preview. No OnFinished is
    // set here.
    rd.OpcaoPreview = true;
    rd.TamanhoQteLinhas = 2;
    rd.Abrir();
    for (int p = 1; p <= 3; ++p) {
        // Abrir already gives the first page, so a Novapagina for p = 1 would put an empty page in
        // front.
        if (p > 1) rd.Novapagina();
        rd.Imp(1, 1, "pagina " + std::to_string(p));
    }
    rd.Fechar();
    TPrintPreview preview(rd.Job());
    EXPECT_EQ(preview.PageCount(), 3);
    EXPECT_EQ(preview.CurrentText(), "pagina 1\n\n");
    preview.LastPage();
    EXPECT_EQ(preview.CurrentText(), "pagina 3\n\n");
    EXPECT_FALSE(preview.GotoPage(4));
    // The refused GotoPage(4) left the preview on page 3, so one step back is page 2.
    preview.PriorPage();
    EXPECT_EQ(preview.AbsolutePageNo(), 2);
}

TEST(Report, PdfDeviceWritesTheFile) {
    ListReport r;
    ScratchDir dir;
    r.report.DeviceType = TReportDevice::dvPdfFile;
    r.report.FileName = (dir / "listagem.pdf").string();
    r.report.Print();
    const std::string info = print_test::Capture("/usr/bin/pdfinfo '" + r.report.FileName + "'");
    // pdfinfo pads its values into a column. WordLines joins the words with single blanks, so the
    // line can be compared with "Pages: 3" whatever the padding.
    const std::vector<std::string> infoLines = print_test::WordLines(info);
    EXPECT_NE(std::find(infoLines.begin(), infoLines.end(), "Pages: 3"), infoLines.end()) << info;
    const std::vector<std::string> text = print_test::WordLines(print_test::PdfToText(r.report.FileName));
    EXPECT_EQ(text.front(), "Listagem de Produtos");
    EXPECT_NE(std::find(text.begin(), text.end(), "Produto 30"), text.end());
    EXPECT_NE(std::find(text.begin(), text.end(), "Página 2 de 3"), text.end());

    // The same report twice: the same bytes, but for the dates of the print (the two may fall in
    // different seconds).
    const std::regex dates(R"(/(CreationDate|ModDate) \([^)]*\))");
    // Empties the date values but keeps the key names through $1, so a key that went missing in
    // one of the files would still make them differ.
    const auto undated = [&](const std::string& pdf) { return std::regex_replace(pdf, dates, "/$1 ()"); };
    // Read before the second Print, which writes to the same file name.
    const std::string once = print_test::ReadFile(r.report.FileName);
    r.report.Print();
    const std::string twice = print_test::ReadFile(r.report.FileName);
    // Shows that the pattern has something to match. Without it, a change in how the dates are
    // written would leave them in the comparison, which would then fail just when the second
    // changes between the two prints.
    EXPECT_NE(once.find("/CreationDate ("), std::string::npos);
    EXPECT_EQ(undated(twice), undated(once));
}

// The device is chosen without a problem; the error comes from Print, when the file is needed.
TEST(Report, PdfDeviceWithoutFileNameRaises) {
    ListReport r;
    r.report.DeviceType = TReportDevice::dvPdfFile;
    EXPECT_THROW(r.report.Print(), EPrinterError);
}

TEST(Report, PrinterDeviceSpoolsThePdf) {
    ScratchDir dir;
    const auto script = dir / "fake-lp";
    // The loop leaves the last argument in `last`, whatever options come before it. The script
    // takes that to be the file to print and copies it to a place the test can read.
    print_test::WriteFile(script, "#!/bin/sh\nfor last; do :; done\ncp \"$last\" '" +
                                      (dir / "got.pdf").string() + "'\n");
    // A file written through a stream isn't executable, and the script has to run as a command.
    chmod(script.c_str(), 0700);
    Settings::Instance().Set("print.queue", "laser");
    Settings::Instance().Set("print.lp_command", script.string());
    ListReport r;
    r.report.DeviceType = TReportDevice::dvPrinter;
    r.report.Print();
    // Settings is one instance shared by the whole test program. Clearing it before the checks
    // keeps the fake command away from later tests even when a check fails.
    Settings::Instance().Reset();
    const std::vector<std::string> text = print_test::WordLines(print_test::PdfToText(dir / "got.pdf"));
    EXPECT_NE(std::find(text.begin(), text.end(), "Página 3 de 3"), text.end());
}

TEST(Report, MissingFieldRaisesFromPrint) {
    ListReport r;
    // Naming an unknown field isn't an error in itself: this line stands outside the EXPECT_THROW,
    // and the exception comes when the row is printed.
    r.report.Detail.Add<TReportDBText>("Errado").DataField = "NAO_EXISTE";
    EXPECT_THROW(r.report.PrintToPages(), EDatabaseError);
}

// Orders with their items: a group per order, the items in a sub-report reloaded when the order
// number of the group header prints.
struct OrderReport {
    // Both sources stand before the report, which points to them, so they are destroyed after it.
    MemoryDataSource orders{{"NUMERO_PEDIDO", "CLIENTE", "TOTAL"},
                            {{Variant(101), Variant("Açougue Central"), Variant(10.0)},
                             {Variant(102), Variant("Mercado Sul"), Variant(20.0)},
                             {Variant(103), Variant("Casa de Carnes"), Variant(30.0)}}};
    // Starts without rows; the OnPrint handler below fills it for each order while the report
    // runs.
    MemoryDataSource items{{"PRODUTO"}, {}};
    TReport report;
    // Points to the group made by AddGroup inside `report`, so that tests can change its flags and
    // events before and during the print.
    TReportGroup* group = nullptr;
    std::vector<int> loadedFor;

    OrderReport() {
        report.DataSource = &orders;
        group = &report.AddGroup("NUMERO_PEDIDO");
        group->Header.Height = 8;
        auto& number = group->Header.Add<TReportDBText>("ppDBText1");
        number.DataField = "NUMERO_PEDIDO";
        // Relies on the print order: the group header goes out first, with `orders` on the first
        // row of the group, and the sub-report in the detail band reads `items` after that.
        // Loading them any later would print the items of the order before.
        number.OnPrint = [this](TReportComponent&) {
            const int order = orders.FieldValue("NUMERO_PEDIDO").AsInteger();
            loadedFor.push_back(order);
            std::vector<std::vector<Variant>> rows;
            for (int i = 1; i <= 2; ++i)
                rows.push_back({Variant("item " + std::to_string(order) + "." + std::to_string(i))});
            // Replaces the rows instead of adding to them; otherwise order 102 would list the
            // items of 101 as well.
            items.SetRows(rows);
        };
        auto& sub = report.Detail.Add<TReportSubReport>("Itens");
        sub.DataSource = &items;
        sub.Detail.Height = 5;
        sub.Detail.Add<TReportDBText>("Produto").DataField = "PRODUTO";
        group->Footer.Height = 6;
        auto& client = group->Footer.Add<TReportDBText>("Cliente");
        // A field of the main source shown after the items. It has to come from the group being
        // closed, although the end of a group shows only when the next row has another number.
        client.DataField = "CLIENTE";
    }

    // The texts of all pages in print order, so a test can compare the sequence of bands without
    // regard to page breaks. Empty until PrintToPages has run.
    std::vector<std::string> AllTexts() const {
        std::vector<std::string> out;
        for (const ReportPage& p : report.Pages())
            for (const std::string& t : p.Texts())
                out.push_back(t);
        return out;
    }
};

// Each order must give its header, its two items and its footer in that order. "Açougue Central"
// closes 101; a footer reading the row that ended the group would print "Mercado Sul" there.
TEST(Report, GroupsWithSubReportsAndFootersOfTheirOwnGroup) {
    OrderReport r;
    r.report.PrintToPages();
    EXPECT_EQ(r.AllTexts(), (std::vector<std::string>{"101", "item 101.1", "item 101.2", "Açougue Central",
                                                      "102", "item 102.1", "item 102.2", "Mercado Sul", "103",
                                                      "item 103.1", "item 103.2", "Casa de Carnes"}));
    // The handler ran once per group header. Laying out a header twice, or running the events
    // again in a second pass, would repeat a number here.
    EXPECT_EQ(r.loadedFor, (std::vector<int>{101, 102, 103}));
    EXPECT_EQ(r.report.PageCount(), 1);
}

TEST(Report, GroupNewPageFlagChangedWhilePrintingPutsTwoGroupsOnAPage) {
    OrderReport r;
    int printed = 1;
    r.group->NewPage = false;
    // After each group header: the third order opens a new page.
    r.group->Header.AfterPrint = [&](TReportBand&) {
        // The counter starts at 1. After 101 it is 2 and the flag stays false, so 102 follows on
        // the same page; after 102 it is 3, so the flag turns true, the counter restarts, and 103
        // opens page 2. This works because the flag is read when the next group starts.
        ++printed;
        if (printed < 3) {
            r.group->NewPage = false;
        } else {
            r.group->NewPage = true;
            printed = 1;
        }
    };
    r.report.PrintToPages();
    ASSERT_EQ(r.report.PageCount(), 2);
    EXPECT_EQ(r.report.Pages()[0].Texts().front(), "101");
    EXPECT_EQ(r.report.Pages()[1].Texts().front(), "103");
}

// Three orders give three pages, not four: the first group uses the page already open instead of
// leaving an empty one ahead of it.
TEST(Report, GroupWithNewPageStartsEachGroupOnItsOwnPage) {
    OrderReport r;
    r.group->NewPage = true;
    r.report.PrintToPages();
    ASSERT_EQ(r.report.PageCount(), 3);
    EXPECT_EQ(r.report.Pages()[2].Texts().front(), "103");
}

TEST(Report, DetailBeforePrintCanLeaveRowsOut) {
    ListReport r;
    // The handler runs for each row before its band prints, with the source on that row. It sets
    // the flag both ways, so one row's answer doesn't depend on the row before.
    r.report.Detail.BeforePrint = [&](TReportBand& band) {
        band.Visible = r.rows.FieldValue("CODIGO").AsInteger() % 10 == 0;
    };
    r.report.PrintToPages();
    // Rows left out take no room: all 30 would need three pages, and the three that remain, 10, 20
    // and 30, fit on one.
    ASSERT_EQ(r.report.PageCount(), 1);
    EXPECT_EQ(r.report.Pages()[0].Texts(),
              (std::vector<std::string>{"Listagem de Produtos", "Produto 10", "Produto 20", "Produto 30",
                                        "Página 1 de 1"}));
}

TEST(Report, MemoLinesStretchTheirBand) {
    MemoryDataSource one({"OBS"}, {{Variant("primeira\r\nsegunda\r\nterceira")}});
    TReport report;
    report.DataSource = &one;
    // With no margin and no header the memo starts at the top of the paper, so the positions below
    // are plain multiples of the line height.
    report.MarginTop = 0;
    report.Detail.Height = 4;
    auto& memo = report.Detail.Add<TReportMemo>("Obs");
    memo.DataField = "OBS";
    memo.Height = 4;
    report.Summary.Height = 5;
    report.Summary.Add<TReportLabel>("Fim").Caption = "fim";
    report.PrintToPages();
    const auto& items = report.Pages()[0].items;
    // Each line of the memo is an item of its own: three lines and the summary label.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].text, "terceira");
    // The line height in mm: 10 points times 1.2 spacing, at 72 points to 25.4 mm, is about 4.233.
    // The third line is then at 8.467 and the summary at 12.7, well below the 4 mm set for the
    // band.
    const double line = 10 * 1.2 * 25.4 / 72;
    EXPECT_NEAR(items[2].y, 2 * line, 1e-9);
    EXPECT_NEAR(items[3].y, 3 * line, 1e-9) << "the summary follows the memo's last line";
}

// The number of lines is given as a range because the exact break points depend on the character
// widths of the font.
struct WrapCase {
    const char* name;
    std::string text;
    bool wordWrap;
    std::size_t minLines, maxLines;
};

class MemoWrap : public ::testing::TestWithParam<WrapCase> {};

// Wrapping may drop blanks at a break but must lose nothing else. So the lines are joined and
// compared with the source text, with blanks and line ends taken out of both.
TEST_P(MemoWrap, BreaksLinesToTheMemoWidthKeepingEveryCharacter) {
    const WrapCase& c = GetParam();
    MemoryDataSource one({"DESCRICAO_ERRO"}, {{Variant(c.text)}});
    TReport report;
    report.DataSource = &one;
    auto& memo = report.Detail.Add<TReportMemo>("Erro");
    memo.DataField = "DESCRICAO_ERRO";
    memo.Width = 40;
    memo.WordWrap = c.wordWrap;
    report.PrintToPages();
    const std::vector<std::string> lines = report.Pages()[0].Texts();
    EXPECT_GE(lines.size(), c.minLines);
    EXPECT_LE(lines.size(), c.maxLines);
    std::string joined, original;
    for (const std::string& l : lines) {
        // An empty line is let through first, since front() and back() must not be called on an
        // empty string.
        EXPECT_TRUE(l.empty() || (l.front() != ' ' && l.back() != ' ')) << "[" << l << "]";
        for (char ch : l)
            if (ch != ' ') joined += ch;
    }
    for (char ch : c.text)
        if (ch != ' ' && ch != '\r' && ch != '\n') original += ch;
    EXPECT_EQ(joined, original);
}

// 120 X without a blank offer no place to break, so with word wrap the word itself is split, and
// without it the text stays one line though it is wider than the memo. In the case with explicit
// lines, "um" keeps its own line, so a minimum of 3 means that the second line was wrapped.
INSTANTIATE_TEST_SUITE_P(
    Report, MemoWrap,
    ::testing::Values(WrapCase{"ShortLineStays", "curto", true, 1, 1},
                      WrapCase{"SentenceBreaksAtBlanks",
                               "Lançamento sem conta contábil para o histórico informado na filial de origem",
                               true, 3, 8},
                      WrapCase{"LongWordBreaksInside", std::string(120, 'X'), true, 2, 10},
                      WrapCase{"ExplicitLinesWrapEachOnTheirOwn",
                               "um\r\ndois tres quatro cinco seis sete oito nove dez onze", true, 3, 8},
                      WrapCase{"WithoutWordWrapOneLine", std::string(120, 'X'), false, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the widths as an independent reader measures them in the finished PDF, not as the layout
// worked them out.
TEST(Report, WrappedMemoLinesStayInsideTheMemoOnPaper) {
    MemoryDataSource one(
        {"OBS"}, {{Variant("Mercadoria conferida no ato da entrega pelo motorista e pelo cliente final")}});
    TReport report;
    report.DataSource = &one;
    auto& memo = report.Detail.Add<TReportMemo>("Obs");
    memo.DataField = "OBS";
    memo.Width = 40;
    report.PrintToPages();
    print_test::ScratchDir dir;
    print_test::WriteFile(dir / "m.pdf", report.RenderPdf());
    const std::string xml =
        print_test::Capture("/usr/bin/pdftotext -bbox-layout '" + (dir / "m.pdf").string() + "' -");
    // Captures the left and right edge of a line. The raw string needs the `re` delimiter because
    // the pattern itself contains a closing parenthesis followed by a quote.
    const std::regex line(R"re(<line xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)")re");
    int lines = 0;
    // pdftotext gives the edges in points, so the 40 mm of the memo become 40 * 72 / 25.4, about
    // 113.39. The 0.01 allows for rounding in the printed numbers.
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), line); it != std::sregex_iterator();
         ++it, ++lines)
        EXPECT_LE(std::stod((*it)[2]) - std::stod((*it)[1]), 40 * 72 / 25.4 + 0.01);
    // Makes sure that the loop had lines to measure; a pattern matching nothing would otherwise
    // pass.
    EXPECT_GE(lines, 3);
}

TEST(Report, DataTextFormatsNumbersByItsDisplayFormat) {
    MemoryDataSource one({"PESO"}, {{Variant(1234.5)}, {Variant::Null()}});
    TReport report;
    report.DataSource = &one;
    report.Detail.Height = 5;
    auto& weight = report.Detail.Add<TReportDBText>("Peso");
    weight.DataField = "PESO";
    // The comma asks for thousands grouping and the zeros for three decimals. The text comes out
    // with the point for thousands and the comma for decimals: 1234.5 becomes "1.234,500".
    weight.DisplayFormat = ",0.000";
    weight.Alignment = TTextAlignment::taRightJustify;
    report.PrintToPages();
    const std::vector<std::string> texts = report.Pages()[0].Texts();
    // The null row still counts as a text, an empty one, rather than being left out.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "1.234,500");
    EXPECT_EQ(texts[1], "") << "a null prints nothing";
}

TEST(Report, PrintDateAndTimeComeFromTheLocalClock) {
    // Set before PrintToPages, which takes the date and time as it lays out the footer. The single
    // digits in 9:05:07 show that hours, minutes and seconds are padded to two places.
    SetLocalClock(EncodeDateTime(2026, 12, 18, 9, 5, 7, 0));
    // A source without rows still gives one page with its footer, which is all this test needs.
    MemoryDataSource none({"X"}, {});
    TReport report;
    report.DataSource = &none;
    report.Footer.Height = 5;
    report.Footer.Add<TReportSystemValue>("Data").Variable = TReportSystemValue::svPrintDate;
    report.Footer.Add<TReportSystemValue>("Hora").Variable = TReportSystemValue::svPrintTime;
    auto& number = report.Footer.Add<TReportSystemValue>("Pagina");
    number.Variable = TReportSystemValue::svPageNumber;
    report.PrintToPages();
    // The clock is shared with the other tests, so it is put back before the checks.
    SetLocalClock(std::nullopt);
    EXPECT_EQ(report.Pages()[0].Texts(), (std::vector<std::string>{"18/12/2026", "09:05:07", "1"}));
}

TEST(Report, ShapesLinesAndPicturesReachThePdf) {
    static const char kPng[] =
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00"
        "\x00\x00\x01\x08\x06\x00\x00\x00\x1F\x15\xC4\x89\x00\x00\x00\x0D\x49\x44\x41\x54\x78"
        "\xDA\x63\x64\x60\xF8\x5F\x0F\x00\x02\x87\x01\x80\xEB\x47\xBA\x92\x00\x00\x00\x00\x49"
        "\x45\x4E\x44\xAE\x42\x60\x82";
    TReport report;
    report.TitleBand.Height = 30;
    auto& logo = report.TitleBand.Add<TReportImage>("QRImage1");
    // The length is passed because the data contains zero bytes, where a plain assignment from the
    // literal would stop. The 1 taken off is the terminating zero that the compiler adds to the
    // array.
    logo.Picture.assign(kPng, sizeof kPng - 1);
    logo.Width = 20;
    logo.Height = 20;
    report.TitleBand.Add<TReportLine>("Linha").Top = 25;
    auto& box = report.TitleBand.Add<TReportShape>("Caixa");
    box.Shape = TReportShape::stRoundRect;
    auto& broken = report.TitleBand.Add<TReportImage>("NotPng");
    broken.Picture = "not a picture";
    report.PrintToPages();
    const auto& items = report.Pages()[0].items;
    // Items come in the order the components were added. The fourth belongs to the picture that
    // isn't a PNG: it raises nothing and still leaves an item on the page.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, ReportDraw::Image);
    EXPECT_EQ(items[1].kind, ReportDraw::Line);
    EXPECT_EQ(items[2].kind, ReportDraw::RoundRect);
    const std::string pdf = report.RenderPdf();
    EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}

TEST(Report, PictureDeclaringTooManyPixelsIsRefusedBeforeDecoding) {
    // 100000 x 100000 declared in a 33-byte file: decoding it would ask for 40 GB
    std::string png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x01\x86\xa0\x00\x01\x86\xa0\x08\x06\x00\x00\x00"
                    "\x00\x00\x00\x00",
                    33);
    TReport report;
    report.TitleBand.Height = 30;
    auto& logo = report.TitleBand.Add<TReportImage>("QRLogo");
    logo.Picture = png;
    // A try block instead of EXPECT_THROW, because the message is checked as well: it must name
    // the component and the size declared, so that a user can tell which picture to replace. FAIL
    // returns from the test without throwing, so the catch below doesn't take it.
    try {
        report.PrintToPages();
        FAIL() << "an oversized picture must be refused";
    } catch (const EPrinterError& e) {
        EXPECT_NE(std::string(e.what()).find("QRLogo"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("100000 x 100000"), std::string::npos) << e.what();
    }
    // the limit is a setting: lowered, even a picture of one pixel is refused
    static const char kOnePixel[] =
        "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00"
        "\x00\x00\x01\x08\x06\x00\x00\x00\x1F\x15\xC4\x89";
    logo.Picture.assign(kOnePixel, sizeof kOnePixel - 1);
    // Passes under the default limit, so the refusal further down can come only from the lowered
    // setting.
    EXPECT_NO_THROW(report.PrintToPages());
    // One pixel is more than 0. The report object is the same as before, which shows that the
    // limit is read on each run and not kept from the first.
    Settings::Instance().Set("print.max_image_pixels", "0");
    EXPECT_THROW(report.PrintToPages(), EPrinterError);
    Settings::Instance().Reset();
}

// A4 less 10 mm on either side: 210 - 20 = 190 upright and 297 - 20 = 277 turned. The printable
// width follows Orientation at once, without laying out any page.
TEST(Report, LandscapeWidensThePrintableWidth) {
    TReport report;
    EXPECT_DOUBLE_EQ(report.PrintableWidth(), 190);
    report.Orientation = TReportOrientation::poLandscape;
    EXPECT_DOUBLE_EQ(report.PrintableWidth(), 277);
    report.PrintToPages();
    // The width of a page is that of the whole paper, margins included.
    EXPECT_DOUBLE_EQ(report.Pages()[0].width, 297);
}

TEST(Report, TextGridPutsRightAlignedTextAtTheEndOfItsBox) {
    MemoryDataSource one({"V"}, {{Variant("123")}});
    TReport report;
    report.DataSource = &one;
    report.MarginLeft = 0;
    report.MarginTop = 0;
    report.Detail.Height = 5;
    auto& label = report.Detail.Add<TReportLabel>("L");
    label.Caption = "Peso";
    label.Left = 0;
    auto& value = report.Detail.Add<TReportDBText>("V");
    value.DataField = "V";
    value.Left = 25.4;
    value.Width = 25.4; // columns 11 to 20
    value.Alignment = TTextAlignment::taRightJustify;
    report.PrintToPages();
    // Converts the pages already laid out, so PrintToPages has to come first.
    const PrintJob job = report.ToPrintJob();
    // The box ends at column 20, so "123" takes columns 18 to 20. "Peso" ends at column 4, which
    // leaves 13 blanks between them.
    EXPECT_EQ(job.pages.at(0).LineText(1), "Peso             123");
}

} // namespace
