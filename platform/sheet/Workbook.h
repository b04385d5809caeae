// Spreadsheets as the system exports them: named sheets of cells holding numbers, texts or dates,
// written as XLSX (through libxlsxwriter) or as the legacy XLS format (BIFF8 in a compound file).
#pragma once

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

class ESheetError : public Exception {
public:
    explicit ESheetError(const std::string& message) : Exception(message, "ESheetError") {}
};

enum class SheetCellKind { Number, Text, Date };

struct SheetCell {
    SheetCellKind kind = SheetCellKind::Text;
    double number = 0; // numbers, and dates as days since 1899-12-30
    std::string text;  // UTF-8
};

// Rows and columns count from 0.
class Worksheet {
public:
    explicit Worksheet(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    void SetNumber(int row, int col, double value);
    void SetText(int row, int col, std::string_view value);
    void SetDate(int row, int col, TDateTime value);
    void Clear() { cells_.clear(); }

    const SheetCell* Cell(int row, int col) const; // null for an empty cell
    const std::map<std::pair<int, int>, SheetCell>& Cells() const { return cells_; }
    int RowCount() const;    // last used row + 1
    int ColumnCount() const; // last used column + 1

private:
    void Put(int row, int col, SheetCell cell);
    std::string name_;
    std::map<std::pair<int, int>, SheetCell> cells_; // (row, column), in row order
};

class Workbook {
public:
    Worksheet& Add(std::string name);
    int Count() const { return static_cast<int>(sheets_.size()); }
    Worksheet& operator[](int index);
    const Worksheet& operator[](int index) const;
    const std::vector<Worksheet>& Sheets() const { return sheets_; }
    void Clear() { sheets_.clear(); }

private:
    std::vector<Worksheet> sheets_;
};

// A sheet name both formats accept: 1 to 31 characters, none of []:*?/\, not starting or ending
// with an apostrophe, unique in the workbook regardless of case. Raises ESheetError otherwise.
void CheckSheetNames(const Workbook& book);

void SaveXlsx(const Workbook& book, const std::filesystem::path& file);
void SaveXls(const Workbook& book, const std::filesystem::path& file);
// By the file's extension: ".xls" the legacy format, anything else XLSX.
void SaveWorkbook(const Workbook& book, const std::filesystem::path& file);

// The bytes of the legacy format's workbook stream and of the whole file, for tests and tools.
std::string BuildBiff8Stream(const Workbook& book);
std::string BuildCompoundFile(const std::string& workbookStream);

} // namespace rtl
