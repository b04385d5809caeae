// Sheet tests' shared fixture: a scratch folder and the independent readers (xlrd for XLS, openpyxl
// for XLSX) run by the system interpreter, printing what they read.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace sheet_testing {

namespace fs = std::filesystem;

// Prints "sheet <name>" and then "<row> <col> <kind> <value>" for every non-empty cell.
inline constexpr const char* kReader = R"PY(
import sys, datetime
path = sys.argv[1]
def show(r, c, kind, value):
    print(r, c, kind, str(value).replace("\n", "\\n"))
if path.lower().endswith(".xls"):
    import xlrd
    book = xlrd.open_workbook(path)
    for sh in book.sheets():
        print("sheet", sh.name)
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                if cell.ctype == xlrd.XL_CELL_TEXT:
                    show(r, c, "text", cell.value)
                elif cell.ctype == xlrd.XL_CELL_NUMBER:
                    show(r, c, "number", repr(float(cell.value)))
                elif cell.ctype == xlrd.XL_CELL_DATE:
                    show(r, c, "date", xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).isoformat(sep=" "))
                else:
                    show(r, c, "other", cell.value)
else:
    import openpyxl
    book = openpyxl.load_workbook(path)
    for ws in book.worksheets:
        print("sheet", ws.title)
        for row in ws.iter_rows():
            for cell in row:
                v = cell.value
                if v is None:
                    continue
                r, c = cell.row - 1, cell.column - 1
                if isinstance(v, datetime.datetime):
                    show(r, c, "date", v.isoformat(sep=" "))
                elif isinstance(v, (int, float)) and not isinstance(v, bool):
                    show(r, c, "number", repr(float(v)))
                else:
                    show(r, c, "text", v)
)PY";

// Gives each test its own temporary folder, holding the reader script, and removes it afterwards.
// A test writes a workbook to a path from File and passes that path to ReadBack, which runs the
// script in a separate Python process and returns what it printed. The script chooses its library
// by the file's extension, so the name given to a file must match its format. Python and the
// library for that format must be installed.
class SheetFolder : public ::testing::Test {
protected:
    SheetFolder() {
        // mkdtemp needs the name to end in six X characters and overwrites them in place, so it is
        // given the string's own buffer. The folder's real name can be read from pattern only
        // after the call.
        std::string pattern = (fs::temp_directory_path() / "morva-sheet-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir_ = pattern;
        // The stream is a temporary that closes at the end of this statement, so the script is
        // fully on disk before a test can run it.
        std::ofstream(dir_ / "reader.py") << kReader;
    }
    ~SheetFolder() override {
        std::error_code ec;
        // The error_code form does not throw when removal fails; an exception leaving a destructor
        // would end the whole test program.
        fs::remove_all(dir_, ec);
    }

    fs::path File(const std::string& name) const { return dir_ / name; }

    std::string ReadBack(const fs::path& file) const {
        // The single quotes keep a path with blanks together for the shell, so a file name must
        // not contain a single quote itself.
        const std::string cmd =
            "/usr/bin/python3 '" + (dir_ / "reader.py").string() + "' '" + file.string() + "'";
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) throw std::runtime_error("popen");
        std::string out;
        char buf[4096];
        std::size_t n = 0;
        // Reads until fread returns 0 at the end of the output. A block may be shorter than the
        // buffer, so only the n bytes read are appended.
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
            out.append(buf, n);
        // pclose waits for the reader and gives its exit status, so a Python error fails the test
        // even if some lines were printed. ASSERT cannot be used here because it returns without a
        // value and this method returns a string.
        EXPECT_EQ(pclose(pipe), 0) << "the reader failed on " << file << "\n" << out;
        return out;
    }

private:
    fs::path dir_;
};

} // namespace sheet_testing
