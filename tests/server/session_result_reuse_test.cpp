// Small results reuse the memory of the results before them, and kept statements skip work they
// did on their first run: neither may ever show a value of another result or another run.
#include "tests/server/session_fixture.h"

#include <thread>

namespace server::testing {
namespace {

class ResultReuseTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        run("CREATE TABLE P (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(60), VALOR NUMBER(12,2))");
        run("INSERT INTO P VALUES (1, 'primeiro nome bem longo para sair do buffer', 1.5)");
        run("INSERT INTO P VALUES (2, NULL, 2)");
        run("INSERT INTO P VALUES (3, 'tres', NULL)");
        run("COMMIT");
    }
    std::vector<std::vector<Value>> rowsOf(const std::string& sql, const Binds& binds = {}) {
        return run(sql, binds).result.rows;
    }
};

TEST_F(ResultReuseTest, AResultAfterAFinishedOneHoldsOnlyItsOwnValues) {
    const std::string one = "SELECT NOME, VALOR FROM P WHERE ID = :ID";
    using Rows = std::vector<std::vector<Value>>;
    struct Case {
        std::string sql;
        Binds binds;
        Rows expected;
    };
    const Case cases[] = {
        {one, {{"ID", 1}}, {{Value("primeiro nome bem longo para sair do buffer"), Value(1.5)}}},
        {one, {{"ID", 2}}, {{Value(), Value(std::int64_t{2})}}},
        {one, {{"ID", 9}}, {}},
        {"SELECT ID FROM P WHERE ID = :ID", {{"ID", 3}}, {{Value(std::int64_t{3})}}},
        {"SELECT ID, NOME, VALOR, 'x' FROM P WHERE ID = 3",
         {},
         {{Value(std::int64_t{3}), Value("tres"), Value(), Value("x")}}},
        {"SELECT ID FROM P ORDER BY ID",
         {},
         {{Value(std::int64_t{1})}, {Value(std::int64_t{2})}, {Value(std::int64_t{3})}}},
        {one, {{"ID", 3}}, {{Value("tres"), Value()}}},
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases)
            EXPECT_EQ(rowsOf(c.sql, c.binds), c.expected) << c.sql;
}

TEST_F(ResultReuseTest, ResultsKeptAliveStayAsTheyWereRead) {
    const std::string sql = "SELECT NOME FROM P WHERE ID = :ID";
    auto first = run(sql, {{"ID", 1}});
    auto second = run(sql, {{"ID", 3}});
    {
        auto gone = run(sql, {{"ID", 2}}); // finished at once: its memory goes to the next result
    }
    auto third = run(sql, {{"ID", 1}});
    ASSERT_EQ(first.result.rows.size(), 1u);
    EXPECT_EQ(first.result.rows[0][0].asText(), "primeiro nome bem longo para sair do buffer");
    EXPECT_EQ(second.result.rows[0][0].asText(), "tres");
    EXPECT_EQ(third.result.rows[0][0].asText(), "primeiro nome bem longo para sair do buffer");
    // a result moved or copied away keeps its cells apart from the ones it came from
    server::Rows copy = second.result.rows;
    second.result.rows.clear();
    auto fourth = run(sql, {{"ID", 3}});
    EXPECT_EQ(copy[0][0].asText(), "tres");
    EXPECT_EQ(fourth.result.rows[0][0].asText(), "tres");
}

TEST_F(ResultReuseTest, RowsReusedAfterResetTakeTheNewWidth) {
    server::Rows rows(3);
    rows.push_back({Value(1), Value("a"), Value(2.5)});
    rows.reset(1);
    rows.push_back({Value("só")});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows.width(), 1u);
    EXPECT_EQ(rows[0][0].asText(), "só");
    rows.reset(2);
    EXPECT_TRUE(rows.empty());
    rows.push_back({Value(), Value(7)});
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_EQ(rows[0][1].asInteger(), 7);
}

// Large results in blocks of their own, the memory of each finished one taken by the next: texts
// too long to sit in a cell, and blobs, among short ones, wherever they fall in a block. Each
// value reads back as written, in the result, its copy and the results after it; the sanitizer
// build reports any long text or blob never freed.
TEST_F(ResultReuseTest, LargeResultsOfShortAndLongCellsReadBackWhole) {
    run("CREATE TABLE G (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(80), VALOR NUMBER(12,2))");
    constexpr int kRows = 3000;
    auto nameOf = [](int i, int every) {
        return every != 0 && i % every == 0 ? "um nome longo demais para a celula " + std::to_string(i)
                                            : "n" + std::to_string(i);
    };
    auto fill = [&](int every) {
        run("DELETE FROM G");
        for (int i = 0; i < kRows; ++i)
            run("INSERT INTO G VALUES (:ID, :NOME, :VALOR)",
                {{"ID", i}, {"NOME", Value(nameOf(i, every))}, {"VALOR", Value(i * 0.25)}});
    };
    auto check = [&](const server::Rows& rows, int every, const char* what) {
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows)) << what;
        for (int i = 0; i < kRows; ++i) {
            const auto row = rows[static_cast<std::size_t>(i)];
            ASSERT_EQ(row[0].asInteger(), i) << what;
            ASSERT_EQ(row[1].asText(), nameOf(i, every)) << what << " row " << i;
            ASSERT_EQ(row[2].asReal(), i * 0.25) << what;
        }
    };
    const std::string sql = "SELECT ID, NOME, VALOR FROM G ORDER BY ID";
    // every text short; then a long one every 7th row, on the blocks the short ones left; then
    // only the last row long, then short ones again on blocks that held long texts
    for (int every : {0, 7, kRows - 1, 0, 1}) {
        fill(every);
        server::Rows copy;
        {
            auto first = run(sql);
            check(first.result.rows, every, "result");
            copy = first.result.rows;
        }
        check(copy, every, "copy");
        auto again = run(sql);
        check(again.result.rows, every, "the next result");
    }
    // a blob among numbers, moved into rows built by hand and out again
    server::Rows rows(2);
    for (int i = 0; i < kRows; ++i)
        rows.push_back({Value(i), i % 100 == 0 ? Value(server::Blob(40, static_cast<std::uint8_t>(i))) : Value()});
    server::Rows moved = std::move(rows);
    ASSERT_EQ(moved.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(moved[200][1].asBlob(), server::Blob(40, static_cast<std::uint8_t>(200)));
    EXPECT_TRUE(moved[201][1].isNull());
    rows = moved;
    moved.clear();
    EXPECT_EQ(rows[2900][1].asBlob(), server::Blob(40, static_cast<std::uint8_t>(2900 % 256)));
}

TEST_F(ResultReuseTest, AResultOutlivesTheThreadAndTheSessionThatMadeIt) {
    ExecResult kept;
    std::thread worker([&] {
        auto own = Session::connect(db, "MORVA", "morva-test");
        for (int i = 0; i < 3; ++i)
            own->execute("SELECT NOME FROM P WHERE ID = :ID", {{"ID", 1}});
        kept = own->execute("SELECT NOME FROM P WHERE ID = :ID", {{"ID", 3}});
    });
    worker.join();
    ASSERT_EQ(kept.result.rows.size(), 1u);
    EXPECT_EQ(kept.result.rows[0][0].asText(), "tres");
    kept = run("SELECT NOME FROM P WHERE ID = :ID", {{"ID", 1}});
    EXPECT_EQ(kept.result.rows[0][0].asText(), "primeiro nome bem longo para sair do buffer");
}

// The same kept statement with its binds given in another order, or with names repeated in the text.
TEST_F(ResultReuseTest, BindsAreFoundByNameOnEveryRun) {
    const std::string sql = "SELECT :A, :B, :A + :B, :b FROM DUAL";
    struct Case {
        Binds binds;
        std::int64_t a, b;
    };
    const Case cases[] = {
        {{{"A", 1}, {"B", 2}}, 1, 2},
        {{{"B", 20}, {"A", 10}}, 10, 20},
        {{{"a", 5}, {"b", 6}}, 5, 6},
        {{{"B", 2}, {"X", 9}, {"A", 1}}, 1, 2},
    };
    for (const auto& c : cases) {
        auto r = run(sql, c.binds);
        ASSERT_EQ(r.result.rows.size(), 1u);
        EXPECT_EQ(r.result.rows[0][0].asInteger(), c.a);
        EXPECT_EQ(r.result.rows[0][1].asInteger(), c.b);
        EXPECT_EQ(r.result.rows[0][2].asInteger(), c.a + c.b);
        EXPECT_EQ(r.result.rows[0][3].asInteger(), c.b);
    }
    EXPECT_EQ(errorOf(sql, {{"A", 1}}), 1008);
    EXPECT_EQ(run(sql, {{"A", 3}, {"B", 4}}).result.rows[0][2].asInteger(), 7);
}

// A kept query whose columns are all declared, and one whose expression column is typed by each
// run's first value, alternating on the same session.
TEST_F(ResultReuseTest, DeclaredColumnsKeepTheirTypeAndExpressionsFollowTheirValues) {
    const std::string declared = "SELECT ID, NOME FROM P WHERE ID = :ID";
    const std::string expression = "SELECT NVL(:X, NULL) E FROM DUAL";
    for (int round = 0; round < 2; ++round) {
        auto d = run(declared, {{"ID", 2}});
        EXPECT_EQ(d.result.columns[0].type, ColumnType::Number);
        EXPECT_EQ(d.result.columns[1].type, ColumnType::Varchar2);
        EXPECT_TRUE(d.result.rows[0][1].isNull());
        EXPECT_EQ(run(expression, {{"X", "t"}}).result.columns[0].type, ColumnType::Varchar2);
        EXPECT_EQ(run(expression, {{"X", 4}}).result.columns[0].type, ColumnType::Number);
    }
}

// Binds written at the call are read where they lie: the same answers as a Binds vector for
// queries, writes, blocks with out binds, a missing bind and text cells of every length.
TEST_F(ResultReuseTest, BindsWrittenAtTheCallGiveWhatABindsVectorGives) {
    const std::string sql = "SELECT NOME, VALOR FROM P WHERE ID = :ID";
    for (int id : {1, 2, 3, 9}) {
        const Binds vector{{"ID", id}};
        const ExecResult listed = session->execute(sql, {{"ID", id}});
        const ExecResult given = session->execute(sql, vector);
        EXPECT_EQ(listed.result.rows, given.result.rows) << id;
        EXPECT_EQ(listed.result.columns, given.result.columns) << id;
    }
    EXPECT_EQ(session->execute("UPDATE P SET VALOR = :V WHERE ID = :ID", {{"V", 7}, {"ID", 3}}).rowsAffected, 1);
    EXPECT_EQ(session->execute("SELECT VALOR FROM P WHERE ID = :ID", {{"id", 3}}).result.rows[0][0].asInteger(), 7);

    const ExecResult block = session->execute("BEGIN :OUT := :IN || '!'; END;", {{"IN", "oi"}, {"OUT", Value()}});
    ASSERT_EQ(block.outBinds.size(), 1u);
    EXPECT_EQ(block.outBinds[0].name, "OUT");
    EXPECT_EQ(block.outBinds[0].value.asText(), "oi!");

    try {
        session->execute("SELECT :A, :B FROM DUAL", {{"A", 1}});
        ADD_FAILURE() << "ran with a bind missing";
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 1008);
    }
    for (const std::string& text : {std::string("a"), std::string(15, 'b'), std::string(16, 'c'), std::string(300, 'd')}) {
        const ExecResult r = session->execute("SELECT :T FROM DUAL", {{"T", text}});
        EXPECT_EQ(r.result.rows[0][0].asText(), text);
    }
    EXPECT_TRUE(session->execute("SELECT :T FROM DUAL", {{"T", Value(std::string_view())}}).result.rows[0][0].isNull());
}

} // namespace
} // namespace server::testing
