// Fields read the cells of an opened query where they lie: the browsed record's cells are found
// once per record, and rows get a record of their own only when they change. Every change of rows,
// of their order or of the state must show at once through the fields.
#include "tests/data/DataFixture.h"

using namespace rtl;

namespace {

class RecordCellsTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        Run("CREATE TABLE T (ID NUMBER(9,0) PRIMARY KEY, NOME VARCHAR2(20))");
        for (int i = 1; i <= 5; ++i)
            Run("INSERT INTO T VALUES (:ID, :NOME)", {{"ID", i}, {"NOME", "n" + std::to_string(i)}});
        q.DatabaseName = "Data_Base";
        q.SQL.Add("SELECT ID, NOME FROM T ORDER BY ID");
        q.SetCachedUpdates(true);
        q.Open();
    }
    // "id:nome" of every record in order, read through the fields; the cursor comes back.
    std::string Shown() {
        std::string out;
        const TBookmark b = q.GetBookmark();
        for (q.First(); !q.Eof(); q.Next())
            out += std::to_string(q.FieldByName("ID")->AsInteger()) + ":" +
                   q.FieldByName("NOME")->AsString() + " ";
        if (q.BookmarkValid(b)) q.GotoBookmark(b);
        return out;
    }
    std::string Nome() { return q.FieldByName("NOME")->AsString(); }
    TQuery q{"Q"};
};

TEST_F(RecordCellsTest, EachRecordShowsItsOwnCells) {
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:n3 4:n4 5:n5 ");
    EXPECT_FALSE(q.UpdatesPending());
    q.Last();
    EXPECT_EQ(Nome(), "n5");
    q.Prior();
    EXPECT_EQ(Nome(), "n4");
    q.SetRecNo(2);
    EXPECT_EQ(Nome(), "n2");
    EXPECT_EQ(q.UpdateStatus(), usUnmodified);
}

TEST_F(RecordCellsTest, EditsShowAtOnceAndCancelShowsTheReadValue) {
    q.SetRecNo(3);
    EXPECT_EQ(Nome(), "n3");
    q.Edit();
    q.FieldByName("NOME")->SetAsString("editado");
    EXPECT_EQ(Nome(), "editado");
    q.Cancel();
    EXPECT_EQ(Nome(), "n3");
    q.Edit();
    q.FieldByName("NOME")->SetAsString("posto");
    q.Post();
    EXPECT_EQ(Nome(), "posto");
    EXPECT_EQ(q.UpdateStatus(), usModified);
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:posto 4:n4 5:n5 ");
    q.RevertRecord();
    EXPECT_EQ(Nome(), "n3");
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:n3 4:n4 5:n5 ");
}

TEST_F(RecordCellsTest, InsertsDeletesAndCancelledUpdatesMoveTheRecords) {
    q.SetRecNo(2);
    q.Insert();
    q.FieldByName("ID")->SetAsInteger(9);
    q.FieldByName("NOME")->SetAsString("novo");
    EXPECT_EQ(Nome(), "novo");
    q.Post();
    EXPECT_EQ(Nome(), "novo");
    EXPECT_EQ(Shown(), "1:n1 9:novo 2:n2 3:n3 4:n4 5:n5 ");
    q.SetRecNo(4);
    q.Delete();
    EXPECT_EQ(Nome(), "n4");
    EXPECT_EQ(Shown(), "1:n1 9:novo 2:n2 4:n4 5:n5 ");
    q.Append();
    q.FieldByName("ID")->SetAsInteger(10);
    q.FieldByName("NOME")->SetAsString("fim");
    q.Post();
    EXPECT_EQ(Shown(), "1:n1 9:novo 2:n2 4:n4 5:n5 10:fim ");
    EXPECT_TRUE(q.UpdatesPending());
    q.CancelUpdates();
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:n3 4:n4 5:n5 ");
    EXPECT_EQ(Nome().substr(0, 1), "n");
}

TEST_F(RecordCellsTest, ReadingOtherRowsLeavesTheCurrentRecordsCells) {
    q.SetRecNo(2);
    EXPECT_EQ(Nome(), "n2");
    EXPECT_EQ(q.Lookup("ID", Variant(4), "NOME").AsString(), "n4");
    EXPECT_EQ(Nome(), "n2");
    q.SetFilter("ID > 2");
    q.SetFiltered(true);
    EXPECT_EQ(Shown(), "3:n3 4:n4 5:n5 ");
    q.SetFiltered(false);
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:n3 4:n4 5:n5 ");
    EXPECT_TRUE(q.Locate("NOME", Variant("n5")));
    EXPECT_EQ(Nome(), "n5");
}

// A walk finds each record's cells as it moves; handlers run on the move that read other rows or
// change the record leave the fields showing the record the cursor is on, as it is now.
TEST_F(RecordCellsTest, ScrollHandlersThatReadOrChangeRowsLeaveTheRecordsOwnCells) {
    std::string looked;
    q.AfterScroll = [&](TDataSet* ds) {
        looked += ds->Lookup("ID", Variant(5), "NOME").AsString();
        if (ds->FieldByName("ID")->AsInteger() == 3 && ds->FieldByName("NOME")->AsString() == "n3") {
            ds->Edit();
            ds->FieldByName("NOME")->SetAsString("mudado");
            ds->Post();
        }
    };
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:mudado 4:n4 5:n5 ");
    EXPECT_EQ(looked.substr(0, 10), "n5n5n5n5n5");
    q.AfterScroll = nullptr;
    q.SetRecNo(3);
    EXPECT_EQ(Nome(), "mudado");
    EXPECT_EQ(q.FieldByName("ID")->AsFloat(), 3.0);
    q.Prior();
    EXPECT_EQ(q.FieldByName("ID")->AsFloat(), 2.0);
    EXPECT_EQ(Nome(), "n2");
}

// Bookmarks of an opened query, before any row is added and after: each names its row, and a
// mark of no row is refused.
TEST_F(RecordCellsTest, BookmarksNameTheirRowsBeforeAndAfterAnInsert) {
    q.SetRecNo(4);
    const TBookmark fourth = q.GetBookmark();
    EXPECT_FALSE(q.BookmarkValid(fourth + 100));
    EXPECT_THROW(q.GotoBookmark(fourth + 100), EDatabaseError);
    q.First();
    q.GotoBookmark(fourth);
    EXPECT_EQ(Nome(), "n4");
    q.SetRecNo(2);
    q.Insert();
    q.FieldByName("ID")->SetAsInteger(9);
    q.FieldByName("NOME")->SetAsString("novo");
    q.Post();
    const TBookmark added = q.GetBookmark();
    q.GotoBookmark(fourth);
    EXPECT_EQ(Nome(), "n4");
    EXPECT_EQ(q.RecNo(), 5);
    q.GotoBookmark(added);
    EXPECT_EQ(Nome(), "novo");
    EXPECT_EQ(q.RecNo(), 2);
}

TEST_F(RecordCellsTest, AnEmptiedDataSetShowsOnlyWhatIsAddedAfter) {
    q.SetRecNo(3);
    EXPECT_EQ(Nome(), "n3");
    q.EmptyDataSet();
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(Shown(), "");
    q.Append();
    q.FieldByName("ID")->SetAsInteger(7);
    q.FieldByName("NOME")->SetAsString("sete");
    q.Post();
    EXPECT_EQ(Shown(), "7:sete ");
    EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(RecordCellsTest, ARefusedPostPutsTheRecordBack) {
    q.Close();
    TUpdateSQL upd;
    upd.ModifySQL.SetText("UPDATE T SET NAO_EXISTE = :NOME WHERE ID = :OLD_ID");
    upd.DeleteSQL.SetText("DELETE FROM T WHERE NAO_EXISTE = :OLD_ID");
    upd.InsertSQL.SetText("INSERT INTO T (ID, NAO_EXISTE) VALUES (:ID, :NOME)");
    q.UpdateObject = &upd;
    q.SetCachedUpdates(false);
    q.Open();
    q.SetRecNo(2);
    q.Edit();
    q.FieldByName("NOME")->SetAsString("recusado");
    EXPECT_ANY_THROW(q.Post());
    q.Cancel();
    EXPECT_EQ(Nome(), "n2");
    EXPECT_ANY_THROW(q.Delete());
    EXPECT_EQ(Nome(), "n2");
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:n3 4:n4 5:n5 ");
    // a refused insert leaves no empty place among the rows
    q.SetRecNo(3);
    q.Insert();
    q.FieldByName("ID")->SetAsInteger(9);
    q.FieldByName("NOME")->SetAsString("recusado");
    EXPECT_ANY_THROW(q.Post());
    q.Cancel();
    EXPECT_EQ(Shown(), "1:n1 2:n2 3:n3 4:n4 5:n5 ");
    EXPECT_EQ(q.RecordCount(), 5);
    q.Close();
    q.UpdateObject = nullptr;
}

} // namespace
