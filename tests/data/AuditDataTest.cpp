// Second look at the dataset layer's promises: the saving protocol over a change of three edited
// rows, block commits on both connection kinds, parameters kept across SQL changes and bound, and
// the two field-kind rules read through values, not only classes.
#include "platform/data/FaultInjection.h"
#include "tests/data/DataFixture.h"
#include "tests/data/SavingProtocol.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace datatest {
namespace {

// Bde runs TQuery over the fixture's database; FireDac runs TFDQuery over the fd member.
enum class Kind { Bde, FireDac };

// A query on either connection kind, over the fixture's host session.
class BothKinds : public DataFixture {
protected:
    // Called after DataFixture::SetUp, since it uses the host session and the database made there.
    // fd takes over the host's handle for either kind, so both connections work on the same server
    // session. The fault injector goes on the chosen connection, which also makes the statements
    // sent through it countable.
    void SetUpKind(Kind kind) {
        kind_ = kind;
        fd.SetSharedCliHandle(host->handle());
        connection = kind == Kind::Bde ? static_cast<TCustomConnection*>(database.get()) : &fd;
        connection->SetFaultInjector(&faults);
    }
    // A TFDQuery has to be told its connection, so it is built under its own type and then moved
    // into the base pointer. The caller sets parameters and opens or executes the result.
    std::unique_ptr<TCustomQuery> NewQuery(const std::string& sql) {
        std::unique_ptr<TCustomQuery> q;
        if (kind_ == Kind::Bde) {
            q = std::make_unique<TQuery>();
        } else {
            auto f = std::make_unique<TFDQuery>();
            f->Connection = &fd;
            q = std::move(f);
        }
        q->SQL.SetText(sql);
        return q;
    }
    // The temporary query lives until the end of the statement, long enough for ExecSQL. It runs
    // on the connection under test, so it joins that connection's open transaction and counts as a
    // statement for the injector.
    void Exec(const std::string& sql) { NewQuery(sql)->ExecSQL(); }

    Kind kind_ = Kind::Bde;
    TFDConnection fd;
    // Not owned: points at the fixture's database or at fd.
    TCustomConnection* connection = nullptr;
    FaultInjector faults;
};

// ---------------------------------------------------------------------------------------------
// The saving protocol over three edited rows, the last one still in edit when saved.

struct SaveFault {
    const char* name;
    Kind kind;
    int failStatement; // 1..3 the three updates, 4 the commit hook's statement, 0 the commit
};

class ThreeEditsSave : public BothKinds, public testing::WithParamInterface<SaveFault> {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE T (ID NUMBER(9,0) PRIMARY KEY, NOME VARCHAR2(20), VALOR NUMBER(12,2))");
        Run("INSERT INTO T VALUES (1, 'Ana', 1)");
        Run("INSERT INTO T VALUES (2, 'Bruno', 2)");
        Run("INSERT INTO T VALUES (3, 'Carla', 3)");
        Run("INSERT INTO T VALUES (4, 'Davi', 4)");
        SetUpKind(GetParam().kind);
        // The two kinds get their update statements differently. The Bde query takes explicit SQL
        // from upd, where :OLD_ID is the key's value before the edit. The FireDac query is given
        // the table name and key field and builds the statement itself.
        if (GetParam().kind == Kind::Bde) {
            upd.ModifySQL.SetText("UPDATE T SET NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
            auto q = std::make_unique<TQuery>("Q");
            q->UpdateObject = &upd;
            query = std::move(q);
        } else {
            auto q = std::make_unique<TFDQuery>("Q");
            q->Connection = &fd;
            q->UpdateOptions.UpdateTableName = "T";
            q->UpdateOptions.KeyFields = "ID";
            query = std::move(q);
        }
        query->SQL.Add("SELECT ID, NOME, VALOR FROM T ORDER BY ID");
        // Turned on before the first edit, so that Post keeps the changes in the client and the
        // server sees nothing until SaveRecord.
        query->SetCachedUpdates(true);
        query->Open();
        // Row 2 keeps its name and changes only its amount, so its status, not its name, must show
        // that it was modified.
        Change(1, "Ana Maria", 11);
        Change(2, "Bruno", 22);
        query->Post();
        // Row 4 is left in edit without a Post, so the save has to deal with an edit still open.
        // Row 3 is passed over and stays unmodified.
        ASSERT_TRUE(query->Locate("ID", Variant(4)));
        query->Edit();
        query->FieldByName("NOME")->SetAsString("Davi Luiz");
    }
    void TearDown() override {
        // Without this the query, being a member, would outlive the fixture's TearDown and be
        // destroyed after the things it works on.
        query.reset();
        DataFixture::TearDown();
    }
    void Change(int id, const std::string& nome, double valor) {
        // ASSERT_TRUE returns from this helper alone: a missing row is reported as a failure, but
        // SetUp carries on.
        ASSERT_TRUE(query->Locate("ID", Variant(id)));
        query->Edit();
        query->FieldByName("NOME")->SetAsString(nome);
        query->FieldByName("VALOR")->SetAsFloat(valor);
        query->Post();
    }
    // State, current record and its original values, and whether anything is left to save.
    std::string Current() {
        // Folds the dataset's visible state into one string, so that a single comparison shows
        // whether a failed save disturbed it. In "edit:4(4);Davi Luiz(Davi);4(4);pending" the
        // value in brackets is the one before the edit.
        std::string s = query->State() == dsEdit     ? "edit:"
                        : query->State() == dsInsert ? "insert:"
                                                     : "browse:";
        for (TField* f : query->Fields)
            s += f->AsString() + "(" + f->OldValue().AsString() + ");";
        return s + (query->UpdatesPending() ? "pending" : "clean");
    }
    std::vector<std::string> Rows() {
        // Indexed by the number of the update status: unmodified, modified, inserted, deleted. The
        // loop below moves the cursor, so Current() has to be compared before Rows() is called.
        static const char* status[] = {"=", "M", "I", "D"};
        std::vector<std::string> out;
        for (query->First(); !query->Eof(); query->Next())
            out.push_back(std::string(status[query->UpdateStatus()]) + query->FieldByName("ID")->AsString() +
                          " " + query->FieldByName("NOME")->AsString() + " was " +
                          query->FieldByName("NOME")->OldValue().AsString());
        return out;
    }
    // Sets VALOR to itself, which leaves the data alone but still gives the injector a fourth
    // statement. Row 3 is not among the edited rows, so "ID = 3" in the text tells this statement
    // from the three updates.
    void Hook(bool) { Exec("UPDATE T SET VALOR = VALOR WHERE ID = 3"); }

    TUpdateSQL upd;
    std::unique_ptr<TCustomQuery> query;
};

TEST_P(ThreeEditsSave, TheFaultLandsWhereNamedAndNothingChanges) {
    const std::string before = Current();
    ASSERT_EQ(before, "edit:4(4);Davi Luiz(Davi);4(4);pending");
    // Starts the count at zero, so that statement 1 is the first update of the save and not one
    // from the setup.
    faults.Reset();
    const int n = GetParam().failStatement;
    if (n == 0)
        faults.FailCommit(true);
    else
        faults.FailStatement(n);

    EXPECT_THROW(SaveRecord(*query, *connection, [this](bool d) { Hook(d); }), EDBEngineError);

    // The failure came where it was asked for: the statements before it ran, none after.
    ASSERT_EQ(faults.Count(), n == 0 ? 4 : n);
    // The last statement seen is the one that failed. With a commit fault it is the hook's update,
    // which had succeeded before the commit was refused.
    const std::string failed = faults.Statements().back();
    EXPECT_EQ(failed.find("UPDATE"), 0u) << failed;
    if (n == 4) {
        EXPECT_NE(failed.find("ID = 3"), std::string::npos) << failed;
    }

    // A failed save must leave no trace on either side: the transaction is closed, the server
    // still has the four original rows, and the dataset is on the same record, in edit, with its
    // changes pending.
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Committed("SELECT ID, NOME, VALOR FROM T ORDER BY ID"),
              (std::vector<std::string>{"1|Ana|1", "2|Bruno|2", "3|Carla|3", "4|Davi|4"}));
    EXPECT_EQ(Current(), before);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"M1 Ana Maria was Ana", "M2 Bruno was Bruno",
                                                "=3 Carla was Carla", "M4 Davi Luiz was Davi"}));

    // With the fault removed, the same call must succeed from the state left behind. This proves
    // that the failed attempt kept the cached changes and their original values, since the updates
    // still find their rows. Row 4 keeps VALOR 4 because only its name was edited.
    faults.Reset();
    SaveRecord(*query, *connection, [this](bool d) { Hook(d); });
    EXPECT_FALSE(query->UpdatesPending());
    EXPECT_EQ(Committed("SELECT ID, NOME, VALOR FROM T ORDER BY ID"),
              (std::vector<std::string>{"1|Ana Maria|11", "2|Bruno|22", "3|Carla|3", "4|Davi Luiz|4"}));
}

// Both kinds fail at each of the five positions. The case names become part of the test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Positions, ThreeEditsSave,
    testing::Values(SaveFault{"BdeFirstUpdate", Kind::Bde, 1}, SaveFault{"BdeSecondUpdate", Kind::Bde, 2},
                    SaveFault{"BdeThirdUpdate", Kind::Bde, 3}, SaveFault{"BdeHook", Kind::Bde, 4},
                    SaveFault{"BdeCommit", Kind::Bde, 0}, SaveFault{"FireDacFirstUpdate", Kind::FireDac, 1},
                    SaveFault{"FireDacSecondUpdate", Kind::FireDac, 2},
                    SaveFault{"FireDacThirdUpdate", Kind::FireDac, 3},
                    SaveFault{"FireDacHook", Kind::FireDac, 4}, SaveFault{"FireDacCommit", Kind::FireDac, 0}),
    [](const testing::TestParamInfo<SaveFault>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// A block's COMMIT inside the client's transaction.

struct BlockCase {
    const char* name;
    Kind kind;
    bool injected; // the failing statement fails in the injector, else on the server
    bool commit;   // how the client ends: Commit, else Rollback
    std::vector<std::string> rows;
};

class BlockCommit : public BothKinds, public testing::WithParamInterface<BlockCase> {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE P (ID NUMBER(9,0) PRIMARY KEY)");
        for (int i = 1; i <= 4; ++i)
            Run("INSERT INTO P VALUES (" + std::to_string(i) + ")");
        SetUpKind(GetParam().kind);
    }
    // Shows what has been committed, so work still open in the client's transaction does not
    // appear. The test relies on this to tell when a change became permanent.
    std::vector<std::string> Table() { return Committed("SELECT ID FROM P ORDER BY ID"); }
};

// Rows 4 and 1 are gone for good after the block, leaving 2 and 3. Deleting row 2 then opens new
// work, and the ending decides it: Rollback brings 2 back and leaves {2, 3}, Commit leaves {3}.
TEST_P(BlockCommit, KeepsTheBlocksWorkAndTheFlagUntilTheClientEnds) {
    connection->StartTransaction();
    Exec("DELETE FROM P WHERE ID = 4");
    Exec("BEGIN DELETE FROM P WHERE ID = 1; COMMIT; END;");
    EXPECT_TRUE(connection->InTransaction());
    // The block's COMMIT made its work and the work before it permanent at once.
    EXPECT_EQ(Table(), (std::vector<std::string>{"2", "3"}));

    Exec("DELETE FROM P WHERE ID = 2");
    EXPECT_EQ(Table(), (std::vector<std::string>{"2", "3"}))
        << "after the block the work is in a transaction again";
    // Either way one statement fails in the middle of the transaction. The injector refuses a
    // valid DELETE, while the server refuses the INSERT because row 3 still exists and ID is the
    // primary key. The failure must cost just that statement: the flag stays set and the deletion
    // of row 2 stays pending.
    if (GetParam().injected) {
        faults.Reset();
        faults.FailStatement(1);
        EXPECT_THROW(Exec("DELETE FROM P WHERE ID = 3"), EDBEngineError);
    } else {
        EXPECT_THROW(Exec("INSERT INTO P VALUES (3)"), EDBEngineError);
    }
    EXPECT_TRUE(connection->InTransaction());

    if (GetParam().commit)
        connection->Commit();
    else
        connection->Rollback();
    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Table(), GetParam().rows);

    // Back to one commit a statement.
    Exec("DELETE FROM P WHERE ID = 3");
    // Row 3 is last in every expected list, so dropping the last element gives the table after
    // this DELETE. It shows up at once, without a Commit, because the client's transaction has
    // ended.
    EXPECT_EQ(Table(), (std::vector<std::string>(GetParam().rows.begin(), GetParam().rows.end() - 1)));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BlockCommit,
    testing::Values(BlockCase{"BdeServerErrorRollback", Kind::Bde, false, false, {"2", "3"}},
                    BlockCase{"BdeInjectedRollback", Kind::Bde, true, false, {"2", "3"}},
                    BlockCase{"BdeServerErrorCommit", Kind::Bde, false, true, {"3"}},
                    BlockCase{"FireDacServerErrorRollback", Kind::FireDac, false, false, {"2", "3"}},
                    BlockCase{"FireDacInjectedRollback", Kind::FireDac, true, false, {"2", "3"}},
                    BlockCase{"FireDacServerErrorCommit", Kind::FireDac, false, true, {"3"}}),
    [](const testing::TestParamInfo<BlockCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------------------------
// Parameters against the server.

class ParamsBind : public BothKinds, public testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE PEDIDO (ID NUMBER(9,0) PRIMARY KEY, CLIENTE VARCHAR2(40), VALOR NUMBER)");
        Run("INSERT INTO PEDIDO VALUES (1, 'Ana', 10)");
        Run("INSERT INTO PEDIDO VALUES (2, 'Bruno', 20)");
        Run("INSERT INTO PEDIDO VALUES (3, 'Carla', 30)");
        SetUpKind(GetParam());
    }
    // Reads one field from the first record to the last and leaves the cursor at the end.
    static std::vector<std::string> Column(TCustomQuery& q, const char* field) {
        std::vector<std::string> out;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back(q.FieldByName(field)->AsString());
        return out;
    }
};

// The value 2 set for :ID must carry over to :id in the new text, so names are matched without
// regard to case. TETO is new and gets its own value. With 2 and 100 bound, rows 2 and 3 qualify;
// a lost value could not return 20 and 30.
TEST_P(ParamsBind, AValueKeptAcrossAnSqlChangeIsTheOneBound) {
    auto q = NewQuery("SELECT CLIENTE FROM PEDIDO WHERE ID = :ID");
    q->ParamByName("ID").SetAsInteger(2);
    q->Open();
    EXPECT_EQ(Column(*q, "CLIENTE"), std::vector<std::string>{"Bruno"});
    q->SQL.SetText("SELECT VALOR FROM PEDIDO WHERE id >= :id AND VALOR < :TETO ORDER BY ID");
    EXPECT_FALSE(q->Active()) << "changing the text closes the query";
    q->ParamByName("TETO").SetAsFloat(100);
    q->Open();
    EXPECT_EQ(Column(*q, "VALOR"), (std::vector<std::string>{"20", "30"}));
}

// The first text has one place for K and the second has three. The value set before the change
// must reach all of them through a single parameter.
TEST_P(ParamsBind, AThriceUsedParameterTakesOneValueAlsoAfterAnSqlChange) {
    auto q = NewQuery("SELECT ID FROM PEDIDO WHERE ID = :K");
    q->ParamByName("K").SetAsInteger(3);
    q->SQL.SetText("SELECT ID FROM PEDIDO WHERE ID = :K OR ID * 2 = :K + 1 OR ID + 2 = :K ORDER BY ID");
    ASSERT_EQ(q->ParamCount(), 1);
    q->Open();
    // 3 = 3, 2*2 = 3+1, 1+2 = 3: every place saw 3.
    EXPECT_EQ(Column(*q, "ID"), (std::vector<std::string>{"1", "2", "3"}));
}

// The quotes let a name contain a blank and an accented letter but are not part of it, so
// ParamByName takes the bare name. With 30 bound in both places the update hits row 1 by its ID
// and row 3 by its amount, hence two rows affected, and the query then finds 1 and 3.
TEST_P(ParamsBind, AQuotedAccentedNameBindsInQueriesAndStatements) {
    auto upd =
        NewQuery("UPDATE PEDIDO SET VALOR = :\"Preço Liberado\" WHERE ID = 1 OR VALOR = :\"Preço Liberado\"");
    ASSERT_EQ(upd->ParamCount(), 1);
    EXPECT_EQ(upd->Params[0].Name, "Preço Liberado");
    upd->ParamByName("Preço Liberado").SetAsFloat(30);
    upd->ExecSQL();
    EXPECT_EQ(upd->RowsAffected(), 2);
    auto q = NewQuery("SELECT ID FROM PEDIDO WHERE VALOR = :\"Preço Liberado\" ORDER BY ID");
    q->ParamByName("Preço Liberado").SetAsFloat(30);
    q->Open();
    EXPECT_EQ(Column(*q, "ID"), (std::vector<std::string>{"1", "3"}));
}

INSTANTIATE_TEST_SUITE_P(Connections, ParamsBind, testing::Values(Kind::Bde, Kind::FireDac),
                         [](const testing::TestParamInfo<Kind>& i) {
                             return std::string(i.param == Kind::Bde ? "Bde" : "FireDac");
                         });

// ---------------------------------------------------------------------------------------------
// Field kinds read through their values.

class KindValues : public BothKinds {
protected:
    // Leaves SetUpKind to the tests, because here the connection kind decides the expected field
    // class.
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE V (N NUMBER, N9 NUMBER(9,0))");
        Run("INSERT INTO V VALUES (2.75, 123456789)");
    }
};

// Both columns come back as floats here, whatever precision they declare. Nine digits fit exactly
// in a double, so AsInteger still returns 123456789 unchanged.
TEST_F(KindValues, KortavoReadsNumberAsAFloatKeepingTheFraction) {
    SetUpKind(Kind::Bde);
    auto q = NewQuery("SELECT N, N9 FROM V");
    q->Open();
    TField* n = q->FieldByName("N");
    EXPECT_EQ(n->DataType(), ftFloat);
    EXPECT_EQ(n->Value().VarType(), varDouble);
    EXPECT_DOUBLE_EQ(n->AsFloat(), 2.75);
    EXPECT_EQ(n->AsString(), "2,75");
    EXPECT_EQ(q->FieldByName("N9")->DataType(), ftFloat) << "the old rule knows no integer NUMBER";
    EXPECT_EQ(q->FieldByName("N9")->AsInteger(), 123456789);
}

// Here the declared precision decides: NUMBER(9,0) goes up to 999999999, which fits a 32-bit
// integer, so field and variant are both of integer kind. N declares none and still has to keep
// its fraction.
TEST_F(KindValues, MelvantaReadsNumberNineZeroAsAnIntegerField) {
    SetUpKind(Kind::FireDac);
    auto q = NewQuery("SELECT N, N9 FROM V");
    q->Open();
    TField* n9 = q->FieldByName("N9");
    EXPECT_EQ(n9->DataType(), ftInteger);
    EXPECT_STREQ(n9->ClassName(), "TIntegerField");
    EXPECT_EQ(n9->Value().VarType(), varInteger);
    EXPECT_EQ(n9->AsInteger(), 123456789);
    EXPECT_EQ(n9->AsString(), "123456789");
    EXPECT_EQ(q->FieldByName("N")->DataType(), ftFMTBcd) << "no declared precision: a BCD kind";
    EXPECT_DOUBLE_EQ(q->FieldByName("N")->AsFloat(), 2.75);
}

TEST_F(KindValues, SysdateAliasKeepsItsCaseOnBothConnections) {
    // A fixed clock makes SYSDATE predictable; 45000.25 is six in the morning, so losing the time
    // of day would show.
    db->setClock(45000.25);
    for (Kind k : {Kind::Bde, Kind::FireDac}) {
        SetUpKind(k);
        auto q = NewQuery("SELECT SYSDATE \"Data\" FROM DUAL");
        q->Open();
        ASSERT_EQ(q->FieldCount(), 1);
        // The quoted alias keeps its mixed case in FieldName, while the lookup of "data" below
        // finds it regardless of case. The field kind depends on the connection, but both must
        // give the same date-time.
        EXPECT_EQ(q->Fields[0]->FieldName, "Data");
        EXPECT_EQ(q->Fields[0]->DataType(), k == Kind::Bde ? ftDateTime : ftTimeStamp);
        EXPECT_DOUBLE_EQ(q->FieldByName("data")->AsDateTime(), 45000.25);
    }
}

} // namespace
} // namespace datatest
