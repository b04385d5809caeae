// The block interpreter on a raw SQLite runner: what reaches the SQL engine, control flow,
// typed locals, binds written back, errors as Oracle words them and what a failure undoes.
#include "server/internal/Runner.h"
#include "tests/server/plsql_sqlite_runner.h"

#include <gtest/gtest.h>

namespace {

using plsql_test::SqliteRunner;
using server::Bind;
using server::Binds;
using server::Blob;
using server::OracleError;
using server::Value;
using server::internal::runBlock;

// Runs the block and hands back the error's full text, so one EXPECT_EQ checks the whole wording,
// line breaks included. A block that succeeds yields "(no error)", which matches no ORA- message,
// so a failure that never came shows as a text mismatch. Exceptions other than OracleError pass
// through and fail the test.
std::string errorOf(SqliteRunner& db, const std::string& block, const Binds& binds = {}) {
    try {
        runBlock(db, block, binds);
    } catch (const OracleError& e) {
        return e.what();
    }
    return "(no error)";
}

// Compares names exactly, so a bind must be asked for in the spelling the result carries.
// ADD_FAILURE is not fatal: the test is marked failed but goes on with a null Value, so later
// checks still run.
Value outBind(const server::ExecResult& r, const std::string& name) {
    for (const auto& b : r.outBinds)
        if (b.name == name) return b.value;
    ADD_FAILURE() << "no out bind " << name;
    return {};
}

// gtest builds a new fixture for each test, so the runner, its log of sent statements and its
// commit counters are not shared between tests.
class BlockTest : public testing::Test {
protected:
    // The primary key matters: a second row with the same ID must fail for the DUP_VAL_ON_INDEX
    // test. Tests that check db.sent from its first entry rely on setup done through schema and
    // raw staying out of that log.
    void SetUp() override { db.schema("CREATE TABLE T (ID INTEGER PRIMARY KEY, NOME TEXT)"); }
    // Reads the table straight through the runner and not through a block, so the check does not
    // depend on the interpreter under test. The default condition 1=1 counts every row.
    std::int64_t count(const std::string& where = "1=1") {
        return db.rows("SELECT COUNT(*) FROM T WHERE " + where)[0][0].asInteger();
    }
    SqliteRunner db;
};

// The preference upsert: update the user's row, insert it when there was none.
constexpr const char* kUpsert =
    "BEGIN\n"
    "  UPDATE PREF SET PREFERENCIA = :PREFERENCIA WHERE USERNAME = 'KORTAVO' AND FORM = :FORM;\n"
    "  IF SQL%ROWCOUNT = 0 THEN\n"
    "    INSERT INTO PREF (ID, USERNAME, FORM, PREFERENCIA)\n"
    "    VALUES ((SELECT COUNT(*) + 1 FROM PREF), 'KORTAVO', :FORM, :PREFERENCIA);\n"
    "  END IF;\n"
    "END;";

// On the first run the UPDATE finds no row, SQL%ROWCOUNT is 0 and the INSERT runs with ID COUNT(*)
// + 1 = 1. On the second the UPDATE changes that row, the count is 1 and the IF is skipped, so one
// row remains, holding the second value.
TEST_F(BlockTest, UpsertInsertsFirstThenUpdates) {
    db.schema("CREATE TABLE PREF (ID INTEGER, USERNAME TEXT, FORM TEXT, PREFERENCIA BLOB)");
    Blob first{'[', 'A', ']'}, second{'[', 'B', ']'};
    runBlock(db, kUpsert, {Bind{"FORM", "TF_Teste"}, Bind{"PREFERENCIA", first}});
    runBlock(db, kUpsert, {Bind{"FORM", "TF_Teste"}, Bind{"PREFERENCIA", second}});
    auto rows = db.rows("SELECT ID, FORM, PREFERENCIA FROM PREF");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(1));
    EXPECT_EQ(rows[0][1], Value("TF_Teste"));
    EXPECT_EQ(rows[0][2], Value(second));
    // The log covers both runs, so a total of 1 proves the second run did not even try to insert.
    // Each comparison adds 0 or 1.
    int inserts = 0;
    for (const auto& s : db.sent)
        inserts += s.sql.find("INSERT INTO PREF") != std::string::npos;
    EXPECT_EQ(inserts, 1);
}

// v_id is 42 when the INSERT is reached. Its value travels as a bind and only its name in the text
// becomes :PLSQL_1; the tag comment and the literal 'x' must arrive unchanged.
TEST_F(BlockTest, LocalsTravelAsBindsAndStatementsKeepTheirText) {
    runBlock(db,
             "DECLARE\n  v_id NUMBER := 41;\nBEGIN\n  v_id := v_id + 1;\n"
             "  INSERT /*PRG# 0001*/ INTO T (ID, NOME) VALUES (v_id, 'x');\nEND;",
             {});
    EXPECT_EQ(count("ID = 42"), 1);
    // The last statement is taken, not the first, so the test holds whatever the assignment before
    // it may have sent.
    const auto& insert = db.sent.back();
    EXPECT_EQ(insert.sql, "INSERT /*PRG# 0001*/ INTO T (ID, NOME) VALUES (:PLSQL_1, 'x')");
    ASSERT_EQ(insert.binds.size(), 1u);
    EXPECT_EQ(insert.binds[0].value, Value(42));
}

// The row turns from 'velho' to 'novo' only if the name left of the = stays the column while the
// one right of it gives the local's value. In the INSERT the column list is likewise kept, while
// id + 1 and nome yield 2 and 'novo'.
TEST_F(BlockTest, ColumnsNamedLikeLocalsStayColumns) {
    db.raw("INSERT INTO T VALUES (1, 'velho')");
    runBlock(
        db,
        "DECLARE nome VARCHAR2(10) := 'novo'; id NUMBER := 1;\nBEGIN\n"
        "  UPDATE T SET NOME = nome WHERE ID = id;\n  INSERT INTO T (ID, NOME) VALUES (id + 1, nome);\nEND;",
        {});
    EXPECT_EQ(db.rows("SELECT NOME FROM T ORDER BY ID")[0][0], Value("novo"));
    EXPECT_EQ(count("ID = 2 AND NOME = 'novo'"), 1);
}

// With :a at 2, total becomes 3. The block writes :texto but the caller bound TEXTO, so names
// match without regard to case and the result keeps the caller's spelling. :a is only read, hence
// two out binds and not three.
TEST_F(BlockTest, AssignedBindsComeBack) {
    auto r = runBlock(db, "BEGIN :total := :a + 1; :texto := 'ok'; END;",
                      {Bind{"a", 2}, Bind{"total", Value()}, Bind{"TEXTO", Value()}});
    EXPECT_EQ(outBind(r, "total"), Value(3));
    EXPECT_EQ(outBind(r, "TEXTO"), Value("ok"));
    EXPECT_EQ(r.outBinds.size(), 2u) << "only assigned binds come back";
}

// A name in double quotes may hold a space and accented letters, and the bind is then passed
// without the quotes. A numbered bind such as :1 is matched by the name "1", so 21 * 2 gives 42.
TEST_F(BlockTest, QuotedAndNumberedBinds) {
    auto r = runBlock(db, "BEGIN :\"Preço Liberado\" := :1 * 2; END;",
                      {Bind{"1", 21}, Bind{"Preço Liberado", Value()}});
    EXPECT_EQ(outBind(r, "Preço Liberado"), Value(42));
}

// The INSERT stands before the unbound :x, so an empty table shows that binds are checked for the
// whole block before its first statement runs.
TEST_F(BlockTest, MissingBindIsRefusedBeforeAnythingRuns) {
    EXPECT_EQ(errorOf(db, "BEGIN INSERT INTO T VALUES (1, 'a'); :x := 1; END;"),
              "ORA-01008: not all variables bound");
    EXPECT_EQ(count(), 0);
}

TEST_F(BlockTest, UnknownProcedureIsRefusedBeforeAnythingRuns) {
    std::string e = errorOf(db, "BEGIN\n  INSERT INTO T VALUES (1, 'a');\n  MORVA.PKG_NADA.FAZ(1);\nEND;");
    EXPECT_EQ(e, "ORA-06550: line 3, column 3:\nPLS-00201: identifier 'MORVA.PKG_NADA.FAZ' must be declared");
    EXPECT_TRUE(db.sent.empty());
}

// The expected text is either the value left in :r or the complete error message, depending on how
// many rows the case inserts.
struct SelectIntoCase {
    const char* name;
    int rows;
    const char* expected;
};

class SelectIntoTest : public BlockTest, public testing::WithParamInterface<SelectIntoCase> {};

TEST_P(SelectIntoTest, ExactlyOneRow) {
    for (int i = 1; i <= GetParam().rows; ++i)
        db.raw("INSERT INTO T VALUES (" + std::to_string(i) + ", 'n" + std::to_string(i) + "')");
    // Both outcomes are compared with the same expected text, so a case that wrongly succeeds or
    // wrongly fails ends in a mismatch.
    try {
        auto r =
            runBlock(db, "DECLARE v VARCHAR2(10);\nBEGIN\n  SELECT NOME INTO v FROM T;\n  :r := v;\nEND;",
                     {Bind{"r", Value()}});
        EXPECT_EQ(std::string(GetParam().expected), outBind(r, "r").asText());
    } catch (const OracleError& e) {
        EXPECT_EQ(std::string(GetParam().expected), e.what());
    }
}

// gtest builds each test's name from the case name, so names must be unique and free of spaces and
// punctuation. The SELECT stands on the block's third line, which is the line the errors give.
INSTANTIATE_TEST_SUITE_P(
    Rows, SelectIntoTest,
    testing::Values(
        SelectIntoCase{"None", 0, "ORA-01403: no data found\nORA-06512: at line 3"},
        SelectIntoCase{"One", 1, "n1"},
        SelectIntoCase{
            "Two", 2,
            "ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the INTO clause is cut from the text; the caller's :id stays as written. The two columns
// fill n and i in order, and || turns the number 7 into text, giving 'sete7'.
TEST_F(BlockTest, SelectIntoSendsTheQueryWithoutItsIntoClause) {
    db.raw("INSERT INTO T VALUES (7, 'sete')");
    auto r = runBlock(db,
                      "DECLARE n VARCHAR2(10); i INTEGER; BEGIN SELECT NOME, ID INTO n, i FROM T WHERE ID = "
                      ":id; :o := n || i; END;",
                      {Bind{"id", 7}, Bind{"o", Value()}});
    EXPECT_EQ(db.sent[0].sql, "SELECT NOME, ID FROM T WHERE ID = :id");
    EXPECT_EQ(outBind(r, "o"), Value("sete7"));
}

// T is empty, so the SELECT INTO raises the error. Once the handler has run, the block ends
// normally and what the handler assigned comes back like any other out bind.
TEST_F(BlockTest, NoDataFoundCanBeHandled) {
    auto r = runBlock(
        db,
        "DECLARE v NUMBER; BEGIN SELECT ID INTO v FROM T; EXCEPTION WHEN NO_DATA_FOUND THEN :r := -1; END;",
        {Bind{"r", Value()}});
    EXPECT_EQ(outBind(r, "r"), Value(-1));
}

// The query yields lots 1 and 2 for order 10, so the body runs twice and lot 3 keeps its null
// TIPO. The field is named after the column without its L. prefix, and reg.id_lote finds REG and
// ID_LOTE in another case.
TEST_F(BlockTest, ForLoopOverQueryGivesRecordFields) {
    db.schema("CREATE TABLE LOTE (ID_LOTE INTEGER, PEDIDO INTEGER, TIPO TEXT)");
    db.raw("INSERT INTO LOTE VALUES (1, 10, NULL), (2, 10, NULL), (3, 11, NULL)");
    runBlock(
        db,
        "BEGIN\nFOR REG IN (SELECT /*PRG# 6111*/ L.ID_LOTE FROM LOTE L WHERE L.PEDIDO = :PEDIDO)\n LOOP\n"
        "   UPDATE LOTE SET TIPO = :TIPO WHERE ID_LOTE = reg.id_lote;\n END LOOP;\nEND;",
        {Bind{"PEDIDO", 10}, Bind{"TIPO", "G"}});
    auto rows = db.rows("SELECT ID_LOTE, TIPO FROM LOTE ORDER BY ID_LOTE");
    EXPECT_EQ(rows[0][1], Value("G"));
    EXPECT_EQ(rows[1][1], Value("G"));
    EXPECT_TRUE(rows[2][1].isNull());
}

// The inserted row makes sure the loop body is entered, where r.NADA is read. Only part of the
// message is checked, which leaves its prefix and position open.
TEST_F(BlockTest, UnknownRecordFieldNamesIt) {
    db.raw("INSERT INTO T VALUES (1, 'a')");
    std::string e = errorOf(db, "BEGIN\n FOR r IN (SELECT ID FROM T) LOOP\n  :x := r.NADA;\n END LOOP;\nEND;",
                            {Bind{"x", Value()}});
    EXPECT_NE(e.find("PLS-00302: component 'NADA' must be declared"), std::string::npos) << e;
}

// A value below zero stands for a null bind, as an int has no null of its own.
struct BranchCase {
    const char* name;
    int value;
    const char* branch;
};

class IfTest : public BlockTest, public testing::WithParamInterface<BranchCase> {};

// A comparison with null is neither true nor false, so a null :v passes over the first two
// branches and is caught by IS NULL. Zero satisfies none of the three conditions and reaches ELSE.
TEST_P(IfTest, TakesTheFirstTrueBranch) {
    auto r =
        runBlock(db,
                 "BEGIN IF :v > 10 THEN :b := 'big'; ELSIF :v > 0 THEN :b := 'small'; ELSIF :v IS NULL THEN "
                 ":b := 'null';"
                 " ELSE :b := 'other'; END IF; END;",
                 {Bind{"v", GetParam().value < 0 ? Value() : Value(GetParam().value)}, Bind{"b", Value()}});
    EXPECT_EQ(outBind(r, "b"), Value(GetParam().branch));
}

INSTANTIATE_TEST_SUITE_P(Values, IfTest,
                         testing::Values(BranchCase{"Big", 11, "big"}, BranchCase{"Small", 3, "small"},
                                         BranchCase{"Null", -1, "null"}, BranchCase{"Zero", 0, "other"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Trace of n: 1 + 2 + 3 + 4 gives 10; the range 5..1 is empty, so its body never sets -100; WHILE
// lifts n to 13; the last loop goes 23, 33, 43 and leaves at 43, the first value above 40. REVERSE
// keeps the bounds in rising order and walks 3, 2, 1, giving 'x321'.
TEST_F(BlockTest, LoopsCountAsOracleDoes) {
    auto r = runBlock(db,
                      "DECLARE n INTEGER := 0; s VARCHAR2(20) := 'x';\nBEGIN\n"
                      "  FOR i IN 1..4 LOOP n := n + i; END LOOP;\n"
                      "  FOR i IN REVERSE 1..3 LOOP s := s || i; END LOOP;\n"
                      "  FOR i IN 5..1 LOOP n := -100; END LOOP;\n"
                      "  WHILE n < 13 LOOP n := n + 1; END LOOP;\n"
                      "  LOOP n := n + 10; EXIT WHEN n > 40; END LOOP;\n"
                      "  :n := n; :s := s;\nEND;",
                      {Bind{"n", Value()}, Bind{"s", Value()}});
    EXPECT_EQ(outBind(r, "n"), Value(43));
    EXPECT_EQ(outBind(r, "s"), Value("x321"));
}

// PLS_INTEGER ends at 2147483647, so the upper bound does not fit. The body does nothing, which
// leaves the bound as the only source of the error.
TEST_F(BlockTest, LoopBoundsBeyondPlsIntegerOverflow) {
    EXPECT_EQ(errorOf(db, "BEGIN\n  FOR i IN 1..3000000000 LOOP NULL; END LOOP;\nEND;"),
              "ORA-01426: numeric overflow\nORA-06512: at line 2");
}

// :before goes in as 5, so the null that comes back must have been written by the block: no
// statement has run yet and SQL%ROWCOUNT is null. The UPDATE then touches both rows, the DELETE
// none, and COMMIT sets the count to 0.
TEST_F(BlockTest, SqlAttributesFollowTheLastStatement) {
    db.raw("INSERT INTO T VALUES (1, 'a'), (2, 'b')");
    auto r = runBlock(
        db,
        "BEGIN\n  :before := SQL%ROWCOUNT;\n  UPDATE T SET NOME = 'c';\n  :updated := SQL%ROWCOUNT;\n"
        "  IF SQL%FOUND THEN :found := 1; END IF;\n  DELETE FROM T WHERE ID = 99;\n"
        "  IF SQL%NOTFOUND THEN :notfound := 1; END IF;\n  COMMIT;\n  :after_commit := SQL%ROWCOUNT;\nEND;",
        {Bind{"before", 5}, Bind{"updated", Value()}, Bind{"found", 0}, Bind{"notfound", 0},
         Bind{"after_commit", Value()}});
    EXPECT_TRUE(outBind(r, "before").isNull());
    EXPECT_EQ(outBind(r, "updated"), Value(2));
    EXPECT_EQ(outBind(r, "found"), Value(1));
    EXPECT_EQ(outBind(r, "notfound"), Value(1));
    EXPECT_EQ(outBind(r, "after_commit"), Value(0));
}

TEST_F(BlockTest, CommitThenFailureKeepsTheCommittedWork) {
    std::string e = errorOf(
        db, "BEGIN\n  INSERT INTO T VALUES (1, 'kept');\n  COMMIT;\n  INSERT INTO T VALUES (2, 'undone');\n"
            "  RAISE_APPLICATION_ERROR(-20001, 'Falhou depois do commit');\nEND;");
    EXPECT_EQ(e, "ORA-20001: Falhou depois do commit\nORA-06512: at line 5");
    EXPECT_EQ(db.commits, 1);
    // Drops whatever is still uncommitted, so the counts below see only what COMMIT made lasting.
    db.rollback();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(count("ID = 1"), 1);
}

struct AppErrorCase {
    const char* name;
    const char* call;
    const char* expected;
};

class AppErrorTest : public BlockTest, public testing::WithParamInterface<AppErrorCase> {};

TEST_P(AppErrorTest, WordedAsOracle) {
    EXPECT_EQ(errorOf(db, std::string("BEGIN\n  NULL;\n  ") + GetParam().call + "\nEND;"),
              GetParam().expected);
}

// Application errors may use -20000 down to -20999. The highest number is tried, and -1, outside
// that range, brings ORA-21000 in place of the caller's text. A null message leaves the code, the
// colon and a space with nothing after them.
INSTANTIATE_TEST_SUITE_P(
    Calls, AppErrorTest,
    testing::Values(AppErrorCase{"Plain", "RAISE_APPLICATION_ERROR(-20001, 'Pedido bloqueado!');",
                                 "ORA-20001: Pedido bloqueado!\nORA-06512: at line 3"},
                    AppErrorCase{"HighestNumber", "raise_application_error(-20999, 'x');",
                                 "ORA-20999: x\nORA-06512: at line 3"},
                    AppErrorCase{"ComputedText",
                                 "RAISE_APPLICATION_ERROR(-20002, 'Pedido ' || 12 || ' bloqueado');",
                                 "ORA-20002: Pedido 12 bloqueado\nORA-06512: at line 3"},
                    AppErrorCase{"NullText", "RAISE_APPLICATION_ERROR(-20003, NULL);",
                                 "ORA-20003: \nORA-06512: at line 3"},
                    AppErrorCase{"OutOfRange", "RAISE_APPLICATION_ERROR(-1, 'x');",
                                 "ORA-21000: error number argument to raise_application_error of -1 is out "
                                 "of range\nORA-06512: at line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The code on the C++ side is positive, 20001, although the block raises -20001; inside a block
// SQLCODE keeps the minus sign.
TEST_F(BlockTest, ApplicationErrorCodeIsTheOracleNumber) {
    try {
        runBlock(db, "BEGIN RAISE_APPLICATION_ERROR(-20001, 'x'); END;", {});
        FAIL();
    } catch (const OracleError& e) {
        EXPECT_EQ(e.code(), 20001);
    }
}

// SQLERRM holds the message alone. The "at line" entry belongs to the text of an error that leaves
// the block, so it must not appear here.
TEST_F(BlockTest, OthersHandlerSeesSqlcodeAndSqlerrm) {
    auto r = runBlock(db,
                      "BEGIN RAISE_APPLICATION_ERROR(-20005, 'sem saldo'); EXCEPTION WHEN OTHERS THEN :c := "
                      "SQLCODE; :m := SQLERRM; END;",
                      {Bind{"c", Value()}, Bind{"m", Value()}});
    EXPECT_EQ(outBind(r, "c"), Value(-20005));
    EXPECT_EQ(outBind(r, "m"), Value("ORA-20005: sem saldo"));
}

// The inner handler ends the exception, so the outer block goes on and sets :after. The same kind
// of exception without a handler leaves the block as ORA-06510, since it has no number of its own.
TEST_F(BlockTest, UserExceptionsAndReraise) {
    auto r = runBlock(db,
                      "DECLARE e_falta EXCEPTION;\nBEGIN\n  BEGIN RAISE e_falta; EXCEPTION WHEN e_falta THEN "
                      ":inner := 1; END;\n"
                      "  :after := 1;\nEND;",
                      {Bind{"inner", Value()}, Bind{"after", Value()}});
    EXPECT_EQ(outBind(r, "inner"), Value(1));
    EXPECT_EQ(outBind(r, "after"), Value(1));
    EXPECT_EQ(errorOf(db, "DECLARE e EXCEPTION;\nBEGIN\n  RAISE e;\nEND;"),
              "ORA-06510: PL/SQL: unhandled user-defined exception\nORA-06512: at line 3");
    // EXCEPTION_INIT ties e to -20010, so WHEN e catches the application error. The bare RAISE
    // passes on the same error, but the line reported is 6, where RAISE stands, and not 3, where
    // it first arose.
    EXPECT_EQ(errorOf(db, "DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -20010);\nBEGIN\n  "
                          "RAISE_APPLICATION_ERROR(-20010, 'y');\n"
                          "EXCEPTION WHEN e THEN\n  INSERT INTO T VALUES (1, 'log');\n  RAISE;\nEND;"),
              "ORA-20010: y\nORA-06512: at line 6");
}

// decl is pasted after the variable's name and value after :=, both as PL/SQL source, so text
// values carry their own quotes.
struct TypeCase {
    const char* name;
    const char* decl;
    const char* value;
    const char* expected; // the value as text, or the error
};

class TypedLocalTest : public BlockTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(TypedLocalTest, AssignmentKeepsTheType) {
    std::string block = std::string("DECLARE v ") + GetParam().decl + ";\nBEGIN\n  v := " + GetParam().value +
                        ";\n  :r := v;\nEND;";
    try {
        auto r = runBlock(db, block, {Bind{"r", Value()}});
        Value v = outBind(r, "r");
        // The kind is part of what is compared: text gets quotes, so '42' from a VARCHAR2 differs
        // from the integer 42. A real is printed by std::to_string with six decimals, so 1.24
        // appears as 1.240000.
        std::string got = v.isNull()                         ? "NULL"
                          : v.kind() == Value::Kind::Text    ? "'" + v.asText() + "'"
                          : v.kind() == Value::Kind::Integer ? std::to_string(v.asInteger())
                                                             : std::to_string(v.asReal());
        EXPECT_EQ(got, GetParam().expected);
    } catch (const OracleError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, TypedLocalTest,
    testing::Values(
        TypeCase{"NumberScaleRounds", "NUMBER(5,2)", "1.236", "1.240000"},
        TypeCase{
            "NumberPrecisionOverflow", "NUMBER(3,1)", "123.4",
            "ORA-06502: PL/SQL: numeric or value error: number precision too large\nORA-06512: at line 3"},
        TypeCase{"IntegerRounds", "INTEGER", "2.5", "3"}, TypeCase{"NumberFromText", "NUMBER", "'12'", "12"},
        TypeCase{"NumberFromBadText", "NUMBER", "'doze'",
                 "ORA-06502: PL/SQL: numeric or value error: character to number conversion "
                 "error\nORA-06512: at line 3"},
        TypeCase{"VarcharFits", "VARCHAR2(3)", "'abc'", "'abc'"},
        TypeCase{"VarcharCountsCharacters", "VARCHAR2(3)", "'ção'", "'ção'"},
        TypeCase{"VarcharTooLong", "VARCHAR2(3)", "'abcd'",
                 "ORA-06502: PL/SQL: numeric or value error: character string buffer too small\nORA-06512: "
                 "at line 3"},
        TypeCase{"VarcharFromNumber", "VARCHAR2(5)", "42", "'42'"},
        TypeCase{"CharPads", "CHAR(4)", "'ab'", "'ab  '"},
        TypeCase{"EmptyTextIsNull", "VARCHAR2(5)", "''", "NULL"},
        TypeCase{"AnchoredTypeTakesAnything", "T.NOME%TYPE", "'livre'", "'livre'"},
        TypeCase{"NotNullRefusesNull", "NUMBER NOT NULL := 1", "NULL",
                 "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at line 3"}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is reported in upper case although the block writes c, and the place is that of the
// assignment's target.
TEST_F(BlockTest, ConstantsCannotBeAssigned) {
    std::string e = errorOf(db, "DECLARE c CONSTANT NUMBER := 1;\nBEGIN\n  c := 2;\nEND;");
    EXPECT_EQ(
        e, "ORA-06550: line 3, column 3:\nPLS-00363: expression 'C' cannot be used as an assignment target");
}

// b is true because 5 > 2, and n is null because nothing was assigned to it. NOT b OR n is then
// false or null, which is null, so the second IF takes its ELSE.
TEST_F(BlockTest, BooleansAreConditions) {
    auto r = runBlock(db,
                      "DECLARE b BOOLEAN := :v > 2; n BOOLEAN;\nBEGIN\n"
                      "  IF b THEN :r := 'yes'; ELSE :r := 'no'; END IF;\n"
                      "  IF NOT b OR n THEN :r2 := 'not'; ELSE :r2 := 'else'; END IF;\n"
                      "  IF n IS NULL THEN :r3 := 'unknown'; END IF;\nEND;",
                      {Bind{"v", 5}, Bind{"r", Value()}, Bind{"r2", Value()}, Bind{"r3", Value()}});
    EXPECT_EQ(outBind(r, "r"), Value("yes"));
    EXPECT_EQ(outBind(r, "r2"), Value("else"));
    EXPECT_EQ(outBind(r, "r3"), Value("unknown"));
}

// The second INSERT breaks the primary key. Only that statement is undone: row 1 stays, the
// handler adds row 2 and the outer block adds row 3.
TEST_F(BlockTest, InnerBlockHandlesItsErrorAndTheOuterGoesOn) {
    runBlock(db,
             "BEGIN\n  BEGIN\n    INSERT INTO T VALUES (1, 'a');\n    INSERT INTO T VALUES (1, 'b');\n"
             "  EXCEPTION WHEN DUP_VAL_ON_INDEX THEN\n    INSERT INTO T VALUES (2, 'dup');\n  END;\n"
             "  INSERT INTO T VALUES (3, 'c');\nEND;",
             {});
    EXPECT_EQ(count(), 3);
}

// RETURN is a normal end and not a failure, so the row inserted before it is kept.
TEST_F(BlockTest, ReturnEndsTheBlock) {
    runBlock(db, "BEGIN INSERT INTO T VALUES (1, 'a'); RETURN; INSERT INTO T VALUES (2, 'b'); END;", {});
    EXPECT_EQ(count(), 1);
}

TEST_F(BlockTest, CommitAndRollbackReachTheSession) {
    runBlock(
        db, "BEGIN INSERT INTO T VALUES (1, 'a'); ROLLBACK; INSERT INTO T VALUES (2, 'b'); COMMIT WORK; END;",
        {});
    // The counters are read before the test's own rollback below, so they can hold only what the
    // block asked for.
    EXPECT_EQ(db.rollbacks, 1);
    EXPECT_EQ(db.commits, 1);
    db.rollback();
    EXPECT_EQ(count("ID = 2"), 1);
    EXPECT_EQ(count("ID = 1"), 0);
}

// The inner v hides the outer one up to its END and is a separate variable, so :outer still reads
// 1.
TEST_F(BlockTest, InnerDeclarationsHideOuterOnesOnlyInside) {
    auto r = runBlock(db,
                      "DECLARE v NUMBER := 1;\nBEGIN\n  DECLARE v NUMBER := 2;\n  BEGIN :inner := v; END;\n  "
                      ":outer := v;\nEND;",
                      {Bind{"inner", Value()}, Bind{"outer", Value()}});
    EXPECT_EQ(outBind(r, "inner"), Value(2));
    EXPECT_EQ(outBind(r, "outer"), Value(1));
}

// At n = 2 CONTINUE skips the addition. At n = 5 the EXIT inside the nested block leaves the
// surrounding loop, not just that block, before s is changed, so s is 1 + 3 + 4 = 8.
TEST_F(BlockTest, ExitAndContinueFromInsideNestedStatements) {
    auto r = runBlock(
        db,
        "DECLARE n INTEGER := 0; s INTEGER := 0;\nBEGIN\n  LOOP\n    n := n + 1;\n"
        "    IF n = 2 THEN CONTINUE; END IF;\n    BEGIN EXIT WHEN n > 4; END;\n    s := s + n;\n  END LOOP;\n"
        "  :s := s;\nEND;",
        {Bind{"s", Value()}});
    EXPECT_EQ(outBind(r, "s"), Value(1 + 3 + 4));
}

// The row keeps "no data found" from being the error reported. Too few columns and too many have
// separate codes, 00947 and 00913.
TEST_F(BlockTest, SelectIntoCountsItsTargets) {
    db.schema("INSERT INTO T VALUES (1, 'a')");
    EXPECT_EQ(errorOf(db, "DECLARE a NUMBER; b NUMBER; BEGIN SELECT ID INTO a, b FROM T; END;"),
              "ORA-00947: not enough values\nORA-06512: at line 1");
    EXPECT_EQ(errorOf(db, "DECLARE a NUMBER; BEGIN SELECT ID, NOME INTO a FROM T; END;"),
              "ORA-00913: too many values\nORA-06512: at line 1");
}

// A routine with an OUT argument: DOBRA(n IN, r OUT).
class RoutineTest : public BlockTest {
protected:
    // gtest calls this once before the first test of the suite, so the routines are registered a
    // single time and not again for each test.
    static void SetUpTestSuite() {
        server::internal::RoutineInfo info;
        info.minArgs = info.maxArgs = 2;
        // Positions count from 0, so 1 is the second argument, r. Listing it here is what makes
        // the call write args[1] back to the caller's variable.
        info.outArgs = {1};
        info.body = [](server::internal::RoutineCall& call) -> Value {
            call.args[1] = Value(call.args[0].asInteger() * 2);
            return {};
        };
        server::internal::registerRoutine("TESTE_PLSQL.DOBRA", info);
        // This one needs no body: the test calls it as a statement, which is refused before
        // anything could run.
        server::internal::RoutineInfo fn;
        fn.isFunction = true;
        server::internal::registerRoutine("TESTE_PLSQL.FUNCAO", fn);
    }
};

// The first call leaves 42 in x, which feeds the second and gives 84. The OUT argument is once a
// local and once a bind, and the differing case of the name reaches the same routine.
TEST_F(RoutineTest, OutArgumentsAreWrittenBack) {
    auto r = runBlock(db, "DECLARE x NUMBER; BEGIN teste_plsql.dobra(21, x); teste_plsql.Dobra(x, :y); END;",
                      {Bind{"y", Value()}});
    EXPECT_EQ(outBind(r, "y"), Value(84));
}

// Column 7 is where the name starts after "BEGIN ". For the OUT argument the place is the argument
// itself, the 2 at column 28: a literal offers nothing to write the result to.
TEST_F(RoutineTest, CallsAreCheckedAgainstTheRoutine) {
    EXPECT_EQ(errorOf(db, "BEGIN TESTE_PLSQL.DOBRA(1); END;"),
              "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to "
              "'TESTE_PLSQL.DOBRA'");
    EXPECT_EQ(
        errorOf(db, "BEGIN TESTE_PLSQL.DOBRA(1, 2); END;"),
        "ORA-06550: line 1, column 28:\nPLS-00363: expression '2' cannot be used as an assignment target");
    EXPECT_EQ(
        errorOf(db, "BEGIN TESTE_PLSQL.FUNCAO; END;"),
        "ORA-06550: line 1, column 7:\nPLS-00221: 'TESTE_PLSQL.FUNCAO' is not a procedure or is undefined");
}

} // namespace
