// morva-sql as a user meets it: an existing database only (a new one on request), a script that
// fails rolled back whole, failures on standard error with their statement, a file it cannot write
// read all the same with nothing left beside it, and messages that say what happened.
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one run of the program left: both outputs in full and the exit status, where -1 stands for
// a run that did not exit normally.
struct Saida {
    std::string out, err;
    int status = -1;
};

// Each test starts the real program as a child process and judges it by its output, its exit
// status and the files on disk. State passes from one run to the next through the database file
// alone, so a second run shows what the first one really stored.
class Console : public ::testing::Test {
protected:
    void SetUp() override {
        // Taking the folder of the test executable finds the program whatever the working
        // directory is.
        program_ = fs::read_symlink("/proc/self/exe").parent_path() / "morva-sql";
        if (!fs::exists(program_)) GTEST_SKIP() << "morva-sql is not built";
        // The test's name and the process id together give each test a scratch folder of its own.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("morva-sql-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "io");
        // Programs started by the test inherit this variable and so do not have to read a password
        // from standard input.
        setenv("MORVA_SQL_PASSWORD", "s", 1);
    }
    void TearDown() override {
        // The environment belongs to the whole test process, so a value left here would reach the
        // tests that follow.
        unsetenv("MORVA_SQL_PASSWORD");
        unsetenv("MORVA_CONFIG");
        // A skipped SetUp never chose a folder.
        if (dir_.empty()) return;
        std::error_code ec;
        // Some tests take write permission away from files and folders. The owner's rights are
        // added back first, because a folder without them cannot be emptied.
        for (const auto& e : fs::recursive_directory_iterator(dir_, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    // The bytes come back unchanged. A file that cannot be opened gives an empty string rather
    // than an error, so callers have to check for content where its absence matters.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // `prefix` runs the program under another user when the test needs one.
    Saida Exec(const std::string& arguments, const std::string& input, const std::string& prefix = {}) {
        // These three files are overwritten by each run, so the result carries copies of their
        // contents. They sit in a folder of their own, apart from the databases under test.
        const fs::path in = dir_ / "io" / "stdin", out = dir_ / "io" / "stdout", err = dir_ / "io" / "stderr";
        // The stream is a temporary and closes here, before the shell opens the file for reading.
        std::ofstream(in, std::ios::binary) << input;
        // The redirections belong to the shell, which runs as the test's own user; a prefix that
        // changes user takes effect only after these files are open.
        const std::string cmd = prefix + program_.string() + " " + arguments + " < " + in.string() + " > " +
                                out.string() + " 2> " + err.string();
        const int status = std::system(cmd.c_str());
        return Saida{Read(out), Read(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    // Makes a database with one table, morva.t, holding the single row 1, and returns its path.
    // The counts and lists expected in the tests start from that row. A failure here is reported
    // but does not end the calling test.
    std::string Created() {
        const std::string db = (dir_ / "base.db").string();
        const Saida r = Exec("--create-database --create " + db,
                             "create table morva.t (n number);\ninsert into morva.t values (1);\n");
        EXPECT_EQ(r.status, 0) << r.err;
        return db;
    }

    std::string Count(const std::string& db) { return Exec(db, "select count(*) n from morva.t;\n").out; }

    fs::path program_, dir_;
};

TEST_F(Console, AMissingDatabaseIsRefusedByItsPathAndNothingIsCreated) {
    const fs::path missing = dir_ / "erro-de-digitacao.db";
    const Saida r = Exec(missing.string(), "select 1 from dual;\n");
    EXPECT_EQ(r.status, 1);
    // The message must give the path as typed, so that a typing mistake can be seen, and name the
    // option that would create the file.
    EXPECT_NE(r.err.find(missing.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--create-database"), std::string::npos) << r.err;
    // ORA-01017 is Oracle's error for a wrong user name or password, which would send the user
    // looking in the wrong place.
    EXPECT_EQ(r.err.find("ORA-01017"), std::string::npos) << r.err;
    // The empty suffix checks the database itself; the others are the files SQLite may put beside
    // one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(missing.string() + suffix)) << suffix;
}

TEST_F(Console, AnEmptyFileAFolderAndAFileThatIsNotADatabaseAreNamed) {
    // Opening the stream and dropping it at once leaves a file of zero bytes.
    std::ofstream(dir_ / "vazio.db");
    std::ofstream(dir_ / "texto.db") << "isto não é um banco de dados, só um texto qualquer\n";
    fs::create_directories(dir_ / "pasta.db");
    // The file to open and the words that its refusal has to contain.
    struct Case {
        const char* file;
        const char* says;
    };
    for (const Case& c : {Case{"vazio.db", "empty file"}, Case{"texto.db", "not a database"},
                          Case{"pasta.db", "a folder"}, Case{"sem-pasta/x.db", "no such database file"}}) {
        const std::string path = (dir_ / c.file).string();
        const Saida r = Exec(path, "select 1 from dual;\n");
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Neither an internal error nor an unresolved connect name describes these files.
        for (const char* bad : {"ORA-00600", "ORA-12154"})
            EXPECT_EQ(r.err.find(bad), std::string::npos) << r.err;
    }
    // SQLite accepts an empty file as a new database, so the refusal has to come before anything
    // is written to it.
    EXPECT_EQ(fs::file_size(dir_ / "vazio.db"), 0u) << "an empty file does not become a database";
    // Here even the folder is missing, so the option to create a database is not enough, and the
    // message still has to name the path.
    const Saida r =
        Exec("--create-database " + (dir_ / "sem-pasta" / "x.db").string(), "select 1 from dual;\n");
    EXPECT_NE(r.err.find("sem-pasta/x.db"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("ORA-12154"), std::string::npos) << r.err;
}

TEST_F(Console, AFailingScriptLeavesTheDatabaseAsItWas) {
    const std::string db = Created();
    // The third statement names a table that does not exist. The two before it succeed, and the
    // fourth would succeed too if it were reached.
    const std::string script = "insert into morva.t values (2);\n"
                               "update morva.t set n = 10 where n = 1;\n"
                               "insert into morva.nada values (3);\n"
                               "insert into morva.t values (4);\n";
    // Both ways of running must end in a full rollback. The second pass reuses the database, which
    // works because the first one must have left it unchanged.
    for (const char* options : {"", "--stop-on-error "}) {
        const Saida r = Exec(options + db, script);
        EXPECT_EQ(r.status, 1) << options;
        EXPECT_NE(r.err.find("ERROR at statement 3, line 3: insert into morva.nada values (3)\n"
                             "ORA-00942: table or view does not exist\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("the script's work was rolled back\n"), std::string::npos) << r.err;
        // The single row 1 shows the insert of 2 undone and the update to 10 reversed; in the run
        // that goes on after the error, 4 is gone as well.
        EXPECT_EQ(Exec(db, "select n from morva.t;\n").out, "N\n1\n(1 row)\n") << options;
    }
}

TEST_F(Console, AFailedScriptNamesTheStatementThatCommittedWhatStays) {
    const std::string db = Created();
    // The CREATE TABLE commits the pending 2. The insert of 3 opens a new transaction, which is
    // rolled back when statement 4 fails.
    const Saida r = Exec(db, "insert into morva.t values (2);\n"
                             "create table morva.u (n number);\n"
                             "insert into morva.t values (3);\n"
                             "insert into morva.nada values (4);\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("rolled back to statement 2, which committed it"), std::string::npos) << r.err;
    // The rows left are 1 and 2, hence a count of 2.
    EXPECT_EQ(Count(db), "N\n2\n(1 row)\n") << "the DDL committed the first insert, as Oracle does";
}

TEST_F(Console, AutoCommitKeepsWhatWorked) {
    const std::string db = Created();
    // The failing query stands between two inserts, so the final count shows both that earlier
    // work stays and that later statements still run.
    const Saida r = Exec("--auto-commit " + db, "insert into morva.t values (2);\nselect * from morva.nada;\n"
                                                "insert into morva.t values (3);\n");
    EXPECT_EQ(r.status, 1);
    // Row 1 from the set-up plus 2 and 3.
    EXPECT_EQ(Count(db), "N\n3\n(1 row)\n");
}

TEST_F(Console, ErrorsGoToStandardErrorAndNameTheStatement) {
    const std::string db = Created();
    const Saida r = Exec(db, "select n from morva.t;\n\nselect\n  nada\nfrom morva.t;\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "N\n1\n(1 row)\n");
    // The first line of the error output is compared whole: it quotes only the statement's first
    // line, select.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "ERROR at statement 2, line 3: select") << r.err;
    EXPECT_NE(r.err.find("ORA-00904"), std::string::npos) << r.err;
}

TEST_F(Console, StatementsSayWhatHappened) {
    const std::string db = Created();
    // Each kind of statement has its own message. The commit comes before the delete, so the
    // rollback has just the delete to undo.
    const Saida r = Exec(db, "create table morva.v (n number);\n"
                             "create index morva.v_n on morva.v (n);\n"
                             "create sequence morva.s_v;\n"
                             "create or replace view morva.vv as select n from morva.v;\n"
                             "insert into morva.v values (1);\n"
                             "update morva.v set n = 2;\n"
                             "commit;\n"
                             "delete from morva.v;\n"
                             "rollback;\n"
                             "drop view morva.vv;\n"
                             "alter table morva.v add (m number);\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing the whole output fixes the order and the wording and leaves no room for extra
    // lines.
    EXPECT_EQ(r.out, "Table created.\nIndex created.\nSequence created.\nView created.\n1 row affected.\n"
                     "1 row affected.\nCommit complete.\n1 row affected.\nRollback complete.\nView dropped.\n"
                     "Table altered.\n");
}

TEST_F(Console, UnsupportedStatementsSaySoAndTheNextOneStillRuns) {
    const std::string db = Created();
    // Quoting with q'[ ]' is valid in Oracle, so the message has to say that it is not supported
    // and must not call a character invalid.
    const Saida r = Exec(db, "select q'[texto]' from dual;\nselect count(*) n from morva.t;\n");
    EXPECT_NE(r.err.find("not supported"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("invalid character"), std::string::npos) << r.err;
    // The second statement has to run even though the first was refused.
    EXPECT_NE(r.out.find("N\n1\n(1 row)\n"), std::string::npos) << r.out << r.err;
    const Saida p =
        Exec(db, "create procedure morva.p is begin null; end;\n/\nselect count(*) n from morva.t;\n");
    EXPECT_NE(p.err.find("not supported"), std::string::npos) << p.err;
}

TEST_F(Console, AnExpressionTooDeepIsALimitNotAnInternalError) {
    const std::string db = Created();
    // Two shapes of deep expression. With 2 in place of 3000, the first would be select ((1+1)+1)
    // and the second select 1+1+1.
    std::string nested = "select ", chain = "select 1";
    for (int i = 0; i < 3000; ++i) {
        nested += "(";
        chain += "+1";
    }
    nested += "1";
    // One closing parenthesis is added for each one opened above, so the text is well formed and
    // its depth is all that can be refused.
    for (int i = 0; i < 3000; ++i)
        nested += "+1)";
    struct Caso {
        std::string sql;
        const char* limite;
    };
    // Parentheses and a flat chain run into different limits, so each case names the error
    // expected for it.
    for (const Caso& c :
         {Caso{nested + " from dual;\n", "ORA-03001"}, Caso{chain + " from dual;\n", "ORA-01795"}}) {
        const Saida r = Exec(db, c.sql);
        EXPECT_EQ(r.status, 1);
        // The message may be long for such input, so a failed check shows just its first 400
        // characters.
        EXPECT_EQ(r.err.find("ORA-00600"), std::string::npos) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find(c.limite), std::string::npos) << r.err.substr(0, 400);
    }
}

TEST_F(Console, TheSettingsFileIsReadAsEveryProgramReadsIt) {
    const std::string db = Created();
    // The variable names a file that does not exist; the program must stop instead of running with
    // default settings.
    setenv("MORVA_CONFIG", (dir_ / "nao-existe.ini").c_str(), 1);
    const Saida faltando = Exec(db, "select 1 from dual;\n");
    EXPECT_EQ(faltando.status, 1);
    EXPECT_NE(faltando.err.find((dir_ / "nao-existe.ini").string()), std::string::npos) << faltando.err;
    EXPECT_EQ(faltando.out, "") << "nothing ran with the settings missing";

    const fs::path ini = dir_ / "morva.ini";
    std::ofstream(ini) << "server.alias.BASE=" << db << "\nsenha sem igual\nprint.queu=x\n";
    setenv("MORVA_CONFIG", ini.c_str(), 1);
    // BASE is no path here; it can be resolved only through the alias on the first line of the
    // file.
    const Saida r = Exec("BASE", "select count(*) n from morva.t;\n");
    unsetenv("MORVA_CONFIG");
    // The two bad lines are reported as warnings and do not change the exit status.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "N\n1\n(1 row)\n") << "the alias comes from the file";
    EXPECT_NE(r.err.find(ini.string() + ", line 2: not a \"key=value\" line"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(ini.string() + ", line 3: unknown key \"print.queu\""), std::string::npos) << r.err;
    // A line without an equals sign could be a mistyped password, so the message gives the file
    // and the line number and leaves the text out.
    EXPECT_EQ(r.err.find("senha"), std::string::npos) << "a malformed line is named, never shown";
}

TEST_F(Console, TheCallTimeLimitSaysWhichSettingStoppedTheStatement) {
    const std::string db = Created();
    // The environment variable sets the same limit as console.call_time_limit, here to one second.
    setenv("MORVA_CONSOLE_CALL_TIME_LIMIT", "1", 1);
    // Counting a billion generated rows is meant to outlast the limit by far; the short query
    // after it shows that the session can still be used.
    const Saida lento = Exec(db, "select count(*) from dual connect by level <= 1000000000;\nselect 1 n from dual;\n");
    EXPECT_EQ(lento.status, 1);
    EXPECT_NE(lento.err.find("ORA-01013"), std::string::npos) << lento.err;
    // The message gives the limit in force, the setting it comes from and the value that turns it
    // off.
    EXPECT_NE(lento.err.find("call time limit of 1 s (setting console.call_time_limit; 0 turns it off)"),
              std::string::npos)
        << lento.err;
    EXPECT_NE(lento.out.find("N\n1\n"), std::string::npos) << "the next statement still runs";

    // A word, a number with a unit and a value below the range must all be refused, not read as 0
    // or 10.
    for (const char* ruim : {"abc", "10s", "-1"}) {
        setenv("MORVA_CONSOLE_CALL_TIME_LIMIT", ruim, 1);
        const Saida r = Exec(db, "select 1 from dual;\n");
        // A bad setting ends with 2, which sets it apart from the 1 of a failed statement.
        EXPECT_EQ(r.status, 2) << ruim;
        EXPECT_EQ(r.out, "") << "nothing runs under a setting that is not a number";
        EXPECT_NE(r.err.find("console.call_time_limit is not a number of seconds from 0 to 86400: '" +
                             std::string(ruim) + "'"),
                  std::string::npos)
            << r.err;
    }
    // TearDown does not clear this variable, so the test has to do it.
    unsetenv("MORVA_CONSOLE_CALL_TIME_LIMIT");
}

// The checks on files this user cannot write need a user without root's override.
class ConsoleReadOnly : public Console {
protected:
    void SetUp() override {
        Console::SetUp();
        // A skip inside Console::SetUp returns from that function alone, so this one must test for
        // it before using dir_.
        if (IsSkipped()) return;
        // Root may write whatever the permission bits say, so as root the program has to run under
        // another user for a read-only file to count as one.
        if (::geteuid() == 0) {
            if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "running as root without setpriv";
            as_ = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups ";
            // The other user reaches the program and the scratch folder.
            fs::permissions(dir_, fs::perms::all);
            // The io folder was made by the base set-up with default rights and needs opening
            // separately, since permissions are not applied to what a folder contains.
            fs::permissions(dir_ / "io", fs::perms::all);
        }
    }
    // The command prefix that switches user. It stays empty when the tests do not run as root, and
    // otherwise ends in a space because Exec joins it directly to the program's path.
    std::string as_;
};

TEST_F(ConsoleReadOnly, AFileThatCannotBeWrittenIsReadAndItsWriteRefusedLeavingNothingBehind) {
    const std::string db = Created();
    // The copy gets a folder of its own, so that its listing can be compared with exactly one
    // name.
    fs::create_directories(dir_ / "ro");
    fs::copy_file(db, dir_ / "ro" / "base.db");
    const std::string ro = (dir_ / "ro" / "base.db").string();
    // In a writable folder SQLite could create its companion files, and in a read-only one it
    // cannot; reading has to work in both.
    for (const bool folderWritable : {true, false}) {
        fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // The execute bits stay on in the read-only case, because without them the file in the
        // folder could not be reached at all.
        fs::permissions(dir_ / "ro", folderWritable ? fs::perms::all
                                                    : fs::perms::owner_read | fs::perms::owner_exec |
                                                          fs::perms::others_read | fs::perms::others_exec);
        // The query comes before the insert, so its output shows that reading works and the
        // failure belongs to the write.
        const Saida r = Exec(ro, "select count(*) n from morva.t;\ninsert into morva.t values (9);\n", as_);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "N\n1\n(1 row)\n") << r.err;
        // ORA-16000 is Oracle's error for a database open for read-only access.
        EXPECT_NE(r.err.find("ORA-16000"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(ro), std::string::npos) << r.err;
        // A -wal, -shm or -journal file left by the run would appear in this list.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir_ / "ro"))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"base.db"}) << "folder writable: " << folderWritable;
    }
    // With the permissions mended it opens for writing again.
    fs::permissions(dir_ / "ro", fs::perms::all);
    fs::permissions(ro, fs::perms::all);
    // The same user writes to the same file, so the earlier refusal came from the permissions and
    // marked nothing in the database.
    const Saida w = Exec(ro, "insert into morva.t values (9);\n", as_);
    EXPECT_EQ(w.status, 0) << w.err;
}


TEST_F(ConsoleReadOnly, AFileMadeBeforeTheGrantTablesOpensReadOnlyGrantingNothing) {
    const std::string db = Created();
    // The second user has to be created while the file can still be written and its tables are
    // complete.
    ASSERT_EQ(Exec(db, "create user leitor identified by s;\n").status, 0);
    fs::create_directories(dir_ / "velho");
    const std::string ro = (dir_ / "velho" / "base.db").string();
    fs::copy_file(db, ro);
    sqlite3* raw = nullptr;
    // The copy is opened with SQLite directly, because the tables dropped next are the server's
    // own bookkeeping.
    ASSERT_EQ(sqlite3_open_v2(ro.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The journal mode is stored in the file. Leaving write-ahead logging first lets a read-only
    // user open it without -wal and -shm files beside it.
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode = DELETE; DROP TABLE _MORVA_GRANTS; DROP TABLE _MORVA_OBJECTS; "
                           "DROP TABLE _MORVA_ROLE_GRANTS; DROP TABLE _MORVA_GRANT_OPTIONS; DROP TABLE "
                           "_MORVA_GRANTS_PASSED; DROP TABLE _MORVA_ROLE_OPTIONS; DROP TABLE _MORVA_SYS_PRIVS; "
                           "DROP TABLE _MORVA_VIEW_BASES;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The connection is closed before the rights change, so nothing holds the file when the
    // program opens it.
    sqlite3_close(raw);
    // Without write permission the program cannot add the dropped tables on opening and has to
    // work without them.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_ / "velho", fs::perms::all);

    // No user is given here, so the logon is the default one, which owns morva.t and needs no
    // grant to read it.
    const Saida dono = Exec(ro, "select count(*) n from morva.t;\n", as_);
    EXPECT_EQ(dono.status, 0) << dono.err;
    EXPECT_EQ(dono.out, "N\n1\n(1 row)\n") << "the schema's owner reads its own table";
    const Saida outro = Exec("-u LEITOR " + ro, "select count(*) n from morva.t;\n", as_);
    // With no grant recorded, the other user must be refused with the usual ORA-00942, not let in
    // and not met with an internal error.
    EXPECT_EQ(outro.status, 1);
    EXPECT_NE(outro.err.find("ORA-00942"), std::string::npos) << outro.err;
    EXPECT_EQ(outro.err.find("ORA-00600"), std::string::npos) << outro.err;
}

// A console holds passwords in its memory: it leaves no core file behind.
TEST_F(Console, RunsWithoutCoreFiles) {
    const std::string db = Created();
    // A fifo serves as standard input, so the program can be held at its password prompt while its
    // limits are read.
    const fs::path fifo = dir_ / "io" / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // held open for writing, so the console waits for its password line on it
    const int writer = ::open(fifo.c_str(), O_RDWR);
    // Opened for reading and writing, a fifo on Linux does not wait for a partner, and the child's
    // own open below then finds a writer already there.
    ASSERT_GE(writer, 0);
    const fs::path script = dir_ / "io" / "vazio.sql";
    std::ofstream(script) << "select 1 from dual;\n";
    // With the password in the environment the program would not wait for a line and could end
    // before it is looked at.
    unsetenv("MORVA_SQL_PASSWORD");
    // execv takes pointers to writable characters, so these strings own the buffers and must live
    // until the child has called it.
    std::string programText = program_.string(), dbText = db, scriptText = script.string();
    char* argv[] = {programText.data(), dbText.data(), scriptText.data(), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child puts the fifo in place of its standard input and becomes the program; 127 is
        // its exit code if that fails.
        const int in = ::open(fifo.c_str(), O_RDONLY);
        ::dup2(in, STDIN_FILENO);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    // Until execv has run, the child is still a copy of the test program with the test's limits.
    // The wait is at most 500 times 10 ms, about 5 seconds.
    for (int i = 0; i < 500 && fs::read_symlink(proc / "exe", ec) != program_; ++i)
        ::usleep(10000);
    // The limit is set in main's first lines; the console then waits on the fifo, so polling for
    // it until a generous bound cannot race with the program's end.
    const auto bothZero = [](const std::string& text) {
        std::istringstream all(text);
        std::string row;
        while (std::getline(all, row))
            if (row.rfind("Max core file size", 0) == 0) {
                // After the label the row holds the soft limit, the hard limit and a unit; only
                // the first two are read. Both must be 0, since a process may raise its soft limit
                // up to the hard one.
                std::istringstream words(row.substr(std::string("Max core file size").size()));
                std::string soft, hard;
                words >> soft >> hard;
                return soft == "0" && hard == "0";
            }
        // Text without that row, such as the empty string from a failed read, counts as not yet
        // set, so the polling goes on.
        return false;
    };
    std::string limits = Read(proc / "limits");
    // The program may have started but not yet set its limit, so the file is read again up to 1000
    // times, 10 ms apart. The text is kept because the entry in /proc goes away with the process.
    for (int i = 0; i < 1000 && !bothZero(limits); ++i) {
        ::usleep(10000);
        limits = Read(proc / "limits");
    }
    ::kill(pid, SIGTERM);
    ::close(writer);
    // Waiting for the child after the signal collects it, so no zombie process is left behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The last text read is gone through again with one check per value, so a failure shows the
    // row itself.
    std::istringstream lines(limits);
    std::string line;
    bool seen = false;
    while (std::getline(lines, line))
        if (line.rfind("Max core file size", 0) == 0) {
            seen = true;
            std::istringstream words(line.substr(std::string("Max core file size").size()));
            std::string soft, hard;
            words >> soft >> hard;
            EXPECT_EQ(soft, "0") << line;
            EXPECT_EQ(hard, "0") << line;
        }
    // Without this check, a text lacking the row would skip both comparisons and the test would
    // pass having checked nothing.
    EXPECT_TRUE(seen) << limits;
}

} // namespace
