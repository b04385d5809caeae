// The console prints rows under their column names, tells NULL apart, and reports errors as the
// server does without stopping the script.
#include "server/Console.h"
#include "tests/server/session_fixture.h"

#include <sstream>

namespace server::testing {
namespace {

using ConsoleTest = SessionTest;

// Runs short scripts through runConsoleScript and compares the returned failure count and the
// whole output text, so a change in wording, order or spacing fails here. The parameterized part
// skips scripts and calls consoleText directly on single values. The scripts write to the
// session's own tables, and later statements read what earlier ones stored.
TEST_F(ConsoleTest, PrintsRowsErrorsAndBlocks) {
    std::ostringstream out;
    // The script mixes terminators: semicolons end plain statements, while the block and the last
    // query end at a slash on its own line. The semicolons inside the block must not split it.
    int failures = runConsoleScript(*session,
                                    "create table morva.c (n number, t varchar2(5));\n"
                                    "insert into morva.c values (1, null);\n"
                                    "select n, t, 'x' \"Texto\" from morva.c;\n"
                                    "select * from morva.nada;\n"
                                    "BEGIN\n  NULL;\nEND;\n/\n"
                                    "select count(*) total from morva.c\n/\n",
                                    out);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(out.str(), "Table created.\n"
                         "1 row affected.\n"
                         "N | T | Texto\n"
                         "1 | NULL | x\n"
                         "(1 row)\n"
                         "ERROR at statement 4, line 4: select * from morva.nada\n"
                         "ORA-00942: table or view does not exist\n"
                         "PL/SQL procedure successfully completed.\n"
                         "TOTAL\n"
                         "1\n"
                         "(1 row)\n");
}

TEST_F(ConsoleTest, StopsAtTheFirstErrorWhenAsked) {
    std::ostringstream out;
    ConsoleOptions options;
    options.stopOnError = true;
    // Both statements share one line, so a second result in the output would show that the script
    // went on after the error.
    EXPECT_EQ(runConsoleScript(*session, "select * from morva.nada; select 1 from dual;", out, options), 1);
    EXPECT_EQ(out.str(), "ERROR at statement 1, line 1: select * from morva.nada\n"
                         "ORA-00942: table or view does not exist\n");
}

// Text in another code page (here Latin-1) is refused before it reaches a table, and UTF-8 goes in
// and is counted by characters.
TEST_F(ConsoleTest, RefusesTextThatIsNotUtf8) {
    std::ostringstream out;
    // The first insert holds é as the single byte E9, the second as the two bytes C3 A9.
    int failures = runConsoleScript(*session,
                                    "create table morva.u (t varchar2(10));\n"
                                    "insert into morva.u values ('\xe9t\xe9');\n"
                                    "insert into morva.u values ('\xc3\xa9t\xc3\xa9');\n"
                                    "select t, length(t) from morva.u;\n",
                                    out);
    EXPECT_EQ(failures, 1);
    // Byte 30 counts from 1: the text up to and including the opening quote takes 29 bytes. The
    // accepted row has five bytes but LENGTH gives 3, and its being the lone row shows that the
    // refused insert stored nothing.
    EXPECT_EQ(out.str(), "Table created.\n"
                         "ERROR at statement 2, line 2: insert into morva.u values ('\xe9t\xe9')\n"
                         "ORA-29275: partial multibyte character: the statement is not UTF-8 text (byte 30); "
                         "save the script as UTF-8\n"
                         "1 row affected.\n"
                         "T | LENGTH(T)\n"
                         "\xc3\xa9t\xc3\xa9 | 3\n"
                         "(1 row)\n");
}

struct TextCase {
    const char* name;
    Value value;
    const char* shown;
};

class ConsoleText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleText, ShowsEachKindApart) {
    EXPECT_EQ(consoleText(GetParam().value), GetParam().shown);
}

// The date is a day number with day 0 at 30/12/1899: 46000 is 9 December 2025 and .25 of a day is
// 06:00. Blob bytes print as two hex digits, keeping the leading zero of 01. The names become part
// of the test names, so they must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Kinds, ConsoleText,
                         ::testing::Values(TextCase{"null", Value(), "NULL"},
                                           TextCase{"integer", Value(42), "42"},
                                           TextCase{"real", Value(2.5), "2.5"},
                                           TextCase{"text", Value("NULL x"), "NULL x"},
                                           TextCase{"date", Value(Date{46000.25}), "2025-12-09 06:00:00"},
                                           TextCase{"blob", Value(Blob{0x01, 0xAB}), "x'01AB'"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace server::testing
