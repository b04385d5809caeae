// Functions and conversions under the session's national-language settings, and the kinds of
// value they give back.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

using SqlFunctions = SessionTest;

// Runs SQL through a session and checks the kind or the exact value of what comes back. The
// parameterized cases look only at the kind of a single value; the later tests check dates,
// formats and decimal marks, creating their own tables where they need one. They lean on the
// session's starting formats, day/month/year and a decimal comma, until one test changes both with
// ALTER SESSION.
struct KindCase {
    const char* name;
    const char* sql;
    Value::Kind kind;
};

class ResultKinds : public SessionTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ResultKinds, AreWhatOracleWouldDescribe) {
    // The clock is set before the query so that it does not run at whatever time the test happens
    // to start. The half in 46000.5 gives the time a part of a day besides the whole days.
    session->setClock(46000.5);
    auto v = scalar(GetParam().sql);
    EXPECT_EQ(v.kind(), GetParam().kind) << GetParam().sql;
}

// The same function can give different kinds: trunc of a date stays a Date, trunc of 2.7 is an
// Integer. Subtracting a number from a date gives a Date, but date minus date gives a Real. rtrim
// of two blanks leaves no text, which comes back as Null.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultKinds,
    ::testing::Values(KindCase{"sysdate", "select sysdate from dual", Value::Kind::Date},
                      KindCase{"sysdate_minus_number", "select sysdate - 1 from dual", Value::Kind::Date},
                      KindCase{"date_minus_date", "select sysdate - trunc(sysdate) from dual",
                               Value::Kind::Real},
                      KindCase{"to_date", "select to_date('01/02/2024') from dual", Value::Kind::Date},
                      KindCase{"trunc_date", "select trunc(sysdate) from dual", Value::Kind::Date},
                      KindCase{"trunc_number", "select trunc(2.7) from dual", Value::Kind::Integer},
                      KindCase{"nvl_of_date", "select nvl(sysdate, sysdate) from dual", Value::Kind::Date},
                      KindCase{"count", "select count(*) from dual", Value::Kind::Integer},
                      KindCase{"text", "select to_char(5) from dual", Value::Kind::Text},
                      KindCase{"empty_text_is_null", "select rtrim('  ') from dual", Value::Kind::Null}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlFunctions, DateColumnsComeBackAsDates) {
    run("create table morva.d (d date)");
    run("insert into morva.d values (:d)", {{"D", Date{46000.75}}});
    run("insert into morva.d values (to_date('02/01/2026', 'DD/MM/YYYY'))");
    // The order fixes which row is which: 46000.75 falls in December 2025, before 2 January 2026.
    // Its quarter fractions must survive storage for the exact comparison of row 0 to hold.
    auto r = run("select d from morva.d order by d");
    ASSERT_EQ(r.result.rows.size(), 2u);
    EXPECT_EQ(r.result.rows[0][0], Value(Date{46000.75}));
    EXPECT_EQ(r.result.rows[1][0].kind(), Value::Kind::Date);
    EXPECT_EQ(r.result.columns[0].type, ColumnType::Date);
}

TEST_F(SqlFunctions, SessionFormatsFollowAlterSession) {
    // The input mask is given but the output mask is not, so only the writing side depends on the
    // session's date format.
    EXPECT_EQ(scalar("select to_char(to_date('2024-03-05', 'YYYY-MM-DD')) from dual"), Value("05/03/2024"));
    EXPECT_EQ(scalar("select to_char(2.5) from dual"), Value("2,5"));
    // One statement changes both settings. The first numeric character is the decimal mark and the
    // second the group mark, so 2.5 is now written and read with a point.
    run("alter session set nls_date_format = 'YYYY-MM-DD' nls_numeric_characters = '.,'");
    EXPECT_EQ(scalar("select to_char(to_date('2024-03-05')) from dual"), Value("2024-03-05"));
    EXPECT_EQ(scalar("select to_char(2.5) from dual"), Value("2.5"));
    EXPECT_EQ(scalar("select to_number('2.5') from dual"), Value(2.5));
}

TEST_F(SqlFunctions, TextWrittenIntoNumberColumnsUsesTheSessionDecimalComma) {
    run("create table morva.n (v number(12,4))");
    run("insert into morva.n values (:v)", {{"V", "1234,5"}});
    EXPECT_EQ(scalar("select v from morva.n"), Value(1234.5));
    // With the comma as decimal mark, a point is refused both as a group mark (1.234,5) and as a
    // decimal mark (12.5); 1722 is Oracle's "invalid number".
    EXPECT_EQ(errorOf("insert into morva.n values (:v)", {{"V", "1.234,5"}}),
              1722); // no group point without a model
    EXPECT_EQ(errorOf("insert into morva.n values (:v)", {{"V", "12.5"}}), 1722);
}

} // namespace
} // namespace server::testing
