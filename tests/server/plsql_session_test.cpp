// Blocks and packages end to end through a session: the statements the libraries send, run by the
// Oracle dialect and the block interpreter together.
#include "server/Jobs.h"
#include "tests/server/session_fixture.h"

#include <gtest/gtest.h>

namespace {

using server::Bind;
using server::Blob;
using server::Date;
using server::OracleError;
using server::Session;
using server::Value;

// Each test starts from a database with the installed schema plus an empty MORVA.T. Statements go
// through the fixture's own session. A second session then shows what was committed and what stays
// private, because it shares the database but has its own transaction and package state.
class BlockSessionTest : public server::testing::SessionTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the next lines already work through db.
        SessionTest::SetUp();
        db->installSchema();
        // The primary key on ID matters to the tests: inserting the same ID twice is how they
        // provoke ORA-00001.
        db->runScript("CREATE TABLE MORVA.T (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(20));\n");
    }

    std::unique_ptr<Session> second() { return Session::connect(db, "MORVA", "morva-test"); }

    // The condition is pasted into the statement as it stands, and the default "1 = 1" counts the
    // whole table. COUNT(*) gives one row even for an empty table, so at(0).at(0) has something to
    // read. The count is what session s sees, its own uncommitted rows included.
    std::int64_t count(Session& s, const std::string& where = "1 = 1") {
        return s.execute("SELECT COUNT(*) FROM MORVA.T WHERE " + where).result.rows.at(0).at(0).asInteger();
    }
};

// SQL%ROWCOUNT refers to the UPDATE just before it, so the INSERT runs only when this user had no
// row for the form. :FORM and :PREFERENCIA each appear twice in the text but are bound once by
// name, so both places must receive the same value.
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

TEST_F(BlockSessionTest, PreferenceUpsertInsertsThenUpdates) {
    // The first value ends in a carriage return and line feed, so the comparison below also shows
    // that the bytes come back unchanged. The second value differs in content and length, which
    // makes the update visible.
    Blob first{'[', 'c', 'b', ']', '\r', '\n'}, second{'[', 'c', 'b', '2', ']'};
    run(kUpsert, {Bind{"FORM", "TF_DigitacaoPedido"}, Bind{"PREFERENCIA", first}});
    auto rows = run("SELECT ID_PREFERENCIA_USUARIO, USERNAME, PREFERENCIA FROM MORVA.PREFERENCIA_USUARIO")
                    .result.rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], Value("MORVA"));
    EXPECT_EQ(rows[0][2], Value(first));
    // A second INSERT would draw a new number from the sequence, so an unchanged id proves that
    // the row was updated in place.
    Value id = rows[0][0];

    run(kUpsert, {Bind{"FORM", "TF_DigitacaoPedido"}, Bind{"PREFERENCIA", second}});
    rows = run("SELECT ID_PREFERENCIA_USUARIO, PREFERENCIA FROM MORVA.PREFERENCIA_USUARIO").result.rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], id) << "updated, not inserted again";
    EXPECT_EQ(rows[0][1], Value(second));
}

// The value set by one block has to last until a later, separate SELECT, so it belongs to the
// session and not to the call. Get_Empresa is written without parentheses, which the dialect must
// still take as a function call.
TEST_F(BlockSessionTest, SetEmpresaThenGetEmpresaInSql) {
    run("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;", {Bind{"empresa", 7.0}});
    auto r = run("select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual");
    ASSERT_EQ(r.result.columns.size(), 1u);
    EXPECT_EQ(r.result.columns[0].name, "EMPRESA");
    ASSERT_EQ(r.result.rows.size(), 1u);
    EXPECT_EQ(r.result.rows[0][0].asReal(), 7.0);
    // The same user in a new session gets NULL, because package state is not shared between
    // sessions.
    auto other = second();
    EXPECT_TRUE(
        other->execute("select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual").result.rows[0][0].isNull());
}

TEST_F(BlockSessionTest, CommitThenFailureKeepsTheCommittedWork) {
    std::string text;
    int code = errorOf("BEGIN\n  INSERT INTO MORVA.T VALUES (1, 'kept');\n  COMMIT;\n"
                       "  INSERT INTO MORVA.T VALUES (2, 'undone');\n"
                       "  RAISE_APPLICATION_ERROR(-20001, 'Falhou depois do commit');\nEND;",
                       {}, &text);
    // The block raises -20001, but the error carries the code as a positive number.
    EXPECT_EQ(code, 20001);
    EXPECT_EQ(text, "ORA-20001: Falhou depois do commit\nORA-06512: at line 5");
    // Row 2 came after the COMMIT and is undone with the failing block. Row 1 was already
    // committed and stays.
    EXPECT_EQ(count(*session), 1);
    auto other = second();
    EXPECT_EQ(count(*other, "ID = 1"), 1) << "committed for everyone";
}

TEST_F(BlockSessionTest, FailedBlockUndoesOnlyItsOwnWork) {
    // Without automatic commit, row 5 is still pending when the block fails. That separates
    // undoing the block from rolling back the whole transaction, which would lose row 5 too.
    session->setAutoCommit(false);
    run("INSERT INTO MORVA.T VALUES (5, 'antes')");
    std::string text;
    // The second INSERT repeats ID 6 and fails. The first one succeeded, but it belongs to the
    // same block and must go with it, so just row 5 is left.
    errorOf("BEGIN INSERT INTO MORVA.T VALUES (6, 'x'); INSERT INTO MORVA.T VALUES (6, 'dup'); END;", {},
            &text);
    // rfind with position 0 tests whether the text starts with the code. The rest of the message
    // is left open.
    EXPECT_EQ(text.rfind("ORA-00001", 0), 0u) << text;
    EXPECT_NE(text.find("\nORA-06512: at line 1"), std::string::npos) << text;
    EXPECT_EQ(count(*session), 1);
    EXPECT_EQ(count(*session, "ID = 5"), 1);
}

TEST_F(BlockSessionTest, RightsComeFromTheRightsTable) {
    const char* rights = "SELECT NVL(morva.pkg_morva.get_NO_INSERT,0) NO_INSERT, "
                         "NVL(morva.pkg_morva.get_NO_UPDATE,0) NO_UPDATE, "
                         "NVL(morva.pkg_morva.get_NO_DELETE,0) NO_DELETE from DUAL";
    // With no row for the user yet, the three getters must end up as 0 through NVL.
    auto r = run(rights);
    ASSERT_EQ(r.result.rows.size(), 1u);
    for (const auto& v : r.result.rows[0])
        EXPECT_EQ(v.asReal(), 0.0);
    run("INSERT INTO MORVA.DIREITO_USUARIO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) VALUES ('MORVA', 0, "
        "1, 1)");
    // The same query in the same session now gives 0, 1, 1, so the getters follow the table and do
    // not hold on to what the first call found.
    r = run(rights);
    EXPECT_EQ(r.result.columns[1].name, "NO_UPDATE");
    EXPECT_EQ(r.result.rows[0][0].asReal(), 0.0);
    EXPECT_EQ(r.result.rows[0][1].asReal(), 1.0);
    EXPECT_EQ(r.result.rows[0][2].asReal(), 1.0);
}

TEST_F(BlockSessionTest, ErrorWindowTextOfAnApplicationError) {
    std::string text;
    errorOf("BEGIN RAISE_APPLICATION_ERROR(-20001, 'Cliente bloqueado!'); END;", {}, &text);
    // The whole error text goes in, with its ORA-20001 prefix and the ORA-06512 trace, and just
    // the message given to RAISE_APPLICATION_ERROR may come out. The bind is named "1" to match
    // the placeholder :1.
    auto r = run("select morva.pkg_erro.mensagem_erro(:1) mensagem from dual", {Bind{"1", text}});
    EXPECT_EQ(r.result.rows.at(0).at(0), Value("Cliente bloqueado!"));
}

TEST_F(BlockSessionTest, NlsParametersGiveBrazilianNumbers) {
    run("BEGIN MORVA.SET_NLS_PARAMETERS; END;");
    // Assigning 1.5 to a VARCHAR2 variable forces an implicit number to text conversion, which is
    // where the session's decimal separator shows. The null bind gives :t a place to come back
    // through.
    auto r = run("DECLARE v VARCHAR2(10); BEGIN v := 1.5; :t := v; END;", {Bind{"t", Value()}});
    ASSERT_EQ(r.outBinds.size(), 1u);
    EXPECT_EQ(r.outBinds[0].value, Value("1,5"));
}

TEST_F(BlockSessionTest, LoopsAndLocalsThroughTheDialect) {
    run("INSERT INTO MORVA.T VALUES (1, 'a')");
    run("INSERT INTO MORVA.T VALUES (2, 'b')");
    // total goes 0, 1, 3. nomes starts as NULL, and in Oracle NULL || 'a' is 'a', so it ends as
    // 'ab'. The loop updates the table it is reading, yet reg keeps the fetched lower-case names.
    // The record's fields are written in mixed case on purpose, since names ignore case.
    auto r = run("DECLARE\n  total NUMBER := 0;\n  nomes VARCHAR2(20);\nBEGIN\n"
                 "  FOR reg IN (SELECT ID, NOME FROM MORVA.T ORDER BY ID) LOOP\n"
                 "    total := total + reg.ID;\n    nomes := nomes || reg.nome;\n"
                 "    UPDATE MORVA.T SET NOME = UPPER(reg.NOME) WHERE ID = reg.ID;\n  END LOOP;\n"
                 "  :total := total;\n  :nomes := nomes;\nEND;",
                 {Bind{"total", Value()}, Bind{"nomes", Value()}});
    // Out binds are read by position here, in the order in which they were passed.
    ASSERT_EQ(r.outBinds.size(), 2u);
    EXPECT_EQ(r.outBinds[0].value.asReal(), 3.0);
    EXPECT_EQ(r.outBinds[1].value, Value("ab"));
    EXPECT_EQ(count(*session, "NOME = 'B'"), 1);
}

TEST_F(BlockSessionTest, AccountingInconsistenciesAreListedThenCleared) {
    run("BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, SYSDATE, 'NF 10', 'NFS', "
        "'10', 'Conta inexistente'); END;");
    run("BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(run("SELECT COUNT(*) FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").result.rows[0][0].asReal(),
              1.0);
    // The registered row is visible in the session that made it and in no other, so a second
    // session counts 0.
    auto other = second();
    EXPECT_EQ(other->execute("SELECT COUNT(*) FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO")
                  .result.rows[0][0]
                  .asReal(),
              0.0);
    // The package call and the DELETE run in one block, and the table must be empty after it.
    run("BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; DELETE FROM "
        "MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
    EXPECT_EQ(run("SELECT COUNT(*) FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").result.rows[0][0].asReal(),
              0.0);
}

// This block is sent twice below, once with a job number already taken and once with a free one.
// The odd blanks are part of the text the splitter and parser must cope with.
constexpr const char* kCreateJob =
    "  BEGIN                                          \n"
    "     MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(:job , :p_nextDate, :p_interval , :p_what); \n"
    "  END;    ";

TEST_F(BlockSessionTest, NotificationJobsAreCreatedRunAndDropped) {
    // Dates are counted in days, so a whole number is midnight and 0.5 is noon. The next date of
    // today + 1 + 0.25 is therefore 06:00 the following day.
    const double today = 46000.0;
    db->setClock(today + 0.5);
    // The due-title notification, created as the sales parameters program does it.
    run("  BEGIN                                          \n"
        "     MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(200001 , :p_nextDate, :p_interval , :p_what); \n"
        "  END;    ",
        {Bind{"p_nextDate", Date{today + 1 + 0.25}}, Bind{"p_interval", "trunc(SYSDATE) + 1 +  0.25"},
         Bind{"p_what", " begin      MORVA.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        "
                        "end;             "}});
    EXPECT_EQ(run("  SELECT 1               FROM DBA_JOBS       WHERE JOB = 200001").result.rows.size(), 1u);
    EXPECT_EQ(run("  SELECT max(JOB) maior_job         FROM DBA_JOBS    ").result.rows[0][0].asReal(),
              200001.0);

    std::string text;
    errorOf(kCreateJob,
            {Bind{"job", 200001.0}, Bind{"p_nextDate", Date{today + 1}}, Bind{"p_interval", "SYSDATE + 1"},
             Bind{"p_what", "NULL;"}},
            &text);
    // Just the first line is compared, which leaves out any trace lines. If there were no line
    // break, find would give npos and substr would keep the whole text.
    EXPECT_EQ(text.substr(0, text.find('\n')), "ORA-20001: Já existe um job com o número 200001.");

    // A job of a shared kind sets its company, as the jobs of steps 65 to 68 do.
    run(kCreateJob,
        {Bind{"job", 7.0}, Bind{"p_nextDate", Date{today + 1 + 0.25}},
         Bind{"p_interval", "trunc(SYSDATE) + 1 +  0.25"},
         Bind{"p_what", " begin      morva.pkg_morva.Set_Empresa(3 ) ;      INSERT INTO MORVA.T VALUES "
                        "(morva.pkg_morva.get_empresa, 'job');    COMMIT;        end;             "}});
    // The queue is run from another session, which can see the jobs only once they are committed.
    session->commit();

    auto jobs = second();
    EXPECT_TRUE(server::runDueJobs(*jobs).empty()) << "nothing is due before the next date";
    // 46001.3 lies just after the next date of 46001.25 that both jobs carry, so both are due.
    db->setClock(today + 1 + 0.3);
    auto runs = server::runDueJobs(*jobs);
    ASSERT_EQ(runs.size(), 2u);
    for (const auto& j : runs)
        EXPECT_TRUE(j.ok) << j.job << ": " << j.error;
    // The job sets company 3 in its own run and inserts get_empresa, so the ID shows that the
    // setting held for the rest of the block. Its own COMMIT makes the row visible here.
    EXPECT_EQ(count(*session, "ID = 3 AND NOME = 'job'"), 1);
    auto next = run("SELECT NEXT_DATE FROM DBA_JOBS WHERE JOB = 7").result.rows.at(0).at(0);
    // The column may arrive as a date or as a plain number of days, and both are brought to days
    // before comparing. The interval is evaluated at 46001.3: TRUNC gives 46001, plus 1 plus 0.25
    // is 46002.25.
    double nextDays = next.kind() == Value::Kind::Date ? next.asDate().days : next.asReal();
    EXPECT_DOUBLE_EQ(nextDays, today + 2 + 0.25);

    run("BEGIN                                         \n  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(:JOB); "
        "\nEND;     ",
        {Bind{"JOB", 7.0}});
    // Dropping the same job again must pass without an error, although the number no longer
    // exists.
    run("BEGIN                                         \n  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(:JOB); "
        "\nEND;     ",
        {Bind{"JOB", 7.0}});
    EXPECT_TRUE(run("SELECT JOB FROM DBA_JOBS WHERE JOB = 7").result.rows.empty());
}

} // namespace
