// The tables and columns a statement names, as a block needs them to tell columns from locals.
#include "server/Session.h"
#include "server/sql/Catalog.h"

#include <gtest/gtest.h>
#include <map>

namespace server::testing {
namespace {

// Checks what statementNames finds in a statement: the tables in order, the aliases, whether a
// table is unknown, and which names are columns. A fixed catalog of two tables stands in for the
// database, so the expected answers depend only on the SQL text and these four columns. The
// parameterized test compares tables, aliases and the unknown flag; the last test asks for columns
// by name.
class TwoTables : public internal::Catalog {
public:
    bool isTemporary(const std::string&) const override { return false; }
    std::vector<internal::CatalogColumn> columns(const std::string& t) const override {
        // Built on the first call and shared by every instance. The keys are upper case with the
        // schema in front, so a lookup finds a table only when asked for it in that mapped form.
        static const std::map<std::string, std::vector<internal::CatalogColumn>> tables = {
            {"MORVA_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", "NUMBER(10)"}, {"N", "NUMBER"}}},
            {"MORVA.CLIENTE", {{"CODIGO", "NUMBER(6)"}, {"NOME", "VARCHAR2(40)"}}}};
        auto it = tables.find(t);
        // A table not listed gives an empty column list and no error. T in the
        // update_delete_insert case ends here, and that case expects the unknown flag to be true.
        return it == tables.end() ? std::vector<internal::CatalogColumn>{} : it->second;
    }
};

struct NamesCase {
    const char* name;
    const char* sql;
    std::vector<std::string> tables;  // mapped names, in order
    std::vector<std::string> aliases; // sorted
    bool unknown;
};

class StatementNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(StatementNamesTest, GivesTheTablesAliasesAndColumns) {
    const auto& c = GetParam();
    TwoTables catalog;
    auto names = internal::statementNames(c.sql, catalog);
    std::vector<std::string> tables;
    for (auto& t : names.tables)
        tables.push_back(t.mapped);
    // Comparing whole vectors makes order and repeats count. In inline_view_and_join the table
    // inside the view, PEDIDO, must come before CLIENTE, which is joined after it.
    EXPECT_EQ(tables, c.tables);
    EXPECT_EQ(std::vector<std::string>(names.aliases.begin(), names.aliases.end()), c.aliases);
    EXPECT_EQ(names.unknownTable, c.unknown);
}

// A table without an alias is listed under its bare name, so morva.cliente gives CLIENTE, while
// "pedido p" gives only P. Names of inline views and WITH queries (X, W) count as aliases but
// never as tables.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatementNamesTest,
    ::testing::Values(
        NamesCase{"select_with_alias",
                  "select n from morva_ven.pedido p where n = 2",
                  {"MORVA_VEN.PEDIDO"},
                  {"P"},
                  false},
        NamesCase{"comma_join",
                  "select 1 from morva_ven.pedido p, morva.cliente c where c.codigo = p.n",
                  {"MORVA_VEN.PEDIDO", "MORVA.CLIENTE"},
                  {"C", "P"},
                  false},
        NamesCase{"inline_view_and_join",
                  "select x.n from (select n from morva_ven.pedido) x join morva.cliente on codigo = x.n",
                  {"MORVA_VEN.PEDIDO", "MORVA.CLIENTE"},
                  {"CLIENTE", "PEDIDO", "X"},
                  false},
        NamesCase{"update_delete_insert",
                  "update morva.cliente set nome = 'a' where codigo in (select n from t)",
                  {"MORVA.CLIENTE", "T"},
                  {"CLIENTE", "T"},
                  true},
        NamesCase{
            "insert", "insert into morva.cliente (codigo) values (1)", {"MORVA.CLIENTE"}, {"CLIENTE"}, false},
        NamesCase{"delete_without_from",
                  "delete morva.cliente c where c.codigo = 1",
                  {"MORVA.CLIENTE"},
                  {"C"},
                  false},
        NamesCase{"with_clause_is_no_table",
                  "with w as (select n from morva_ven.pedido) select * from w",
                  {"MORVA_VEN.PEDIDO"},
                  {"PEDIDO", "W"},
                  false},
        NamesCase{"for_update_of",
                  "select n from morva_ven.pedido for update of n",
                  {"MORVA_VEN.PEDIDO"},
                  {"PEDIDO"},
                  false}),
    [](const ::testing::TestParamInfo<NamesCase>& i) { return std::string(i.param.name); });

TEST(StatementNames, ColumnsOfEveryTableNamed) {
    TwoTables catalog;
    auto names = internal::statementNames(
        "select 1 from morva_ven.pedido where exists (select 1 from morva.cliente where codigo = n)",
        catalog);
    EXPECT_TRUE(names.isColumn("N"));
    // NOME does not appear in the statement, so it can only come from the catalog's columns for
    // CLIENTE, a table named only inside the EXISTS subquery.
    EXPECT_TRUE(names.isColumn("NOME"));
    EXPECT_TRUE(names.isColumn("SEQUENCIAL_PEDIDO"));
    // V_TOTAL is in neither table, so a block can still treat it as a local.
    EXPECT_FALSE(names.isColumn("V_TOTAL"));
}

} // namespace
} // namespace server::testing
