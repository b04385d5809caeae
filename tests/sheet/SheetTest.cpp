// The spreadsheet writers, read back by independent readers: xlrd for XLS, openpyxl for XLSX, both
// run by the system interpreter.
#include "platform/sheet/Workbook.h"
#include "platform/sheet/XLSReadWriteII.h"
#include "tests/sheet/SheetFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

using namespace rtl;
namespace fs = std::filesystem;

// Writes workbooks as XLS and XLSX and compares what independent readers print with the expected
// text. Most tests build a Workbook in memory, save it into the fixture's folder and read it back;
// others check refused names and cells, the compound file around an XLS, or the choice of writer
// by extension. Sizes are chosen to push the XLS writer past single records and sectors. Rows and
// columns count from zero both in the calls and in the printed text.
class Sheets : public sheet_testing::SheetFolder {
protected:
    static std::string Head(const std::string& file) {
        // Binary mode keeps the bytes as they are. A file shorter than four bytes leaves zeros at
        // the end of the result, which then differs from the expected signature.
        std::ifstream in(file, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        return head;
    }
};

// 2026-12-18 and 2026-12-18 10:30, as days since 1899-12-30.
constexpr double kDay = 46374.0;
// 0.4375 of a day is 10.5 hours. It equals 7/16, which a double holds exactly, so the time reads
// back without rounding.
constexpr double kDayAndTime = 46374.4375;

// Row 3 is left empty and the second sheet has no cells, so gaps and empty sheets are covered
// along with text, numbers and dates.
Workbook Grid() {
    Workbook book;
    Worksheet& s = book.Add("Relatório");
    s.SetText(0, 0, "CODIGO");
    s.SetText(0, 1, "DESCRIÇÃO");
    s.SetText(0, 2, "PESO");
    s.SetText(0, 3, "EMISSÃO");
    s.SetNumber(1, 0, 42);
    s.SetText(1, 1, "Picanha maturada");
    s.SetNumber(1, 2, 1234.5678);
    s.SetDate(1, 3, TDateTime(kDay));
    s.SetNumber(2, 0, -7);
    s.SetText(2, 1, "Picanha maturada"); // a repeated text
    s.SetNumber(2, 2, 0.001);
    s.SetDate(2, 3, TDateTime(kDayAndTime));
    s.SetText(4, 5, "after a gap");
    book.Add("Sheet2");
    return book;
}

// The reader prints each number as a float, so 42 comes back as 42.0. Row 3 gives no line, and the
// empty sheet gives only its heading.
constexpr const char* kGridReadBack = "sheet Relatório\n"
                                      "0 0 text CODIGO\n"
                                      "0 1 text DESCRIÇÃO\n"
                                      "0 2 text PESO\n"
                                      "0 3 text EMISSÃO\n"
                                      "1 0 number 42.0\n"
                                      "1 1 text Picanha maturada\n"
                                      "1 2 number 1234.5678\n"
                                      "1 3 date 2026-12-18 00:00:00\n"
                                      "2 0 number -7.0\n"
                                      "2 1 text Picanha maturada\n"
                                      "2 2 number 0.001\n"
                                      "2 3 date 2026-12-18 10:30:00\n"
                                      "4 5 text after a gap\n"
                                      "sheet Sheet2\n";

TEST_F(Sheets, XlsAndXlsxOfTheSameGridReadBackAlike) {
    const Workbook book = Grid();
    SaveXls(book, File("grid.xls"));
    SaveXlsx(book, File("grid.xlsx"));
    const std::string xls = ReadBack(File("grid.xls"));
    const std::string xlsx = ReadBack(File("grid.xlsx"));
    // Both results are compared with the same fixed text and not with each other, so a mistake
    // common to both writers is caught too.
    EXPECT_EQ(xls, kGridReadBack);
    EXPECT_EQ(xlsx, kGridReadBack);
}

TEST_F(Sheets, ManyAndLongTextsCrossTheSharedStringRecords) {
    Workbook book;
    Worksheet& s = book.Add("Textos");
    std::ostringstream expected;
    expected << "sheet Textos\n";
    // Enough distinct texts to need several continuation records, with one far longer than a record.
    for (int r = 0; r < 1500; ++r) {
        // The tail of 0 to 12 letters varies the lengths, so texts do not all meet the record
        // boundaries in the same way.
        std::string text =
            "texto número " + std::to_string(r) + std::string(static_cast<std::size_t>(r % 13), 'x');
        // This text has 18001 characters, while a BIFF8 record holds at most 8224 bytes of data,
        // so even at one byte per character it needs at least three records.
        if (r == 700) text = std::string(9000, 'L') + "ç" + std::string(9000, 'M');
        s.SetText(r, 0, text);
        expected << r << " 0 text " << text << "\n";
    }
    SaveXls(book, File("texts.xls"));
    EXPECT_EQ(ReadBack(File("texts.xls")), expected.str());
}

TEST_F(Sheets, LargeXlsNeedsSeveralAllocationSectors) {
    Workbook book;
    Worksheet& s = book.Add("Numeros");
    for (int r = 0; r < 40000; ++r) {
        s.SetNumber(r, 0, r);
        s.SetNumber(r, 1, r * 0.5);
    }
    SaveXls(book, File("big.xls"));
    // An allocation sector of 512 bytes has 128 entries of four bytes, each standing for one
    // 512-byte sector, so it covers 65536 bytes. The file must exceed four times that, 262144
    // bytes; a smaller one would not exercise the case, so the test stops here.
    ASSERT_GT(fs::file_size(File("big.xls")), 128u * 512u * 4u) << "more than one allocation sector's worth";
    const std::string back = ReadBack(File("big.xls"));
    // 40000 rows of two cells make 80000 lines, plus one for the sheet's name.
    EXPECT_EQ(std::count(back.begin(), back.end(), '\n'), 80001);
    // The line break in front ties the match to the start of a line, so the digits cannot be the
    // tail of a longer row number. This is the last cell written: 39999 * 0.5 = 19999.5.
    EXPECT_NE(back.find("\n39999 1 number 19999.5\n"), std::string::npos);
    EXPECT_NE(back.find("\n0 0 number 0.0\n"), std::string::npos);
}

TEST_F(Sheets, CompoundFilePassesAStrictReader) {
    Workbook book;
    Worksheet& s = book.Add("Dados");
    for (int r = 0; r < 5000; ++r)
        s.SetText(r, 0, "linha " + std::to_string(r));
    book.Add("Vazia");
    SaveXls(book, File("ole.xls"));
    // Builds the workbook stream without its container, to learn its exact length. The length the
    // reader reports must equal it, so padding added to fill sectors must not be counted.
    const std::string stream = BuildBiff8Stream(book);
    // olefile refusing anything it finds doubtful: sector chains, directory, sizes.
    std::ofstream(File("ole.py"))
        << "import sys, olefile\n"
           "o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_POTENTIAL)\n"
           "data = o.openstream('Workbook').read()\n"
           "print(o.listdir(), len(data), data[:4].hex(), o.parsing_issues)\n";
    const std::string cmd =
        "/usr/bin/python3 '" + File("ole.py").string() + "' '" + File("ole.xls").string() + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buf[512] = {};
    // One call is enough: fread goes on until the buffer is full or the output ends, and the
    // expected line is far shorter than 511 bytes.
    const std::size_t n = fread(buf, 1, sizeof buf - 1, pipe);
    EXPECT_EQ(pclose(pipe), 0);
    // The container must list a single stream named Workbook, and the empty list at the end means
    // that olefile noted no parsing issues.
    EXPECT_EQ(std::string(buf, n), "[['Workbook']] " + std::to_string(stream.size()) + " 09081000 []\n");
}

struct BadNameCase {
    const char* name;
    std::vector<std::string> sheets;
};

class BadSheetNames : public Sheets, public ::testing::WithParamInterface<BadNameCase> {};

TEST_P(BadSheetNames, RefusedByBothFormats) {
    Workbook book;
    // Adding a bad name is expected to pass; the refusal comes only on saving, when all the names
    // can be checked together.
    for (const std::string& n : GetParam().sheets)
        book.Add(n);
    EXPECT_THROW(SaveXls(book, File("bad.xls")), ESheetError);
    EXPECT_THROW(SaveXlsx(book, File("bad.xlsx")), ESheetError);
}

// 32 letters is one more than the 31 allowed. Names that differ only in case count as duplicates.
// The last case has an empty list, so nothing is added and a workbook without sheets must be
// refused.
INSTANTIATE_TEST_SUITE_P(Sheets, BadSheetNames,
                         ::testing::Values(BadNameCase{"Empty", {""}},
                                           BadNameCase{"TooLong", {std::string(32, 'a')}},
                                           BadNameCase{"Slash", {"a/b"}}, BadNameCase{"Bracket", {"x[1]"}},
                                           BadNameCase{"LeadingApostrophe", {"'q"}},
                                           BadNameCase{"DuplicateIgnoringCase", {"Dados", "DADOS"}},
                                           BadNameCase{"NoSheetAtAll", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Sheets, ThirtyOneAccentedCharactersAreAValidName) {
    Workbook book;
    std::string name;
    // Each é takes two bytes in UTF-8, so the name has 62 bytes but 31 characters. A length check
    // that counted bytes would refuse it.
    for (int i = 0; i < 31; ++i)
        name += "é";
    book.Add(name).SetNumber(0, 0, 1);
    SaveXls(book, File("n.xls"));
    SaveXlsx(book, File("n.xlsx"));
    EXPECT_EQ(ReadBack(File("n.xls")), "sheet " + name + "\n0 0 number 1.0\n");
    EXPECT_EQ(ReadBack(File("n.xlsx")), "sheet " + name + "\n0 0 number 1.0\n");
}

TEST_F(Sheets, XlsRefusesRowsBeyondItsFormat) {
    Workbook book;
    // Rows count from zero, so 65536 is the first one past XLS, whose last row is 65535. The
    // worksheet accepts it and only SaveXls refuses; XLSX has room for it.
    book.Add("Dados").SetNumber(65536, 0, 1);
    EXPECT_THROW(SaveXls(book, File("rows.xls")), ESheetError);
    SaveXlsx(book, File("rows.xlsx"));
    EXPECT_EQ(ReadBack(File("rows.xlsx")), "sheet Dados\n65536 0 number 1.0\n");
}

TEST(Worksheet, RefusesCellsOutsideTheSheet) {
    Worksheet s("x");
    EXPECT_THROW(s.SetNumber(-1, 0, 1), ESheetError);
    // The columns allowed run from 0 to 16383, so 16384 is the first one outside.
    EXPECT_THROW(s.SetText(0, 16384, "a"), ESheetError);
}

TEST(Worksheet, LaterValueReplacesEarlierAndClearEmpties) {
    Worksheet s("x");
    s.SetNumber(3, 2, 1);
    s.SetText(3, 2, "now text");
    // Stops the test if the cell is missing, because the next line reads through the pointer.
    ASSERT_NE(s.Cell(3, 2), nullptr);
    EXPECT_EQ(s.Cell(3, 2)->kind, SheetCellKind::Text);
    // The counts are the highest used index plus one, not the number of filled cells: a single
    // cell at row 3, column 2 gives 4 rows and 3 columns.
    EXPECT_EQ(s.RowCount(), 4);
    EXPECT_EQ(s.ColumnCount(), 3);
    s.Clear();
    EXPECT_EQ(s.Cell(3, 2), nullptr);
    EXPECT_EQ(s.RowCount(), 0);
}

struct ExtensionCase {
    const char* name;
    const char* file;
    const char* magic;
};

class WriterByExtension : public Sheets, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(WriterByExtension, PicksTheFormat) {
    TXLSReadWriteII xls;
    // A new object already has its first sheet, so it is renamed here and only the second one is
    // added.
    xls.Sheets[0].SetName("Relatório");
    xls.Sheets[0].SetText(0, 0, "A");
    xls.Sheets.Add("Sheet2");
    xls.Filename = File(GetParam().file).string();
    xls.Write();
    // The expected signature is cut to exactly four bytes, the length Head returns.
    EXPECT_EQ(Head(xls.Filename), std::string(GetParam().magic, 4));
    EXPECT_EQ(ReadBack(xls.Filename), "sheet Relatório\n0 0 text A\nsheet Sheet2\n");
}

// The extension is matched without regard to case, so b.XLS must get the compound file signature
// just as a.xls does. An XLSX file is a ZIP archive and begins with PK.
INSTANTIATE_TEST_SUITE_P(Sheets, WriterByExtension,
                         ::testing::Values(ExtensionCase{"Xls", "a.xls", "\xD0\xCF\x11\xE0"},
                                           ExtensionCase{"XlsUpperCase", "b.XLS", "\xD0\xCF\x11\xE0"},
                                           ExtensionCase{"Xlsx", "c.xlsx", "PK\x03\x04"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XLSReadWriteII, WriteWithoutFileNameRaises) {
    TXLSReadWriteII xls;
    EXPECT_THROW(xls.Write(), ESheetError);
}

} // namespace
