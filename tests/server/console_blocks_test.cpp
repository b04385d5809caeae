// Blocks in scripts: the console and the schema installer end a block where its own structure
// closes, so a CASE expression's END never cuts it, and the block cases run as they do in a session.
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

// The block's CASE expressions end with END; before the block does: cut there, the DELETE would
// run on its own, outside its IF, and be committed.
const char* const kCaseBlockScript = "create table morva.cb (n number, s varchar2(10));\n"
                                     "insert into morva.cb values (1, 'a');\n"
                                     "insert into morva.cb values (2, 'b');\n"
                                     "begin\n"
                                     "  update morva.cb set s = case when n = 1 then 'um' else s end;\n"
                                     "  if 1 = 2 then\n"
                                     "    update morva.cb set s = case when n = 2 then 'dois' end;\n"
                                     "    delete from morva.cb where n = 1;\n"
                                     "  end if;\n"
                                     "end;\n"
                                     "select n, s from morva.cb order by n;\n";

// The whole block accounts for a single success line. Row 1 becomes um, row 2 keeps b through the
// ELSE, and both rows remain because the DELETE stands under a false IF.
const char* const kCaseBlockOutput = "Table created.\n"
                                     "1 row affected.\n"
                                     "1 row affected.\n"
                                     "PL/SQL procedure successfully completed.\n"
                                     "N | S\n"
                                     "1 | um\n"
                                     "2 | b\n"
                                     "(2 rows)\n";

using ConsoleBlocksTest = SessionTest;

// The result is the number of failed statements, here 0. A block cut at a CASE's END would give
// extra lines or errors, so comparing the whole output catches a cut at either expression.
TEST_F(ConsoleBlocksTest, ACaseExpressionDoesNotCutTheBlock) {
    std::ostringstream out;
    EXPECT_EQ(runConsoleScript(*session, kCaseBlockScript, out), 0);
    EXPECT_EQ(out.str(), kCaseBlockOutput);
}

TEST_F(ConsoleBlocksTest, TheSchemaInstallerKeepsTheBlockWhole) {
    // The same text goes through the installer's own entry point, and the rows are then read back
    // through the session.
    db->runScript(kCaseBlockScript);
    auto r = run("select n, s from morva.cb order by n");
    // Two rows mean that the DELETE did not run on its own.
    ASSERT_EQ(r.result.rows.size(), 2u);
    EXPECT_EQ(r.result.rows[0][1].asText(), "um");
    EXPECT_EQ(r.result.rows[1][1].asText(), "b");
}

// The block cases of the compatibility suite, as a script.
const char* const kBlocksScript =
    "create table morva.cx (n number, cod varchar2(10));\n"
    "create table morva.cl (k varchar2(20), v varchar2(20));\n"
    "insert into morva.cx values (1, 'a');\n"
    "insert into morva.cx values (2, 'b');\n"
    "DECLARE\n  N NUMBER := 1;\n  C NUMBER;\nBEGIN\n"
    "  SELECT COUNT(*) INTO C FROM MORVA.CX WHERE N = 2;\n"
    "  INSERT INTO MORVA.CL VALUES ('coluna', C);\nEND;\n"
    "DECLARE\n  n NUMBER := 10;\n  p NUMBER(5);\nBEGIN\n"
    "  p := 12.5;\n"
    "  IF n = '010' THEN INSERT INTO MORVA.CL VALUES ('texto', p); END IF;\nEND;\n"
    "DECLARE\n  n NUMBER(3);\nBEGIN\n  n := 999.6;\nEND;\n"
    "DECLARE\n  n NUMBER;\nBEGIN\n  n := TO_NUMBER('12x');\nEND;\n"
    "DECLARE\n  v VARCHAR2(10);\nBEGIN\n"
    "  SAVEPOINT s;\n  DELETE FROM MORVA.CX WHERE N = 2 RETURNING COD INTO v;\n  ROLLBACK TO s;\n"
    "  CASE v WHEN 'b' THEN INSERT INTO MORVA.CL VALUES ('retorno', v); END CASE;\n"
    "  DBMS_OUTPUT.PUT_LINE('fim ' || v);\nEND;\n"
    "BEGIN\n  INSERT INTO MORVA.CL VALUES ('nunca', 1);\n  IF 1 = 2 THEN\n    INSERT INTO MORVA.CL VALUES "
    "(1 +* 2, 1);\n  END IF;\nEND;\n"
    "select k, v from morva.cl order by k;\n"
    "select count(*) from morva.cx;\n";

// What the script prints on standard output; each failure adds its lines (kBlocksErrors) where the
// console writes its errors.
const char* const kBlocksResults = "Table created.\n"
                                   "Table created.\n"
                                   "1 row affected.\n"
                                   "1 row affected.\n"
                                   "PL/SQL procedure successfully completed.\n"
                                   "PL/SQL procedure successfully completed.\n"
                                   "PL/SQL procedure successfully completed.\n"
                                   "K | V\n"
                                   "coluna | 1\n"
                                   "retorno | b\n"
                                   "texto | 13\n"
                                   "(3 rows)\n"
                                   "COUNT(*)\n"
                                   "2\n"
                                   "(1 row)\n";

// Each block counts as one statement, so after four set-up statements the blocks are 5 to 10, and
// 7, 8 and 10 fail. In statement 7, 999.6 rounds to 1000, which does not fit NUMBER(3). The line
// in ORA-06512 counts from the start of the block: DECLARE is 1 and the assignment 4. Statement 10
// fails on compiling, although its bad INSERT stands under IF 1 = 2, so its first INSERT leaves no
// row.
const char* const kBlocksErrors =
    "ERROR at statement 7, line 19: DECLARE\n"
    "ORA-06502: PL/SQL: numeric or value error: number precision too large\n"
    "ORA-06512: at line 4\n"
    "ERROR at statement 8, line 24: DECLARE\n"
    "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\n"
    "ORA-06512: at line 4\n"
    "ERROR at statement 10, line 31: BEGIN\n"
    "ORA-06550: line 4, column 5:\n"
    "PL/SQL: ORA-00900: invalid SQL statement (near \"*\": syntax error)\n"
    "ORA-06550: line 4, column 5:\n"
    "PL/SQL: SQL Statement ignored\n";

TEST_F(ConsoleBlocksTest, BlockCasesRunAsInASession) {
    std::ostringstream out, errors;
    ConsoleOptions options;
    // Errors get a stream of their own, so the results can be compared without the messages mixed
    // in. The options hold a pointer, so the stream has to outlive the call.
    options.errors = &errors;
    // Three statements fail, and the run still goes on to the two queries at the end.
    EXPECT_EQ(runConsoleScript(*session, kBlocksScript, out, options), 3);
    EXPECT_EQ(out.str(), kBlocksResults);
    EXPECT_EQ(errors.str(), kBlocksErrors);
}

// The same scripts through the morva-sql program.
class ConsoleBlocksProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The program is looked for beside the running test executable, found through Linux's
        // /proc, so the working directory does not matter.
        program_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "morva-sql";
        // The skip returns from SetUp here and leaves dir_ empty, which TearDown relies on.
        if (!std::filesystem::exists(program_)) GTEST_SKIP() << "morva-sql is not built";
        // The process id keeps test runs that go on at the same time out of each other's folder.
        dir_ =
            std::filesystem::temp_directory_path() / ("morva-console-blocks-" + std::to_string(::getpid()));
        // An earlier process with the same id may have left its folder behind, and the program
        // must start without an old database.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // After a skip dir_ is empty and there is nothing to remove.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Runs one script through the program and returns its standard output with its exit status.
    // The name sets both the script file and the database file, so two scripts with different
    // names share no tables.
    std::pair<std::string, int> runScript(const std::string& name, const std::string& script) {
        auto path = dir_ / (name + ".sql");
        // The unnamed stream closes at the end of this statement, so the script is on disk before
        // the program reads it.
        std::ofstream(path) << script;
        // popen captures standard output alone; the error lines are dropped here and are checked
        // by the in-process test instead.
        std::string cmd = program_.string() + " --create --create-database " + (dir_ / (name + ".db")).string() + " " +
                          path.string() + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        // The output is read to its end before pclose, so the program cannot be left waiting on a
        // full pipe.
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        int status = pclose(p);
        // pclose gives a wait status, not an exit code; a program ended by a signal is reported as
        // -1.
        return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    std::filesystem::path program_, dir_;
};

TEST_F(ConsoleBlocksProgram, RunsTheBlockScripts) {
    // The child process inherits the environment, so the password must be set before the program
    // starts.
    setenv("MORVA_SQL_PASSWORD", "senha-blocos", 1);
    auto [out, status] = runScript("case", kCaseBlockScript);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, kCaseBlockOutput);
    std::tie(out, status) = runScript("blocks", kBlocksScript);
    // The program ends with 1 however many statements failed, where runConsoleScript returned 3
    // for this script.
    EXPECT_EQ(status, 1) << "statements failed";
    EXPECT_EQ(out, kBlocksResults);
}

} // namespace
} // namespace server::testing
