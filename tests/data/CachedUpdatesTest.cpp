// Cached updates written through update objects and through generated FireDAC statements.
#include "tests/data/DataFixture.h"
#include "tests/data/SavingProtocol.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Checks cached edits on a two-row table T along two routes. The query q writes through the
// statements held in upd, while f has its statements generated from UpdateOptions and the fields'
// ProviderFlags. A test opens a query, posts edits into memory, calls ApplyUpdates and compares
// Table(), which reads committed rows on a separate session. Both routes run on the host's session
// and report to one fault injector, which can count, list or fail statements. It is reset right
// before the measured step, so that earlier statements such as the opening SELECT are left out.
class CachedUpdatesTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE T (ID NUMBER(9,0) PRIMARY KEY, NOME VARCHAR2(20), VALOR NUMBER(12,2), OBS "
            "VARCHAR2(20))");
        Run("INSERT INTO T VALUES (1, 'Ana', 1, 'a')");
        Run("INSERT INTO T VALUES (2, 'Bruno', 2, 'b')");
        upd.InsertSQL.SetText("INSERT INTO T (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
        // :OLD_ID carries the key as it was read and :ID the key as edited, so a row can be found
        // after its key was changed in memory.
        upd.ModifySQL.SetText("UPDATE T SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
        upd.DeleteSQL.SetText("DELETE FROM T WHERE ID = :OLD_ID");
        q.UpdateObject = &upd;
        q.SetCachedUpdates(true);
        q.SQL.Add("SELECT ID, NOME, VALOR, OBS FROM T ORDER BY ID");
        database->SetFaultInjector(&faults);
        fd.SetSharedCliHandle(host->handle());
        fd.SetFaultInjector(&faults);
        f.Connection = &fd;
        f.SetCachedUpdates(true);
        // With no update object on f, these two options supply the table name and the WHERE key
        // for the generated statements.
        f.UpdateOptions.UpdateTableName = "T";
        f.UpdateOptions.KeyFields = "ID";
        f.SQL.Add("SELECT ID, NOME, VALOR, OBS FROM T ORDER BY ID");
    }
    // Leaves OBS out and shows committed rows as text: row 1 reads "1|Ana|1", and a fraction such
    // as 7.5 reads "7.500000".
    std::vector<std::string> Table() { return Committed("SELECT ID, NOME, VALOR FROM T ORDER BY ID"); }

    // Declared before the connection and queries that report to it, so it is destroyed after them.
    FaultInjector faults;
    TUpdateSQL upd;
    TQuery q{"Q"};
    TFDConnection fd;
    TFDQuery f{"F"};
};

TEST_F(CachedUpdatesTest, OldValuesFindTheRowWhoseKeyChanged) {
    q.Open();
    q.Edit();
    q.FieldByName("ID")->SetAsInteger(11);
    q.Post();
    // Post has changed the copy in memory alone; the table still has key 1.
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|1", "2|Bruno|2"}));
    q.ApplyUpdates();
    q.CommitUpdates();
    // The update ran with ID = 11 and OLD_ID = 1. Sorting by ID now puts Ana last.
    EXPECT_EQ(Table(), (std::vector<std::string>{"2|Bruno|2", "11|Ana|1"}));
}

TEST_F(CachedUpdatesTest, ApplyUpdatesRunsInTheCurrentTransaction) {
    q.Open();
    q.Delete();
    database->StartTransaction();
    q.ApplyUpdates();
    // Inside a transaction the applied delete stays in the log, because a rollback can still undo
    // it on the server.
    EXPECT_TRUE(q.UpdatesPending());
    database->Rollback();
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|1", "2|Bruno|2"}));
    // The rollback restored the table but not the dataset; cancelling the cached delete brings the
    // record back there, giving 2 again.
    q.CancelUpdates();
    EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(CachedUpdatesTest, StatementsCanBeReplacedAtRunTime) {
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Ana Paula");
    q.Post();
    // Replaced after Open and Post, yet used: the text is taken when the updates are applied.
    // VALOR stays 1 because the new statement doesn't set it.
    upd.ModifySQL.SetText("UPDATE T SET NOME = UPPER(:NOME) WHERE ID = :OLD_ID");
    q.ApplyUpdates();
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|ANA PAULA|1", "2|Bruno|2"}));
}

TEST_F(CachedUpdatesTest, AnUpdateObjectWithoutStatementsKeepsEditsInMemory) {
    TUpdateSQL empty;
    q.UpdateObject = &empty;
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Só aqui");
    q.Post();
    faults.Reset();
    q.ApplyUpdates();
    // An empty statement is skipped without an error, so the count stays at zero while the edit
    // remains visible in the dataset.
    EXPECT_EQ(faults.Count(), 0);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Só aqui");
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|1", "2|Bruno|2"}));
}

TEST_F(CachedUpdatesTest, AModifyThatReachesNoRowFailsAndStaysPending) {
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("X");
    q.Post();
    // Removes the row on the host's session while q still holds it, so the cached UPDATE matches
    // zero rows.
    Run("DELETE FROM T WHERE ID = 1");
    EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
    EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(CachedUpdatesTest, OutsideATransactionAppliedRowsLeaveTheLogAtOnce) {
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Primeiro");
    q.Post();
    q.Next();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Segundo");
    q.Post();
    faults.Reset();
    // Counted from the reset: the UPDATE for record 1 passes and the one for record 2 fails.
    faults.FailStatement(2);
    EXPECT_THROW(q.ApplyUpdates(), EDBEngineError);
    // The first statement committed by itself; only the second is still to be sent.
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Primeiro|1", "2|Bruno|2"}));
    faults.Reset();
    q.ApplyUpdates();
    EXPECT_EQ(
        faults.Statements(),
        (std::vector<std::string>{"UPDATE T SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID"}));
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Primeiro|1", "2|Segundo|2"}));
}

TEST_F(CachedUpdatesTest, WithoutCachedUpdatesEachPostIsWrittenAtOnce) {
    q.SetCachedUpdates(false);
    q.Open();
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(5);
    q.Post();
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|5", "2|Bruno|2"}));
    EXPECT_FALSE(q.UpdatesPending());
    // A failed write keeps the record in edit with what was typed.
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(6);
    faults.Reset();
    faults.FailStatement(1);
    EXPECT_THROW(q.Post(), EDBEngineError);
    EXPECT_EQ(q.State(), dsEdit);
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->AsFloat(), 6);
    // The old value is 5, from the last successful write, not the 1 that was read at Open.
    EXPECT_DOUBLE_EQ(q.FieldByName("VALOR")->OldValue().AsFloat(), 5);
    // Sent without a reset, this is the second statement since the count began, so the failure set
    // for the first doesn't hit it.
    q.Post();
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|6", "2|Bruno|2"}));
}

TEST_F(CachedUpdatesTest, AFailedDeleteCancelsEveryCachedChange) {
    q.Open();
    q.Edit();
    q.FieldByName("NOME")->SetAsString("Mudou");
    q.Post();
    q.Next();
    faults.Reset();
    // The cached change of Ana and the delete of Bruno are both at stake here. With the second
    // statement failing, the checks below expect neither to survive, in the dataset or in the
    // table.
    faults.FailStatement(2);
    EXPECT_THROW(datatest::DeleteRecord(q, *database), EDBEngineError);
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.RecordCount(), 2);
    q.First();
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Ana");
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|1", "2|Bruno|2"}));
}

// ---------------------------------------------------------------------------------------------
// FireDAC statements

struct GeneratedCase {
    // Used as the test name's suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A plain function pointer, so the lambdas can't capture anything; it receives f already open
    // on row 1.
    void (*change)(TFDQuery&);
    std::vector<std::string> statements;
    std::vector<std::string> table;
};

class GeneratedStatementsTest : public CachedUpdatesTest,
                                public testing::WithParamInterface<GeneratedCase> {};

TEST_P(GeneratedStatementsTest, WriteTheChangedColumnsByKey) {
    f.Open();
    GetParam().change(f);
    // Posts the edit or insert that a case leaves open, so that ApplyUpdates finds it in the log.
    f.CheckBrowseMode();
    faults.Reset();
    f.ApplyUpdates();
    EXPECT_EQ(faults.Statements(), GetParam().statements);
    EXPECT_EQ(Table(), GetParam().table);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GeneratedStatementsTest,
    testing::Values(
        GeneratedCase{"ModifyOnlyChangedColumns",
                      [](TFDQuery& q) {
                          q.Edit();
                          q.FieldByName("VALOR")->SetAsFloat(7.5);
                      },
                      {"UPDATE T SET VALOR = :NEW_VALOR WHERE ID = :OLD_ID"},
                      {"1|Ana|7.500000", "2|Bruno|2"}},
        GeneratedCase{"FieldWithoutFlagsNeverAppears",
                      [](TFDQuery& q) {
                          q.FieldByName("NOME")->ProviderFlags = 0;
                          q.Edit();
                          q.FieldByName("NOME")->SetAsString("Ignorado");
                          q.FieldByName("VALOR")->SetAsFloat(3);
                      },
                      {"UPDATE T SET VALOR = :NEW_VALOR WHERE ID = :OLD_ID"},
                      {"1|Ana|3", "2|Bruno|2"}},
        GeneratedCase{"NothingChangedSendsNothing",
                      [](TFDQuery& q) {
                          q.Edit();
                          // Assigning the value already there leaves no difference between old and
                          // new, so no UPDATE is generated.
                          q.FieldByName("NOME")->SetAsString("Ana");
                      },
                      {},
                      {"1|Ana|1", "2|Bruno|2"}},
        GeneratedCase{
            "WhereFieldsWhenThereIsNoKey",
            [](TFDQuery& q) {
                // Without a key flag the WHERE clause falls back to the fields marked pfInWhere,
                // compared with their old values.
                for (TField* fld : q.Fields)
                    fld->ProviderFlags &= ~pfInKey;
                // Drops pfInWhere from OBS, which keeps it out of the expected WHERE clause.
                q.FieldByName("OBS")->ProviderFlags = pfInUpdate;
                q.Edit();
                q.FieldByName("NOME")->SetAsString("Nova");
            },
            {"UPDATE T SET NOME = :NEW_NOME WHERE ID = :OLD_ID AND NOME = :OLD_NOME AND VALOR = :OLD_VALOR"},
            {"1|Nova|1", "2|Bruno|2"}},
        GeneratedCase{"InsertLeavesNullsToTheTable",
                      [](TFDQuery& q) {
                          // VALOR and OBS are never set, so the INSERT doesn't name them and the
                          // table decides their content.
                          q.Append();
                          q.FieldByName("ID")->SetAsInteger(3);
                          q.FieldByName("NOME")->SetAsString("Carla");
                      },
                      {"INSERT INTO T (ID, NOME) VALUES (:NEW_ID, :NEW_NOME)"},
                      {"1|Ana|1", "2|Bruno|2", "3|Carla|<null>"}},
        GeneratedCase{"DeleteByKey",
                      [](TFDQuery& q) { q.Delete(); },
                      {"DELETE FROM T WHERE ID = :OLD_ID"},
                      {"2|Bruno|2"}}),
    [](const testing::TestParamInfo<GeneratedCase>& i) { return std::string(i.param.name); });

TEST_F(CachedUpdatesTest, KeyFieldsGetTheInKeyFlagWhenTheQueryOpens) {
    f.Open();
    EXPECT_EQ(f.FieldByName("ID")->ProviderFlags, pfInUpdate | pfInWhere | pfInKey);
    EXPECT_EQ(f.FieldByName("NOME")->ProviderFlags, pfInUpdate | pfInWhere);
}

TEST_F(CachedUpdatesTest, AFireDacModifyThatReachesNoRowIsAnError) {
    f.Open();
    f.Edit();
    f.FieldByName("NOME")->SetAsString("X");
    f.Post();
    Run("DELETE FROM T WHERE ID = 1");
    try {
        f.ApplyUpdates();
        FAIL() << "applied";
    } catch (const EDatabaseError& e) {
        // The text starts with the query's own name, "F", given in the fixture.
        EXPECT_EQ(e.Message(), "F: Update command updated [0] instead of [1] record");
    }
}

TEST_F(CachedUpdatesTest, WithoutAnUpdateTableEditsStayInMemory) {
    f.UpdateOptions.UpdateTableName.clear();
    f.Open();
    f.Delete();
    faults.Reset();
    f.ApplyUpdates();
    EXPECT_EQ(faults.Count(), 0);
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|1", "2|Bruno|2"}));
}

TEST_F(CachedUpdatesTest, UpdateOptionsDecideRequiredChecksAndTheLog) {
    f.Open();
    f.FieldByName("NOME")->Required = true;
    f.Append();
    f.FieldByName("ID")->SetAsInteger(5);
    // NOME is null and required. The record stays in insert state, so the later Post can store the
    // same ID 5 once the check is off.
    EXPECT_THROW(f.Post(), EDatabaseError);
    f.UpdateOptions.CheckRequired = false;
    f.Post();
    // Inside a transaction the log waits for CommitUpdates, unless the options commit it.
    fd.StartTransaction();
    f.ApplyUpdates();
    EXPECT_TRUE(f.UpdatesPending());
    f.UpdateOptions.AutoCommitUpdates = true;
    // Undoes the insert on the server but not in the log, so the next ApplyUpdates sends it again.
    fd.Rollback();
    fd.StartTransaction();
    f.ApplyUpdates();
    EXPECT_FALSE(f.UpdatesPending());
    fd.Commit();
    EXPECT_EQ(Table(), (std::vector<std::string>{"1|Ana|1", "2|Bruno|2", "5|<null>|<null>"}));
}

TEST_F(CachedUpdatesTest, RefreshReadsAgainAndKeepsThePosition) {
    q.Open();
    q.Next();
    Run("UPDATE T SET NOME = 'Beto' WHERE ID = 2");
    q.Refresh();
    // Rows are fetched anew, but the cursor returns to the second record instead of the first.
    EXPECT_EQ(q.RecNo(), 2);
    EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Beto");
}

} // namespace
