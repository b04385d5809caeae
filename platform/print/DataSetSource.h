// A dataset as the records of a report: the report moves the dataset and reads its fields by name.
#pragma once

#include "platform/data/DB.h"
#include "platform/print/Report.h"

namespace rtl {

class DataSetReportSource : public ReportDataSource {
public:
    explicit DataSetReportSource(TDataSet& dataSet) : dataSet_(dataSet) {}
    void First() override { dataSet_.First(); }
    void Next() override { dataSet_.Next(); }
    bool Eof() const override { return dataSet_.Eof(); }
    Variant FieldValue(std::string_view field) const override { return dataSet_.FieldByName(field)->Value(); }
    TDataSet& DataSet() const { return dataSet_; }

private:
    TDataSet& dataSet_;
};

} // namespace rtl
