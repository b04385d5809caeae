// The console as an operator meets it: values that would read alike are told apart, passwords
// never echoed, and the morva-sql program itself logging in, running a script and failing.
#include "server/Console.h"
#include "tests/server/session_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace server::testing {
namespace {

// Checks the console's text first by calling its functions directly and then by running the built
// morva-sql program through a shell. For a program run, the input is written to a file used as
// standard input, and both output streams come back as one string beside the exit status. The
// password travels in an environment variable the child inherits, or on the first input line, so
// tests that depend on it set or clear the variable first. Runs within one test share a database
// file, which lets a later run see what an earlier one committed.
struct TextCase {
    const char* name;
    Value value;
    const char* shown;
};

class ConsoleAmbiguity : public ::testing::TestWithParam<TextCase> {};

TEST_P(ConsoleAmbiguity, TextThatReadsAsAnotherValueIsQuoted) {
    EXPECT_EQ(consoleText(GetParam().value), GetParam().shown);
}

// Text is quoted when it equals NULL in capitals, starts with a quote or looks like a blob; inside
// the quotes each quote is doubled. Text made of two quotes thus becomes four plus the enclosing
// pair, six in all. In d'agua the quote is not at the start, so the text stays bare.
INSTANTIATE_TEST_SUITE_P(Texts, ConsoleAmbiguity,
                         ::testing::Values(TextCase{"null_value", Value(), "NULL"},
                                           TextCase{"text_NULL", Value("NULL"), "'NULL'"},
                                           TextCase{"text_null_in_lower_case", Value("null"), "null"},
                                           TextCase{"empty_text_is_null", Value(std::string()), "NULL"},
                                           TextCase{"text_of_two_quotes", Value("''"), "''''''"},
                                           TextCase{"text_with_leading_quote", Value("'a"), "'''a'"},
                                           TextCase{"text_like_a_blob", Value("x'01AB'"), "'x''01AB'''"},
                                           TextCase{"blob", Value(Blob{0x01, 0xAB}), "x'01AB'"},
                                           TextCase{"inner_quote_stays_bare", Value("d'agua"), "d'agua"},
                                           TextCase{"blank", Value(" "), " "}),
                         [](const auto& info) { return std::string(info.param.name); });

using ConsoleEcho = SessionTest;

TEST_F(ConsoleEcho, NeverShowsAPassword) {
    db->createRole("MORVA_USER", "papel secreto");
    std::ostringstream out;
    ConsoleOptions options;
    options.echo = true;
    // The statements vary what stands around the password: quoted or bare, lower-case keywords,
    // either kind of comment before BY, and a REPLACE clause with a second password. The unclosed
    // quote has to come last, since it would swallow any statement after it.
    runConsoleScript(*session,
                     "SET ROLE MORVA_USER IDENTIFIED BY \"papel secreto\";\n"
                     "set role morva_user identified by errada1;\n"
                     "CREATE USER VENDAS IDENTIFIED BY \"v-123\";\n"
                     "GRANT CREATE SESSION TO VENDAS;\n"
                     "ALTER USER VENDAS IDENTIFIED BY v456;\n"
                     "ALTER USER VENDAS IDENTIFIED -- x\n BY \"com comentario\";\n"
                     "ALTER USER VENDAS IDENTIFIED /* y */ BY segredo789 REPLACE \"com comentario\";\n"
                     "ALTER USER VENDAS IDENTIFIED BY \"aberta;\n",
                     out, options);
    const std::string text = out.str();
    for (const char* secret :
         {"papel secreto", "errada1", "v-123", "v456", "com comentario", "segredo789", "aberta"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in:\n" << text;
    // This proves that echo was on. Without it, the missing passwords above could simply mean that
    // nothing was printed.
    EXPECT_NE(text.find("SQL> SET ROLE MORVA_USER IDENTIFIED BY ****\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ORA-01979: missing or invalid password for role 'MORVA_USER'\n"), std::string::npos)
        << text;
    // Masking touches only the echo: the statement with the block comment ran with its real
    // password, and the unclosed one after it changed nothing.
    EXPECT_NO_THROW(Session::connect(db, "VENDAS", "segredo789"));
}

// Runs the morva-sql program next to this test program.
class ConsoleProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The link names the running test binary itself, so the program is found whatever the
        // current directory is. It exists only where Linux's /proc is mounted.
        program_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "morva-sql";
        // Skipping returns from SetUp before dir_ is set, but TearDown still runs, which is why it
        // tests for an empty path.
        if (!std::filesystem::exists(program_)) GTEST_SKIP() << "morva-sql is not built";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests running side by side out of each other's files.
        // Ids are reused, so a directory left by an earlier run is removed first.
        dir_ = std::filesystem::temp_directory_path() /
               ("morva-console-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    std::string file(const std::string& name, const std::string& text) {
        auto p = dir_ / name;
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before any program opens it.
        std::ofstream(p) << text;
        return p.string();
    }

    // Output (standard output and error) and exit status of one run.
    std::pair<std::string, int> runProgram(const std::string& arguments, const std::string& input) {
        std::string in = file("stdin.txt", input);
        // The shell splits this line, so one argument string can hold several options. Nothing is
        // quoted, so paths and arguments must be free of blanks and shell characters.
        std::string cmd = program_.string() + " " + arguments + " < " + in + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        // Reading goes on until the pipe closes, before pclose waits for the child. Waiting first
        // could hang once a long output filled the pipe.
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        int status = pclose(p);
        // The wait status is not the exit code itself and has to be unpacked. A run that did not
        // exit normally gives -1, which no expected status matches.
        return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    std::string db() const { return (dir_ / "console.db").string(); }

    std::filesystem::path program_, dir_;
};

TEST_F(ConsoleProgram, HelpSaysCreateMakesAnAdministrator) {
    auto [out, status] = runProgram("--help", "");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("--create           create the user as an administrator when the database has none by\n"
                       "                         that name\n"),
              std::string::npos)
        << out;
}

TEST_F(ConsoleProgram, WithoutAPasswordItDoesNotStart) {
    // The child inherits this process's environment, so a value set by the caller's shell or an
    // earlier test would hide the case.
    unsetenv("MORVA_SQL_PASSWORD");
    auto [out, status] = runProgram("--create " + db(), "select 1 from dual;\n");
    // Status 2 means the run never started, while failed statements and refused logins give 1. The
    // script is on standard input here, and its first line is not taken for a password.
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "morva-sql: set MORVA_SQL_PASSWORD\n");
    EXPECT_FALSE(std::filesystem::exists(db())) << "nothing was created";
}

TEST_F(ConsoleProgram, LogsInWithThePasswordFromTheEnvironment) {
    setenv("MORVA_SQL_PASSWORD", "senha-console", 1);
    auto [out, status] = runProgram("--create-database --create " + db(),
                                    "create table morva.c (n number, t varchar2(10));\n"
                                    "insert into morva.c values (1, '');\n"
                                    "insert into morva.c values (2, 'NULL');\n"
                                    "select n, t, nvl(t, 'vazio') \"Nvl\" from morva.c order by n;\n");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "Table created.\n"
                   "1 row affected.\n"
                   "1 row affected.\n"
                   "N | T | Nvl\n"
                   "1 | NULL | vazio\n"
                   "2 | 'NULL' | 'NULL'\n"
                   "(2 rows)\n");

    // the work was committed at the end and the same password opens it again
    std::tie(out, status) = runProgram(db(), "select count(*) from morva.c;\n");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "COUNT(*)\n2\n(1 row)\n");

    std::tie(out, status) = runProgram(db(), "select * from morva.nada;\n"
                                             "BEGIN RAISE_APPLICATION_ERROR(-20001, 'Falhou'); END;\n/\n");
    EXPECT_EQ(status, 1) << "two statements failed";
    EXPECT_EQ(out, "ERROR at statement 1, line 1: select * from morva.nada\n"
                   "ORA-00942: table or view does not exist\n"
                   "ERROR at statement 2, line 2: BEGIN RAISE_APPLICATION_ERROR(-20001, 'Falhou'); END;\n"
                   "ORA-20001: Falhou\n"
                   "ORA-06512: at line 1\n"
                   "morva-sql: 2 statements failed: the script's work was rolled back\n");

    setenv("MORVA_SQL_PASSWORD", "senha-errada", 1);
    std::tie(out, status) = runProgram(db(), "select 1 from dual;\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "ORA-01017: invalid username/password; logon denied\n");
    // There is no --create here, so the unknown user is not made and gets the same text as the
    // wrong password above.
    std::tie(out, status) = runProgram("--user NINGUEM " + db(), "select 1 from dual;\n");
    EXPECT_EQ(out, "ORA-01017: invalid username/password; logon denied\n");
    unsetenv("MORVA_SQL_PASSWORD");
}

TEST_F(ConsoleProgram, ReadsThePasswordFromTheFirstLineWhenAScriptFileIsGiven) {
    unsetenv("MORVA_SQL_PASSWORD");
    std::string script = file("script.sql", "select user from dual;\n");
    // With the script named as an argument, standard input is free to carry the password. On the
    // second run below, a different line is refused.
    auto [out, status] = runProgram("--create-database --create " + db() + " " + script, "senha-da-linha\n");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "USER\nMORVA\n(1 row)\n");
    std::tie(out, status) = runProgram(db() + " " + script, "outra-senha\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "ORA-01017: invalid username/password; logon denied\n");
    EXPECT_EQ(out.find("outra-senha"), std::string::npos);
}

TEST_F(ConsoleProgram, CreateLeavesAnExistingUsersPasswordAlone) {
    setenv("MORVA_SQL_PASSWORD", "certa", 1);
    auto [out, status] = runProgram("--create-database --create " + db(), "select user from dual;\n");
    EXPECT_EQ(status, 0) << out;
    setenv("MORVA_SQL_PASSWORD", "errada", 1);
    // The user exists by now, so --create neither resets the password nor lets the wrong one in.
    // The third run shows that the first password still holds.
    std::tie(out, status) = runProgram("--create " + db(), "select user from dual;\n");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "ORA-01017: invalid username/password; logon denied\n");
    setenv("MORVA_SQL_PASSWORD", "certa", 1);
    std::tie(out, status) = runProgram(db(), "select user from dual;\n");
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "USER\nMORVA\n(1 row)\n");
    unsetenv("MORVA_SQL_PASSWORD");
}

TEST_F(ConsoleProgram, StopsAtTheFirstErrorWhenAsked) {
    setenv("MORVA_SQL_PASSWORD", "s", 1);
    auto [out, status] = runProgram("--create-database --create --stop-on-error " + db(),
                                    "select * from morva.nada;\nselect 1 from dual;\n");
    EXPECT_EQ(status, 1);
    // Only one error is listed and the second select prints nothing, so the script ended at the
    // failure. The closing line counts 1 and uses the singular.
    EXPECT_EQ(out, "ERROR at statement 1, line 1: select * from morva.nada\n"
                   "ORA-00942: table or view does not exist\n"
                   "morva-sql: 1 statement failed: the script's work was rolled back\n");
    unsetenv("MORVA_SQL_PASSWORD");
}

} // namespace
} // namespace server::testing
