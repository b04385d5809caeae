// NUMBER arithmetic, comparisons, sums and stored values on their decimal value, read through a
// session and printed by the console.
#include "server/Console.h"
#include "tests/server/session_fixture.h"
#include "tests/support/DecimalCases.h"

#include <sstream>

namespace server::testing {
namespace {

// Runs every shared decimal case along two paths: once through the session, comparing the value as
// a double, and once as a console script, comparing the printed digits. A case carries setup
// statements, a query, the expected value and the expected text. The plain tests after them cover
// binds, sums and division errors.
class DecimalNumbers : public SessionTest, public ::testing::WithParamInterface<decimalcases::Case> {};

TEST_P(DecimalNumbers, ThroughASession) {
    for (const auto& s : GetParam().setup)
        run(s);
    const Value v = scalar(GetParam().query);
    ASSERT_FALSE(v.isNull());
    // Compares exactly, without a tolerance, so a result off by one binary digit fails.
    EXPECT_EQ(v.asReal(), GetParam().value);
}

TEST_P(DecimalNumbers, ThroughTheConsole) {
    std::string script;
    for (const auto& s : GetParam().setup)
        script += s + ";\n";
    script += std::string(GetParam().query) + ";\n";
    std::ostringstream out;
    ASSERT_EQ(runConsoleScript(*session, script, out), 0) << out.str();
    const std::string text = out.str();
    // Setup statements print their own lines first, so the end of the output is compared. The
    // leading newline makes the whole row count: an expected 0.3 is not met by 10.3.
    const std::string tail = "\n" + std::string(GetParam().shown) + "\n(1 row)\n";
    // Keeps the subtraction below from wrapping around on short output.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, DecimalNumbers, ::testing::ValuesIn(decimalcases::Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, DoubleBindStandsForItsDecimalValue) {
    run("create table morva.dec_b (v number)");
    run("insert into morva.dec_b values (0.3)");
    // In binary, 0.1 + 0.2 is slightly more than 0.3, yet the bind must equal the stored 0.3.
    EXPECT_EQ(scalar("select count(*) from morva.dec_b where v = :v", {{"V", 0.1 + 0.2}}).asInteger(), 1);
}

TEST_F(SessionTest, SumsOfWholeNumbersStayWhole) {
    run("create table morva.dec_w (v number(10))");
    run("insert into morva.dec_w values (4)");
    run("insert into morva.dec_w values (5)");
    EXPECT_EQ(scalar("select sum(v) from morva.dec_w"), Value(9));
    // A sum over no rows is NULL, not 0.
    EXPECT_TRUE(scalar("select sum(v) from morva.dec_w where v > 10").isNull());
}

TEST_F(SessionTest, DecimalDivisionKeepsOraclesErrors) {
    EXPECT_EQ(errorOf("select 1 / 0 from dual"), 1476);
    EXPECT_EQ(errorOf("select 1 / 'x' from dual"), 1722);
    // Text that reads as a number is converted, unlike 'x' above, which gives ORA-01722.
    EXPECT_EQ(scalar("select 10 / '4' from dual"), Value(2.5));
}

} // namespace
} // namespace server::testing
