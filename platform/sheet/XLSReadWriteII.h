// TXLSReadWriteII, the spreadsheet writer component of the report windows: a workbook, a file name
// and Write, which picks the format by the file's extension.
#pragma once

#include "platform/sheet/Workbook.h"

#include <string>

namespace rtl {

class TXLSReadWriteII {
public:
    TXLSReadWriteII() { Sheets.Add("Sheet1"); } // a new writer holds one empty sheet
    std::string Filename;
    Workbook Sheets;
    void Write() const;
};

} // namespace rtl
