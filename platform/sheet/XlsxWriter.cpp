// XLSX through libxlsxwriter: numbers as numbers, dates as serial numbers with a date format.
#include "platform/sheet/Workbook.h"

#include <cmath>
#include <memory>
#include <xlsxwriter.h>

namespace rtl {

namespace {

// Lets the unique_ptr in SaveXlsx free the workbook, with its sheets and formats, when an
// exception leaves the function early.
struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const { workbook_close(wb); }
};

void Check(lxw_error err, const std::string& what) {
    if (err != LXW_NO_ERROR) throw ESheetError("Erro ao gravar " + what + ": " + lxw_strerror(err));
}

} // namespace

void SaveXlsx(const Workbook& book, const std::filesystem::path& file) {
    CheckSheetNames(book);
    std::unique_ptr<lxw_workbook, WorkbookCloser> wb(workbook_new(file.c_str()));
    if (!wb) throw ESheetError("Não foi possível criar o arquivo " + file.string());
    // Formats belong to the workbook, which frees them on closing; they are created once and
    // shared by all sheets.
    lxw_format* dateFormat = workbook_add_format(wb.get());
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format* dateTimeFormat = workbook_add_format(wb.get());
    format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");

    for (const Worksheet& sheet : book.Sheets()) {
        lxw_worksheet* ws = workbook_add_worksheet(wb.get(), sheet.Name().c_str());
        if (!ws) throw ESheetError("Nome de folha inválido: \"" + sheet.Name() + "\"");
        for (const auto& [key, cell] : sheet.Cells()) {
            const auto row = static_cast<lxw_row_t>(key.first);
            const auto col = static_cast<lxw_col_t>(key.second);
            switch (cell.kind) {
            case SheetCellKind::Number:
                Check(worksheet_write_number(ws, row, col, cell.number, nullptr), file.string());
                break;
            case SheetCellKind::Date: {
                // Same rule as in the XLS writer: a fractional part means a time of day, so
                // 45000.5 shows 12:00:00 and 45000 only the date.
                const bool withTime = cell.number != std::floor(cell.number);
                Check(
                    worksheet_write_number(ws, row, col, cell.number, withTime ? dateTimeFormat : dateFormat),
                    file.string());
                break;
            }
            case SheetCellKind::Text:
                Check(worksheet_write_string(ws, row, col, cell.text.c_str(), nullptr), file.string());
                break;
            }
        }
    }
    // libxlsxwriter assembles and writes the file on closing, so disk errors surface here.
    // release() gives up ownership first; otherwise the deleter would close the workbook a second
    // time.
    const lxw_error err = workbook_close(wb.release());
    Check(err, file.string());
}

} // namespace rtl
