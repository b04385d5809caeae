// Plain statements through a session: DUAL, pseudo-columns, binds, sequences, NVL, empty strings
// and result column names.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

using SqlBasics = SessionTest;

TEST_F(SqlBasics, DualGivesOneRowWithTheDummyColumn) {
    auto r = run("select * from dual");
    ASSERT_EQ(r.result.columns.size(), 1u);
    EXPECT_EQ(r.result.columns[0].name, "DUMMY");
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0], Value("X"));
}

TEST_F(SqlBasics, SysdateFollowsTheSessionClockUnderItsQuotedName) {
    // Dates count in days, so the .25 is a quarter of a day, 06:00. The quoted alias keeps its
    // mixed case.
    session->setClock(46000.25);
    auto r = run(R"(SELECT SYSDATE "Data" FROM DUAL)");
    ASSERT_EQ(r.result.columns.size(), 1u);
    EXPECT_EQ(r.result.columns[0].name, "Data");
    EXPECT_EQ(r.result.rows.at(0).at(0), Value(Date{46000.25}));
}

TEST_F(SqlBasics, DatabaseClockServesSessionsWithoutTheirOwn) {
    db->setClock(45000.5);
    EXPECT_EQ(scalar("select sysdate from dual"), Value(Date{45000.5}));
    // The session's own clock wins over the database's; setting it to nullopt falls back to the
    // database clock again.
    session->setClock(1.0);
    EXPECT_EQ(scalar("select sysdate from dual"), Value(Date{1.0}));
    session->setClock(std::nullopt);
    // Subtracting a number from a date takes off days: 45000.5 - 0.5 = 45000.0, half a day
    // earlier.
    EXPECT_EQ(scalar("select sysdate - 0.5 from dual").asReal(), 45000.0);
}

TEST_F(SqlBasics, UserAndUidNameTheLoggedInUser) {
    auto r = run(R"(select user "USER", uid "CODIGO_USER" from dual)");
    EXPECT_EQ(r.result.columns[0].name, "USER");
    EXPECT_EQ(r.result.columns[1].name, "CODIGO_USER");
    EXPECT_EQ(r.result.rows[0][0], Value("MORVA"));
    // Only the kind is checked, since the test does not depend on which number the user has.
    EXPECT_TRUE(r.result.rows[0][1].kind() == Value::Kind::Integer);
}

TEST_F(SqlBasics, UnquotedNamesComeBackInUpperCase) {
    run("create table morva.t (codigo number(10), nome varchar2(40))");
    run("insert into morva.t (codigo, nome) values (1, 'a')");
    // An unquoted alias is put in upper case. An expression without an alias is named by its own
    // text, in upper case and without blanks, so "t.codigo + 1" gives "T.CODIGO+1".
    auto r = run("select codigo, nome apelido, \"NOME\", t.codigo + 1, count(*) over () from morva.t t");
    ASSERT_EQ(r.result.columns.size(), 5u);
    EXPECT_EQ(r.result.columns[0].name, "CODIGO");
    EXPECT_EQ(r.result.columns[1].name, "APELIDO");
    EXPECT_EQ(r.result.columns[2].name, "NOME");
    EXPECT_EQ(r.result.columns[3].name, "T.CODIGO+1");
    EXPECT_EQ(r.result.columns[4].name, "COUNT(*)OVER()");
}

TEST_F(SqlBasics, BindsByNameNumberAndQuotedName) {
    // The first and last binds differ only in case and take the same value. A number such as 1 is
    // matched as a name, and a quoted name may hold blanks and accented letters.
    auto r = run(R"(select :empresa a, :1 b, :"Preço Liberado" c, :EMPRESA d from dual)",
                 {{"EMPRESA", 7}, {"1", "x"}, {"Preço Liberado", 2.5}});
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0], Value(7));
    EXPECT_EQ(r.result.rows[0][1], Value("x"));
    EXPECT_EQ(r.result.rows[0][2], Value(2.5));
    EXPECT_EQ(r.result.rows[0][3], Value(7));
}

TEST_F(SqlBasics, MissingBindIsOracleError) {
    // No binds are given, so the statement is refused with ORA-01008 instead of reading the bind
    // as null.
    EXPECT_EQ(errorOf("select :nada from dual"), 1008);
}

TEST_F(SqlBasics, BindNamesInsideStringsAndCommentsAreText) {
    // No binds are passed: had any of the three names been taken for a bind, the run would fail
    // with error 1008. The line break ends the last comment, so that FROM is still read.
    auto r = run("select ':x' /* :y */ a -- :z\n from dual");
    EXPECT_EQ(r.result.rows[0][0], Value(":x"));
}

TEST_F(SqlBasics, SequencesGiveIncreasingNumbersInAnyCase) {
    // Starting at 10 in steps of 5 gives 10, then 15. CURRVAL repeats the 15 without advancing,
    // and the spelling of the name makes no difference.
    run("create sequence morva_ven.sq_romaneio start with 10 increment by 5");
    EXPECT_EQ(scalar("SELECT Morva_Ven.SQ_Romaneio.NEXTVAL SEQUENCIAL FROM DUAL"), Value(10));
    EXPECT_EQ(scalar("SELECT morva_ven.sq_romaneio.nextval FROM DUAL"), Value(15));
    EXPECT_EQ(scalar("SELECT MORVA_VEN.SQ_ROMANEIO.CURRVAL FROM DUAL"), Value(15));
    // An unknown sequence has its own error, ORA-02289.
    EXPECT_EQ(errorOf("SELECT MORVA_VEN.NAO_EXISTE.NEXTVAL FROM DUAL"), 2289);
}

TEST_F(SqlBasics, SequenceNumbersAreNotReusedAfterRollback) {
    run("create sequence morva.sq_x");
    run("create table morva.x (id number)");
    run("insert into morva.x values (morva.sq_x.nextval)");
    // The rollback takes back the row but not the number 1 used for it, so the next value is 2.
    session->rollback();
    EXPECT_EQ(scalar("select morva.sq_x.nextval from dual"), Value(2));
}

TEST_F(SqlBasics, EmptyStringIsNull) {
    run("create table morva.e (t varchar2(10))");
    run("insert into morva.e values ('')");
    // The empty bind must be stored as null just like the empty literal above, which makes two
    // null rows.
    run("insert into morva.e values (:v)", {{"V", ""}});
    EXPECT_EQ(scalar("select count(*) from morva.e where t is null"), Value(2));
    EXPECT_TRUE(scalar("select nvl('', 'vazio') from dual") == Value("vazio"));
    // Position 5 lies past the end of a three-letter text, and the empty result is null as well.
    EXPECT_TRUE(scalar("select substr('abc', 5) from dual").isNull());
}

TEST_F(SqlBasics, NvlPicksTheSecondOnlyForNull) {
    EXPECT_EQ(scalar("select nvl(null, 0) from dual"), Value(0));
    EXPECT_EQ(scalar("select NVL(3, 0) from dual"), Value(3));
}

TEST_F(SqlBasics, DmlReportsRowsAffectedAndStaysInTheTransaction) {
    run("create table morva_ven.pedido (sequencial_pedido number(10) primary key, valor number(12,2))");
    // The column has scale 2, so 10.005 is rounded as it is stored and reads back as 10.01.
    auto ins = run("insert into morva_ven.pedido (sequencial_pedido, valor) values (:p, :v)",
                   {{"P", 1}, {"V", 10.005}});
    EXPECT_EQ(ins.rowsAffected, 1);
    EXPECT_TRUE(session->inTransaction());
    EXPECT_EQ(scalar("select valor from morva_ven.pedido"), Value(10.01));
    auto upd = run("update morva_ven.pedido set valor = valor + 1");
    EXPECT_EQ(upd.rowsAffected, 1);
    // Undoes the insert and the update together. The table itself stays, since its creation was
    // already committed, and can still be counted.
    session->rollback();
    EXPECT_EQ(scalar("select count(*) from morva_ven.pedido"), Value(0));
}

TEST_F(SqlBasics, SchemaTablesAreDistinctAndKnownByBareName) {
    run("create table morva_ven.pedido (id number)");
    run("create table morva_exp.pedido (id number)");
    run("insert into morva_ven.pedido values (1)");
    // The row went into the table of the same name in another schema, so this one must stay empty.
    EXPECT_EQ(scalar("select count(*) from morva_exp.pedido"), Value(0));
    // FROM names the table with its schema, yet a column may be qualified by the bare table name
    // or by the full one.
    EXPECT_EQ(scalar("select pedido.id from morva_ven.pedido where morva_ven.pedido.id = 1"), Value(1));
}

TEST_F(SqlBasics, DeclaredPrecisionReachesTheColumns) {
    run("create table morva.p (n number(10,2), i number(5), f number, v varchar2(30), c char(1), d date, b "
        "blob)");
    // The table is empty, so types and sizes can come only from the declarations, not from values.
    auto r = run("select * from morva.p");
    ASSERT_EQ(r.result.columns.size(), 7u);
    auto& c = r.result.columns;
    EXPECT_EQ(c[0].type, ColumnType::Number);
    EXPECT_EQ(c[0].precision, 10);
    EXPECT_EQ(c[0].scale, 2);
    EXPECT_EQ(c[1].precision, 5);
    EXPECT_EQ(c[1].scale, 0);
    // A NUMBER declared without precision is reported as precision 0 and scale -1, which keeps it
    // apart from NUMBER(5), whose scale is 0.
    EXPECT_EQ(c[2].precision, 0);
    EXPECT_EQ(c[2].scale, -1);
    EXPECT_EQ(c[3].type, ColumnType::Varchar2);
    EXPECT_EQ(c[3].size, 30);
    EXPECT_EQ(c[4].type, ColumnType::Char);
    EXPECT_EQ(c[5].type, ColumnType::Date);
    EXPECT_EQ(c[6].type, ColumnType::Blob);
}

} // namespace
} // namespace server::testing
