// One kept statement run with binds of changing kinds: a number bound where text would be converted
// takes the form without the conversion, text still converts under the session's formats, and the
// results' columns are shared between runs yet typed by each run's own values.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

class BindFormsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        run("CREATE TABLE T (ID NUMBER(10) PRIMARY KEY, LIMITE NUMBER(12,2), NOME VARCHAR2(20))");
        run("INSERT INTO T VALUES (1, 250.5, 'um')");
        run("INSERT INTO T VALUES (2, 10, 'dois')");
        run("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'");
    }
};

TEST_F(BindFormsTest, TheSameStatementFindsTheRowWhateverTheBindsKind) {
    const std::string sql = "SELECT NOME FROM T WHERE LIMITE = :V";
    struct Case {
        Value bound;
        const char* found; // nullptr: no row
    };
    const Case cases[] = {
        {Value(250.5), "um"},  {Value("250,5"), "um"}, {Value(std::int64_t{10}), "dois"},
        {Value("10"), "dois"}, {Value(), nullptr},     {Value(250.5), "um"},
    };
    for (const auto& c : cases) {
        auto r = run(sql, {{"V", c.bound}});
        if (c.found == nullptr) {
            EXPECT_TRUE(r.result.rows.empty());
        } else {
            ASSERT_EQ(r.result.rows.size(), 1u);
            EXPECT_EQ(r.result.rows[0][0].asText(), c.found);
        }
    }
    EXPECT_EQ(errorOf(sql, {{"V", "abc"}}), 1722);
    EXPECT_EQ(run(sql, {{"V", 250.5}}).result.rows.size(), 1u);
}

TEST_F(BindFormsTest, ArithmeticOnANumberBindKeepsDecimalValues) {
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE LIMITE = :A + :B", {{"A", 250.2}, {"B", 0.3}}).asInteger(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM T WHERE LIMITE = :A + :B", {{"A", "250,2"}, {"B", 0.3}}).asInteger(),
              1);
    EXPECT_EQ(scalar("SELECT :A * 100 FROM DUAL", {{"A", 1.15}}).asReal(), 115.0);
}

TEST_F(BindFormsTest, ResultsShareTheirColumnsYetTypeExpressionsByTheirOwnValues) {
    const std::string sql = "SELECT ID, NVL(:X, NULL) E FROM T WHERE ID = 1";
    auto first = run(sql, {{"X", "texto"}});
    auto second = run(sql, {{"X", 5}});
    ASSERT_EQ(first.result.columns.size(), 2u);
    EXPECT_EQ(first.result.columns[0].name, "ID");
    EXPECT_EQ(first.result.columns[0].type, ColumnType::Number);
    EXPECT_EQ(first.result.columns[1].type, ColumnType::Varchar2);
    EXPECT_EQ(second.result.columns[1].type, ColumnType::Number);
    // a copy changed apart leaves the other as it was
    Columns copy = second.result.columns;
    copy.setType(0, ColumnType::Date);
    EXPECT_EQ(second.result.columns[0].type, ColumnType::Number);
    copy.push_back(Column{"MAIS"});
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(second.result.columns.size(), 2u);
    const std::vector<Column>& list = second.result.columns;
    EXPECT_EQ(list.size(), 2u);
}

} // namespace
} // namespace server::testing
