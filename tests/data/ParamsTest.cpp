// Bind-name scanning, parameter lists, and a query's parameters as its SQL changes.
#include "platform/data/DBTables.h"
#include "platform/data/internal/SqlParams.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// A statement and the bind names expected from it, in order of first appearance.
struct ScanCase {
    const char* name;
    const char* sql;
    std::vector<std::string> params;
};

class ScanParamsTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanParamsTest, FindsEachDistinctBindOnce) {
    std::vector<std::string> got;
    for (const auto& p : internal::ScanParams(GetParam().sql))
        got.push_back(p.name);
    EXPECT_EQ(got, GetParam().params);
}

// Names differing only in case are one bind, kept in its first spelling: ":x, :X, :x" gives "x".
// The quotes around a name are not part of it. A colon is no bind inside a literal, quoted
// identifier or comment, nor in ":=", and a doubled quote does not end a literal.
INSTANTIATE_TEST_SUITE_P(
    Statements, ScanParamsTest,
    testing::Values(
        ScanCase{"Plain", "SELECT * FROM T WHERE A = :A AND B = :b", {"A", "b"}},
        ScanCase{"RepeatedNameIsOneParam", "SELECT :x, :X, :x FROM DUAL", {"x"}},
        ScanCase{"QuotedName", "UPDATE T SET P = :\"Preço Liberado\" WHERE K = :K", {"Preço Liberado", "K"}},
        ScanCase{"PositionalName", "SELECT C FROM T WHERE K = :1", {"1"}},
        ScanCase{"ColonInsideLiteral", "SELECT TO_CHAR(D, 'HH24:MI') FROM T WHERE K = :K", {"K"}},
        ScanCase{"ColonInsideQuotedIdentifier", "SELECT \"a:b\" FROM T", {}},
        ScanCase{"AssignmentInBlock", "BEGIN v := 1; :OUT := v; END;", {"OUT"}},
        ScanCase{"LineComment", "SELECT 1 FROM DUAL -- :NOT_A_PARAM\nWHERE 1 = :REAL", {"REAL"}},
        ScanCase{"BlockComment", "SELECT /* :NOPE */ :YES FROM DUAL", {"YES"}},
        ScanCase{"EscapedQuoteInLiteral", "SELECT 'it''s :not' FROM T WHERE A = :A", {"A"}},
        ScanCase{"AccentedName", "SELECT :código FROM DUAL", {"código"}}),
    [](const testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

TEST(IsBlockTest, TellsBlocksFromStatements) {
    EXPECT_TRUE(internal::IsBlock("BEGIN NULL; END;"));
    EXPECT_TRUE(internal::IsBlock("  declare x number; begin null; end;"));
    // A leading comment is skipped when looking for the first word.
    EXPECT_TRUE(internal::IsBlock("/*PRG#1*/ BEGIN NULL; END;"));
    EXPECT_FALSE(internal::IsBlock("SELECT 1 FROM DUAL"));
    // The keyword must be a whole word: this text starts with BEGIN but is no block.
    EXPECT_FALSE(internal::IsBlock("BEGINNING"));
}

TEST(TParamsTest, ByNameWithoutRegardToCaseAndByPosition) {
    TParams list;
    list.CreateParam(ftFloat, "EMPRESA", ptInput);
    list.CreateParam(ftString, "Nome", ptInputOutput);
    list.ParamByName("empresa").SetAsFloat(2.5);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_DOUBLE_EQ(list[0].AsFloat(), 2.5);
    EXPECT_EQ(list[1].ParamType, ptInputOutput);
    // FindParam returns the parameter in the list itself, and null for an unknown name where
    // ParamByName throws.
    EXPECT_EQ(list.FindParam("NOME"), &list[1]);
    EXPECT_EQ(list.FindParam("other"), nullptr);
    EXPECT_THROW(list.ParamByName("other"), EDatabaseError);
}

// Creating "a" after "A" adds no second entry: the existing position remains and takes the later
// type.
TEST(TParamsTest, OneParamPerName) {
    TParams list;
    list.CreateParam(ftFloat, "A", ptInput);
    list.CreateParam(ftString, "a", ptOutput);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].DataType, ftString);
}

TEST(TParamsTest, ClearGivesNullAndKeepsType) {
    TParams list;
    TParam& p = list.CreateParam(ftFloat, "V", ptInput);
    p.SetAsFloat(3);
    p.Clear();
    EXPECT_TRUE(p.IsNull());
    EXPECT_TRUE(p.Value().IsNull());
    EXPECT_EQ(p.DataType, ftFloat);
}

TEST(TParamsTest, CopiesAreIndependent) {
    TParams a;
    a.CreateParam(ftInteger, "X", ptInput).SetAsInteger(1);
    // The copy has parameters of its own, so setting 2 in b leaves 1 in a.
    TParams b = a;
    b.ParamByName("X").SetAsInteger(2);
    EXPECT_EQ(a.ParamByName("X").AsInteger(), 1);
    EXPECT_EQ(b.ParamByName("X").AsInteger(), 2);
}

TEST(TQueryParamsTest, ChangingSqlKeepsValuesOfNamesStillThere) {
    TQuery q;
    q.SQL.Add("SELECT * FROM T WHERE EMPRESA = :EMPRESA AND PEDIDO = :PEDIDO");
    q.ParamByName("EMPRESA").SetAsFloat(7);
    q.ParamByName("PEDIDO").SetAsFloat(99);
    // The text is empty for a moment here and names no parameters, yet EMPRESA must get its 7 back
    // when the next line names it again.
    q.SQL.Clear();
    q.SQL.Add("SELECT * FROM T WHERE empresa = :empresa AND CLIENTE = :CLIENTE");
    ASSERT_EQ(q.ParamCount(), 2);
    // The spelling follows the new SQL, while value and type are matched without regard to case.
    // CLIENTE is new and so unbound, and PEDIDO is gone.
    EXPECT_EQ(q.Params[0].Name, "empresa");
    EXPECT_DOUBLE_EQ(q.ParamByName("EMPRESA").AsFloat(), 7);
    EXPECT_EQ(q.ParamByName("EMPRESA").DataType, ftFloat);
    EXPECT_FALSE(q.ParamByName("CLIENTE").Bound());
    EXPECT_EQ(q.Params.FindParam("PEDIDO"), nullptr);
}

TEST(TQueryParamsTest, ParamUsedThreeTimesIsOneParam) {
    TQuery q;
    q.SQL.SetText("SELECT :V A, :V B FROM DUAL WHERE :V IS NOT NULL");
    EXPECT_EQ(q.ParamCount(), 1);
}

TEST(TQueryParamsTest, LinesChangedOneByOneReparseOnce) {
    TQuery q;
    // Between BeginUpdate and EndUpdate the SQL is not scanned, so the count stays 0 with both
    // lines already added.
    q.SQL.BeginUpdate();
    q.SQL.Add("SELECT :A");
    q.SQL.Add("FROM DUAL WHERE 1 = :B");
    EXPECT_EQ(q.ParamCount(), 0);
    q.SQL.EndUpdate();
    EXPECT_EQ(q.ParamCount(), 2);
    // Lines count from 0, so this replaces the second one. Outside an update block the scan
    // follows at once and :B disappears.
    q.SQL.Set(1, "FROM DUAL");
    EXPECT_EQ(q.ParamCount(), 1);
}

} // namespace
