// The server as a boundary between users: who may administer accounts, the server's own tables out
// of every statement's reach, object privileges through owners, grants and roles, whole passwords
// with their hash parameters, jobs run as their submitter, Oracle's limits and SQLite's own
// functions refused.
#include "server/Jobs.h"
#include "server/sql/Password.h"
#include "tests/server/session_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace server::testing {
namespace {

// The single text or number a raw SQLite query on the database file gives, as anyone holding the
// file could read it.
std::string rawScalar(const std::string& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    // Stays empty when the file cannot be opened, the query does not compile, there is no row or
    // the value is NULL. A caller comparing with an expected text then fails with "" shown.
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW && sqlite3_column_text(q, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_finalize(q);
    }
    sqlite3_close(raw);
    return out;
}

void rawExec(const std::string& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    // ASSERT_EQ leaves this helper only. The calling test goes on and meets the consequences in
    // its own checks.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(raw);
}

// The session is closed again at once. Any Oracle error counts as a refusal, a missing CREATE
// SESSION right included, so callers grant that right before they test a password.
bool logsIn(const std::shared_ptr<Database>& db, const std::string& user, const std::string& password) {
    try {
        Session::connect(db, user, password);
        return true;
    } catch (const OracleError&) {
        return false;
    }
}

// MORVA administers (the fixture's owner); VENDAS is an ordinary user with no grant of his own but
// the application role, not among his default roles.
class Boundary : public SessionTest {
protected:
    // The order matters: the role must exist before it is granted, and VENDAS connects last,
    // because default roles are decided at log-in. Connecting before DEFAULT ROLE NONE could leave
    // the role enabled in the session the tests use.
    void SetUp() override {
        SessionTest::SetUp();
        run("CREATE TABLE MORVA.T (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20))");
        run("INSERT INTO MORVA.T VALUES (1, 'um')");
        // Makes the row visible to the other sessions, which count or try to change it.
        session->commit();
        run("CREATE USER VENDAS IDENTIFIED BY vendas1");
        run("GRANT CREATE SESSION TO VENDAS");
        run("CREATE ROLE MORVA_USER IDENTIFIED BY \"papel certo\"");
        // the application role as the libraries use it: granted, but enabled only by its password
        run("GRANT MORVA_USER TO VENDAS");
        run("ALTER USER VENDAS DEFAULT ROLE NONE");
        vendas = Session::connect(db, "VENDAS", "vendas1");
    }

    // Counts through the administrator's session, so the answer does not depend on what VENDAS may
    // read.
    std::int64_t rows() { return scalar("SELECT COUNT(*) FROM MORVA.T").asInteger(); }

    std::unique_ptr<Session> vendas;
};

struct Refused {
    const char* name;
    const char* sql;
    int code;
};

class OrdinaryUserRefused : public Boundary, public ::testing::WithParamInterface<Refused> {};

// A refusal has to leave no trace, so after the error each case checks the things the statements
// aim at: the administrator's log-in, the list of users, the table's row and the role's password.
TEST_P(OrdinaryUserRefused, WithOraclesErrorAndNothingChanged) {
    const auto& c = GetParam();
    std::string text;
    EXPECT_EQ(codeOf(*vendas, c.sql, &text), c.code) << text;
    EXPECT_TRUE(logsIn(db, "MORVA", "morva-test")) << "the administrator's password stays";
    EXPECT_FALSE(db->hasUser("INTRUSO"));
    EXPECT_EQ(rows(), 1);
    // codeOf gives 0 when the statement succeeds. The role's password must still be accepted,
    // which would fail if CREATE ROLE or ALTER ROLE had replaced it before the error.
    EXPECT_EQ(codeOf(*session, "SET ROLE MORVA_USER IDENTIFIED BY \"papel certo\""), 0)
        << "role password stays";
}

// The expected codes follow one pattern. A table on which the user holds no right at all is
// reported as not existing, 942. A missing system right, or a write to something he can see, is
// 1031. Granting a role he may not grant is 1932, and enabling one without its right password is
// 1979.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrdinaryUserRefused,
    ::testing::Values(
        Refused{"alter_another_user", "ALTER USER MORVA IDENTIFIED BY tomada", 1031},
        Refused{"create_user", "CREATE USER INTRUSO IDENTIFIED BY intruso1", 1031},
        Refused{"create_role_over_the_application_role", "CREATE ROLE MORVA_USER IDENTIFIED BY mine", 1031},
        Refused{"grant_administration", "GRANT DBA TO VENDAS", 1932},
        Refused{"grant_role_to_self", "GRANT MORVA_USER TO VENDAS", 1932},
        Refused{"grant_a_system_privilege", "GRANT CREATE TABLE TO VENDAS", 1031},
        Refused{"create_a_table_without_create_table", "CREATE TABLE PROPRIA (A NUMBER)", 1031},
        Refused{"lock_an_account", "ALTER USER MORVA ACCOUNT LOCK", 1031},
        Refused{"set_his_default_roles", "ALTER USER VENDAS DEFAULT ROLE ALL", 1031},
        Refused{"change_the_roles_password", "ALTER ROLE MORVA_USER IDENTIFIED BY minha", 1031},
        Refused{"drop_a_user", "DROP USER MORVA CASCADE", 1031},
        Refused{"drop_the_role", "DROP ROLE MORVA_USER", 1031},
        Refused{"grant_on_a_table_not_his", "GRANT SELECT ON MORVA.T TO VENDAS", 942},
        Refused{"read_without_grant", "SELECT * FROM MORVA.T", 942},
        Refused{"write_without_grant", "DELETE FROM MORVA.T", 942},
        Refused{"drop_a_table_not_his", "DROP TABLE MORVA.T", 942},
        Refused{"create_in_another_schema", "CREATE TABLE MORVA.U (A NUMBER)", 1031},
        Refused{"write_dual", "INSERT INTO DUAL VALUES ('Y')", 1031},
        Refused{"write_the_job_queue",
                "INSERT INTO DBA_JOBS (JOB, WHAT, NEXT_DATE, BROKEN, FAILURES) "
                "VALUES (7, 'NULL;', SYSDATE, 'N', 0)",
                1031},
        Refused{"role_without_its_password", "SET ROLE MORVA_USER", 1979},
        Refused{"role_with_a_wrong_password", "SET ROLE MORVA_USER IDENTIFIED BY errada", 1979}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Boundary, AUserChangesHisOwnPassword) {
    // Needs no administrative right, since the name is the session's own user. The old password
    // must stop working at the same moment.
    EXPECT_EQ(codeOf(*vendas, "ALTER USER VENDAS IDENTIFIED BY nova2"), 0);
    EXPECT_TRUE(logsIn(db, "VENDAS", "nova2"));
    EXPECT_FALSE(logsIn(db, "VENDAS", "vendas1"));
}

TEST_F(Boundary, AlteringAnUnknownUserCreatesNobody) {
    std::string text;
    // ALTER must not fall through to creating the account, which is why the user list is checked
    // as well as the code.
    EXPECT_EQ(errorOf("ALTER USER NOPE IDENTIFIED BY qualquer1", {}, &text), 1918);
    EXPECT_EQ(text, "ORA-01918: user 'NOPE' does not exist");
    EXPECT_FALSE(db->hasUser("NOPE"));
    // CREATE is the mirror image: on an existing name it fails and leaves the present password
    // valid.
    EXPECT_EQ(errorOf("CREATE USER VENDAS IDENTIFIED BY outra1"), 1920) << "an existing user is not replaced";
    EXPECT_TRUE(logsIn(db, "VENDAS", "vendas1"));
}

TEST_F(Boundary, TheApplicationRolesGrantsReachTheTablesOnlyAfterSetRoleWithItsPassword) {
    run("GRANT SELECT, INSERT ON MORVA.T TO MORVA_USER");
    EXPECT_EQ(codeOf(*vendas, "SELECT * FROM MORVA.T"), 942) << "not enabled yet";
    // A wrong password must not enable the role, so the SELECT after it fails just as before.
    EXPECT_EQ(codeOf(*vendas, "SET ROLE MORVA_USER IDENTIFIED BY errada"), 1979);
    EXPECT_EQ(codeOf(*vendas, "SELECT * FROM MORVA.T"), 942);
    EXPECT_EQ(codeOf(*vendas, "SET ROLE MORVA_USER IDENTIFIED BY \"papel certo\""), 0);
    EXPECT_EQ(vendas->execute("SELECT COUNT(*) FROM MORVA.T").result.rows.at(0).at(0), Value(1));
    EXPECT_EQ(codeOf(*vendas, "INSERT INTO MORVA.T VALUES (2, 'dois')"), 0);
    // The code changes from 942 to 1031 here. With SELECT granted through the role, the table's
    // existence is no longer hidden, and just the missing right is reported.
    EXPECT_EQ(codeOf(*vendas, "UPDATE MORVA.T SET NOME = 'x'"), 1031) << "granted SELECT and INSERT only";
    EXPECT_EQ(codeOf(*vendas, "DELETE FROM MORVA.T"), 1031);
    // The insert is counted from the administrator's session, so it has to be committed first.
    vendas->commit();
    EXPECT_EQ(rows(), 2);
    // Disabling the role takes its grants away from the open session, and the table is hidden
    // again.
    EXPECT_EQ(codeOf(*vendas, "SET ROLE NONE"), 0);
    EXPECT_EQ(codeOf(*vendas, "SELECT * FROM MORVA.T"), 942);
    run("REVOKE INSERT ON MORVA.T FROM MORVA_USER");
    // SELECT is still granted to the role, so the refused INSERT below is reported as 1031 and not
    // as 942.
    EXPECT_EQ(codeOf(*vendas, "SET ROLE MORVA_USER IDENTIFIED BY \"papel certo\""), 0);
    EXPECT_EQ(codeOf(*vendas, "INSERT INTO MORVA.T VALUES (3, 'tres')"), 1031)
        << "a revoke reaches open sessions";
}

// X is a name inside the statement and not a table, so no right is looked up for it. The right on
// MORVA.T, which it reads, is the one that counts.
TEST_F(Boundary, ANamedSubqueryNeedsOnlyTheRightsOnWhatItReads) {
    run("GRANT SELECT ON MORVA.T TO VENDAS");
    EXPECT_EQ(
        vendas->execute("WITH X AS (SELECT ID FROM MORVA.T) SELECT COUNT(*) FROM X").result.rows.at(0).at(0),
        Value(1));
    run("CREATE TABLE MORVA.U (A NUMBER)");
    // A named subquery does not exempt the tables beside it: MORVA.U stands in the same FROM list
    // and is checked as usual.
    EXPECT_EQ(codeOf(*vendas, "WITH X AS (SELECT 1 AS A FROM DUAL) SELECT * FROM X, MORVA.U"), 942);
}

TEST_F(Boundary, ADefaultRoleIsEnabledAtLogIn) {
    run("GRANT SELECT ON MORVA.T TO MORVA_USER");
    run("ALTER USER VENDAS DEFAULT ROLE ALL");
    // A new session is needed, because the fixture's one logged in while the default was NONE. No
    // SET ROLE is sent here, yet the role's SELECT right works.
    auto again = Session::connect(db, "VENDAS", "vendas1");
    EXPECT_EQ(again->execute("SELECT COUNT(*) FROM MORVA.T").result.rows.at(0).at(0), Value(1));
    EXPECT_EQ(codeOf(*again, "INSERT INTO MORVA.T VALUES (5, 'cinco')"), 1031);
}

TEST_F(Boundary, AnOwnerKeepsEveryPrivilegeOnWhatHeCreates) {
    // Granted while the session of VENDAS is already open, and it takes effect there without a new
    // log-in.
    run("GRANT CREATE TABLE TO VENDAS");
    EXPECT_EQ(codeOf(*vendas, "CREATE TABLE PROPRIA (A NUMBER)"), 0);
    EXPECT_EQ(codeOf(*vendas, "INSERT INTO PROPRIA VALUES (1)"), 0);
    // An owner may pass on rights to his table without being an administrator. The grant goes to a
    // role that OUTRO does not hold, so it opens nothing for him below.
    EXPECT_EQ(codeOf(*vendas, "GRANT SELECT ON PROPRIA TO MORVA_USER"), 0);
    run("CREATE USER OUTRO IDENTIFIED BY outro1");
    run("GRANT CREATE SESSION TO OUTRO");
    auto o = Session::connect(db, "OUTRO", "outro1");
    EXPECT_EQ(codeOf(*o, "SELECT * FROM PROPRIA"), 942);
    EXPECT_EQ(codeOf(*o, "DROP TABLE PROPRIA"), 942);
    EXPECT_EQ(codeOf(*vendas, "DROP TABLE PROPRIA"), 0);
}

TEST_F(Boundary, RoutinesNeedExecuteAndRunWithTheServersRights) {
    db->installSchema();
    // The same missing right shows in two ways: inside a block the call does not compile, 6550,
    // and in a query the name is an unknown identifier, 904.
    EXPECT_EQ(codeOf(*vendas, "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;"), 6550);
    EXPECT_EQ(codeOf(*vendas, "SELECT MORVA.PKG_MORVA.GET_EMPRESA FROM DUAL"), 904);
    // The installed schema gives the application role the right to run the package, so enabling it
    // by default and logging in again is enough.
    run("ALTER USER VENDAS DEFAULT ROLE ALL");
    auto again = Session::connect(db, "VENDAS", "vendas1");
    EXPECT_EQ(codeOf(*again, "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(1); END;"), 0);
    EXPECT_EQ(again->execute("SELECT MORVA.PKG_MORVA.GET_NO_DELETE FROM DUAL").result.rows.size(), 1u)
        << "the package reads the rights table for him";
    // The code is 1031 because the table can be seen. The package works for him without giving him
    // write access to the table it reads.
    EXPECT_EQ(codeOf(*again, "DELETE FROM MORVA.DIREITO_USUARIO"), 1031) << "the rights table is read only";
}

struct Reserved {
    const char* name;
    const char* sql;
    int code;
};

class ReservedNames : public Boundary, public ::testing::WithParamInterface<Reserved> {};

// Even an administrator cannot reach the server's own tables, whatever the statement.
TEST_P(ReservedNames, AreRefusedForEveryStatementKind) {
    // Created before the refused statement, so that the first NEXTVAL after it can show the
    // server's sequence table is intact.
    run("CREATE SEQUENCE MORVA.S");
    std::string text;
    // Runs in the administrator's session, so a refusal cannot be put down to missing rights.
    EXPECT_EQ(errorOf(GetParam().sql, {}, &text), GetParam().code) << text;
    EXPECT_EQ(scalar("SELECT MORVA.S.NEXTVAL FROM DUAL"), Value(1)) << "sequences still work";
    EXPECT_TRUE(logsIn(db, "VENDAS", "vendas1")) << "logins still work";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DUAL"), Value(1));
}

// The spellings vary on purpose: lower case, quoted names and names inside a view or index must
// all be recognised. The server's own tables are reported as not existing, 942. Creating one with
// the reserved prefix is 1031, as is writing DUAL or DBA_JOBS, which can be read but not changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReservedNames,
    ::testing::Values(Reserved{"drop_accounts", "DROP TABLE _MORVA_USERS", 942},
                      Reserved{"rename_sequence_column",
                               "ALTER TABLE _MORVA_SEQUENCES RENAME COLUMN NEXT_VALUE TO X", 942},
                      Reserved{"add_column", "ALTER TABLE _morva_grants ADD (X NUMBER)", 942},
                      Reserved{"truncate_grants", "TRUNCATE TABLE _MORVA_GRANTS", 942},
                      Reserved{"create_own", "CREATE TABLE _MORVA_NOVA (A NUMBER)", 1031},
                      Reserved{"index_on_accounts", "CREATE INDEX IX ON _MORVA_USERS (NAME)", 942},
                      Reserved{"view_over_accounts", "CREATE VIEW V AS SELECT * FROM _MORVA_USERS", 942},
                      Reserved{"quoted_name", "DROP TABLE \"_MORVA_ROLES\"", 942},
                      Reserved{"sqlite_schema", "DROP TABLE SQLITE_SCHEMA", 942},
                      Reserved{"insert_dual", "INSERT INTO DUAL VALUES ('Y')", 1031},
                      Reserved{"delete_dual", "DELETE FROM DUAL", 1031},
                      Reserved{"drop_dual", "DROP TABLE DUAL", 1031},
                      Reserved{"update_jobs", "UPDATE DBA_JOBS SET BROKEN = 'Y'", 1031}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- passwords ---------------------------------------------------------------------------------

struct Typed {
    const char* name;
    const char* sql;
    const char* user;
    const char* password; // logs in with exactly this; nullptr: the statement is refused
    int code;
};

class PasswordsAsTyped : public SessionTest, public ::testing::WithParamInterface<Typed> {};

// A password must either be stored exactly as typed or be refused with no account made. Storing
// just part of it would leave an account that a shorter password opens.
TEST_P(PasswordsAsTyped, AreKeptWholeOrRefused) {
    const auto& c = GetParam();
    std::string text;
    EXPECT_EQ(errorOf(c.sql, {}, &text), c.code) << text;
    // The text searched for is part of the password in each refused statement, so a message that
    // quotes the statement would be caught.
    EXPECT_EQ(text.find("mQ2"), std::string::npos) << "no part of a password in an error: " << text;
    if (!c.password) {
        EXPECT_FALSE(db->hasUser(c.user));
        return;
    }
    // Without this right the log-in would fail for a reason that has nothing to do with the
    // password.
    run(std::string("GRANT CREATE SESSION TO ") + c.user);
    EXPECT_TRUE(logsIn(db, c.user, c.password));
    // These two try what a cut password would look like: a single leading digit, and the first
    // three characters.
    EXPECT_FALSE(logsIn(db, c.user, "7"));
    EXPECT_FALSE(logsIn(db, c.user, std::string(c.password).substr(0, 3)));
}

// Unquoted, a password has to be a valid identifier, so one that starts with a digit fails with
// 988. When a valid word is followed by more text, the statement itself is wrong, 922. In quotes,
// blanks and punctuation are kept. The raw strings let those quotes stand without escapes.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordsAsTyped,
    ::testing::Values(
        Typed{"quoted_with_punctuation", R"(CREATE USER P1 IDENTIFIED BY "7xK9!mQ2@zz")", "P1", "7xK9!mQ2@zz",
              0},
        Typed{"quoted_with_blanks", R"(CREATE USER P2 IDENTIFIED BY "duas palavras mQ2")", "P2",
              "duas palavras mQ2", 0},
        Typed{"identifier_keeps_case", "CREATE USER P3 IDENTIFIED BY Abc_9$#", "P3", "Abc_9$#", 0},
        Typed{"unquoted_punctuation", "CREATE USER P4 IDENTIFIED BY 7xK9!mQ2@zz", "P4", nullptr, 988},
        Typed{"starts_with_a_digit", "CREATE USER P5 IDENTIFIED BY 7xK9mQ2zz", "P5", nullptr, 988},
        Typed{"words_after_it", "CREATE USER P6 IDENTIFIED BY abc mQ2", "P6", nullptr, 922},
        Typed{"punctuation_after_it", "CREATE USER P8 IDENTIFIED BY abc!mQ2", "P8", nullptr, 922},
        Typed{"comment_before_it", "CREATE USER P7 IDENTIFIED /* x */ BY \"mQ2-comentado\"", "P7",
              "mQ2-comentado", 0}),
    [](const auto& info) { return std::string(info.param.name); });

class HashParameters : public SessionTest {
protected:
    // The iteration count is read from the environment, which outlives the test, so a value is put
    // back for the tests that follow.
    void TearDown() override { setenv("MORVA_SERVER_PASSWORD_ITERATIONS", previous.c_str(), 1); }
    // Reads the stored parameters straight from the file, since no statement sent through the
    // server can reach that table.
    std::string params(const std::string& user) {
        return rawScalar(db->path(), "SELECT PARAMS FROM _MORVA_USERS WHERE NAME = '" + user + "'");
    }
    // Read when the fixture object is built, before a test changes the variable. The null check is
    // needed because a std::string cannot be made from a null pointer.
    std::string previous = std::getenv("MORVA_SERVER_PASSWORD_ITERATIONS")
                               ? std::getenv("MORVA_SERVER_PASSWORD_ITERATIONS")
                               : "600000";
};

TEST_F(HashParameters, AreStoredWithEachHashAndAWeakerHashIsRemadeAtTheNextGoodLogIn) {
    setenv("MORVA_SERVER_PASSWORD_ITERATIONS", "1000", 1);
    db->createUser("FRACO", "senha-1");
    EXPECT_EQ(params("FRACO"), "pbkdf2-sha256$1000");
    // Raising the setting does not touch stored hashes. A hash can be remade only while the clear
    // password is at hand, which is during a successful log-in.
    setenv("MORVA_SERVER_PASSWORD_ITERATIONS", "1500", 1);
    EXPECT_FALSE(logsIn(db, "FRACO", "errada"));
    EXPECT_EQ(params("FRACO"), "pbkdf2-sha256$1000") << "a failed log-in changes nothing";
    EXPECT_TRUE(logsIn(db, "FRACO", "senha-1"));
    EXPECT_EQ(params("FRACO"), "pbkdf2-sha256$1500");
    // Logging in once more shows that the remade hash still belongs to the same password.
    EXPECT_TRUE(logsIn(db, "FRACO", "senha-1"));
}

TEST_F(HashParameters, AHashFromBeforeTheParametersIsUpgraded) {
    db->createUser("ANTIGO", "provisoria");
    // as an older server stored it: 4,096 iterations and no parameters
    internal::Bytes salt(16, 0x5a);
    const auto legacy = internal::hashPassword("antes", salt);
    // Writes each byte as two digits, high half first, so 0x5a gives "5a" and the 16 bytes of salt
    // give 32 digits, as SQLite's x'...' form needs.
    auto hex = [](const internal::Bytes& b) {
        std::ostringstream out;
        for (auto c : b)
            out << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        return out.str();
    };
    // Overwrites the account in the file with a hash of a different password, which is why the one
    // given to createUser no longer works at the end.
    rawExec(db->path(), "UPDATE _MORVA_USERS SET PARAMS = NULL, SALT = x'" + hex(salt) + "', HASH = x'" +
                            hex(legacy) + "' WHERE NAME = 'ANTIGO'");
    EXPECT_TRUE(logsIn(db, "ANTIGO", "antes"));
    // Compared with what the server would use now and not with a fixed number, so the test holds
    // for whatever count the run is set to.
    EXPECT_EQ(params("ANTIGO"), internal::hashParameters(internal::currentIterations()));
    EXPECT_TRUE(logsIn(db, "ANTIGO", "antes"));
    EXPECT_FALSE(logsIn(db, "ANTIGO", "provisoria"));
}

TEST(DatabaseFiles, AreCreatedReadableByTheirOwnerOnly) {
    const std::string path = ::testing::TempDir() + "morva-mode-" + std::to_string(::getpid()) + ".db";
    // Files left by an earlier run would keep their old permissions, and the test is about those
    // the server creates.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    {
        auto db = Database::open(path);
        db->createAdministrator("MORVA", "x");
        auto s = Session::connect(db, "MORVA", "x");
        // Writing makes it likely that the companion files exist too by the time the permissions
        // are read.
        s->execute("CREATE TABLE T (A NUMBER)");
        s->execute("INSERT INTO T VALUES (1)");
        for (const char* suffix : {"", "-wal", "-shm"}) {
            struct stat st {};
            // A companion file may be absent, and that is not a failure; those present are
            // checked.
            if (::stat((path + suffix).c_str(), &st) != 0) continue;
            // The mask drops the file type bits. 0600 means the owner may read and write, and
            // group and others may do nothing.
            EXPECT_EQ(st.st_mode & 0777, 0600u) << suffix;
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
}

// ---- jobs --------------------------------------------------------------------------------------

class JobsAsSubmitter : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        db->installSchema();
        // A job writes the result of USER into this table, which records whose name it ran under.
        run("CREATE TABLE MORVA.QUEM (NOME VARCHAR2(30))");
    }
};

TEST_F(JobsAsSubmitter, AJobRunsAsTheUserWhoSubmittedIt) {
    run("CREATE USER OUTRO IDENTIFIED BY outro1");
    run("GRANT CREATE SESSION TO OUTRO");
    // The role lets OUTRO call the job package. The right to insert into QUEM is granted to him
    // directly in the next line.
    run("GRANT MORVA_USER TO OUTRO");
    run("GRANT INSERT ON MORVA.QUEM TO OUTRO");
    auto outro = Session::connect(db, "OUTRO", "outro1");
    // A date one day in the past makes the job due at once. With NULL as interval there is nothing
    // to compute a next date from.
    outro->execute("BEGIN MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(1, SYSDATE - 1, NULL, "
                   "'INSERT INTO MORVA.QUEM VALUES (USER);'); END;");
    // The table named here does not exist yet, so submitting must store the text without checking
    // it. The error belongs to the run.
    outro->execute("BEGIN MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(2, SYSDATE - 1, NULL, "
                   "'DELETE FROM MORVA.T_DO_ADMIN;'); END;");
    outro->commit();
    // Created by the administrator, who could delete from it. Had the second job run with the
    // runner's rights, it would have succeeded and emptied the table.
    run("CREATE TABLE MORVA.T_DO_ADMIN (A NUMBER)");
    run("INSERT INTO MORVA.T_DO_ADMIN VALUES (1)");
    session->commit();
    auto runs = runDueJobs(*session); // the administrator runs the queue
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].ok) << runs[0].error;
    EXPECT_FALSE(runs[1].ok) << "the submitter holds no right on the administrator's table";
    // OUTRO holds no right on the table, so for him it does not exist, although the session that
    // runs the queue owns it.
    EXPECT_EQ(runs[1].error.rfind("ORA-00942", 0), 0u) << runs[1].error;
    EXPECT_EQ(scalar("SELECT NOME FROM MORVA.QUEM"), Value("OUTRO"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA.T_DO_ADMIN"), Value(1));
    EXPECT_EQ(scalar("SELECT USER FROM DUAL"), Value("MORVA")) << "the runner is itself again";
}

TEST_F(JobsAsSubmitter, AnEndlessJobIsStoppedAtItsLimitAndRecordedAsFailed) {
    // The limit comes from the environment and keeps the endless loop below from holding up the
    // test.
    setenv("MORVA_JOBS_TIME_LIMIT", "1", 1);
    run("BEGIN MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(3, SYSDATE - 1, NULL, 'LOOP NULL; END LOOP;'); "
        "END;");
    session->commit();
    auto runs = runDueJobs(*session);
    // Removed before the first ASSERT, which could leave the test early and let the limit reach
    // later tests.
    unsetenv("MORVA_JOBS_TIME_LIMIT");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].ok);
    EXPECT_EQ(runs[0].error.rfind("ORA-01013", 0), 0u) << runs[0].error;
    // The failure has to be written to the queue even though the job's own work was broken off.
    EXPECT_EQ(scalar("SELECT FAILURES FROM DBA_JOBS WHERE JOB = 3"), Value(1));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DUAL"), Value(1)) << "the session works on";
}

// ---- limits and SQLite underneath -------------------------------------------------------------

struct Limit {
    const char* name;
    const char* sql;
    int code;
};

class Limits : public SessionTest, public ::testing::WithParamInterface<Limit> {};

TEST_P(Limits, EndWithOraclesError) {
    // Ends the cases that would never finish by themselves with 1013, while the other cases fail
    // on their own account before it.
    session->setCallTimeLimit(2000);
    std::string text;
    EXPECT_EQ(errorOf(GetParam().sql, {}, &text), GetParam().code) << text;
    // A plain query afterwards shows that the stopped or refused call has not left the session
    // unusable.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DUAL"), Value(1)) << "the session works on";
}

// Values out of range must give the Oracle error for their kind: 1489 for text too long in SQL,
// 6502 in a block, 1841 for a date outside the calendar and 1426 for a number that does not fit.
// Functions that SQLite has and Oracle lacks are answered as unknown names, 904, so they are never
// run.
INSTANTIATE_TEST_SUITE_P(
    Cases, Limits,
    ::testing::Values(
        Limit{"rpad_beyond_the_text_limit", "SELECT RPAD('x', 100000000) || 'y' FROM DUAL", 1489},
        Limit{"lpad_of_an_enormous_width_in_a_block",
              "DECLARE V VARCHAR2(10); BEGIN V := LPAD('x', 1e300); END;", 6502},
        Limit{"add_months_before_year_one", "SELECT ADD_MONTHS(SYSDATE, -30000) FROM DUAL", 1841},
        Limit{"add_months_enormous", "SELECT ADD_MONTHS(SYSDATE, 1e12) FROM DUAL", 1841},
        Limit{"date_far_beyond", "SELECT LAST_DAY(SYSDATE + 1e15) FROM DUAL", 1841},
        Limit{"sequence_start_overflow", "CREATE SEQUENCE S START WITH 99999999999999999999", 1426},
        Limit{"endless_recursive_with",
              "WITH R (N) AS (SELECT 1 FROM DUAL UNION ALL SELECT N + 1 FROM R) "
              "SELECT COUNT(*) FROM R",
              1013},
        Limit{"endless_block", "BEGIN LOOP NULL; END LOOP; END;", 1013},
        Limit{"zeroblob", "SELECT LENGTH(ZEROBLOB(1000000000)) FROM DUAL", 904},
        Limit{"printf", "SELECT PRINTF('%.*c', 1000000000, 'x') FROM DUAL", 904},
        Limit{"fts3_tokenizer", "SELECT fts3_tokenizer('simple') FROM DUAL", 904},
        Limit{"load_extension", "SELECT load_extension('/tmp/x.so') FROM DUAL", 904},
        Limit{"sqlite_version", "SELECT sqlite_version() FROM DUAL", 904}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Limits, ASequenceAtItsEndStopsWithOraclesError) {
    // The start is one below the largest 64-bit integer, 9223372036854775807. The first NEXTVAL
    // must still give it exactly, and the second must fail with 8004 instead of wrapping round to
    // a negative number.
    run("CREATE SEQUENCE FIM START WITH 9223372036854775806");
    EXPECT_EQ(scalar("SELECT FIM.NEXTVAL FROM DUAL"), Value(std::int64_t{9223372036854775806}));
    EXPECT_EQ(errorOf("SELECT FIM.NEXTVAL FROM DUAL"), 8004);
}

TEST(TemporaryTableDefinitions, ATamperedDefinitionIsRefusedAndRunsNothing) {
    const std::string path = ::testing::TempDir() + "morva-gtt-" + std::to_string(::getpid()) + ".db";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    {
        auto db = Database::open(path);
        db->createAdministrator("MORVA", "x");
        auto s = Session::connect(db, "MORVA", "x");
        s->execute("CREATE TABLE MORVA.T (A NUMBER)");
        s->execute("INSERT INTO MORVA.T VALUES (1)");
        s->commit();
        s->execute("CREATE GLOBAL TEMPORARY TABLE MORVA.G (A NUMBER) ON COMMIT PRESERVE ROWS");
    }
    // Replaces the stored definition with two statements, the second of which would empty MORVA.T.
    // Executing the stored text as it stands would run both.
    rawExec(path, "UPDATE _MORVA_GTT SET DDL = 'CREATE TEMP TABLE IF NOT EXISTS \"MORVA.G\" (A); "
                  "DELETE FROM \"MORVA.T\"' WHERE NAME = 'MORVA.G'");
    {
        auto db = Database::open(path);
        try {
            // A session sets up its temporary tables from the stored definitions when it connects,
            // so the refusal has to come here, before any statement is sent.
            Session::connect(db, "MORVA", "x");
            ADD_FAILURE() << "connected";
        } catch (const OracleError& e) {
            EXPECT_NE(std::string(e.what()).find("temporary table"), std::string::npos) << e.what();
        }
    }
    // Read directly from the file, because no session can be opened on this database any more.
    EXPECT_EQ(rawScalar(path, "SELECT COUNT(*) FROM \"MORVA.T\""), "1") << "the planted statement never ran";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
}

} // namespace
} // namespace server::testing
