// NUMBER values read through TQuery on their decimal value: sums, products and stored values come
// back as the double a decimal number stands for.
#include "tests/data/DataFixture.h"
#include "tests/support/DecimalCases.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

class DecimalQuery : public datatest::DataFixture,
                     public ::testing::WithParamInterface<decimalcases::Case> {};

TEST_P(DecimalQuery, ReadsTheDecimalValue) {
    for (const auto& s : GetParam().setup)
        Run(s);
    TQuery q;
    q.SQL.Add(GetParam().query);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    ASSERT_EQ(q.Fields.Count(), 1);
    EXPECT_EQ(q.Fields[0]->AsFloat(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalQuery, ::testing::ValuesIn(decimalcases::Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows are read in place until one changes: an edit, a cancelled edit and a revert each leave the
// other rows as read.
using ReadInPlace = datatest::DataFixture;

TEST_F(ReadInPlace, RowsSurviveEditsOfOthers) {
    Run("create table morva.dec_r (id number(3), valor number(12,2))");
    for (int i = 1; i <= 3; ++i)
        Run("insert into morva.dec_r values (:id, :v)", {{"ID", i}, {"V", i * 0.1}});
    TQuery q;
    q.SQL.Add("select id, valor from morva.dec_r order by id");
    q.SetCachedUpdates(true);
    q.Open();
    q.Next();
    q.Edit();
    q.FieldByName("VALOR")->SetValue(Variant(9.99));
    q.Post();
    q.First();
    EXPECT_EQ(q.FieldByName("VALOR")->AsFloat(), 0.1);
    q.Next();
    EXPECT_EQ(q.FieldByName("VALOR")->AsFloat(), 9.99);
    EXPECT_EQ(q.FieldByName("VALOR")->OldValue().AsFloat(), 0.2);
    q.Next();
    EXPECT_EQ(q.FieldByName("VALOR")->AsFloat(), 0.3);
    q.CancelUpdates();
    q.First();
    q.Next();
    EXPECT_EQ(q.FieldByName("VALOR")->AsFloat(), 0.2);
}

} // namespace
