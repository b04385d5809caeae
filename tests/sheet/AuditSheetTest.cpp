// Second look at the two spreadsheet formats: awkward values on several sheets read back alike by
// the independent readers (xlrd, openpyxl) of the system interpreter.
#include "platform/sheet/Workbook.h"
#include "tests/sheet/SheetFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace rtl;
namespace fs = std::filesystem;

class AuditSheets : public sheet_testing::SheetFolder {
protected:
    std::string ReadBack(const std::string& name) const { return SheetFolder::ReadBack(File(name)); }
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
