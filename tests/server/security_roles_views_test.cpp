// The server as a boundary between users, second round: views read with their owner's own rights,
// grant and admin options, roles enabled only when granted, default roles, system privileges,
// locked and dropped accounts, the dictionary by who asks, and passwords masked whole.
#include "server/sql/Engine.h"
#include "tests/server/session_fixture.h"

#include <set>
#include <string>

namespace server::testing {
namespace {

// Turns a log-in attempt into a number: 0 when connect succeeds, otherwise the Oracle error code.
// The returned session is dropped at once, so the call leaves no one logged in. text is written
// only on failure, and an exception other than OracleError passes through and fails the test.
int logInCode(const std::shared_ptr<Database>& db, const std::string& user, const std::string& password,
              std::string* text = nullptr) {
    try {
        Session::connect(db, user, password);
    } catch (const OracleError& e) {
        if (text) *text = e.what();
        return e.code();
    }
    return 0;
}

// Reads the first column of the first row as an integer, so it serves for plain values and NEXTVAL
// as well as for COUNT(*). The at() calls throw on an empty result, which fails the test instead
// of reading out of range.
std::int64_t countOf(Session& s, const std::string& sql) {
    return s.execute(sql).result.rows.at(0).at(0).asInteger();
}

// ALICE owns OPEN_T and SECRET; BOB and DAVE are ordinary logins that may make views of their own.
class Owners : public SessionTest {
protected:
    // The base SetUp must come first, since db and the administrator's session are used right
    // after it. Each user needs his CREATE grants before the tests make objects as him, and ALICE
    // commits so that the other sessions can see her rows.
    void SetUp() override {
        SessionTest::SetUp();
        for (const char* user : {"ALICE", "BOB", "DAVE", "EVE"}) {
            db->createUser(user, "senha-1");
            run(std::string("GRANT CREATE TABLE, CREATE VIEW, CREATE SEQUENCE TO ") + user);
        }
        alice = Session::connect(db, "ALICE", "senha-1");
        alice->execute("CREATE TABLE ALICE.OPEN_T (ID NUMBER)");
        alice->execute("INSERT INTO ALICE.OPEN_T VALUES (1)");
        alice->execute("CREATE TABLE ALICE.SECRET (ID NUMBER)");
        alice->execute("INSERT INTO ALICE.SECRET VALUES (7)");
        alice->commit();
        bob = Session::connect(db, "BOB", "senha-1");
        dave = Session::connect(db, "DAVE", "senha-1");
        eve = Session::connect(db, "EVE", "senha-1");
    }

    // These sessions stay open for the whole test, so an object grant or revoke made later is
    // checked against a session that already exists. A role granted later needs a fresh connect,
    // because default roles are enabled at log in.
    std::unique_ptr<Session> alice, bob, dave, eve;
};

// Follows one right in two stages: plain SELECT lets BOB build and read a view but not share it,
// and the grant option then lifts that limit. The refused grants must leave nothing behind, so
// DAVE still gets 942 before the second stage.
TEST_F(Owners, AViewIsPassedOnOnlyWithTheGrantOptionOnWhatItReads) {
    alice->execute("GRANT SELECT ON ALICE.OPEN_T TO BOB");
    EXPECT_EQ(codeOf(*bob, "CREATE VIEW BOB.VO AS SELECT * FROM ALICE.OPEN_T"), 0);
    EXPECT_EQ(countOf(*bob, "SELECT COUNT(*) FROM BOB.VO"), 1) << "his own view reads with his right";
    std::string text;
    EXPECT_EQ(codeOf(*bob, "GRANT SELECT ON BOB.VO TO DAVE", &text), 1720);
    EXPECT_EQ(text, "ORA-01720: grant option does not exist for 'ALICE.OPEN_T'");
    EXPECT_EQ(codeOf(*bob, "GRANT SELECT ON BOB.VO TO PUBLIC"), 1720);
    // The check is on what the view's owner holds, not on who issues the GRANT, so administrator
    // rights do not get round it.
    EXPECT_EQ(codeOf(*session, "GRANT SELECT ON BOB.VO TO DAVE"), 1720) << "not by an administrator either";
    EXPECT_EQ(codeOf(*dave, "SELECT * FROM BOB.VO"), 942);
    // The code is 1031 and not 942 because BOB can already see the table. Someone with no right on
    // it is told that it does not exist.
    EXPECT_EQ(codeOf(*bob, "GRANT SELECT ON ALICE.OPEN_T TO DAVE"), 1031) << "nor the table itself";

    // Granting again with the option upgrades the right BOB already holds; no revoke is needed
    // first, and his open session can use it at once.
    alice->execute("GRANT SELECT ON ALICE.OPEN_T TO BOB WITH GRANT OPTION");
    EXPECT_EQ(codeOf(*bob, "GRANT SELECT ON BOB.VO TO DAVE"), 0);
    EXPECT_EQ(countOf(*dave, "SELECT COUNT(*) FROM BOB.VO"), 1);
    EXPECT_EQ(codeOf(*bob, "GRANT SELECT ON ALICE.OPEN_T TO EVE"), 0) << "the grant option passes it on";
    EXPECT_EQ(countOf(*eve, "SELECT COUNT(*) FROM ALICE.OPEN_T"), 1);
    EXPECT_EQ(codeOf(*bob, "GRANT INSERT ON ALICE.OPEN_T TO EVE"), 1031) << "only what he holds with it";
    EXPECT_EQ(codeOf(*eve, "GRANT SELECT ON ALICE.OPEN_T TO DAVE"), 1031) << "granted without the option";
    EXPECT_EQ(codeOf(*eve, "REVOKE SELECT ON ALICE.OPEN_T FROM BOB"), 1031) << "nor takes back others' grants";
    // BOB may revoke this grant because he made it. EVE's try above fails, as she holds SELECT
    // without the option and did not grant BOB anything.
    EXPECT_EQ(codeOf(*bob, "REVOKE SELECT ON ALICE.OPEN_T FROM EVE"), 0) << "he takes back what he passed on";
    EXPECT_EQ(codeOf(*eve, "SELECT * FROM ALICE.OPEN_T"), 942);
}

// Two chains start from BOB's right: DAVE through the view, and EVE through a grant on the table.
// One revoke by ALICE breaks both, but differently: the view stays and reports errors, while EVE's
// grant is removed.
TEST_F(Owners, ARevokeFromTheViewsOwnerReachesTheViewAndWhatHePassedOn) {
    alice->execute("GRANT SELECT ON ALICE.OPEN_T TO BOB WITH GRANT OPTION");
    bob->execute("CREATE VIEW BOB.VO AS SELECT * FROM ALICE.OPEN_T");
    bob->execute("GRANT SELECT ON BOB.VO TO DAVE");
    bob->execute("GRANT SELECT ON ALICE.OPEN_T TO EVE");
    EXPECT_EQ(countOf(*dave, "SELECT COUNT(*) FROM BOB.VO"), 1);
    EXPECT_EQ(countOf(*eve, "SELECT COUNT(*) FROM ALICE.OPEN_T"), 1);

    alice->execute("REVOKE SELECT ON ALICE.OPEN_T FROM BOB");
    std::string text;
    EXPECT_EQ(codeOf(*bob, "SELECT COUNT(*) FROM BOB.VO", &text), 4063) << "the same open session";
    EXPECT_EQ(text, "ORA-04063: view \"BOB.VO\" has errors");
    // DAVE keeps his grant on the view, so he gets 4063 for a broken view and not 942 for a
    // missing one. The inline view below must report the same, which shows that the check reaches
    // nested queries.
    EXPECT_EQ(codeOf(*dave, "SELECT COUNT(*) FROM BOB.VO"), 4063);
    EXPECT_EQ(codeOf(*session, "SELECT COUNT(*) FROM BOB.VO"), 4063) << "the view is broken for everyone";
    EXPECT_EQ(codeOf(*dave, "SELECT * FROM (SELECT * FROM BOB.VO)"), 4063);
    EXPECT_EQ(codeOf(*eve, "SELECT COUNT(*) FROM ALICE.OPEN_T"), 942) << "what BOB passed on went too";

    // This time the right comes without the grant option. That is enough for BOB's view to read
    // again, and DAVE's earlier grant on it still counts, though a new grant on the view would now
    // give 1720.
    alice->execute("GRANT SELECT ON ALICE.OPEN_T TO BOB");
    EXPECT_EQ(countOf(*dave, "SELECT COUNT(*) FROM BOB.VO"), 1) << "given back, the view works again";
}

TEST_F(Owners, AViewOverWhatOnlyARoleGivesIsRefused) {
    run("CREATE ROLE LEITORES");
    alice->execute("GRANT SELECT ON ALICE.SECRET TO LEITORES");
    run("GRANT LEITORES TO DAVE");
    // The session opened in SetUp began before DAVE had the role, so a new one is opened to have
    // it enabled as a default role.
    auto dave2 = Session::connect(db, "DAVE", "senha-1");
    EXPECT_EQ(countOf(*dave2, "SELECT COUNT(*) FROM ALICE.SECRET"), 1) << "the role reads it";
    // A view reads with rights granted to its owner directly, and roles are not counted. DAVE can
    // query the table himself and still gets 1031; the next line hides the table in an inline view
    // and must fail in the same way.
    EXPECT_EQ(codeOf(*dave2, "CREATE VIEW DAVE.VS AS SELECT * FROM ALICE.SECRET"), 1031);
    EXPECT_EQ(codeOf(*dave2, "CREATE VIEW VS AS SELECT ID FROM (SELECT ID FROM ALICE.SECRET)"), 1031);
    EXPECT_EQ(codeOf(*eve, "SELECT * FROM DAVE.VS"), 942);

    alice->execute("GRANT SELECT ON ALICE.SECRET TO DAVE");
    EXPECT_EQ(codeOf(*dave2, "CREATE VIEW DAVE.VS AS SELECT * FROM ALICE.SECRET"), 0) << "his own right";
    EXPECT_EQ(codeOf(*dave2, "GRANT SELECT ON DAVE.VS TO PUBLIC"), 1720);
    // DAVE can still query the table through LEITORES after this, yet his view stops with 4063,
    // because the direct grant was the one it relied on.
    alice->execute("REVOKE SELECT ON ALICE.SECRET FROM DAVE");
    EXPECT_EQ(codeOf(*dave2, "SELECT * FROM DAVE.VS"), 4063) << "the role does not keep his view working";
}

// The chain is ALICE.OPEN_T, BOB.VO, DAVE.VV, then EVE. Each owner needs the grant option on the
// object just below his view before he can share it, and losing the right at the bottom breaks the
// view at the top.
TEST_F(Owners, AViewOfAViewNeedsEachOwnersRight) {
    alice->execute("GRANT SELECT ON ALICE.OPEN_T TO BOB WITH GRANT OPTION");
    bob->execute("CREATE VIEW BOB.VO AS SELECT * FROM ALICE.OPEN_T");
    bob->execute("GRANT SELECT ON BOB.VO TO DAVE WITH GRANT OPTION");
    EXPECT_EQ(codeOf(*dave, "CREATE VIEW DAVE.VV AS SELECT * FROM BOB.VO"), 0);
    EXPECT_EQ(codeOf(*dave, "GRANT SELECT ON DAVE.VV TO EVE"), 0);
    EXPECT_EQ(countOf(*eve, "SELECT COUNT(*) FROM DAVE.VV"), 1);
    alice->execute("REVOKE SELECT ON ALICE.OPEN_T FROM BOB");
    EXPECT_EQ(codeOf(*eve, "SELECT COUNT(*) FROM DAVE.VV"), 4063);
    // The new query reads only DUAL, so it no longer depends on BOB.VO or on ALICE's table. EVE
    // reads it without a new grant.
    EXPECT_EQ(codeOf(*dave, "CREATE OR REPLACE VIEW DAVE.VV AS SELECT 1 AS ID FROM DUAL"), 0);
    EXPECT_EQ(countOf(*eve, "SELECT COUNT(*) FROM DAVE.VV"), 1) << "replaced, the view keeps its grants";
}

// The option must fit what is granted: object privileges take GRANT OPTION and roles take ADMIN
// OPTION, so a mix-up is a syntax error, 922. A role as grantee of the right option is a different
// refusal, 1926.
TEST_F(Owners, GrantOptionsGoOnlyToUsers) {
    run("CREATE ROLE LEITORES");
    std::string text;
    EXPECT_EQ(codeOf(*alice, "GRANT SELECT ON ALICE.OPEN_T TO LEITORES WITH GRANT OPTION", &text), 1926) << text;
    EXPECT_EQ(codeOf(*alice, "GRANT SELECT ON ALICE.OPEN_T TO BOB WITH ADMIN OPTION"), 922);
    EXPECT_EQ(codeOf(*session, "GRANT LEITORES TO BOB WITH GRANT OPTION"), 922);
}

// ---- unqualified names -------------------------------------------------------------------------

TEST_F(Owners, AnUnqualifiedNameIsTheUsersOwnSchemaObject) {
    // Both users make a table of the same name, holding 1 for BOB and 2 for ALICE, so the value
    // read back tells which schema a bare name reached.
    EXPECT_EQ(codeOf(*bob, "CREATE TABLE TSHARED (A NUMBER)"), 0);
    bob->execute("INSERT INTO TSHARED VALUES (1)");
    bob->commit();
    EXPECT_EQ(codeOf(*alice, "CREATE TABLE TSHARED (A NUMBER)"), 0) << "the name is not taken from her";
    alice->execute("INSERT INTO TSHARED (A) VALUES (2)");
    alice->commit();
    // An administrator may read BOB.TSHARED, but a bare name is looked up in his own schema and
    // does not search the others.
    EXPECT_EQ(codeOf(*session, "SELECT * FROM TSHARED"), 942) << "the administrator has none by that name";
    EXPECT_EQ(countOf(*bob, "SELECT A FROM TSHARED"), 1);
    EXPECT_EQ(countOf(*bob, "SELECT TSHARED.A FROM TSHARED WHERE TSHARED.A = 1"), 1);
    EXPECT_EQ(countOf(*alice, "SELECT A FROM TSHARED"), 2);
    EXPECT_EQ(countOf(*session, "SELECT A FROM BOB.TSHARED"), 1);
    EXPECT_EQ(countOf(*session, "SELECT COUNT(*) FROM ALL_TABLES WHERE TABLE_NAME = 'TSHARED'"), 2);
    // The table name also qualifies the column in the WHERE clause. The row goes from 1 to 3 in
    // BOB's table, and ALICE must still read 2.
    EXPECT_EQ(codeOf(*bob, "UPDATE TSHARED SET A = 3 WHERE TSHARED.A = 1"), 0);
    bob->commit();
    EXPECT_EQ(countOf(*bob, "SELECT A FROM BOB.TSHARED"), 3);
    EXPECT_EQ(countOf(*alice, "SELECT A FROM TSHARED"), 2) << "hers is untouched";
    EXPECT_EQ(codeOf(*bob, "DELETE FROM TSHARED"), 0);
    bob->commit();
    EXPECT_EQ(countOf(*alice, "SELECT COUNT(*) FROM TSHARED"), 1);
    EXPECT_EQ(countOf(*bob, "SELECT COUNT(*) FROM DUAL"), 1) << "the server's names stay everyone's";

    // The different starting values do for sequences what the rows did for tables: the first
    // NEXTVAL is 1 from BOB's and 100 from ALICE's. A sequence that is not found gives 2289 where
    // a table gives 942.
    EXPECT_EQ(codeOf(*bob, "CREATE SEQUENCE SQ"), 0);
    EXPECT_EQ(codeOf(*alice, "CREATE SEQUENCE SQ START WITH 100"), 0);
    EXPECT_EQ(countOf(*bob, "SELECT SQ.NEXTVAL FROM DUAL"), 1);
    EXPECT_EQ(countOf(*alice, "SELECT SQ.NEXTVAL FROM DUAL"), 100);
    EXPECT_EQ(codeOf(*session, "SELECT SQ.NEXTVAL FROM DUAL"), 2289);
    EXPECT_EQ(codeOf(*bob, "DROP TABLE TSHARED"), 0);
    EXPECT_EQ(countOf(*alice, "SELECT COUNT(*) FROM TSHARED"), 1) << "dropping his leaves hers";
}

// ---- roles -------------------------------------------------------------------------------------

// APP is an application role with a password, as the libraries enable theirs.
class Roles : public SessionTest {
protected:
    // VENDAS is granted APP and CONSULTA is not, which is the contrast the tests below rest on.
    // The rights on PEDIDOS come to either of them only through the role.
    void SetUp() override {
        SessionTest::SetUp();
        run("CREATE TABLE MORVA.PEDIDOS (ID NUMBER)");
        run("CREATE ROLE APP IDENTIFIED BY \"senha-do-papel\"");
        run("GRANT SELECT, INSERT ON MORVA.PEDIDOS TO APP");
        db->createUser("VENDAS", "senha-1");
        db->createUser("CONSULTA", "senha-1");
        run("GRANT APP TO VENDAS");
    }
};

TEST_F(Roles, ARoleNeverGrantedIsRefusedWhateverThePassword) {
    auto consulta = Session::connect(db, "CONSULTA", "senha-1");
    // The right password, a wrong one and none at all must give the same code and text, so the
    // answer does not tell CONSULTA whether his guess was correct.
    for (const char* sql :
         {"SET ROLE APP IDENTIFIED BY \"senha-do-papel\"", "SET ROLE APP IDENTIFIED BY errada", "SET ROLE APP"}) {
        std::string text;
        EXPECT_EQ(codeOf(*consulta, sql, &text), 1924) << sql;
        EXPECT_EQ(text, "ORA-01924: role 'APP' not granted or does not exist") << sql;
    }
    EXPECT_EQ(codeOf(*consulta, "INSERT INTO MORVA.PEDIDOS VALUES (1)"), 942);
    // SET ROLE ALL succeeds even with no role to enable, so the INSERT after it is needed to show
    // that no right was gained.
    EXPECT_EQ(codeOf(*consulta, "SET ROLE ALL"), 0);
    EXPECT_EQ(codeOf(*consulta, "INSERT INTO MORVA.PEDIDOS VALUES (1)"), 942);
}

TEST_F(Roles, OnlyDefaultRolesAreEnabledAtLogInAndTheOthersNeedTheirPassword) {
    // A default role is enabled at log in without its password, even though APP has one. The
    // password matters only when the role is enabled later by SET ROLE.
    EXPECT_EQ(codeOf(*Session::connect(db, "VENDAS", "senha-1"), "INSERT INTO MORVA.PEDIDOS VALUES (1)"), 0)
        << "a new grant is a default role";
    // The change is made before the next connect, because the default list is applied at log in.
    // VENDAS still holds APP, so the failures below are about its password, 1979, and not about a
    // missing grant, 1924.
    run("ALTER USER VENDAS DEFAULT ROLE NONE");
    auto vendas = Session::connect(db, "VENDAS", "senha-1");
    EXPECT_EQ(codeOf(*vendas, "INSERT INTO MORVA.PEDIDOS VALUES (2)"), 942);
    EXPECT_EQ(codeOf(*vendas, "SET ROLE APP"), 1979);
    EXPECT_EQ(codeOf(*vendas, "SET ROLE ALL"), 0);
    EXPECT_EQ(codeOf(*vendas, "INSERT INTO MORVA.PEDIDOS VALUES (2)"), 942) << "ALL leaves out password roles";
    EXPECT_EQ(codeOf(*vendas, "SET ROLE APP IDENTIFIED BY errada"), 1979);
    EXPECT_EQ(codeOf(*vendas, "SET ROLE APP IDENTIFIED BY \"senha-do-papel\""), 0);
    EXPECT_EQ(codeOf(*vendas, "INSERT INTO MORVA.PEDIDOS VALUES (2)"), 0);
    vendas->commit();

    struct Case {
        const char* clause;
        bool enabled;
    };
    // Each clause replaces the former default list, and a new session then shows its effect. The
    // last case follows NONE, so it also proves that naming the role turns it back on at log in.
    for (const Case& c : {Case{"ALL", true}, Case{"ALL EXCEPT APP", false}, Case{"NONE", false},
                          Case{"APP", true}}) {
        run(std::string("ALTER USER VENDAS DEFAULT ROLE ") + c.clause);
        auto s = Session::connect(db, "VENDAS", "senha-1");
        EXPECT_EQ(codeOf(*s, "SELECT * FROM MORVA.PEDIDOS") == 0, c.enabled) << c.clause;
    }
    std::string text;
    // A default role must already be granted to the user: CONSULTA exists but lacks APP, which
    // gives 1955. An unknown user is reported as 1918.
    EXPECT_EQ(errorOf("ALTER USER CONSULTA DEFAULT ROLE APP", {}, &text), 1955);
    EXPECT_EQ(text, "ORA-01955: DEFAULT ROLE 'APP' not granted to user");
    EXPECT_EQ(errorOf("ALTER USER NINGUEM DEFAULT ROLE ALL"), 1918);
}

TEST_F(Roles, AnAdminOptionLetsTheGranteeGrantTheRole) {
    auto vendas = Session::connect(db, "VENDAS", "senha-1");
    EXPECT_EQ(codeOf(*vendas, "GRANT APP TO CONSULTA"), 1932);
    // Repeating the grant adds the admin option to a role VENDAS already has, and his open session
    // can use it without a new log in.
    run("GRANT APP TO VENDAS WITH ADMIN OPTION");
    EXPECT_EQ(codeOf(*vendas, "GRANT APP TO CONSULTA"), 0);
    auto consulta = Session::connect(db, "CONSULTA", "senha-1");
    EXPECT_EQ(codeOf(*consulta, "INSERT INTO MORVA.PEDIDOS VALUES (3)"), 0);
    EXPECT_EQ(codeOf(*consulta, "GRANT APP TO MORVA"), 1932) << "granted without the option";
    EXPECT_EQ(codeOf(*vendas, "REVOKE APP FROM CONSULTA"), 0);
    // The admin option covers that one role only, so passing on a system privilege is still
    // refused.
    EXPECT_EQ(codeOf(*vendas, "GRANT CREATE SESSION TO CONSULTA"), 1031);
}

// With no default role, the session starts without APP and each SET ROLE has to earn it. The
// changes to the role take effect in that open session: the old password fails at once, and after
// NOT IDENTIFIED none is asked for.
TEST_F(Roles, ARolesPasswordIsChangedOrTakenAway) {
    run("ALTER USER VENDAS DEFAULT ROLE NONE");
    auto vendas = Session::connect(db, "VENDAS", "senha-1");
    EXPECT_EQ(errorOf("ALTER ROLE APP IDENTIFIED BY \"outra-senha\""), 0);
    EXPECT_EQ(codeOf(*vendas, "SET ROLE APP IDENTIFIED BY \"senha-do-papel\""), 1979);
    EXPECT_EQ(codeOf(*vendas, "SET ROLE APP IDENTIFIED BY \"outra-senha\""), 0);
    EXPECT_EQ(errorOf("ALTER ROLE APP NOT IDENTIFIED"), 0);
    EXPECT_EQ(codeOf(*vendas, "SET ROLE APP"), 0);
    EXPECT_EQ(errorOf("ALTER ROLE NAO_HA NOT IDENTIFIED"), 1919);
    EXPECT_EQ(errorOf("ALTER ROLE APP"), 922);
}

// ---- system privileges and accounts ------------------------------------------------------------

using Accounts = SessionTest;

TEST_F(Accounts, CreateSessionIsNeededToLogIn) {
    // A user made by CREATE USER starts without CREATE SESSION, while those made by db->createUser
    // in the other tests can log in straight away. This test needs the former.
    run("CREATE USER NOVO IDENTIFIED BY \"senha-1\"");
    std::string text;
    EXPECT_EQ(logInCode(db, "NOVO", "senha-1", &text), 1045);
    EXPECT_EQ(text, "ORA-01045: user NOVO lacks CREATE SESSION privilege; logon denied");
    // The password is checked before the privilege, so 1045 is told only to someone who knows the
    // password.
    EXPECT_EQ(logInCode(db, "NOVO", "errada"), 1017) << "a wrong password says no more";
    run("GRANT CREATE SESSION TO NOVO");
    EXPECT_EQ(logInCode(db, "NOVO", "senha-1"), 0);
    run("REVOKE CREATE SESSION FROM NOVO");
    EXPECT_EQ(logInCode(db, "NOVO", "senha-1"), 1045);
    run("CREATE ROLE CONECTA");
    run("GRANT CREATE SESSION TO CONECTA");
    run("GRANT CONECTA TO NOVO");
    EXPECT_EQ(logInCode(db, "NOVO", "senha-1"), 0) << "through a default role";
    // NOVO still has the role, but it is no longer enabled at log in, so the privilege inside it
    // cannot be used to connect.
    run("ALTER USER NOVO DEFAULT ROLE NONE");
    EXPECT_EQ(logInCode(db, "NOVO", "senha-1"), 1045);
    // His direct grant was revoked above and the privilege now comes only through CONECTA. There
    // is nothing of his own to revoke, hence 1952.
    EXPECT_EQ(errorOf("REVOKE CREATE SESSION FROM NOVO"), 1952);
    // These two are refused as privilege names, 990, even for an administrator.
    EXPECT_EQ(errorOf("GRANT CREATE ANY TABLE TO NOVO"), 990);
    EXPECT_EQ(errorOf("GRANT CREATE SYNONYM TO NOVO"), 990);
}

TEST_F(Accounts, ALockedAccountCannotLogInUntilUnlocked) {
    db->createUser("VENDAS", "senha-1");
    // Opened before the lock, this session goes on working: its later statement is answered with
    // 1031, a matter of rights, and not with 28000.
    auto open = Session::connect(db, "VENDAS", "senha-1");
    run("ALTER USER VENDAS ACCOUNT LOCK");
    std::string text;
    EXPECT_EQ(logInCode(db, "VENDAS", "senha-1", &text), 28000);
    EXPECT_EQ(text, "ORA-28000: the account is locked");
    // As with 1045, the state of the account is shown only after a correct password.
    EXPECT_EQ(logInCode(db, "VENDAS", "errada"), 1017);
    EXPECT_EQ(scalar("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'VENDAS'"), Value("LOCKED"));
    EXPECT_EQ(codeOf(*open, "ALTER USER VENDAS ACCOUNT UNLOCK"), 1031);
    run("ALTER USER VENDAS IDENTIFIED BY \"senha-2\" ACCOUNT UNLOCK");
    EXPECT_EQ(logInCode(db, "VENDAS", "senha-2"), 0);
    EXPECT_EQ(scalar("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'VENDAS'"), Value("OPEN"));
    EXPECT_EQ(errorOf("ALTER USER VENDAS ACCOUNT"), 922);
}

TEST_F(Accounts, CreatingTablesViewsAndSequencesNeedsTheirPrivilege) {
    db->createUser("VENDAS", "senha-1");
    auto vendas = Session::connect(db, "VENDAS", "senha-1");
    struct Case {
        const char* privilege;
        const char* sql;
    };
    // Each statement is tried without the privilege, then with it. The revoke at the end of the
    // loop matters because two cases share CREATE TABLE: if it were left in place, the temporary
    // table would not be refused at first.
    for (const Case& c : {Case{"CREATE TABLE", "CREATE TABLE VENDAS.T (A NUMBER)"},
                          Case{"CREATE TABLE", "CREATE GLOBAL TEMPORARY TABLE VENDAS.G (A NUMBER)"},
                          Case{"CREATE VIEW", "CREATE VIEW VENDAS.V AS SELECT 1 AS A FROM DUAL"},
                          Case{"CREATE SEQUENCE", "CREATE SEQUENCE VENDAS.S"}}) {
        EXPECT_EQ(codeOf(*vendas, c.sql), 1031) << c.sql;
        run(std::string("GRANT ") + c.privilege + " TO VENDAS");
        EXPECT_EQ(codeOf(*vendas, c.sql), 0) << c.sql;
        run(std::string("REVOKE ") + c.privilege + " FROM VENDAS");
    }
    // CREATE TABLE has been revoked by now. It governs making tables, not using or indexing those
    // already owned.
    EXPECT_EQ(codeOf(*vendas, "INSERT INTO VENDAS.T VALUES (1)"), 0) << "his table stays his";
    EXPECT_EQ(codeOf(*vendas, "CREATE INDEX VENDAS.I ON VENDAS.T (A)"), 0) << "an index of his own table";
}

TEST_F(Accounts, DroppingAUserTakesHisObjectsOnlyWithCascade) {
    db->createUser("VENDAS", "senha-1");
    run("GRANT CREATE TABLE, CREATE VIEW, CREATE SEQUENCE TO VENDAS");
    {
        // The inner block closes this session before the drops, since a user who is logged in
        // cannot be dropped and would give 1940 instead of the codes expected here.
        auto vendas = Session::connect(db, "VENDAS", "senha-1");
        vendas->execute("CREATE TABLE VENDAS.T (A NUMBER)");
        vendas->execute("CREATE VIEW VENDAS.V AS SELECT A FROM VENDAS.T");
        vendas->execute("CREATE SEQUENCE VENDAS.S");
        vendas->execute("GRANT SELECT ON VENDAS.T TO PUBLIC");
    }
    std::string text;
    EXPECT_EQ(errorOf("DROP USER VENDAS", {}, &text), 1922);
    EXPECT_EQ(text, "ORA-01922: CASCADE must be specified to drop 'VENDAS'");
    // The refused DROP must change nothing, so the account still logs in. After CASCADE the same
    // log in gives 1017, just as a wrong password would.
    EXPECT_EQ(logInCode(db, "VENDAS", "senha-1"), 0);
    EXPECT_EQ(errorOf("DROP USER VENDAS CASCADE"), 0);
    EXPECT_FALSE(db->hasUser("VENDAS"));
    EXPECT_EQ(logInCode(db, "VENDAS", "senha-1"), 1017);
    EXPECT_EQ(errorOf("SELECT * FROM VENDAS.T"), 942);
    EXPECT_EQ(errorOf("SELECT * FROM VENDAS.V"), 942);
    EXPECT_EQ(errorOf("SELECT VENDAS.S.NEXTVAL FROM DUAL"), 2289);
    EXPECT_EQ(errorOf("DROP USER VENDAS"), 1918);
    EXPECT_EQ(errorOf("DROP USER MORVA"), 1940);
    // The old VENDAS had CREATE TABLE. The same name made again gets 1031, so grants do not
    // outlive the user they were given to.
    db->createUser("VENDAS", "senha-2");
    auto again = Session::connect(db, "VENDAS", "senha-2");
    EXPECT_EQ(codeOf(*again, "CREATE TABLE VENDAS.T (A NUMBER)"), 1031) << "a new user starts with nothing";
}

TEST_F(Accounts, DroppingARoleTakesItFromItsGrantees) {
    run("CREATE TABLE MORVA.T (A NUMBER)");
    run("CREATE ROLE LEITORES");
    run("GRANT SELECT ON MORVA.T TO LEITORES");
    db->createUser("VENDAS", "senha-1");
    run("GRANT LEITORES TO VENDAS");
    auto vendas = Session::connect(db, "VENDAS", "senha-1");
    EXPECT_EQ(codeOf(*vendas, "SELECT * FROM MORVA.T"), 0);
    EXPECT_EQ(errorOf("DROP ROLE LEITORES"), 0);
    EXPECT_EQ(codeOf(*vendas, "SELECT * FROM MORVA.T"), 942) << "in the open session too";
    EXPECT_EQ(errorOf("DROP ROLE LEITORES"), 1919);
    // DBA is a built-in role and cannot be dropped, even by an administrator.
    EXPECT_EQ(errorOf("DROP ROLE DBA"), 1031);
    run("CREATE ROLE LEITORES");
    EXPECT_EQ(codeOf(*Session::connect(db, "VENDAS", "senha-1"), "SELECT * FROM MORVA.T"), 942)
        << "a role made again holds nothing of the old one";
}

// ---- statements accepted without effect --------------------------------------------------------

struct OnAnothersObject {
    // The statement runs three times: by BOB before and after he is granted SELECT, then by an
    // administrator, who must get 0. The two numbers are the codes expected for BOB, with 0 for
    // success.
    const char* sql;
    int withoutRights; // BOB holds nothing on ALICE.OPEN_T
    int withSelect;    // BOB holds SELECT on it
};

// Joins the Owners fixture to the parameters, so each case starts with fresh users and no grant
// left from the case before.
class AcceptedWithoutEffect : public Owners, public ::testing::WithParamInterface<OnAnothersObject> {};

TEST_P(AcceptedWithoutEffect, AreRefusedToWhoCouldNotRunThem) {
    const auto& c = GetParam();
    std::string text;
    EXPECT_EQ(codeOf(*bob, c.sql, &text), c.withoutRights) << text;
    // The rollbacks end each transaction before the next user runs the same statement. A table
    // lock lasts until its transaction ends, so one kept by BOB could stand in the way of the
    // administrator's.
    bob->rollback();
    alice->execute("GRANT SELECT ON ALICE.OPEN_T TO BOB");
    EXPECT_EQ(codeOf(*bob, c.sql, &text), c.withSelect) << text;
    bob->rollback();
    EXPECT_EQ(codeOf(*session, c.sql, &text), 0) << "an administrator: " << text;
    session->rollback();
}

// With no right on the table the answer is 942, which hides it; once SELECT makes it visible,
// COMMENT gives 1031 and LOCK TABLE is allowed. The synonym cases give 1031 both times, because
// what BOB lacks there is the right to create synonyms, not a right on the table.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedWithoutEffect,
    ::testing::Values(OnAnothersObject{"COMMENT ON TABLE ALICE.OPEN_T IS 'x'", 942, 1031},
                      OnAnothersObject{"COMMENT ON COLUMN ALICE.OPEN_T.ID IS 'x'", 942, 1031},
                      OnAnothersObject{"LOCK TABLE ALICE.OPEN_T IN EXCLUSIVE MODE", 942, 0},
                      OnAnothersObject{"CREATE SYNONYM BOB.S FOR ALICE.OPEN_T", 1031, 1031},
                      OnAnothersObject{"CREATE PUBLIC SYNONYM OPEN_T FOR ALICE.OPEN_T", 1031, 1031}));

TEST_F(Owners, AnOwnerCommentsOnHisOwnTableAndNoneOnAMissingOne) {
    EXPECT_EQ(codeOf(*alice, "COMMENT ON TABLE ALICE.OPEN_T IS 'aberta'"), 0);
    EXPECT_EQ(codeOf(*alice, "COMMENT ON COLUMN ALICE.OPEN_T.ID IS 'chave'"), 0);
    // Rights are no obstacle to the administrator, so 942 here shows that the table name is still
    // looked up.
    EXPECT_EQ(codeOf(*session, "COMMENT ON TABLE ALICE.NAO_HA IS 'x'"), 942);
    EXPECT_EQ(codeOf(*session, "LOCK TABLE ALICE.NAO_HA IN EXCLUSIVE MODE"), 942);
}

// ---- the dictionary ----------------------------------------------------------------------------

TEST_F(Accounts, DbaUsersIsForAdministratorsOnly) {
    db->createUser("VENDAS", "senha-1");
    auto vendas = Session::connect(db, "VENDAS", "senha-1");
    // An ordinary user is told that the view does not exist, with or without the SYS prefix, while
    // ALL_USERS stays open to him and lists other users too.
    EXPECT_EQ(codeOf(*vendas, "SELECT USERNAME FROM DBA_USERS"), 942);
    EXPECT_EQ(codeOf(*vendas, "SELECT USERNAME FROM SYS.DBA_USERS"), 942);
    EXPECT_EQ(countOf(*vendas, "SELECT COUNT(*) FROM ALL_USERS WHERE USERNAME = 'MORVA'"), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'VENDAS'"), Value(1));
}

TEST_F(Owners, AllTablesListsWhatTheUserCanReach) {
    // ALICE owns two tables, so the count runs from 0 to 2 by what the asker can reach: BOB goes
    // from 0 to 1 with his grant, and DAVE gets 1 for SECRET through his role.
    const std::string sql = "SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = 'ALICE'";
    EXPECT_EQ(countOf(*bob, sql), 0);
    alice->execute("GRANT SELECT ON ALICE.OPEN_T TO BOB");
    EXPECT_EQ(countOf(*bob, sql), 1);
    EXPECT_EQ(countOf(*bob, "SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = 'ALICE' AND TABLE_NAME = 'OPEN_T'"), 1);
    EXPECT_EQ(countOf(*alice, sql), 2) << "the owner lists his own";
    EXPECT_EQ(countOf(*session, sql), 2) << "an administrator lists every schema";
    run("CREATE ROLE LEITORES");
    alice->execute("GRANT SELECT ON ALICE.SECRET TO LEITORES");
    run("GRANT LEITORES TO DAVE");
    EXPECT_EQ(countOf(*Session::connect(db, "DAVE", "senha-1"), sql), 1) << "through a role too";
}

// ---- passwords ---------------------------------------------------------------------------------

struct Masked {
    const char* statement;
    const char* shown;
};

// Masking works on the statement text alone, so this suite needs no database or session.
class PasswordMasking : public ::testing::TestWithParam<Masked> {};

TEST_P(PasswordMasking, HidesTheWholeClause) {
    EXPECT_EQ(internal::maskPasswords(GetParam().statement), GetParam().shown);
}

// An unquoted password may hold spaces, so the mask cannot stop at the first word: in "um dois
// tres REPLACE velha-senha 9" that would leave "dois tres" and "9" readable. It runs on to
// REPLACE, a comma or the end of the text. A quoted password is masked with its quotes, and the
// ACCOUNT LOCK after it is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordMasking,
    ::testing::Values(
        Masked{"ALTER USER ALICE IDENTIFIED BY correct-horse-battery-staple", "ALTER USER ALICE IDENTIFIED BY ****"},
        Masked{"ALTER USER ALICE IDENTIFIED BY um dois tres REPLACE velha-senha 9",
               "ALTER USER ALICE IDENTIFIED BY **** REPLACE ****"},
        Masked{"CREATE USER A IDENTIFIED BY \"x y\" ACCOUNT LOCK", "CREATE USER A IDENTIFIED BY **** ACCOUNT LOCK"},
        Masked{"SET ROLE A IDENTIFIED BY p-1 q, B IDENTIFIED BY r.s", "SET ROLE A IDENTIFIED BY ****, B IDENTIFIED BY ****"},
        Masked{"ALTER ROLE APP IDENTIFIED BY 7 x", "ALTER ROLE APP IDENTIFIED BY ****"}));

} // namespace
} // namespace server::testing
