// Log-in, roles, handles and closing: what a host and a library see of a session's life.
#include "tests/server/session_fixture.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace server::testing {
namespace {

using SessionLogin = SessionTest;

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct LoginCase {
    const char* name;
    const char* user;
    const char* password;
    int code; // 0: accepted
};

class LoginTable : public SessionTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginTable, ChecksUserAndPassword) {
    const auto& c = GetParam();
    int code = 0;
    std::string text;
    try {
        // On success code stays 0. The user comes back as "MORVA" even when typed in lower case,
        // while "morva-TEST" shows that the password's case counts.
        auto s = Session::connect(db, c.user, c.password);
        EXPECT_EQ(s->user(), "MORVA");
    } catch (const OracleError& e) {
        code = e.code();
        text = e.what();
    }
    EXPECT_EQ(code, c.code);
    // A wrong password, an empty one and an unknown user must all give this same text, so the
    // reply does not tell which part was wrong.
    if (c.code == 1017) {
        EXPECT_EQ(text, "ORA-01017: invalid username/password; logon denied");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginTable,
                         ::testing::Values(LoginCase{"right", "MORVA", "morva-test", 0},
                                           LoginCase{"user_in_lower_case", "morva", "morva-test", 0},
                                           LoginCase{"wrong_password", "MORVA", "morva-TEST", 1017},
                                           LoginCase{"empty_password", "MORVA", "", 1017},
                                           LoginCase{"unknown_user", "NINGUEM", "morva-test", 1017}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionLogin, PasswordsAreNotStoredInClear) {
    db->createUser("OUTRO", "segredo-em-claro");
    db->createRole("MORVA_USER", "senha-do-papel");
    std::string path = db->path();
    session.reset();
    std::ifstream f(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Recent commits may still be only in SQLite's write-ahead log, so searching the main file
    // alone could miss them. If there is no log, nothing is appended.
    std::ifstream w(path + "-wal", std::ios::binary);
    bytes.append((std::istreambuf_iterator<char>(w)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("segredo-em-claro"), std::string::npos);
    EXPECT_EQ(bytes.find("senha-do-papel"), std::string::npos);
    EXPECT_EQ(bytes.find("morva-test"), std::string::npos);
}

TEST_F(SessionLogin, InternalAccountTablesAreNotReachableFromSql) {
    // Error 942 is Oracle's "table or view does not exist", the same answer as for a name that was
    // never created.
    EXPECT_EQ(errorOf(R"(select * from "_MORVA_USERS")"), 942);
}

TEST_F(SessionLogin, RolePasswordIsCheckedAndNeverEchoed) {
    db->createRole("MORVA_USER", "papel-123");
    EXPECT_EQ(errorOf("SET ROLE MORVA_USER IDENTIFIED BY \"papel-123\""), 0);
    std::string text;
    // 1979 is a wrong role password, and 1924 below a role that does not exist or is not granted.
    EXPECT_EQ(errorOf("SET ROLE MORVA_USER IDENTIFIED BY \"chute-errado\"", {}, &text), 1979);
    EXPECT_EQ(text.find("chute-errado"), std::string::npos);
    EXPECT_EQ(errorOf("SET ROLE OUTRO_PAPEL IDENTIFIED BY x"), 1924);
}

TEST_F(SessionLogin, ClosedSessionReportsNotConnected) {
    // close() ends the connection but leaves the object alive, so it can still be asked and
    // answers with an error.
    session->close();
    EXPECT_FALSE(session->connected());
    std::string text;
    EXPECT_EQ(errorOf("select 1 from dual", {}, &text), 3114);
    EXPECT_EQ(text, "ORA-03114: not connected to ORACLE");
}

TEST_F(SessionLogin, HandlesAreOnlyGivenBackForLiveSessions) {
    void* h = session->handle();
    EXPECT_EQ(Session::fromHandle(h), session.get());
    int notASession = 0;
    EXPECT_EQ(Session::fromHandle(&notASession), nullptr);
    session.reset();
    // h now points to a destroyed session, so the answer has to come from the address alone,
    // without reading what is there.
    EXPECT_EQ(Session::fromHandle(h), nullptr);
}

TEST_F(SessionLogin, SessionKeepsItsDatabase) {
    auto s = Session::connect(db, "MORVA", "morva-test");
    EXPECT_EQ(s->database(), db);
}

TEST_F(SessionLogin, FileDatabaseKeepsUsersAndDataAcrossOpens) {
    // The process id keeps test runs at the same time apart, and the removal clears a file left by
    // an earlier process with that id.
    std::string path = ::testing::TempDir() + "morva-login-file-" + std::to_string(::getpid()) + ".db";
    std::remove(path.c_str());
    {
        auto fdb = Database::open(path);
        fdb->createAdministrator("MORVA", "x");
        fdb->runScript("create table morva.k (n number);\ninsert into morva.k values (42);\n");
    }
    {
        // The first block has released its database by now. No user is created here, so the log-in
        // works only if the account was read back from the file.
        auto fdb = Database::open(path);
        auto s = Session::connect(fdb, "MORVA", "x");
        auto r = s->execute("select n from morva.k");
        ASSERT_EQ(r.result.rows.size(), 1u);
        EXPECT_EQ(r.result.rows[0][0], Value(42));
    }
    // SQLite may leave its log and shared-memory files beside the database, so all three names are
    // removed.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

} // namespace
} // namespace server::testing

namespace server::testing {
namespace {

// A host that keeps its session in a static closes it at exit, after the server's own statics.
TEST(SessionAtExit, ASessionKeptInAStaticClosesCleanly) {
    // Statics are destroyed in reverse order of their construction. In a fresh process kept is
    // built before the statics the server first makes in the calls below, so it outlives them. An
    // earlier session in the same process could turn that order round. std::exit does not destroy
    // the local db, only statics.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no session made before
    EXPECT_EXIT(
        {
            static std::unique_ptr<Session> kept;
            auto db = Database::memory();
            db->createAdministrator("MORVA", "x");
            kept = Session::connect(db, "MORVA", "x");
            kept->execute("select 1 from dual");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ServerName, AliasFromTheEnvironmentNamesTheFile) {
    std::string path = ::testing::TempDir() + "morva-alias-" + std::to_string(::getpid()) + ".db";
    std::remove(path.c_str());
    // Set before the open, which looks the name up: "MorvaTeste" has to match the upper-case
    // ending of the variable. It is unset afterwards so that later tests do not see it.
    setenv("MORVA_SERVER_ALIAS_MORVATESTE", path.c_str(), 1);
    {
        auto db = Database::openByServerName("MorvaTeste");
        EXPECT_EQ(db->path(), path);
    }
    unsetenv("MORVA_SERVER_ALIAS_MORVATESTE");
    for (const char* suffix : {"", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

} // namespace
} // namespace server::testing
