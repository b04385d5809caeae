// The saving protocol's proof: every statement position of a three-row change fails in turn and
// nothing changes, in the database or in the dataset.
#include "tests/data/SavingProtocol.h"

#include "platform/data/FaultInjection.h"
#include "tests/data/DataFixture.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace datatest {
namespace {

// Picks how the cached updates become SQL: a TQuery with the three statements written out in a
// TUpdateSQL, or a TFDQuery told only the table and its key.
enum class Flavour { UpdateSQL, FireDAC };

struct FaultCase {
    const char* name;
    Flavour flavour;
    int failStatement; // 1 delete, 2 insert, 3 modify, 4 the commit hook's statement; 0 the commit
};

// The change: row 2 deleted and row 10 inserted (both posted), row 3 being edited when saved.
class SavingProtocolTest : public DataFixture, public testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE T (ID NUMBER(9,0) PRIMARY KEY, NOME VARCHAR2(20), VALOR NUMBER(12,2))");
        Run("INSERT INTO T VALUES (1, 'Ana', 1)");
        Run("INSERT INTO T VALUES (2, 'Bruno', 2)");
        Run("INSERT INTO T VALUES (3, 'Carla', 3)");
        Run("INSERT INTO T VALUES (4, 'Davi', 4)");
        fd.SetSharedCliHandle(host->handle());
        if (Flavour() == Flavour::UpdateSQL) {
            upd.InsertSQL.SetText("INSERT INTO T (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
            // OLD_ID binds the key as it was before the edit, so the row is found even when ID
            // itself has changed.
            upd.ModifySQL.SetText("UPDATE T SET NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
            upd.DeleteSQL.SetText("DELETE FROM T WHERE ID = :OLD_ID");
            auto q = std::make_unique<TQuery>("Q");
            // The query keeps a plain pointer to upd, as the other branch does to fd; both are
            // declared before query, so they outlive it.
            q->UpdateObject = &upd;
            query = std::move(q);
            connection = database.get();
        } else {
            auto q = std::make_unique<TFDQuery>("Q");
            q->Connection = &fd;
            q->UpdateOptions.UpdateTableName = "T";
            q->UpdateOptions.KeyFields = "ID";
            query = std::move(q);
            connection = &fd;
        }
        // Attached before the query opens, so each test calls Reset before arming a fault:
        // positions 1 to 4 then count from the save, not from the set-up.
        connection->SetFaultInjector(&faults);
        query->SQL.Add("SELECT ID, NOME, VALOR FROM T ORDER BY ID");
        // From here Delete and Post only write to the update log; the database sees the change
        // when SaveRecord calls ApplyUpdates.
        query->SetCachedUpdates(true);
        query->Open();
        // A failed ASSERT in it leaves only that function, but gtest then skips the test body.
        MakeTheChange();
    }
    void TearDown() override {
        // The query goes first, while the connection it uses still exists.
        query.reset();
        DataFixture::TearDown();
    }
    // The method hides the type of the same name inside the class, hence the enum keyword in the
    // return type; Flavour::UpdateSQL still compiles because a name before :: is looked up among
    // types and namespaces only.
    enum Flavour Flavour() const { return GetParam().flavour; }

    void MakeTheChange() {
        ASSERT_TRUE(query->Locate("ID", Variant(2)));
        query->Delete();
        query->Append();
        query->FieldByName("ID")->SetAsInteger(10);
        query->FieldByName("NOME")->SetAsString("Novo");
        query->FieldByName("VALOR")->SetAsFloat(10);
        query->Post();
        ASSERT_TRUE(query->Locate("ID", Variant(3)));
        query->Edit();
        // Left unposted on purpose: SaveRecord's own Post turns it into the third logged change,
        // after the delete and the insert.
        query->FieldByName("VALOR")->SetAsFloat(99.5);
    }

    // What a user sees of the current record, and whether there is something to save.
    std::string Current() {
        // For the change above the result is "edit:3;Carla;99,5;pending".
        std::string s = query->State() == dsEdit     ? "edit:"
                        : query->State() == dsInsert ? "insert:"
                                                     : "browse:";
        for (TField* f : query->Fields)
            s += f->AsString() + ";";
        return s + (query->UpdatesPending() ? "pending" : "clean");
    }
    // Every row with its update status, the current edit posted first.
    std::vector<std::string> Rows() {
        // Indexed by the numeric value of UpdateStatus, so the order must follow that enumeration:
        // unmodified, modified, inserted, deleted.
        static const char* status[] = {"=", "M", "I", "D"};
        std::vector<std::string> out;
        // Moving to the first row is what posts the open edit, and it loses the current position,
        // so Current has to be compared before Rows is called.
        for (query->First(); !query->Eof(); query->Next())
            out.push_back(std::string(status[query->UpdateStatus()]) + query->FieldByName("ID")->AsString() +
                          " " + query->FieldByName("NOME")->AsString() + " " +
                          query->FieldByName("VALOR")->AsString());
        return out;
    }

    // A commit hook that writes, as the order header's does: one more statement in the save.
    void CommitHook(bool) {
        std::unique_ptr<TCustomQuery> hook;
        if (Flavour() == Flavour::UpdateSQL) {
            hook = std::make_unique<TQuery>();
        } else {
            auto q = std::make_unique<TFDQuery>();
            q->Connection = &fd;
            hook = std::move(q);
        }
        // Sets NOME to itself: it counts as the fourth statement yet changes no data, so the
        // expected rows need not allow for it.
        hook->SQL.Add("UPDATE T SET NOME = NOME WHERE ID = 1");
        hook->ExecSQL();
    }

    TFDConnection fd;
    TUpdateSQL upd;
    std::unique_ptr<TCustomQuery> query;
    // Not owned: the fixture's database or fd, so the tests run the same code for both flavours.
    TCustomConnection* connection = nullptr;
    FaultInjector faults;
};

const std::vector<std::string> kDatabaseBefore = {"1|Ana|1", "2|Bruno|2", "3|Carla|3", "4|Davi|4"};

TEST_P(SavingProtocolTest, AFailureAnywhereLeavesDatabaseAndDataSetAsTheyWere) {
    const std::string before = Current();
    ASSERT_EQ(before, "edit:3;Carla;99,5;pending");
    faults.Reset();
    // A commit is not a numbered statement, so it has a switch of its own.
    if (GetParam().failStatement == 0)
        faults.FailCommit(true);
    else
        faults.FailStatement(GetParam().failStatement);

    // At position 4 the three row changes have already reached the database, and at 0 the hook's
    // update too, so the rollback has real work to undo.
    EXPECT_THROW(SaveRecord(*query, *connection, [this](bool d) { CommitHook(d); }), EDBEngineError);

    EXPECT_FALSE(connection->InTransaction());
    EXPECT_EQ(Committed("SELECT ID, NOME, VALOR FROM T ORDER BY ID"), kDatabaseBefore);
    // The save had already posted row 3; it is in edit again because SaveRecord calls Edit after
    // the rollback.
    EXPECT_EQ(Current(), before);
    // The whole change is still in the log: posted, it shows as before; cancelled, nothing is left.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"=1 Ana 1", "M3 Carla 99,5", "=4 Davi 4", "I10 Novo 10"}));
    query->CancelUpdates();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"=1 Ana 1", "=2 Bruno 2", "=3 Carla 3", "=4 Davi 4"}));
}

TEST_P(SavingProtocolTest, TheSaveGoesThroughOnceTheFaultIsGone) {
    faults.Reset();
    if (GetParam().failStatement == 0)
        faults.FailCommit(true);
    else
        faults.FailStatement(GetParam().failStatement);
    EXPECT_THROW(SaveRecord(*query, *connection, [this](bool d) { CommitHook(d); }), EDBEngineError);
    // Disarms the fault and sets the count back to zero, so the check below sees the second save
    // alone.
    faults.Reset();
    SaveRecord(*query, *connection, [this](bool d) { CommitHook(d); });
    // Delete, insert, modify and hook: the retry sends every change again, including those that
    // had gone through before the first failure.
    EXPECT_EQ(faults.Count(), 4);
    EXPECT_EQ(query->State(), dsBrowse);
    EXPECT_FALSE(query->UpdatesPending());
    EXPECT_FALSE(connection->InTransaction());
    // Committed gives the number as 99.500000 where the dataset's text has 99,5; row 10 is last by
    // ORDER BY ID.
    EXPECT_EQ(Committed("SELECT ID, NOME, VALOR FROM T ORDER BY ID"),
              (std::vector<std::string>{"1|Ana|1", "3|Carla|99.500000", "4|Davi|4", "10|Novo|10"}));
}

// Five failure positions for each of the two flavours, ten cases for each test.
INSTANTIATE_TEST_SUITE_P(Positions, SavingProtocolTest,
                         testing::Values(FaultCase{"UpdateSqlDelete", Flavour::UpdateSQL, 1},
                                         FaultCase{"UpdateSqlInsert", Flavour::UpdateSQL, 2},
                                         FaultCase{"UpdateSqlModify", Flavour::UpdateSQL, 3},
                                         FaultCase{"UpdateSqlCommitHook", Flavour::UpdateSQL, 4},
                                         FaultCase{"UpdateSqlCommit", Flavour::UpdateSQL, 0},
                                         FaultCase{"FireDacDelete", Flavour::FireDAC, 1},
                                         FaultCase{"FireDacInsert", Flavour::FireDAC, 2},
                                         FaultCase{"FireDacModify", Flavour::FireDAC, 3},
                                         FaultCase{"FireDacCommitHook", Flavour::FireDAC, 4},
                                         FaultCase{"FireDacCommit", Flavour::FireDAC, 0}),
                         [](const testing::TestParamInfo<FaultCase>& i) {
                             // gtest accepts only letters, digits and underscores here, and each
                             // name must be unique.
                             return std::string(i.param.name);
                         });

} // namespace
} // namespace datatest
