// The dictionary view a user lists the tables with: each schema's tables, temporary ones marked.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

using DictionaryTest = SessionTest;

// Creates two ordinary tables and a temporary one in two schemas, then reads them back through
// all_tables. The view must follow DDL both ways, so a dropped table has to leave it.
TEST_F(DictionaryTest, AllTablesListsEachSchemasTables) {
    run("create table morva.pedido (n number)");
    run("create table morva_ven.cliente (n number)");
    run("create global temporary table morva.lista (n number) on commit delete rows");
    auto r = run("select owner, table_name, temporary from all_tables order by owner, table_name");
    ASSERT_EQ(r.result.rows.size(), 3u);
    // Names written in lower case are listed in upper case, and rows are ordered by owner, then
    // table.
    const std::vector<std::vector<std::string>> expected = {
        {"MORVA", "LISTA", "Y"}, {"MORVA", "PEDIDO", "N"}, {"MORVA_VEN", "CLIENTE", "N"}};
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(r.result.rows[i][c].asText(), expected[i][c]) << i << "," << c;
    run("drop table morva.pedido");
    EXPECT_EQ(scalar("select count(*) from all_tables where table_name = 'PEDIDO'").asInteger(), 0);
}

} // namespace
} // namespace server::testing
