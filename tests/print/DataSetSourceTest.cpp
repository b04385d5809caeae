// A report over a dataset: its rows, its field values and its end, read through the adapter.
#include "platform/print/DataSetSource.h"

#include "platform/data/DBClient.h"

#include <gtest/gtest.h>

namespace {

using namespace rtl;

TEST(DataSetReportSource, ReportRunsThroughTheDatasetRows) {
    TClientDataSet items("Q_ItemPedido");
    items.FieldDefs.Add("CODIGO_PRODUTO", ftInteger);
    items.FieldDefs.Add("NOME", ftString, 40);
    items.CreateDataSet();
    // The codes are 10, 20 and 30 while the names end in 1, 2 and 3, so a code and a row number
    // cannot be mistaken for each other in the expected texts.
    for (int i = 1; i <= 3; ++i) {
        items.Append();
        items.FieldByName("CODIGO_PRODUTO")->SetValue(Variant(i * 10));
        items.FieldByName("NOME")->SetValue(Variant("Corte " + std::to_string(i)));
        items.Post();
    }
    DataSetReportSource source(items);
    TReport report;
    report.DataSource = &source;
    report.Detail.Height = 5;
    report.Detail.Add<TReportDBText>("Codigo").DataField = "CODIGO_PRODUTO";
    auto& name = report.Detail.Add<TReportDBText>("Nome");
    name.DataField = "NOME";
    // Moves the name to the right of the code within the same band, so each row gives two texts
    // side by side.
    name.Left = 30;
    report.PrintToPages();
    // Three bands of height 5 take only 15, so all the rows belong on one page and Pages()[0]
    // holds the whole report.
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_EQ(report.Pages()[0].Texts(),
              (std::vector<std::string>{"10", "Corte 1", "20", "Corte 2", "30", "Corte 3"}));
    EXPECT_TRUE(items.Eof()) << "the report leaves the dataset at its end";
}

TEST(DataSetReportSource, UnknownFieldRaisesTheDatasetError) {
    TClientDataSet one;
    one.FieldDefs.Add("A", ftString, 5);
    one.CreateDataSet();
    one.Append();
    one.FieldByName("A")->SetValue(Variant("x"));
    one.Post();
    DataSetReportSource source(one);
    // The source is placed on the existing row first, so the error can only come from the unknown
    // field name and not from an empty dataset.
    source.First();
    EXPECT_THROW(source.FieldValue("B"), EDatabaseError);
}

} // namespace
