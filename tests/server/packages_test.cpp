// The server packages on a raw SQLite runner: current company, rights, error texts, accounting
// inconsistencies, notification jobs and the job runner.
#include "server/internal/Runner.h"
#include "server/packages/JobRunner.h"
#include "tests/server/plsql_sqlite_runner.h"

#include <gtest/gtest.h>

namespace {

using plsql_test::SqliteRunner;
using server::Bind;
using server::Binds;
using server::Date;
using server::OracleError;
using server::Value;
using server::internal::runBlock;

// Runs the registered package routines on an SQLite runner that holds just the tables they touch,
// and checks returned values, error texts and stored rows. Each test has its own db; functions are
// reached through call and PL/SQL blocks through runBlock. Package state belongs to the runner, so
// what one block sets is seen by later calls on the same db. The parameterised fixtures feed
// tables of cases through this path, while JobsTest adds helpers that store jobs in DBA_JOBS,
// which runDueJobs then works through by the runner's fixed clock.
class PackagesTest : public testing::Test {
protected:
    // GoogleTest calls this once per suite and the derived fixtures inherit it, so registration
    // happens several times in one process and must bear being repeated.
    static void SetUpTestSuite() { server::internal::registerAllPackages(); }
    void SetUp() override {
        // The rights cases insert without a column list, so their values depend on this column
        // order.
        db.schema("CREATE TABLE MORVA.DIREITO_USUARIO (USERNAME TEXT, PROGRAMA TEXT, NO_INSERT INTEGER, "
                  "NO_UPDATE INTEGER, NO_DELETE INTEGER)");
        db.schema("CREATE TABLE MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA INTEGER, DATA REAL, "
                  "CHAVE TEXT, ESPECIE TEXT, DOCUMENTO TEXT, DESCRICAO_ERRO TEXT)");
        db.schema("CREATE TABLE DBA_JOBS (JOB INTEGER PRIMARY KEY, LOG_USER TEXT, PRIV_USER TEXT, "
                  "SCHEMA_USER TEXT, "
                  "LAST_DATE REAL, THIS_DATE REAL, NEXT_DATE REAL, TOTAL_TIME REAL, BROKEN TEXT, "
                  "\"INTERVAL\" TEXT, "
                  "FAILURES INTEGER, WHAT TEXT)");
        // Job blocks write here, which lets a test see which of them ran.
        db.schema("CREATE TABLE LOG (EMPRESA INTEGER, TEXTO TEXT)");
    }

    // Calls a registered function as the SQL engine would.
    Value call(const std::string& name, std::vector<Value> args = {}) {
        // EXPECT_NE records a failure but does not stop, so the test for null below is what keeps
        // an unknown name from being dereferenced. The caller then gets a NULL value.
        const auto* info = server::internal::findRoutine(name);
        EXPECT_NE(info, nullptr) << name;
        if (!info) return {};
        server::internal::RoutineCall c{db, args};
        return info->body(c);
    }

    std::string errorOf(const std::string& block, const Binds& binds = {}) {
        try {
            runBlock(db, block, binds);
        } catch (const OracleError& e) {
            return e.what();
        }
        return "(no error)";
    }

    SqliteRunner db;
};

TEST_F(PackagesTest, SetEmpresaThenGetEmpresa) {
    // The company is bound as the real 7.0 and must compare equal to the integer 7. The mixed case
    // of Get_Empresa also shows that routine names are found whatever their case.
    runBlock(db, "BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;", {Bind{"empresa", 7.0}});
    EXPECT_EQ(call("MORVA.PKG_MORVA.Get_Empresa"), Value(7));
    // A second runner has package state of its own, and a company that was not set there reads as
    // NULL.
    SqliteRunner other;
    std::vector<Value> none;
    server::internal::RoutineCall c{other, none};
    EXPECT_TRUE(server::internal::findRoutine("MORVA.PKG_MORVA.GET_EMPRESA")->body(c).isNull())
        << "another session has its own current company";
}

TEST_F(PackagesTest, GetEmpresaIsAFunctionAndSetEmpresaAProcedure) {
    EXPECT_TRUE(server::internal::findRoutine("MORVA.PKG_MORVA.GET_EMPRESA")->isFunction);
    EXPECT_FALSE(server::internal::findRoutine("MORVA.PKG_MORVA.SET_EMPRESA")->isFunction);
    EXPECT_TRUE(server::internal::findRoutine("morva.pkg_erro.mensagem_erro")->isFunction);
}

TEST_F(PackagesTest, SetNlsParametersSetsBrazilianFormats) {
    runBlock(db, "BEGIN MORVA.SET_NLS_PARAMETERS; END;", {});
    // The three statements are expected in this order, and the assertion on their number guards
    // the indexing. In ',.' the first character is the decimal separator and the second the group
    // separator.
    ASSERT_EQ(db.sent.size(), 3u);
    EXPECT_EQ(db.sent[0].sql, "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'");
    EXPECT_EQ(db.sent[1].sql, "ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
    EXPECT_EQ(db.sent[2].sql, "ALTER SESSION SET NLS_CURRENCY = 'R$'");
}

struct RightsCase {
    // Becomes part of the test's name through the lambda at the end of the list, so it has to be
    // unique there and made of letters, digits or underscores. The other case types use theirs the
    // same way.
    const char* name;
    const char* rows;    // VALUES of MORVA.DIREITO_USUARIO, or "" for none
    const char* program; // set with SET_PROGRAMA, or nullptr
    int insert, update, del;
};

class RightsTest : public PackagesTest, public testing::WithParamInterface<RightsCase> {};

TEST_P(RightsTest, ReadFromTheRightsTable) {
    // The rows must be in place before the rights are read below. An empty text is told by its
    // first character and inserts nothing.
    if (*GetParam().rows) db.raw(std::string("INSERT INTO MORVA.DIREITO_USUARIO VALUES ") + GetParam().rows);
    if (GetParam().program)
        runBlock(db, "BEGIN MORVA.PKG_MORVA.SET_PROGRAMA(:p); END;", {Bind{"p", GetParam().program}});
    EXPECT_EQ(call("MORVA.PKG_MORVA.get_NO_INSERT"), Value(GetParam().insert));
    EXPECT_EQ(call("MORVA.PKG_MORVA.get_NO_UPDATE"), Value(GetParam().update));
    EXPECT_EQ(call("MORVA.PKG_MORVA.get_NO_DELETE"), Value(GetParam().del));
}

// User and program match without regard to case: the 'kortavo' row counts for the session's user,
// and TF_Pedido finds TF_PEDIDO. A row for the current program replaces the general one and is not
// merged with it: 1, 1, 1 and 0, 1, 0 give 0, 1, 0. When the only program row is for another
// program, the general row holds, and without a row for the user all three are 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, RightsTest,
    testing::Values(RightsCase{"NoRow", "", nullptr, 0, 0, 0},
                    RightsCase{"OtherUser", "('OUTRO', NULL, 1, 1, 1)", nullptr, 0, 0, 0},
                    RightsCase{"UserRow", "('kortavo', NULL, 1, 0, 1)", nullptr, 1, 0, 1},
                    RightsCase{"ProgramRowWins",
                               "('KORTAVO', NULL, 1, 1, 1), ('KORTAVO', 'TF_PEDIDO', 0, 1, 0)", "TF_Pedido",
                               0, 1, 0},
                    RightsCase{"OtherProgramFallsBack",
                               "('KORTAVO', NULL, 0, 0, 1), ('KORTAVO', 'TF_PEDIDO', 1, 1, 1)", "TF_Romaneio",
                               0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct MessageCase {
    const char* name;
    const char* message;
    const char* shown;
};

class MensagemErroTest : public PackagesTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(MensagemErroTest, ShowsTheUserText) {
    EXPECT_EQ(call("MORVA.PKG_ERRO.MENSAGEM_ERRO", {Value(GetParam().message)}), Value(GetParam().shown));
}

// For ORA-20001 and ORA-20002 the code, anything before it and the ORA-06512 lines are dropped,
// leaving the text given by the application. A carriage return inside that text does not end it.
// ORA-00001 keeps its code and loses only the stack line, and a message with no ORA code passes
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Messages, MensagemErroTest,
    testing::Values(
        MessageCase{"ApplicationError",
                    "ORA-20001: Pedido bloqueado!\nORA-06512: at \"MORVA_VEN.PKG_PEDIDO\", line "
                    "10\nORA-06512: at line 1",
                    "Pedido bloqueado!"},
        MessageCase{"AfterDriverPrefix",
                    "General SQL error.\nORA-20002: Cliente sem limite.\nORA-06512: at line 3",
                    "Cliente sem limite."},
        MessageCase{"MultiLineText", "ORA-20001: Linha um\rLinha dois\nORA-06512: at line 2",
                    "Linha um\rLinha dois"},
        MessageCase{"OtherOracleError", "ORA-00001: unique constraint violated\nORA-06512: at line 4",
                    "ORA-00001: unique constraint violated"},
        MessageCase{"LibraryMessage", "Sequence MORVA.SQ_X não existe!", "Sequence MORVA.SQ_X não existe!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PackagesTest, MensagemErroOfNullIsNull) {
    EXPECT_TRUE(call("MORVA.PKG_ERRO.MENSAGEM_ERRO", {Value()}).isNull());
}

TEST_F(PackagesTest, InconsistenciesSurviveRollbackUntilWritten) {
    // Registering only keeps the entries in the session's state; the table is written by
    // grava_inconsistencia. That is why the rollback below cannot lose them.
    runBlock(db,
             "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, 46000, 'NF 10', 'NFS', "
             "'10', 'Conta inexistente');"
             " MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA(1, 46000, 'NF 11', 'NFS', '11', "
             "'Centro de custo'); END;",
             {});
    db.rollback(); // the failed operation is rolled back; what it found is kept
    runBlock(db, "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;", {});
    auto rows =
        db.rows("SELECT CHAVE, DESCRICAO_ERRO FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY CHAVE");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], Value("NF 10"));
    EXPECT_EQ(rows[1][1], Value("Centro de custo"));

    // The clearing block of the error window.
    runBlock(db,
             "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; "
             "DELETE FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;",
             {});
    // Clearing takes both steps: the DELETE removes the stored rows and zera_inconsistencia the
    // kept ones. Writing once more must then leave the table empty.
    runBlock(db, "BEGIN MORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;", {});
    EXPECT_TRUE(db.rows("SELECT * FROM MORVA_FIS.INCONSISTENCIA_CONTABILIZACAO").empty());
}

constexpr const char* kCreate =
    "  BEGIN                                          \n"
    "     MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(:job , :p_nextDate, :p_interval , :p_what); \n"
    "  END;    ";
constexpr const char* kDrop = "BEGIN                                         \n"
                              "  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(:JOB); \n"
                              "END;     ";

class JobsTest : public PackagesTest {
protected:
    // Dates are day numbers whose fraction is the time of day, so .25 is six in the morning.
    // Wrapping next in Date binds it as a date and not as a plain number.
    void create(std::int64_t job, double next, const std::string& interval, const std::string& what) {
        runBlock(db, kCreate,
                 {Bind{"job", Value(job)}, Bind{"p_nextDate", Value(Date{next})},
                  Bind{"p_interval", Value(interval)}, Bind{"p_what", Value(what)}});
    }
    // The next date is always one day after the clock, so a refusal can only be due to the number,
    // the interval or the block.
    std::string createError(std::int64_t job, const std::string& interval, const std::string& what) {
        try {
            create(job, SqliteRunner::kClock + 1, interval, what);
        } catch (const OracleError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(JobsTest, CreateStoresTheJob) {
    create(200001, 46001.25, "trunc(SYSDATE) + 1 +  0.25",
           " begin      MORVA.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;         "
           "    ");
    auto rows = db.rows("SELECT JOB, NEXT_DATE, \"INTERVAL\", WHAT, BROKEN, LOG_USER FROM DBA_JOBS");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], Value(200001));
    EXPECT_EQ(rows[0][1], Value(46001.25));
    // The interval is kept as the text it was given, double space included, because it is
    // evaluated anew after a run.
    EXPECT_EQ(rows[0][2], Value("trunc(SYSDATE) + 1 +  0.25"));
    EXPECT_EQ(rows[0][4], Value("N"));
    // The caller passes no user; it is taken from the session.
    EXPECT_EQ(rows[0][5], Value("KORTAVO"));
}

TEST_F(JobsTest, CreateRefusesANumberAlreadyTaken) {
    create(7, 46001.25, "SYSDATE + 1", "NULL;");
    std::string e = createError(7, "SYSDATE + 1", "NULL;");
    // Only the first line is the message. What follows the line feed is the call stack, checked
    // separately.
    EXPECT_EQ(e.substr(0, e.find('\n')), "ORA-20001: Já existe um job com o número 7.");
    EXPECT_NE(e.find("\nORA-06512: at line 2"), std::string::npos) << e;
    EXPECT_EQ(db.rows("SELECT COUNT(*) FROM DBA_JOBS")[0][0], Value(1));
}

struct BadJobCase {
    const char* name;
    const char* interval;
    const char* what;
    // Looked for anywhere in the error text, so the stack lines after it do not matter.
    const char* expected;
};

class BadJobTest : public JobsTest, public testing::WithParamInterface<BadJobCase> {};

TEST_P(BadJobTest, IsRefusedAndNotStored) {
    std::string e = createError(9, GetParam().interval, GetParam().what);
    EXPECT_NE(e.find(GetParam().expected), std::string::npos) << e;
    EXPECT_EQ(db.rows("SELECT COUNT(*) FROM DBA_JOBS")[0][0], Value(0));
}

// An interval has to be a single plain expression, so a second statement, a subquery or a comment
// is refused. The last case has a good interval but no semicolon after null, which shows that the
// block is already parsed when the job is created and not first when it runs.
INSTANTIATE_TEST_SUITE_P(
    Jobs, BadJobTest,
    testing::Values(BadJobCase{"IntervalWithStatement", "SYSDATE + 1 FROM DUAL; DELETE FROM T", "NULL;",
                               "ORA-20001: Intervalo de job inválido."},
                    BadJobCase{"IntervalWithSubquery", "(SELECT MAX(X) FROM T)", "NULL;",
                               "ORA-20001: Intervalo de job inválido."},
                    BadJobCase{"IntervalWithComment", "SYSDATE -- x", "NULL;",
                               "ORA-20001: Intervalo de job inválido."},
                    BadJobCase{"BlockWithSyntaxError", "SYSDATE + 1", "begin null end;", "ORA-06550: line"}),
    [](const auto& info) { return std::string(info.param.name); });

struct IntervalCase {
    const char* name;
    const char* text;
    bool plain;
};

// Needs no database, because plainExpression judges the text alone.
class IntervalTest : public testing::TestWithParam<IntervalCase> {};

TEST_P(IntervalTest, OnlyPlainExpressionsAreIntervals) {
    EXPECT_EQ(server::internal::plainExpression(GetParam().text), GetParam().plain) << GetParam().text;
}

// Arithmetic, function calls and quoted text are allowed; SYSDATE + 1/24, for instance, is one
// hour on. Parentheses must balance both ways, a string must be closed, and binds, semicolons and
// query words are refused. Blank text is no expression either, although a job may be created with
// an empty interval, which makes it run once.
INSTANTIATE_TEST_SUITE_P(Texts, IntervalTest,
                         testing::Values(IntervalCase{"NextDayAtHour", "trunc(SYSDATE) + 1 +  0.25", true},
                                         IntervalCase{"Hourly", "SYSDATE + 1/24", true},
                                         IntervalCase{"FunctionWithText",
                                                      "NEXT_DAY(TRUNC(SYSDATE), 'SEGUNDA')", true},
                                         IntervalCase{"Empty", "  ", false},
                                         IntervalCase{"UnbalancedClose", "SYSDATE + 1)", false},
                                         IntervalCase{"UnbalancedOpen", "(SYSDATE + 1", false},
                                         IntervalCase{"Bind", "SYSDATE + :dias", false},
                                         IntervalCase{"TwoStatements", "SYSDATE; DELETE FROM T", false},
                                         IntervalCase{"Subquery", "(SELECT MAX(D) FROM T)", false},
                                         IntervalCase{"Union", "SYSDATE UNION ALL SYSDATE", false},
                                         IntervalCase{"OpenString", "'abc", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JobsTest, DropToleratesAMissingJob) {
    create(5, 46001.25, "SYSDATE + 1", "NULL;");
    runBlock(db, kDrop, {Bind{"JOB", 5.0}});
    // The job is already gone, and the second drop must pass without an error. The same goes for
    // 200001 below, a number this test did not create.
    runBlock(db, kDrop, {Bind{"JOB", 5.0}});
    runBlock(db,
             "BEGIN                                         \n  "
             "MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); \nEND;     ",
             {});
    EXPECT_TRUE(db.rows("SELECT * FROM DBA_JOBS").empty());
}

TEST_F(JobsTest, RunnerRunsDueJobsWithTheirCompanyAndMovesThemOn) {
    const double now = SqliteRunner::kClock;
    // Jobs 1 and 3 are due, 0.1 and 0.2 days before the clock; job 2 is half a day ahead and must
    // be left alone. Job 1 changes the company, which makes the check at the end meaningful.
    create(1, now - 0.1, "trunc(SYSDATE) + 1 +  0.25",
           " begin      morva.pkg_morva.Set_Empresa(3 ) ;      INSERT INTO LOG VALUES (3, 'um');    COMMIT;  "
           "      end; ");
    create(2, now + 0.5, "SYSDATE + 1", "INSERT INTO LOG VALUES (0, 'later');");
    create(3, now - 0.2, "", "INSERT INTO LOG VALUES (0, 'once');");
    // Makes the jobs permanent before the run, so that a rollback there could not take them away.
    db.commit();
    // Stands for the company the caller had chosen; it must still be 9 after job 1 has set 3.
    db.packageState()["MORVA.PKG_MORVA.EMPRESA"] = Value(9);

    auto runs = server::internal::runDueJobs(db);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].job, 3) << "oldest next date first";
    EXPECT_TRUE(runs[0].ok) << runs[0].error;
    EXPECT_EQ(runs[1].job, 1);
    EXPECT_TRUE(runs[1].ok) << runs[1].error;

    auto log = db.rows("SELECT EMPRESA, TEXTO FROM LOG ORDER BY TEXTO");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0][1], Value("once"));
    EXPECT_EQ(log[1][1], Value("um"));
    auto jobs = db.rows("SELECT JOB, NEXT_DATE, LAST_DATE FROM DBA_JOBS ORDER BY JOB");
    ASSERT_EQ(jobs.size(), 2u) << "a job without an interval is gone after its run";
    // The interval is worked out from the clock, which lies in day 46000: trunc gives 46000, plus
    // 1 plus 0.25 is 46001.25. Job 2 did not run, so its last date stays NULL.
    EXPECT_EQ(jobs[0][1], Value(46001.25));
    EXPECT_EQ(jobs[0][2], Value(now));
    EXPECT_TRUE(jobs[1][2].isNull());
    EXPECT_EQ(db.packageState()["MORVA.PKG_MORVA.EMPRESA"], Value(9)) << "the caller's company is given back";
}

TEST_F(JobsTest, FailingJobIsRetriedLaterAndBrokenAfterSixteenFailures) {
    const double now = SqliteRunner::kClock;
    create(4, now - 0.1, "SYSDATE + 1", "RAISE_APPLICATION_ERROR(-20001, 'falhou');");
    db.commit();
    auto runs = server::internal::runDueJobs(db);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_FALSE(runs[0].ok);
    // The message and its line feed take 18 characters; the nineteenth is the first letter of the
    // stack line that follows.
    EXPECT_EQ(runs[0].error.substr(0, 19), "ORA-20001: falhou\nO");
    auto row = db.rows("SELECT FAILURES, BROKEN, NEXT_DATE FROM DBA_JOBS")[0];
    EXPECT_EQ(row[0], Value(1));
    EXPECT_EQ(row[1], Value("N"));
    // A failed job is tried again after one minute, 1/1440 of a day, and not after its own
    // interval of a day.
    EXPECT_NEAR(row[2].asReal(), now + 1.0 / 1440, 1e-9);

    // Starts at 15 failures to spare fifteen runs, and a next date of 0 makes the job due. One
    // more failure brings the count to 16 and marks the job broken.
    db.raw("UPDATE DBA_JOBS SET FAILURES = 15, NEXT_DATE = 0");
    server::internal::runDueJobs(db);
    row = db.rows("SELECT FAILURES, BROKEN FROM DBA_JOBS")[0];
    EXPECT_EQ(row[0], Value(16));
    EXPECT_EQ(row[1], Value("Y"));
    // Makes the job due again, so that its broken mark is the one thing keeping it from running.
    db.raw("UPDATE DBA_JOBS SET NEXT_DATE = 0");
    EXPECT_TRUE(server::internal::runDueJobs(db).empty()) << "a broken job does not run";
}

} // namespace
