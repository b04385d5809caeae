// The workbook model, its name rules and the choice of format by extension.
#include "platform/sheet/Workbook.h"

#include "platform/core/Unicode.h"
#include "platform/sheet/XLSReadWriteII.h"

#include <algorithm>

namespace rtl {

namespace {

// Holds a workbook as sheets of sparse cells keyed by row and column, both counted from 0, and
// chooses the file format when saving. Numbers, texts and dates all enter through Put, the one
// place where the limits are checked. Sizes are worked out from the stored cells when asked for.
// TXLSReadWriteII::Write passes its sheets to SaveWorkbook, which hands them to the writer for the
// extension.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// Folds byte by byte, so accented letters, which take several bytes in UTF-8, still differ by
// case.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

void Worksheet::Put(int row, int col, SheetCell cell) {
    if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxColumns)
        throw ESheetError("Célula fora da planilha: linha " + std::to_string(row) + ", coluna " +
                          std::to_string(col));
    // A second write to the same place replaces the cell, whatever kind it was.
    cells_[{row, col}] = std::move(cell);
}

void Worksheet::SetNumber(int row, int col, double value) {
    Put(row, col, SheetCell{SheetCellKind::Number, value, {}});
}

void Worksheet::SetText(int row, int col, std::string_view value) {
    Put(row, col, SheetCell{SheetCellKind::Text, 0, std::string(value)});
}

void Worksheet::SetDate(int row, int col, TDateTime value) {
    Put(row, col, SheetCell{SheetCellKind::Date, value.Value(), {}});
}

// Null means the cell was never written, which differs from a cell holding an empty text.
const SheetCell* Worksheet::Cell(int row, int col) const {
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

int Worksheet::RowCount() const {
    // Keys sort by row first, so the last one has the highest row: cells (0,5) and (3,1) give 4
    // rows.
    return cells_.empty() ? 0 : cells_.rbegin()->first.first + 1;
}

int Worksheet::ColumnCount() const {
    // The last key need not have the highest column, so all are scanned: the same two cells give
    // 6. Starting at -1 makes an empty sheet 0.
    int last = -1;
    for (const auto& [key, _] : cells_)
        last = std::max(last, key.second);
    return last + 1;
}

Worksheet& Workbook::Add(std::string name) {
    return sheets_.emplace_back(std::move(name));
}

Worksheet& Workbook::operator[](int index) {
    // A negative index turns into a huge one, so at() throws for it as well.
    return sheets_.at(static_cast<std::size_t>(index));
}
const Worksheet& Workbook::operator[](int index) const {
    return sheets_.at(static_cast<std::size_t>(index));
}

void CheckSheetNames(const Workbook& book) {
    if (book.Count() == 0) throw ESheetError("A planilha não tem nenhuma folha.");
    std::vector<std::string> seen;
    for (const Worksheet& sheet : book.Sheets()) {
        const std::string& name = sheet.Name();
        // The limit of 31 counts characters, so accented names are not cut short by their extra
        // bytes.
        const std::size_t length = Utf8ToChars(name).size();
        const bool badChar = name.find_first_of("[]:*?/\\") != std::string::npos;
        const bool quoted = !name.empty() && (name.front() == '\'' || name.back() == '\'');
        if (length == 0 || length > 31 || badChar || quoted)
            throw ESheetError("Nome de folha inválido: \"" + name + "\"");
        // Names differing only in case count as repeated: "Dados" and "dados" clash.
        const std::string key = Folded(name);
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
            throw ESheetError("Nome de folha repetido: \"" + name + "\"");
        seen.push_back(key);
    }
}

void SaveWorkbook(const Workbook& book, const std::filesystem::path& file) {
    std::string ext = Folded(file.extension().string());
    // ".XLS" matches too. Any other extension, or none, gets xlsx content under the name as given.
    if (ext == ".xls")
        SaveXls(book, file);
    else
        SaveXlsx(book, file);
}

void TXLSReadWriteII::Write() const {
    if (Filename.empty()) throw ESheetError("Nome do arquivo não informado.");
    SaveWorkbook(Sheets, Filename);
}

} // namespace rtl
