// Second look at the two spreadsheet formats: awkward values on several sheets read back alike by
// the independent readers (xlrd, openpyxl) of the system interpreter.
#include "platform/sheet/Workbook.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace rtl;
namespace fs = std::filesystem;

// "sheet <name>", then "<row> <col> <kind> <value>" per cell; floats printed with repr.
constexpr const char* kReader = R"PY(
import sys, datetime
path = sys.argv[1]
def show(r, c, kind, value):
    print(r, c, kind, str(value).replace("\n", "\\n"))
if path.endswith(".xls"):
    import xlrd
    book = xlrd.open_workbook(path)
    for sh in book.sheets():
        print("sheet", sh.name)
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_TEXT: show(r, c, "text", cell.value)
                elif cell.ctype == xlrd.XL_CELL_NUMBER: show(r, c, "number", repr(float(cell.value)))
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    show(r, c, "date", xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).isoformat(sep=" "))
                elif cell.ctype != xlrd.XL_CELL_EMPTY: show(r, c, "other", cell.value)
else:
    import openpyxl
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        print("sheet", ws.title)
        for row in ws.iter_rows():
            for cell in row:
                v = cell.value
                if v is None: continue
                r, c = cell.row - 1, cell.column - 1
                if isinstance(v, datetime.datetime): show(r, c, "date", v.isoformat(sep=" "))
                elif isinstance(v, (int, float)) and not isinstance(v, bool): show(r, c, "number", repr(float(v)))
                else: show(r, c, "text", v)
)PY";

class AuditSheets : public ::testing::Test {
protected:
    AuditSheets() {
        std::string pattern = (fs::temp_directory_path() / "morva-audit-sheet-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir_ = pattern;
        std::ofstream(dir_ / "reader.py") << kReader;
    }
    ~AuditSheets() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string ReadBack(const std::string& name) const {
        const std::string cmd =
            "/usr/bin/python3 '" + (dir_ / "reader.py").string() + "' '" + (dir_ / name).string() + "'";
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) throw std::runtime_error("popen");
        std::string out;
        char buf[4096];
        std::size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        EXPECT_EQ(pclose(pipe), 0) << "the reader failed on " << name << "\n" << out;
        return out;
    }
    fs::path File(const std::string& name) const { return dir_ / name; }

private:
    fs::path dir_;
};

TEST_F(AuditSheets, AwkwardValuesOnSeveralSheetsReadBackAlikeFromBothFormats) {
    Workbook book;
    Worksheet& precos = book.Add("Preços");
    precos.SetText(0, 0, "00123");            // a code with leading zeros stays text
    precos.SetText(0, 1, "Preço € 10,50");    // beyond Latin-1
    precos.SetText(0, 2, "linha 1\nlinha 2"); // a line break inside the cell
    precos.SetNumber(1, 0, 1e15);
    precos.SetNumber(1, 1, -0.5);
    precos.SetNumber(1, 2, 1234.56789012345); // XLSX text keeps 16 significant digits, XLS the double
    Worksheet& datas = book.Add("Datas");
    datas.SetDate(0, 0, TDateTime(46374.0 + 86399.0 / 86400.0)); // 2026-12-18 23:59:59
    datas.SetDate(3, 2, TDateTime(36526.0));                     // 2000-01-01
    Worksheet& vazia = book.Add("Vazia");
    (void)vazia;
    Worksheet& fim = book.Add("Fim");
    fim.SetText(0, 255, "última coluna do XLS");

    const std::string expected = "sheet Preços\n"
                                 "0 0 text 00123\n"
                                 "0 1 text Preço € 10,50\n"
                                 "0 2 text linha 1\\nlinha 2\n"
                                 "1 0 number 1000000000000000.0\n"
                                 "1 1 number -0.5\n"
                                 "1 2 number 1234.56789012345\n"
                                 "sheet Datas\n"
                                 "0 0 date 2026-12-18 23:59:59\n"
                                 "3 2 date 2000-01-01 00:00:00\n"
                                 "sheet Vazia\n"
                                 "sheet Fim\n"
                                 "0 255 text última coluna do XLS\n";
    SaveXls(book, File("a.xls"));
    SaveXlsx(book, File("a.xlsx"));
    EXPECT_EQ(ReadBack("a.xls"), expected);
    EXPECT_EQ(ReadBack("a.xlsx"), expected);
}

} // namespace
