// Databases, queries, field kinds, transactions and stored procedures on the embedded server.
#include "platform/data/DBClient.h"
#include "server/internal/Runner.h"
#include "tests/data/DataFixture.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Tests the data components against the embedded server: finding databases, typing fields, binding
// parameters, transactions, stored routines, client datasets and master-detail links. The tests
// built on this class use a three-row table PEDIDO and the database "Data_Base", which borrows the
// host's session. A plain TQuery reaches that database without being told its name, while FireDAC
// queries need a connection sharing the same handle. Writes are checked through Committed, whose
// separate session can't see work still open in a transaction. ConnectFromParams stands apart: it
// logs in to a database file by itself.
class DatabaseTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE PEDIDO (ID NUMBER(9,0) PRIMARY KEY, CLIENTE VARCHAR2(40), VALOR NUMBER, "
            "PESO NUMBER(12,3), EMISSAO DATE)");
        Run("INSERT INTO PEDIDO VALUES (1, 'Ana', 10.5, 1.25, SYSDATE)");
        Run("INSERT INTO PEDIDO VALUES (2, 'Bruno', 20, 2, SYSDATE)");
        Run("INSERT INTO PEDIDO VALUES (3, 'Carla', NULL, NULL, NULL)");
    }
};

TEST_F(DatabaseTest, QueryFindsItsDatabaseByName) {
    TQuery q;
    q.SQL.Add("SELECT ID, CLIENTE FROM PEDIDO ORDER BY ID");
    q.Open();
    EXPECT_TRUE(q.Active());
    // Neither a database nor a DatabaseName was assigned; Open resolved the fixture's database.
    EXPECT_EQ(q.Database(), database.get());
    EXPECT_EQ(q.RecordCount(), 3);
    // Field lookup ignores case: the column comes back as CLIENTE.
    EXPECT_EQ(q.FieldByName("cliente")->AsString(), "Ana");
    EXPECT_EQ(database->DataSetCount(), 1);
}

TEST_F(DatabaseTest, UnknownDatabaseNameRaisesAtOpen) {
    TQuery q;
    q.DatabaseName = "Outra";
    q.SQL.Add("SELECT 1 FROM DUAL");
    // Assigning an unknown name is accepted; the lookup, and so the error, comes at Open.
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(q.Active());
}

TEST_F(DatabaseTest, DuplicateDatabaseNameRaises) {
    // Names are compared without case, so this clashes with "Data_Base". The failed constructor
    // must leave the first registration in place, as the next check shows.
    EXPECT_THROW(TDatabase("data_base"), EDatabaseError);
    EXPECT_EQ(Session().FindDatabase("DATA_BASE"), database.get());
}

TEST_F(DatabaseTest, ClosingTheDatabaseClosesItsDataSets) {
    TQuery a, b;
    a.SQL.Add("SELECT * FROM PEDIDO");
    b.SQL.Add("SELECT * FROM DUAL");
    a.Open();
    b.Open();
    // Closes the datasets but keeps the connection, which is why a can be opened again below.
    // Close, further down, drops the connection as well.
    database->CloseDataSets();
    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(b.Active());
    a.Open();
    database->Close();
    EXPECT_FALSE(a.Active());
    EXPECT_FALSE(database->Connected());
    // The host's session is the host's: releasing it leaves it working.
    EXPECT_TRUE(host->connected());
    EXPECT_NO_THROW(Run("SELECT 1 FROM DUAL"));
}

TEST_F(DatabaseTest, DestroyingRunsNoCloseHandlers) {
    int events = 0;
    {
        // The inner scope destroys the query while it is still open, the case in which AfterClose
        // must stay silent.
        TQuery q;
        q.SQL.Add("SELECT * FROM PEDIDO");
        q.AfterClose = [&](TDataSet*) { ++events; };
        q.Open();
    }
    auto other = std::make_unique<TDatabase>("Outra_Base");
    // Two databases may hold the same host session at once; destroying this one doesn't touch
    // "Data_Base".
    other->SetHandle(host->handle());
    other->AfterDisconnect = [&](TCustomConnection*) { ++events; };
    TQuery q;
    q.DatabaseName = "Outra_Base";
    q.SQL.Add("SELECT * FROM PEDIDO");
    q.BeforeClose = [&](TDataSet*) { ++events; };
    q.Open();
    // Destroying the database closes its open query, yet neither the query's BeforeClose nor the
    // connection's AfterDisconnect runs.
    other.reset();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(events, 0);
    EXPECT_THROW(q.Open(), EDatabaseError); // its database is gone
}

TEST_F(DatabaseTest, AdoptingAHandleRunsNoAfterConnect) {
    int afterConnect = 0;
    database->AfterConnect = [&](TCustomConnection*) { ++afterConnect; };
    // A null handle is no error: it lets go of the adopted session and leaves the database
    // disconnected.
    database->SetHandle(nullptr);
    EXPECT_FALSE(database->Connected());
    EXPECT_EQ(database->Handle(), nullptr);
    database->SetHandle(host->handle());
    EXPECT_TRUE(database->Connected());
    EXPECT_EQ(database->Handle(), host->handle());
    // AfterConnect belongs to a login made by Open. Adopting a session that is already logged in
    // doesn't count as one.
    EXPECT_EQ(afterConnect, 0);
}

TEST_F(DatabaseTest, AnInvalidHandleRaises) {
    int notASession = 0;
    EXPECT_THROW(database->SetHandle(&notASession), EDatabaseError);
}

TEST_F(DatabaseTest, ExecSqlReportsRowsAffected) {
    TQuery q;
    q.SQL.Add("UPDATE PEDIDO SET VALOR = :V WHERE ID >= :ID");
    q.ParamByName("V").SetAsFloat(7);
    q.ParamByName("ID").SetAsFloat(2);
    q.ExecSQL();
    // IDs 2 and 3 match, so two rows are reported; row 1 keeps 10.5, shown with six decimals
    // below.
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(Committed("SELECT VALOR FROM PEDIDO ORDER BY ID"),
              (std::vector<std::string>{"10.500000", "7", "7"}));
}

TEST_F(DatabaseTest, OpeningAStatementWithoutRowsRaises) {
    TQuery q;
    q.SQL.Add("UPDATE PEDIDO SET VALOR = 1 WHERE 1 = 0");
    // An UPDATE gives no result set to open, whatever number of rows it touches. ExecSQL is the
    // call for such statements.
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(q.Active());
}

TEST_F(DatabaseTest, ServerErrorsKeepTheirText) {
    TQuery q;
    q.SQL.Add("SELECT * FROM NAO_EXISTE");
    try {
        q.Open();
        FAIL() << "no error";
    } catch (const EDBEngineError& e) {
        // 942 is Oracle's number for a table or view that does not exist, and the message carries
        // the same code as ORA-00942.
        EXPECT_EQ(e.NativeError(), 942);
        EXPECT_NE(e.Message().find("ORA-00942"), std::string::npos) << e.Message();
    }
}

TEST_F(DatabaseTest, ParamUsedThreeTimesTakesOneValue) {
    TQuery q;
    q.SQL.Add("SELECT COUNT(*) N FROM PEDIDO WHERE ID = :K OR ID + 1 = :K OR ID + 2 = :K");
    // One value serves the three places. With K = 3 the rows match by ID 3, by 2 + 1 and by 1 + 2,
    // so the count is 3.
    q.ParamByName("K").SetAsInteger(3);
    q.Open();
    EXPECT_EQ(q.FieldByName("N")->AsInteger(), 3);
}

TEST_F(DatabaseTest, QuotedParamNameBinds) {
    TQuery q;
    // The quotes allow a space and an accented letter in the name. ParamByName takes it without
    // the colon or the quotes.
    q.SQL.Add("SELECT CLIENTE FROM PEDIDO WHERE VALOR = :\"Preço Liberado\"");
    q.ParamByName("Preço Liberado").SetAsFloat(20);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName("CLIENTE")->AsString(), "Bruno");
}

struct NullBindCase {
    const char* name;
    // A function pointer, so each case's lambda must work without captures on the parameter it is
    // handed.
    void (*set)(TParam&);
};

class NullBindTest : public DatabaseTest, public testing::WithParamInterface<NullBindCase> {};

// An empty text, a cleared parameter and one never assigned must store the same null. The first
// follows Oracle, where an empty string is null.
TEST_P(NullBindTest, StoresNull) {
    TQuery q;
    q.SQL.Add("UPDATE PEDIDO SET CLIENTE = :C WHERE ID = 1");
    GetParam().set(q.ParamByName("C"));
    q.ExecSQL();
    EXPECT_EQ(Committed("SELECT CLIENTE FROM PEDIDO WHERE ID = 1"), (std::vector<std::string>{"<null>"}));
}

INSTANTIATE_TEST_SUITE_P(Binds, NullBindTest,
                         testing::Values(NullBindCase{"EmptyText", [](TParam& p) { p.SetAsString(""); }},
                                         NullBindCase{"Cleared", [](TParam& p) { p.Clear(); }},
                                         NullBindCase{"NeverSet", [](TParam&) {}}),
                         [](const testing::TestParamInfo<NullBindCase>& i) {
                             return std::string(i.param.name);
                         });

// Pairs one column of TIPOS with the field type and class expected under one of the two mapping
// rules.
struct KindCase {
    const char* name;
    TFieldMapping mapping;
    const char* column;
    TFieldType type;
    const char* className;
};

class FieldKindTest : public DatabaseTest, public testing::WithParamInterface<KindCase> {};

TEST_P(FieldKindTest, FollowsTheConnectionsRule) {
    Run("CREATE TABLE TIPOS (N NUMBER, N2 NUMBER(2,0), N4 NUMBER(4), N9 NUMBER(9,0), N15 NUMBER(15,0), "
        "N12_2 NUMBER(12,2), V VARCHAR2(10), D DATE)");
    // Each column gets a value, so that the IsNull check holds whichever column a case selects.
    Run("INSERT INTO TIPOS VALUES (1.5, 1, 2, 3, 4, 5.25, 'x', SYSDATE)");
    const KindCase& c = GetParam();
    std::unique_ptr<TCustomQuery> q;
    TFDConnection fd;
    if (c.mapping == TFieldMapping::BDE) {
        q = std::make_unique<TQuery>();
    } else {
        // The FireDAC query has to be given its connection, here sharing the host's session; the
        // TQuery in the other branch finds "Data_Base" by itself.
        fd.SetSharedCliHandle(host->handle());
        auto f = std::make_unique<TFDQuery>();
        f->Connection = &fd;
        // Connection is set through the concrete type first; afterwards both branches are handled
        // through TCustomQuery.
        q = std::move(f);
    }
    q->SQL.Add(std::string("SELECT ") + c.column + " FROM TIPOS");
    q->Open();
    EXPECT_EQ(q->Fields[0]->DataType(), c.type);
    EXPECT_STREQ(q->Fields[0]->ClassName(), c.className);
    EXPECT_FALSE(q->Fields[0]->IsNull());
    // fd is declared after q and so is destroyed before it; closing here ends the query while its
    // connection still exists.
    q->Close();
}

// Under the BDE rule a NUMBER becomes a float field even as NUMBER(9,0). Under the FireDAC rule a
// scale of zero selects a whole-number type by precision, here 2, 4, 9 and 15 digits for Shortint,
// Smallint, Integer and Largeint, while NUMBER(12,2) becomes a float.
INSTANTIATE_TEST_SUITE_P(
    Rules, FieldKindTest,
    testing::Values(KindCase{"BdeNumber", TFieldMapping::BDE, "N", ftFloat, "TFloatField"},
                    KindCase{"BdeNumber9", TFieldMapping::BDE, "N9", ftFloat, "TFloatField"},
                    KindCase{"BdeDate", TFieldMapping::BDE, "D", ftDateTime, "TDateTimeField"},
                    KindCase{"BdeVarchar", TFieldMapping::BDE, "V", ftString, "TStringField"},
                    KindCase{"FireDacNumber2", TFieldMapping::FireDAC, "N2", ftShortint, "TShortintField"},
                    KindCase{"FireDacNumber4", TFieldMapping::FireDAC, "N4", ftSmallint, "TSmallintField"},
                    KindCase{"FireDacNumber9", TFieldMapping::FireDAC, "N9", ftInteger, "TIntegerField"},
                    KindCase{"FireDacNumber15", TFieldMapping::FireDAC, "N15", ftLargeint, "TLargeintField"},
                    KindCase{"FireDacScale", TFieldMapping::FireDAC, "N12_2", ftFloat, "TFloatField"},
                    KindCase{"FireDacDate", TFieldMapping::FireDAC, "D", ftTimeStamp, "TSQLTimeStampField"}),
    [](const testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

TEST_F(DatabaseTest, ExpressionMixingWholeAndFractionalNumbersLosesNothing) {
    TFDConnection fd;
    fd.SetSharedCliHandle(host->handle());
    TFDQuery q;
    q.Connection = &fd;
    // Row 1 yields the whole number 1 and row 2 the default 2.5. A type chosen from the first row
    // alone would cut the second value.
    q.SQL.Add("SELECT ID, DECODE(ID, 1, 1, 2.5) X FROM PEDIDO ORDER BY ID");
    q.Open();
    q.Next();
    EXPECT_DOUBLE_EQ(q.FieldByName("X")->AsFloat(), 2.5);
}

TEST_F(DatabaseTest, NumberReadsAsFloatHoldingADouble) {
    TQuery q;
    q.SQL.Add("SELECT ID, VALOR FROM PEDIDO ORDER BY ID");
    q.Open();
    EXPECT_STREQ(q.FieldByName("VALOR")->ClassName(), "TFloatField");
    // ID is NUMBER(9,0) and holds whole numbers, but this mapping still hands it over as a double.
    EXPECT_EQ(q.FieldByName("ID")->Value().VarType(), varDouble);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 10.5);
}

TEST_F(DatabaseTest, SysdateGivesTheDateTimeFieldData) {
    // Fixes the server's clock so the value can be compared exactly: the fraction .5 is half a
    // day, so noon.
    db->setClock(45000.5);
    TQuery q;
    q.SQL.Add("SELECT SYSDATE \"Data\" FROM DUAL");
    q.Open();
    ASSERT_EQ(q.FieldCount(), 1);
    // The quoted alias keeps its mixed case, as in the next test, where an unquoted one turns into
    // upper case.
    EXPECT_EQ(q.Fields[0]->FieldName, "Data");
    EXPECT_EQ(q.Fields[0]->DataType(), ftDateTime);
    EXPECT_DOUBLE_EQ(q.FieldByName("Data")->AsDateTime(), 45000.5);
}

TEST_F(DatabaseTest, UnquotedAliasesComeBackInUpperCase) {
    TQuery q;
    q.SQL.Add("select id codigo, cliente \"Nome\" from pedido");
    q.Open();
    EXPECT_EQ(q.Fields[0]->FieldName, "CODIGO");
    EXPECT_EQ(q.Fields[1]->FieldName, "Nome");
}

TEST_F(DatabaseTest, PersistentFieldsBindByNameAndMissingOnesRaise) {
    TQuery q;
    q.Name = "Q";
    // A field created before Open replaces the automatic list: the SELECT returns two columns, but
    // FieldCount stays 1.
    TField* cliente = q.CreateField<TStringField>("CLIENTE");
    q.SQL.Add("SELECT ID, CLIENTE FROM PEDIDO ORDER BY ID");
    q.Open();
    EXPECT_EQ(q.FieldCount(), 1);
    EXPECT_EQ(cliente->AsString(), "Ana");
    q.Close();
    // No column of the SELECT has this name, so the next Open raises and leaves the query closed.
    q.CreateField<TFloatField>("FALTA");
    EXPECT_THROW(q.Open(), EDatabaseError);
    EXPECT_FALSE(q.Active());
}

// ---------------------------------------------------------------------------------------------
// Transactions

TEST_F(DatabaseTest, OutsideATransactionEachStatementCommits) {
    TQuery q;
    q.SQL.Add("DELETE FROM PEDIDO WHERE ID = 3");
    q.ExecSQL();
    EXPECT_FALSE(database->InTransaction());
    // Seen from another session without a Commit call, so the DELETE was committed by itself.
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM PEDIDO"), (std::vector<std::string>{"2"}));
}

TEST_F(DatabaseTest, RollbackUndoesTheTransaction) {
    database->StartTransaction();
    EXPECT_TRUE(database->InTransaction());
    TQuery q;
    q.SQL.Add("DELETE FROM PEDIDO");
    q.ExecSQL();
    // Besides restoring the rows, this returns the session to committing statement by statement;
    // the second ExecSQL below relies on that.
    database->Rollback();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM PEDIDO"), (std::vector<std::string>{"3"}));
    // Back to committing each statement.
    q.ExecSQL();
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM PEDIDO"), (std::vector<std::string>{"0"}));
}

TEST_F(DatabaseTest, BlockCommitKeepsItsWorkAndTheFlagStaysUntilTheClientEnds) {
    database->StartTransaction();
    TQuery block;
    // The COMMIT inside the block ends the server's transaction and makes the removal of ID 1
    // permanent, but the client isn't told: InTransaction stays true.
    block.SQL.Add("BEGIN DELETE FROM PEDIDO WHERE ID = 1; COMMIT; END;");
    block.ExecSQL();
    EXPECT_TRUE(database->InTransaction());
    TQuery more;
    more.SQL.Add("DELETE FROM PEDIDO WHERE ID = 2");
    // Runs after the block's commit, so its work is still open and the final Rollback can undo it.
    more.ExecSQL();
    TQuery failing;
    // ID 3 already exists, so the primary key rejects the row. The failed statement doesn't end
    // the transaction.
    failing.SQL.Add("INSERT INTO PEDIDO (ID) VALUES (3)");
    EXPECT_THROW(failing.ExecSQL(), EDBEngineError);
    EXPECT_TRUE(database->InTransaction());
    database->Rollback();
    EXPECT_FALSE(database->InTransaction());
    // Row 1 is gone through the block's own commit, row 2 is back through the rollback, and row 3
    // was never changed.
    EXPECT_EQ(Committed("SELECT ID FROM PEDIDO ORDER BY ID"), (std::vector<std::string>{"2", "3"}));
}

TEST_F(DatabaseTest, CommitMakesTheWorkPermanent) {
    database->StartTransaction();
    TQuery q;
    q.SQL.Add("DELETE FROM PEDIDO WHERE ID = 1");
    q.ExecSQL();
    database->Commit();
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Committed("SELECT COUNT(*) FROM PEDIDO"), (std::vector<std::string>{"2"}));
}

TEST_F(DatabaseTest, SecondStartTransactionRaises) {
    database->StartTransaction();
    EXPECT_THROW(database->StartTransaction(), EDatabaseError);
    // Ends the first transaction, which the refused second start did not replace.
    database->Rollback();
}

// ---------------------------------------------------------------------------------------------
// Connecting from parameters

class ConnectFromParams : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the path unique, so tests running side by side don't share
        // a file.
        path = (std::filesystem::temp_directory_path() /
                ("morva-data-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db"))
                   .string();
        // Clears a file left under the same name, so that the administrator is created in a new
        // database.
        std::filesystem::remove(path);
        auto file = server::Database::open(path);
        file->createAdministrator("MORVA", "segredo");
    }
    void TearDown() override { std::filesystem::remove(path); }
    std::string path;
};

TEST_F(ConnectFromParams, LogsInThenRunsAfterConnect) {
    TDatabase d("Conectada");
    // One KEY=value pair per line. The FireDAC connection in a later test uses other keys, such as
    // Database and User_Name.
    d.Params.SetText("SERVER NAME=" + path + "\r\nUSER NAME=MORVA\r\nPASSWORD=segredo\r\n");
    std::string user;
    // The connection is already usable inside the handler: the query finds it by name and runs. A
    // user left blank would show that the handler never ran.
    d.AfterConnect = [&](TCustomConnection* c) {
        TQuery q;
        q.DatabaseName = "Conectada";
        q.SQL.Add("SELECT USER \"USER\" FROM DUAL");
        q.Open();
        user = q.FieldByName("USER")->AsString();
        EXPECT_TRUE(c->Connected());
    };
    d.Open();
    EXPECT_TRUE(d.Connected());
    EXPECT_EQ(user, "MORVA");
}

TEST_F(ConnectFromParams, WrongPasswordRaisesAndStaysClosed) {
    TDatabase d("Conectada");
    d.Params.SetText("SERVER NAME=" + path + "\r\nUSER NAME=MORVA\r\nPASSWORD=errada\r\n");
    try {
        d.Open();
        FAIL() << "logged in";
    } catch (const EDBEngineError& e) {
        // 1017 is Oracle's number for an invalid user name or password.
        EXPECT_EQ(e.NativeError(), 1017);
    }
    EXPECT_FALSE(d.Connected());
}

TEST_F(ConnectFromParams, FailingAfterConnectLeavesTheConnectionClosed) {
    TFDConnection c;
    c.Params.SetValue("Database", path);
    c.Params.SetValue("User_Name", "MORVA");
    c.Params.SetValue("Password", "segredo");
    // Not a login setting but a value of the application's own; it travels with the parameters
    // without disturbing them.
    c.Params.SetValue("DEFAULT COMPANY", "3");
    std::string company;
    // Runs ahead of the login and reads the parameter in lower case although it was set in upper
    // case. The value is kept even though Open fails afterwards.
    c.BeforeConnect = [&](TCustomConnection*) { company = c.Params.Values("default company"); };
    c.AfterConnect = [](TCustomConnection* conn) {
        // The login itself succeeds; the error comes from the handler. It must leave Open as an
        // exception and take the new connection down with it.
        static_cast<TFDConnection*>(conn)->ExecSQL("BEGIN RAISE_APPLICATION_ERROR(-20001, 'papel'); END;");
    };
    EXPECT_THROW(c.Open(), EDBEngineError);
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(company, "3");
}

// ---------------------------------------------------------------------------------------------
// Stored procedures

class StoredProcTest : public DatabaseTest {
protected:
    // Runs once for the suite, before its first test, since the routine is registered by name and
    // not on one database.
    static void SetUpTestSuite() {
        // A test procedure: P_SAIDA := P_ENTRADA * 2; P_ACUMULO := P_ACUMULO + P_ENTRADA.
        server::internal::RoutineInfo info;
        info.minArgs = info.maxArgs = 3;
        // Positions count from zero: 1 is P_SAIDA and 2 is P_ACUMULO. P_ENTRADA, at 0, isn't
        // written back.
        info.outArgs = {1, 2};
        info.body = [](server::internal::RoutineCall& call) {
            const double in = call.args[0].asReal();
            call.args[1] = server::Value(in * 2);
            call.args[2] = server::Value(call.args[2].asReal() + in);
            // A procedure has no result, so an empty value is returned; its output goes through
            // call.args.
            return server::Value();
        };
        server::internal::registerRoutine("MORVA_TESTE.DOBRA", info);
    }
};

TEST_F(StoredProcTest, InputAndInputOutputParameters) {
    TStoredProc p;
    p.StoredProcName = "MORVA_TESTE.DOBRA";
    // With 4 as input and 10 already accumulated, the body gives 4 * 2 = 8 and 10 + 4 = 14.
    p.Params.CreateParam(ftFloat, "P_ENTRADA", ptInput).SetAsFloat(4);
    // Gets no value beforehand; the call fills it in.
    p.Params.CreateParam(ftFloat, "P_SAIDA", ptOutput);
    p.Params.CreateParam(ftFloat, "P_ACUMULO", ptInputOutput).SetAsFloat(10);
    p.ExecProc();
    EXPECT_DOUBLE_EQ(p.ParamByName("P_SAIDA").AsFloat(), 8);
    EXPECT_DOUBLE_EQ(p.ParamByName("P_ACUMULO").AsFloat(), 14);
    EXPECT_DOUBLE_EQ(p.ParamByName("P_ENTRADA").AsFloat(), 4);
}

TEST_F(DatabaseTest, StoredFunctionGivesItsResult) {
    TQuery set;
    set.SQL.Add("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); END;");
    set.ParamByName("empresa").SetAsFloat(8);
    // Leaves 8 in the package's state. The TStoredProc below reads it back because both components
    // work on the same session.
    set.ExecSQL();
    TStoredProc p;
    p.StoredProcName = "MORVA.PKG_MORVA.GET_EMPRESA";
    // ptResult marks the parameter that receives the function's return value, not one of its
    // arguments.
    p.Params.CreateParam(ftFloat, "RESULT", ptResult);
    p.ExecProc();
    EXPECT_DOUBLE_EQ(p.ParamByName("RESULT").AsFloat(), 8);
}

TEST_F(DatabaseTest, BlockAssignsOutputParameters) {
    TQuery q;
    q.SQL.Add("BEGIN MORVA.PKG_MORVA.SET_EMPRESA(:empresa); :atual := MORVA.PKG_MORVA.GET_EMPRESA; END;");
    q.ParamByName("empresa").SetAsFloat(5);
    // No value is assigned to this parameter, so direction and type are stated before the block
    // runs and assigns 5 to it.
    q.ParamByName("atual").ParamType = ptOutput;
    q.ParamByName("atual").DataType = ftFloat;
    q.ExecSQL();
    EXPECT_DOUBLE_EQ(q.ParamByName("atual").AsFloat(), 5);
}

// ---------------------------------------------------------------------------------------------
// Client datasets and master-detail

TEST_F(DatabaseTest, ClientDataSetCopiesTheProvidersRows) {
    TFDConnection fd;
    fd.SetSharedCliHandle(host->handle());
    TFDQuery query;
    query.Connection = &fd;
    query.SQL.Add("SELECT ID, CLIENTE FROM PEDIDO WHERE ID >= :MINIMO ORDER BY ID");
    TDataSetProvider dsp;
    dsp.DataSet = &query;
    TClientDataSet cds;
    cds.Provider = &dsp;
    // Handed on to the query's :MINIMO at Open, so the rows with ID 2 and 3 are copied.
    cds.Params.CreateParam(ftInteger, "MINIMO", ptInput).SetAsInteger(2);
    cds.Open();
    // The provider's query is open just for the copying; the client dataset keeps its rows without
    // it.
    EXPECT_FALSE(query.Active());
    ASSERT_EQ(cds.RecordCount(), 2);
    EXPECT_EQ(cds.FieldByName("CLIENTE")->AsString(), "Bruno");
    // The type found by the FireDAC rule for NUMBER(9,0) survives the copy.
    EXPECT_EQ(cds.FieldByName("ID")->DataType(), ftInteger);
    // Locate also moves the cursor, so the edit below changes the record with ID 3.
    EXPECT_TRUE(cds.Locate("CLIENTE", Variant("Carla")));
    // The copy is the client's own: edits stay in memory.
    cds.Edit();
    cds.FieldByName("CLIENTE")->SetAsString("Outra");
    cds.Post();
    EXPECT_EQ(Committed("SELECT CLIENTE FROM PEDIDO WHERE ID = 3"), (std::vector<std::string>{"Carla"}));
}

TEST_F(DatabaseTest, DetailFollowsItsMaster) {
    Run("CREATE TABLE ITEM (PEDIDO NUMBER, PRODUTO VARCHAR2(10))");
    Run("INSERT INTO ITEM VALUES (1, 'A')");
    Run("INSERT INTO ITEM VALUES (1, 'B')");
    Run("INSERT INTO ITEM VALUES (2, 'C')");
    TQuery master;
    master.SQL.Add("SELECT ID FROM PEDIDO ORDER BY ID");
    TDataSource source;
    source.SetDataSet(&master);
    TQuery detail;
    // :ID is never set by hand; it takes the value of the master's field of that name.
    detail.SQL.Add("SELECT PRODUTO FROM ITEM WHERE PEDIDO = :ID ORDER BY PRODUTO");
    detail.SetDataSource(&source);
    master.Open();
    detail.Open();
    // The master stands on ID 1, which has items A and B.
    EXPECT_EQ(detail.RecordCount(), 2);
    // Moving the master runs the detail again with ID 2, leaving item C alone.
    master.Next();
    EXPECT_TRUE(detail.Active());
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("PRODUTO")->AsString(), "C");
    master.Next();
    // Order 3 has no items: the detail is empty, but closes only when the master does.
    EXPECT_TRUE(detail.IsEmpty());
    master.Close();
    EXPECT_FALSE(detail.Active());
}

TEST_F(DatabaseTest, ADetailParameterTheMasterDoesNotHaveIsAnError) {
    Run("CREATE TABLE ITEM (PEDIDO NUMBER, PRODUTO VARCHAR2(10))");
    TQuery master("Q_Pedido");
    master.SQL.Add("SELECT ID FROM PEDIDO ORDER BY ID");
    TDataSource source;
    source.SetDataSet(&master);
    TQuery detail("Q_Item");
    detail.SQL.Add("SELECT PRODUTO FROM ITEM WHERE PEDIDO = :SEQUENCIAL_PEDIDO");
    detail.SetDataSource(&source);
    master.Open();
    try {
        detail.Open();
        ADD_FAILURE() << "opened without the master's field";
    } catch (const EDatabaseError& e) {
        // The message names the master, where the field was looked for, and not the detail being
        // opened.
        EXPECT_EQ(e.Message(), "Q_Pedido: Field 'SEQUENCIAL_PEDIDO' not found");
    }
    EXPECT_FALSE(detail.Active());
    // Bound by the caller, the parameter needs no field of the master.
    detail.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(1);
    detail.Open();
    EXPECT_TRUE(detail.IsEmpty());
}

} // namespace
