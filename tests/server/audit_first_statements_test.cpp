// The first statements the libraries send, on the installed schema and through two sessions: the id
// list, the preference upsert, the server's clock, the current company and a block that commits
// and then fails.
#include "tests/server/session_fixture.h"

namespace server::testing {
namespace {

// Two sessions share one database: the inherited session and a second one logged on as OUTRO. Each
// test writes through one and reads through both, so what is private to a session and what is
// shared show up as different results for the same statement.
class FirstStatements : public SessionTest {
protected:
    void SetUp() override {
        // The base set-up goes first, since the lines below already use db.
        SessionTest::SetUp();
        db->installSchema();
        db->createUser("OUTRO", "outro-test");
        db->grantRole("MORVA_USER", "OUTRO"); // a user of the libraries, through the application role
        // The logon comes last because it needs the user created above, and the role must be there
        // before this session touches MORVA's tables.
        other = Session::connect(db, "OUTRO", "outro-test");
    }

    // The condition is pasted into the SQL as it stands, so pass literal text written in the test.
    // Without one, the rows of every CHAVE come back together. The order by NUMERO lets callers
    // compare with a fixed list whatever the insertion order.
    static std::vector<double> numbers(Session& s, const std::string& where = "1 = 1") {
        std::vector<double> out;
        for (auto& row : s.execute("SELECT NUMERO FROM MORVA.CLAUSULA_IN WHERE " + where + " ORDER BY NUMERO")
                             .result.rows)
            out.push_back(row.at(0).asReal());
        return out;
    }

    // Whether the row is committed at once depends on the auto-commit mode of the session passed
    // in; tests about commits switch it off first.
    static void insereClausulaIn(Session& s, int chave, double numero) {
        s.execute("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)",
                  {{"CHAVE", chave}, {"NUMERO", numero}});
    }

    // As a member of the derived class it is destroyed before the members of SessionTest.
    std::unique_ptr<Session> other;
};

using Numbers = std::vector<double>;

TEST_F(FirstStatements, IdListRowsAreTheSessionsOwnAndSurviveItsCommit) {
    // With auto-commit off both inserts stay pending until the explicit commit, which gives the
    // check before the commit its meaning.
    session->setAutoCommit(false);
    insereClausulaIn(*session, 2, 10);
    insereClausulaIn(*session, 2, 11);
    EXPECT_EQ(numbers(*other), Numbers{}) << "before the commit";
    session->commit();
    EXPECT_FALSE(session->inTransaction());
    EXPECT_EQ(numbers(*session), (Numbers{10, 11})) << "the commit keeps them";
    // In an ordinary table 10 and 11 would now be visible here; the list has to stay private after
    // the commit too.
    EXPECT_EQ(numbers(*other), Numbers{}) << "after the commit";

    // the other session's list under the same key is its own, and writing it does not wait
    insereClausulaIn(*session, 2, 12); // left open
    // The first session still has its row 12 uncommitted under the same key, so a lock shared
    // between the two lists would stop this insert.
    insereClausulaIn(*other, 2, 20);
    EXPECT_EQ(numbers(*other), Numbers{20});
    EXPECT_EQ(numbers(*session), (Numbers{10, 11, 12}));
}

TEST_F(FirstStatements, ClearingAnIdListTouchesOnlyTheSessionsRows) {
    // Key 2 is used by both sessions and key 19 by one. Deleting key 2 must take away 10 and leave
    // 90, which has another key, and 20, which has another owner.
    insereClausulaIn(*session, 2, 10);
    insereClausulaIn(*session, 19, 90);
    insereClausulaIn(*other, 2, 20);
    auto r = session->execute("DELETE MORVA.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", 2}});
    // A count of 2 would mean that the other session's row was reached as well.
    EXPECT_EQ(r.rowsAffected, 1);
    EXPECT_EQ(numbers(*session), Numbers{90});
    EXPECT_EQ(numbers(*other), Numbers{20});
}

TEST_F(FirstStatements, RollbackUndoesOnlyTheRowsNotYetCommitted) {
    session->setAutoCommit(false);
    insereClausulaIn(*session, 2, 10);
    session->commit();
    insereClausulaIn(*session, 2, 11);
    // 10 was committed by the first transaction and 11 belongs to the second, so the rollback can
    // take back 11 alone.
    session->rollback();
    EXPECT_EQ(numbers(*session), Numbers{10});
}

TEST_F(FirstStatements, IdListEndsWithItsSession) {
    insereClausulaIn(*session, 2, 10);
    // Committing first makes sure the rows disappear because the session ends, not because pending
    // work was dropped.
    session->commit();
    session->close();
    // The same user logs on again, so an empty list shows that the rows belong to the session and
    // not to the user.
    session = Session::connect(db, "MORVA", "morva-test");
    EXPECT_EQ(numbers(*session), Numbers{});
}

TEST_F(FirstStatements, IdListFiltersAQueryOfTheSameSession) {
    run("CREATE TABLE MORVA.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10) PRIMARY KEY, CLIENTE VARCHAR2(20))");
    // OUTRO runs the same query below and reads PEDIDO through the role it was given in SetUp.
    run("GRANT SELECT ON MORVA.PEDIDO TO MORVA_USER");
    for (int p : {1, 2, 3})
        run("INSERT INTO MORVA.PEDIDO VALUES (:P, 'C' || :P)", {{"P", p}});
    // The orders must be committed before the other session can find them.
    session->commit();
    insereClausulaIn(*session, 2, 1);
    insereClausulaIn(*session, 2, 3);
    insereClausulaIn(*other, 2, 2);
    // One text serves both sessions, and the EXISTS looks up each order in the caller's own list:
    // 1 and 3 for the first session, 2 for the other.
    const char* filtered =
        "SELECT SEQUENCIAL_PEDIDO FROM MORVA.PEDIDO WHERE 1 = 1 "
        " AND EXISTS (SELECT 1 FROM MORVA.CLAUSULA_IN WHERE CHAVE = 2 AND NUMERO = PEDIDO.SEQUENCIAL_PEDIDO) "
        "ORDER BY 1";
    auto mine = run(filtered).result.rows;
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0][0], Value(1));
    EXPECT_EQ(mine[1][0], Value(3));
    auto theirs = other->execute(filtered).result.rows;
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0][0], Value(2));
}

// Values arrive as text in the process's format and the server converts them with the session's.
TEST_F(FirstStatements, IdListValuesBoundAsTextTakeTheColumnsType) {
    // This has to precede the inserts: the text 1234,5 becomes 1234.5 only where the session takes
    // the comma as the decimal separator.
    run("BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    run("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :VALOR)",
        {{"CHAVE", 2}, {"VALOR", "1234,5"}});
    // This row leaves NUMERO null, which is why the numeric read below filters on IS NOT NULL.
    run("INSERT INTO MORVA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (:CHAVE, :VALOR)",
        {{"CHAVE", 2}, {"VALOR", "ação"}});
    EXPECT_EQ(numbers(*session, "NUMERO IS NOT NULL"), Numbers{1234.5});
    EXPECT_EQ(scalar("SELECT CARACTER FROM MORVA.CLAUSULA_IN WHERE CARACTER IS NOT NULL"), Value("ação"));
}

// The UPDATE is tried first and the INSERT runs only when it matched no row. USER supplies the
// name in both branches, so a caller cannot write another user's row through this block. NEXTVAL
// stands in the INSERT alone, so replacing a preference uses up no sequence number. FORM and
// PREFERENCIA each occur twice but are bound once, by name.
constexpr const char* kUpsert =
    "BEGIN\n"
    "  UPDATE MORVA.PREFERENCIA_USUARIO\n"
    "     SET PREFERENCIA = :PREFERENCIA\n"
    "   WHERE USERNAME = USER\n"
    "     AND FORM = :FORM;\n"
    "  IF SQL%ROWCOUNT = 0 THEN\n"
    "    INSERT INTO MORVA.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA)\n"
    "    VALUES (MORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, :FORM, :PREFERENCIA);\n"
    "  END IF;\n"
    "END;";

Blob everyByte() {
    Blob b;
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never reach 256.
    for (int i = 0; i < 256; ++i)
        b.push_back(static_cast<std::uint8_t>(i));
    return b;
}

TEST_F(FirstStatements, PreferenceUpsertKeepsEveryByteAndOneRowPerUserAndForm) {
    Blob ini{'[', 'C', 'h', 'k', ']', '\r', '\n', 'C', 'h',  'e', 'c',
             'k', 'e', 'd', '=', 'T', 'r',  'u',  'e', '\r', '\n'};
    run(kUpsert, {{"FORM", "F_Pedido"}, {"PREFERENCIA", ini}});
    session->commit(); // the other user's write would wait for this transaction
    // The same form under another user must add a row, since the UPDATE also matches on USERNAME.
    other->execute(kUpsert, {{"FORM", "F_Pedido"}, {"PREFERENCIA", ini}});
    other->commit();
    run(kUpsert, {{"FORM", "F_Outra"}, {"PREFERENCIA", ini}});
    // The three rows are MORVA with F_Pedido, OUTRO with F_Pedido and MORVA with F_Outra.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MORVA.PREFERENCIA_USUARIO"), Value(3))
        << "each user and form inserts once";

    Blob bytes = everyByte();
    // MORVA already has a row for F_Pedido, so this takes the UPDATE branch and replaces 21 bytes
    // with 256.
    run(kUpsert, {{"FORM", "F_Pedido"}, {"PREFERENCIA", bytes}});
    auto r = run("SELECT ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA FROM MORVA.PREFERENCIA_USUARIO "
                 "ORDER BY ID_PREFERENCIA_USUARIO")
                 .result.rows;
    ASSERT_EQ(r.size(), 3u) << "the second run updated";
    // Ordering by the sequence number gives the order of insertion, so index 0 is the row just
    // updated, still under its first number.
    EXPECT_EQ(r[0][0], Value(1));
    EXPECT_EQ(r[0][1], Value("MORVA"));
    EXPECT_EQ(r[0][3], Value(bytes)) << "a zero byte and every other byte come back";
    EXPECT_EQ(r[1][1], Value("OUTRO"));
    EXPECT_EQ(r[1][3], Value(ini)) << "the other user's row is not touched";
    EXPECT_EQ(r[2][0], Value(3));
    EXPECT_EQ(r[2][2], Value("F_Outra"));
    // Three inserts took 1 to 3. Had the update drawn a number as well, this would return 5.
    EXPECT_EQ(scalar("SELECT MORVA.SQ_PREFERENCIA_USUARIO.NEXTVAL FROM DUAL"), Value(4))
        << "updates take no number";
}

TEST_F(FirstStatements, ServerClockComesBackUnderTheQuotedName) {
    // The quotes keep the mixed case of the alias; unquoted it would come back as DATA.
    const char* sql = R"(SELECT SYSDATE "Data" FROM DUAL)";
    session->setClock(45356.75); // 05/03/2024 18:00
    auto r = run(sql);
    ASSERT_EQ(r.result.columns.size(), 1u);
    EXPECT_EQ(r.result.columns[0].name, "Data");
    EXPECT_EQ(r.result.columns[0].type, ColumnType::Date);
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0], Value(Date{45356.75}));
    // Noon of the next day, read through the same SQL text, so a result kept from the first run
    // would show.
    session->setClock(45357.5);
    EXPECT_EQ(scalar(sql), Value(Date{45357.5})) << "the reused statement reads the clock again";
    other->setClock(1.5);
    EXPECT_EQ(other->execute(sql).result.rows.at(0).at(0), Value(Date{1.5})) << "each session its own clock";
    EXPECT_EQ(scalar(sql), Value(Date{45357.5}));
}

TEST_F(FirstStatements, CurrentCompanyIsWhatTheLastSetEmpresaGave) {
    const char* set = "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;";
    const char* get = "select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual";
    run(set, {{"empresa", 7}});
    auto r = run(get);
    ASSERT_EQ(r.result.columns.size(), 1u);
    EXPECT_EQ(r.result.columns[0].name, "EMPRESA");
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0].asReal(), 7.0);
    EXPECT_EQ(scalar("SELECT morva.pkg_morva.get_empresa() FROM dual").asReal(), 7.0);
    // The function is called without parentheses inside a WHERE clause; with the two reads above,
    // this covers three spellings of the call.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM DUAL WHERE MORVA.PKG_MORVA.GET_EMPRESA = :E", {{"E", 7}}),
              Value(1));

    // The value is bound as a floating number this time, where the first call bound an integer.
    run(set, {{"empresa", 12.0}});
    EXPECT_EQ(run(get).result.rows.at(0).at(0).asReal(), 12.0)
        << "the cached statement reads the new company";
    other->execute(set, {{"empresa", 3}});
    EXPECT_EQ(run(get).result.rows.at(0).at(0).asReal(), 12.0) << "another session's company is its own";
    // Neither ending of a transaction may put the company back to 7 or clear it.
    session->commit();
    session->rollback();
    EXPECT_EQ(run(get).result.rows.at(0).at(0).asReal(), 12.0) << "package state is not transactional";
}

// The block's COMMIT commits the session's whole transaction, work from before the block included;
// the failure afterwards takes back only what came after the commit.
TEST_F(FirstStatements, BlockThatCommitsThenFailsKeepsWhatItCommitted) {
    // The primary key is what makes the repeated id 1 fail inside the block.
    run("CREATE TABLE MORVA.T (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20))");
    run("GRANT SELECT ON MORVA.T TO MORVA_USER");
    // Row 1 must still be pending when the block starts, to show that the block's COMMIT covers
    // it.
    session->setAutoCommit(false);
    run("INSERT INTO MORVA.T VALUES (1, 'antes do bloco')");
    std::string text;
    // Row 1 is pending, the block adds 2, and COMMIT makes both permanent. Then 3 goes in, the
    // second 1 breaks the key, and the failure removes 3.
    int code = errorOf("BEGIN\n"
                       "  INSERT INTO MORVA.T VALUES (2, 'no bloco');\n"
                       "  COMMIT;\n"
                       "  INSERT INTO MORVA.T VALUES (3, 'depois do commit');\n"
                       "  INSERT INTO MORVA.T VALUES (1, 'repetido');\n"
                       "END;",
                       {}, &text);
    EXPECT_EQ(code, 1);
    // rfind from position 0 tests for a prefix, so the rest of the message may vary.
    EXPECT_EQ(text.rfind("ORA-00001: unique constraint", 0), 0u) << text;
    const char* ids = "SELECT ID FROM MORVA.T ORDER BY ID";
    auto seen = [&](Session& s) {
        std::vector<Value> out;
        for (auto& row : s.execute(ids).result.rows)
            out.push_back(row.at(0));
        return out;
    };
    EXPECT_EQ(seen(*other), (std::vector<Value>{1, 2})) << "committed for everyone";
    // The session itself no longer sees 3 although no rollback has been called yet: the failed
    // block has already undone it.
    EXPECT_EQ(seen(*session), (std::vector<Value>{1, 2}));
    session->rollback();
    EXPECT_EQ(seen(*session), (std::vector<Value>{1, 2}))
        << "a later rollback cannot take committed rows back";
    // Id 3 can be used again, which also shows that nothing of the failed insert remained.
    run("INSERT INTO MORVA.T VALUES (3, 'de novo')");
    session->commit();
    EXPECT_EQ(seen(*other), (std::vector<Value>{1, 2, 3})) << "the session goes on working";
}

} // namespace
} // namespace server::testing
