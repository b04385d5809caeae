// Dataset behaviour that needs no server, on a memory table: states and events, navigation,
// locate, bookmarks, filters, fields, data sources and the cached-update log.
#include "platform/data/FireDAC.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

// A memory table with three rows: (1, "Ana", 10.5), (2, "Bruno", 20), (3, "Carla", Null).
class MemTableTest : public testing::Test {
protected:
    void SetUp() override {
        t.Name = "T";
        t.FieldDefs.Add("ID", ftInteger);
        t.FieldDefs.Add("NOME", ftString, 30);
        t.FieldDefs.Add("VALOR", ftFloat);
        t.CreateDataSet();
        AddRow(1, "Ana", 10.5);
        AddRow(2, "Bruno", 20);
        AddRow(3, "Carla", Variant::Null());
        // Switched on only once the three rows are in, so they count as rows already read: each
        // test starts with an empty log, and CancelUpdates goes back to these three and no fewer.
        t.SetCachedUpdates(true);
        t.First();
    }
    // Leaves the cursor on the row it added. DeletingAnInsertedRowLeavesNothingPending relies on
    // this when it calls Delete straight after. Called after SetUp, the row goes into the
    // cached-update log as an insert.
    void AddRow(int id, const char* nome, Variant valor) {
        t.Append();
        t.FieldByName("ID")->SetAsInteger(id);
        t.FieldByName("NOME")->SetAsString(nome);
        t.FieldByName("VALOR")->SetValue(valor);
        t.Post();
    }
    // Walks with the dataset's own cursor, so an active filter limits what is listed, then returns
    // to the record that was current.
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        const TBookmark b = t.GetBookmark();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("NOME")->AsString());
        // GotoBookmark throws on a mark whose row is gone, so the mark is checked before it is
        // used.
        if (t.BookmarkValid(b)) t.GotoBookmark(b);
        return out;
    }
    TFDMemTable t;
};

TEST_F(MemTableTest, NavigatesWithEofAndBof) {
    EXPECT_TRUE(t.Bof());
    EXPECT_FALSE(t.Eof());
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(t.RecNo(), 1);
    t.Next();
    t.Next();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);
    EXPECT_FALSE(t.Eof());
    // Standing on the last record is not Eof. The flag turns on only when a move finds nothing
    // further, and the cursor then stays on record 3.
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.RecNo(), 3);
    t.Last();
    t.Prior();
    EXPECT_EQ(t.RecNo(), 2);
    t.SetRecNo(1);
    // The same rule at the start: Bof turns on when Prior cannot leave record 1.
    t.Prior();
    EXPECT_TRUE(t.Bof());
    // MoveBy returns the records really passed, not those asked for: from record 1 of 3, a request
    // for 5 moves 2.
    EXPECT_EQ(t.MoveBy(5), 2);
    EXPECT_EQ(t.RecNo(), 3);
}

TEST_F(MemTableTest, FieldsByNameWithoutRegardToCase) {
    EXPECT_EQ(t.FieldCount(), 3);
    // Compares pointers: the lookup by name returns the field object held in Fields, not a copy.
    EXPECT_EQ(t.FieldByName("nome"), t.Fields[1]);
    EXPECT_EQ(t.FindField("nada"), nullptr);
    EXPECT_THROW(t.FieldByName("nada"), EDatabaseError);
    try {
        // Called again inside a try block because EXPECT_THROW cannot show the message, which
        // starts with the dataset name given in SetUp.
        t.FieldByName("nada");
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "T: Field 'nada' not found");
    }
    EXPECT_STREQ(t.FieldByName("VALOR")->ClassName(), "TFloatField");
    EXPECT_STREQ(t.FieldByName("ID")->ClassName(), "TIntegerField");
}

TEST_F(MemTableTest, TypedAccessAndNull) {
    // The pointer is taken once and follows the cursor: it reads 10.5 on the first row and Null
    // after Last().
    TField* valor = t.FieldByName("VALOR");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 10.5);
    EXPECT_EQ(valor->Value().VarType(), varDouble);
    EXPECT_EQ(t.FieldByName("ID")->Value().VarType(), varInteger);
    t.Last();
    EXPECT_TRUE(valor->IsNull());
    EXPECT_TRUE(valor->Value().IsNull());
    // Null reads as empty text and as 0.0, so only IsNull tells a missing value from a real zero.
    EXPECT_EQ(valor->AsString(), "");
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 0.0);
}

TEST_F(MemTableTest, WritingOutsideEditRaises) {
    EXPECT_THROW(t.FieldByName("NOME")->SetAsString("x"), EDatabaseError);
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), "Ana");
}

// An empty string written to a text field is held as Null at once, before Post.
TEST_F(MemTableTest, EmptyTextIsNull) {
    t.Edit();
    t.FieldByName("NOME")->SetAsString("");
    EXPECT_TRUE(t.FieldByName("NOME")->IsNull());
}

// In browse state Post returns before BeforePost is called and adds nothing to the log, so callers
// may post without first checking the state.
TEST_F(MemTableTest, PostWhenNotEditingDoesNothing) {
    int posts = 0;
    t.BeforePost = [&](TDataSet*) { ++posts; };
    t.Post();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_FALSE(t.UpdatesPending());
}

TEST_F(MemTableTest, EditPostAndOldValue) {
    t.Edit();
    EXPECT_EQ(t.State(), dsEdit);
    t.FieldByName("NOME")->SetAsString("Ana Maria");
    // During the edit both values can be reached: OldValue gives the stored text and NewValue the
    // typed one.
    EXPECT_EQ(t.FieldByName("NOME")->OldValue().AsString(), "Ana");
    EXPECT_EQ(t.FieldByName("NOME")->NewValue().AsString(), "Ana Maria");
    t.Post();
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), "Ana Maria");
    // With cached updates the old value is the one read, until the log is committed.
    EXPECT_EQ(t.FieldByName("NOME")->OldValue().AsString(), "Ana");
    EXPECT_EQ(t.UpdateStatus(), usModified);
    t.CommitUpdates();
    EXPECT_EQ(t.FieldByName("NOME")->OldValue().AsString(), "Ana Maria");
}

TEST_F(MemTableTest, CancelDropsTheInput) {
    t.Edit();
    t.FieldByName("NOME")->SetAsString("X");
    t.Cancel();
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), "Ana");
    EXPECT_FALSE(t.UpdatesPending());
}

TEST_F(MemTableTest, InsertGoesBeforeTheCurrentRecordAndAppendAtTheEnd) {
    t.Next();
    // The cursor is on Bruno, so the new record goes between Ana and Bruno, and its fields start
    // as Null.
    t.Insert();
    EXPECT_EQ(t.State(), dsInsert);
    EXPECT_TRUE(t.FieldByName("NOME")->IsNull());
    t.FieldByName("NOME")->SetAsString("Inserido");
    t.Post();
    t.First();
    // First() comes before Append to show that Append ignores the cursor: the record goes last
    // although Ana is current.
    t.Append();
    t.FieldByName("NOME")->SetAsString("Fim");
    t.Post();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Inserido", "Bruno", "Carla", "Fim"}));
    // Still the appended record, because Names() puts the cursor back after its walk.
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), "Fim");
}

TEST_F(MemTableTest, EditOnEmptyDataSetInserts) {
    t.EmptyDataSet();
    EXPECT_TRUE(t.IsEmpty());
    // With no record to edit, Edit starts an insert instead of raising an error.
    t.Edit();
    EXPECT_EQ(t.State(), dsInsert);
}

// Whether a field was written decides how the move ends the edit. Writing 1 over 10.5 makes Next
// post, so Prior finds 1 in the first row. The second edit writes nothing, so Next simply drops
// it.
TEST_F(MemTableTest, NavigatingPostsAModifiedRecordAndCancelsAnUntouchedOne) {
    t.Edit();
    t.FieldByName("VALOR")->SetAsFloat(1);
    t.Next();
    EXPECT_EQ(t.State(), dsBrowse);
    t.Prior();
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR")->AsFloat(), 1);
    t.Edit();
    t.Next();
    EXPECT_EQ(t.UpdateStatus(), usUnmodified);
}

TEST_F(MemTableTest, EventsRunInOrder) {
    std::vector<std::string> log;
    // Builds one handler per event name. The log is captured by reference, so the handlers all
    // append to the same vector in the order they run.
    auto note = [&log](const char* what) { return [&log, what](TDataSet*) { log.push_back(what); }; };
    t.BeforeInsert = note("BeforeInsert");
    t.OnNewRecord = note("OnNewRecord");
    t.AfterInsert = note("AfterInsert");
    t.BeforePost = note("BeforePost");
    t.AfterPost = note("AfterPost");
    t.BeforeEdit = note("BeforeEdit");
    t.AfterCancel = note("AfterCancel");
    t.BeforeDelete = note("BeforeDelete");
    t.AfterDelete = note("AfterDelete");
    t.AfterScroll = note("AfterScroll");
    t.Insert();
    t.FieldByName("ID")->SetAsInteger(9);
    t.Post();
    t.Edit();
    t.Cancel();
    t.Delete();
    // AfterScroll appears twice: when Insert moves onto the new record, after AfterInsert, and
    // when Delete leaves the cursor on another row, after AfterDelete. Post, Edit and Cancel stay
    // on the same record and do not scroll.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeInsert", "OnNewRecord", "AfterInsert", "AfterScroll",
                                             "BeforePost", "AfterPost", "BeforeEdit", "AfterCancel",
                                             "BeforeDelete", "AfterDelete", "AfterScroll"}));
}

TEST_F(MemTableTest, OpenAndCloseEvents) {
    std::vector<std::string> log;
    auto note = [&log](const char* what) { return [&log, what](TDataSet*) { log.push_back(what); }; };
    t.BeforeOpen = note("BeforeOpen");
    t.AfterOpen = note("AfterOpen");
    t.AfterScroll = note("AfterScroll");
    t.BeforeClose = note("BeforeClose");
    t.AfterClose = note("AfterClose");
    t.Close();
    t.Open();
    // Opening places the cursor on a record, so AfterScroll follows AfterOpen, while closing
    // brings no scroll event.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen",
                                             "AfterScroll"}));
    t.Close();
    // Abort() throws EAbort before the table opens, so Open passes the exception on and the
    // dataset stays inactive.
    t.BeforeOpen = [](TDataSet*) { Abort(); };
    EXPECT_THROW(t.Open(), EAbort);
    EXPECT_FALSE(t.Active());
}

// Values written inside OnNewRecord are defaults, not input: the field shows 0 but Modified stays
// false.
TEST_F(MemTableTest, NewRecordDefaultsDoNotCountAsModified) {
    t.OnNewRecord = [](TDataSet* d) { d->FieldByName("VALOR")->SetAsFloat(0); };
    t.Insert();
    EXPECT_DOUBLE_EQ(t.FieldByName("VALOR")->AsFloat(), 0);
    EXPECT_FALSE(t.Modified());
}

// One refused operation. arm installs the aborting handler and brings the dataset to the state the
// operation needs, act runs the operation, and stateAfter is the state it must be left in. Both
// are plain function pointers, so their lambdas cannot capture anything.
struct AbortCase {
    const char* name;
    void (*arm)(TDataSet&);
    void (*act)(TDataSet&);
    TDataSetState stateAfter;
};

class AbortInBeforeEvent : public MemTableTest, public testing::WithParamInterface<AbortCase> {};

TEST_P(AbortInBeforeEvent, CancelsTheOperationAndKeepsTheState) {
    const AbortCase& c = GetParam();
    c.arm(t);
    // Counted after arm, which in BeforePostOfInsert has already begun an insert. That way the new
    // record weighs equally on both sides of the comparison.
    const int count = t.RecordCount();
    EXPECT_THROW(c.act(t), EAbort);
    EXPECT_EQ(t.State(), c.stateAfter);
    EXPECT_EQ(t.RecordCount(), count);
}

INSTANTIATE_TEST_SUITE_P(
    Events, AbortInBeforeEvent,
    testing::Values(AbortCase{"BeforeInsert",
                              [](TDataSet& d) { d.BeforeInsert = [](TDataSet*) { Abort(); }; },
                              [](TDataSet& d) { d.Insert(); }, dsBrowse},
                    AbortCase{"BeforeEdit", [](TDataSet& d) { d.BeforeEdit = [](TDataSet*) { Abort(); }; },
                              [](TDataSet& d) { d.Edit(); }, dsBrowse},
                    AbortCase{"BeforePost",
                              [](TDataSet& d) {
                                  // The edit has to be open before act runs, since Post in browse
                                  // state never reaches BeforePost. An abort there keeps dsEdit
                                  // rather than falling back to dsBrowse.
                                  d.BeforePost = [](TDataSet*) { Abort(); };
                                  d.Edit();
                                  d.FieldByName("NOME")->SetAsString("typed");
                              },
                              [](TDataSet& d) { d.Post(); }, dsEdit},
                    AbortCase{"BeforePostOfInsert",
                              [](TDataSet& d) {
                                  d.BeforePost = [](TDataSet*) { Abort(); };
                                  d.Insert();
                              },
                              [](TDataSet& d) { d.Post(); }, dsInsert},
                    AbortCase{"BeforeDelete",
                              [](TDataSet& d) { d.BeforeDelete = [](TDataSet*) { Abort(); }; },
                              [](TDataSet& d) { d.Delete(); }, dsBrowse},
                    AbortCase{"OnNewRecord", [](TDataSet& d) { d.OnNewRecord = [](TDataSet*) { Abort(); }; },
                              [](TDataSet& d) { d.Insert(); }, dsBrowse}),
    [](const testing::TestParamInfo<AbortCase>& i) { return std::string(i.param.name); });

TEST_F(MemTableTest, AbortInBeforePostKeepsTheInput) {
    t.BeforePost = [](TDataSet*) { Abort(); };
    t.Edit();
    t.FieldByName("NOME")->SetAsString("typed");
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), "typed");
}

// An exception from AfterPost reaches the caller of Post, yet the typed text is not rolled back:
// it can be read and edited further, and the change is pending in the log.
TEST_F(MemTableTest, ExceptionInAfterPostLeavesTheRecordEditableWithItsInput) {
    t.AfterPost = [](TDataSet*) { throw Exception("after post failed"); };
    t.Edit();
    t.FieldByName("NOME")->SetAsString("typed");
    EXPECT_THROW(t.Post(), Exception);
    // The handler is removed so that nothing after this point throws again.
    t.AfterPost = nullptr;
    t.Edit();
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), "typed");
    EXPECT_TRUE(t.UpdatesPending());
}

TEST_F(MemTableTest, ValidateCanRefuseAValue) {
    TField* valor = t.FieldByName("VALOR");
    // The handler already sees the new value through the field. If it throws, the write is undone:
    // -1 is refused, the field reads 10.5 again and OnChange is not called.
    valor->OnValidate = [](TField* f) {
        if (f->AsFloat() < 0) throw Exception("negativo");
    };
    int changes = 0;
    valor->OnChange = [&](TField*) { ++changes; };
    t.Edit();
    EXPECT_THROW(valor->SetAsFloat(-1), Exception);
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 10.5);
    EXPECT_EQ(changes, 0);
    valor->SetAsFloat(5);
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(valor->AsFloat(), 5);
}

// The check comes at Post, not at Insert, and a refusal keeps dsInsert, so the missing value can
// still be filled in.
TEST_F(MemTableTest, RequiredFieldMustHaveAValue) {
    t.FieldByName("NOME")->Required = true;
    t.Insert();
    EXPECT_THROW(t.Post(), EDatabaseError);
    EXPECT_EQ(t.State(), dsInsert);
}

TEST_F(MemTableTest, ReadOnlyFieldCannotBeModified) {
    t.FieldByName("ID")->ReadOnly = true;
    // The edit is opened first so that the refusal comes from ReadOnly and not from the browse
    // state.
    t.Edit();
    EXPECT_THROW(t.FieldByName("ID")->SetAsInteger(5), EDatabaseError);
}

TEST_F(MemTableTest, LocateFindsAndMoves) {
    EXPECT_TRUE(t.Locate("NOME", Variant("Bruno")));
    EXPECT_EQ(t.RecNo(), 2);
    // Matching respects case unless told otherwise, and a failed search leaves the cursor where it
    // was.
    EXPECT_FALSE(t.Locate("NOME", Variant("bruno")));
    EXPECT_EQ(t.RecNo(), 2);
    // With both options "car" finds "Carla": case is ignored and the key need only match the start
    // of the text.
    EXPECT_TRUE(t.Locate("NOME", Variant("car"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 3);
    // Several fields are separated by semicolons, with one value for each in the same order, and
    // all must match.
    EXPECT_TRUE(t.Locate("ID;NOME", std::vector<Variant>{Variant(1), Variant("Ana")}));
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_TRUE(t.Locate("VALOR", Variant::Null()));
    EXPECT_EQ(t.RecNo(), 3);
    // The key need not have the field's type: the text "2" finds the integer 2.
    EXPECT_TRUE(t.Locate("ID", Variant("2")));
    EXPECT_EQ(t.RecNo(), 2);
    // Lookup reads from the row it finds without going there: it returns "Ana" while the cursor
    // stays on record 2.
    EXPECT_EQ(t.Lookup("ID", Variant(1), "NOME").AsString(), "Ana");
    EXPECT_EQ(t.RecNo(), 2);
}

TEST_F(MemTableTest, BookmarksComeBack) {
    t.Next();
    const TBookmark b = t.GetBookmark();
    t.Last();
    EXPECT_TRUE(t.BookmarkValid(b));
    t.GotoBookmark(b);
    EXPECT_EQ(t.FieldByName("NOME")->AsString(), "Bruno");
    // Under cached updates a deleted row can still be brought back by CancelUpdates, but while it
    // is deleted its bookmark is invalid and going to it raises.
    t.Delete();
    EXPECT_FALSE(t.BookmarkValid(b));
    EXPECT_THROW(t.GotoBookmark(b), EDatabaseError);
}

// One filter expression with its options, and the NOME values it must leave, in table order.
struct FilterCase {
    const char* name;
    const char* filter;
    TFilterOptions options;
    std::vector<std::string> names;
};

class FilterTest : public MemTableTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, ShowsOnlyMatchingRows) {
    t.SetFilter(GetParam().filter);
    t.SetFilterOptions(GetParam().options);
    // SetFilter and SetFilterOptions only prepare the filter. Rows are hidden while Filtered is
    // on, and turning it off brings all three back.
    t.SetFiltered(true);
    EXPECT_EQ(Names(), GetParam().names);
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 3);
}

// "VALOR > 10" keeps 10.5 and 20 and drops Carla, because Null does not satisfy a comparison. In
// AndOr the brackets give Ana and Carla, and the second condition then removes Ana. A trailing *
// in a text matches any ending, with no option needed.
INSTANTIATE_TEST_SUITE_P(
    Expressions, FilterTest,
    testing::Values(FilterCase{"Equals", "NOME = 'Bruno'", 0, {"Bruno"}},
                    FilterCase{"Number", "VALOR > 10", 0, {"Ana", "Bruno"}},
                    FilterCase{"AndOr", "(ID = 1 or ID = 3) and NOME <> 'Ana'", 0, {"Carla"}},
                    FilterCase{"IsNull", "VALOR IS NULL", 0, {"Carla"}},
                    FilterCase{"IsNotNull", "not (VALOR is null)", 0, {"Ana", "Bruno"}},
                    FilterCase{"Partial", "NOME = 'B*'", 0, {"Bruno"}},
                    FilterCase{"CaseInsensitive", "NOME = 'carla'", foCaseInsensitive, {"Carla"}},
                    FilterCase{"BracketedName", "[NOME] = 'Ana'", 0, {"Ana"}}),
    [](const testing::TestParamInfo<FilterCase>& i) { return std::string(i.param.name); });

TEST_F(MemTableTest, FilterRecordEvent) {
    // The handler gives its verdict through accept, and like the text filter it works only while
    // Filtered is on.
    t.OnFilterRecord = [](TDataSet* d, bool& accept) { accept = d->FieldByName("ID")->AsInteger() != 2; };
    t.SetFiltered(true);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Carla"}));
}

TEST_F(MemTableTest, BadFilterRaises) {
    // Syntax is checked when the text is set, even though Filtered is off here.
    EXPECT_THROW(t.SetFilter("NOME = "), EDatabaseError);
    EXPECT_THROW(t.SetFilter("NOME = 'x"), EDatabaseError);
}

// Deep or endless filters end in a clear error instead of exhausting the stack; the filter before
// stays.
TEST_F(MemTableTest, AFilterTooDeepOrTooLongIsAClearError) {
    t.SetFilter("ID = 1 or ID = 3");
    t.SetFiltered(true);
    // Three shapes grow in different ways: brackets nested a million deep, 100001 comparisons
    // joined by "and", and 100000 prefixed "not". Each must meet the limit by itself.
    const std::string deep = std::string(1000000, '(') + "ID = 1" + std::string(1000000, ')');
    std::string chain = "ID = 1";
    for (int i = 0; i < 100000; ++i)
        chain += " and ID = 1";
    std::string nots;
    for (int i = 0; i < 100000; ++i)
        nots += "not ";
    for (const std::string& filtro : {deep, chain, nots + "ID = 1"}) {
        try {
            t.SetFilter(filtro);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("too complex"), std::string::npos) << e.what();
        }
    }
    // 1e999 is beyond the range of a double, which ends near 1.8e308, so the number is refused
    // rather than read as infinity.
    EXPECT_THROW(t.SetFilter("ID = 1e999"), EDatabaseError);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Carla"}));
    // Modest nesting is still accepted, and since Filtered was never turned off the new filter
    // applies at once.
    t.SetFilter("(((ID = 2)))");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bruno"}));
}

// Covers the three kinds of log entry together: Ana renamed, Bruno deleted, Novo added. Cancelling
// must restore the old text, put Bruno back in his place between the others and remove Novo.
TEST_F(MemTableTest, CancelUpdatesBringsBackChangedAndDeletedRowsAndDropsInserted) {
    t.Edit();
    t.FieldByName("NOME")->SetAsString("Mudou");
    t.Post();
    t.Next();
    t.Delete();
    AddRow(4, "Novo", 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Mudou", "Carla", "Novo"}));
    EXPECT_TRUE(t.UpdatesPending());
    t.CancelUpdates();
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Ana", "Bruno", "Carla"}));
}

// Once committed, the deletion of Ana is final: the later CancelUpdates has nothing to undo and
// she does not return.
TEST_F(MemTableTest, CommitUpdatesEmptiesTheLog) {
    t.Delete();
    t.CommitUpdates();
    EXPECT_FALSE(t.UpdatesPending());
    t.CancelUpdates();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Bruno", "Carla"}));
}

// The insert and the delete cancel out in the log, so no delete is left pending for a row that was
// never stored.
TEST_F(MemTableTest, DeletingAnInsertedRowLeavesNothingPending) {
    AddRow(4, "Novo", 1);
    t.Delete();
    EXPECT_FALSE(t.UpdatesPending());
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST_F(MemTableTest, CalculatedFieldsFollowTheRecord) {
    TFDMemTable m;
    m.CreateField<TIntegerField>("A");
    TField* dobro = m.CreateField<TFloatField>("DOBRO");
    dobro->FieldKind = fkCalculated;
    int calcs = 0;
    m.OnCalcFields = [&](TDataSet* d) {
        ++calcs;
        // The handler runs in a state of its own, which lets it write DOBRO even when the record
        // is only being browsed.
        EXPECT_EQ(d->State(), dsCalcFields);
        d->FieldByName("DOBRO")->SetAsFloat(d->FieldByName("A")->AsFloat() * 2);
    };
    m.CreateDataSet();
    m.Append();
    m.FieldByName("A")->SetAsInteger(4);
    // Calculated already while the record is being typed, before Post: 4 gives 8.
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 8);
    m.Post();
    m.Append();
    m.FieldByName("A")->SetAsInteger(5);
    m.Post();
    m.First();
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 8);
    m.Next();
    EXPECT_DOUBLE_EQ(dobro->AsFloat(), 10);
    // Only that the handler ran is checked, since how often it recalculates is not part of the
    // contract.
    EXPECT_GT(calcs, 0);
    EXPECT_EQ(m.State(), dsBrowse);
}

// A field made with CreateField belongs to the dataset across Close: the same pointer is found
// again and reads Null with no record. Fields built from FieldDefs go away on Close, so they must
// be looked up again after reopening.
TEST_F(MemTableTest, PersistentFieldsSurviveCloseAndDefaultOnesDoNot) {
    TFDMemTable m;
    TField* a = m.CreateField<TIntegerField>("A");
    m.CreateDataSet();
    m.Close();
    EXPECT_EQ(m.FindField("A"), a);
    EXPECT_TRUE(a->IsNull());
    t.Close();
    EXPECT_EQ(t.FieldCount(), 0);
}

struct DisplayCase {
    const char* name;
    TFieldType type;
    Variant value;
    const char* displayFormat;
    const char* editMask;
    const char* text;
};

class DisplayTextTest : public testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayTextTest, FormatsTheValue) {
    const DisplayCase& c = GetParam();
    TFDMemTable m;
    m.FieldDefs.Add("F", c.type, 40);
    m.CreateDataSet();
    m.Append();
    TField* f = m.FieldByName("F");
    f->DisplayFormat = c.displayFormat;
    // Format and mask are both set in every case. An empty string means none, leaving the default
    // text for the type.
    f->EditMask = c.editMask;
    f->SetValue(c.value);
    m.Post();
    EXPECT_EQ(f->DisplayText(), c.text);
}

// In a format "," asks for grouping and "." marks the decimals, but the text uses the local signs:
// 1234.5 with ",0.00" gives "1.234,50". In a mask the part after the first ";" tells whether the
// value holds the literals: with 0 they are added to the bare digits, with 1 they are already in
// "12.345".
INSTANTIATE_TEST_SUITE_P(
    Kinds, DisplayTextTest,
    testing::Values(
        DisplayCase{"FloatWithFormat", ftFloat, Variant(1234.5), ",0.00", "", "1.234,50"},
        DisplayCase{"FloatPlain", ftFloat, Variant(12.5), "", "", "12,5"},
        DisplayCase{"IntegerWithFormat", ftInteger, Variant(1234567), ",0", "", "1.234.567"},
        DisplayCase{"DateTimeWithFormat", ftDateTime, Variant(EncodeDateTime(2024, 3, 9, 14, 5, 0, 0)),
                    "dd/mm/yyyy hh:nn", "", "09/03/2024 14:05"},
        DisplayCase{"DatePlain", ftDateTime, Variant(EncodeDate(2024, 3, 9)), "", "", "09/03/2024"},
        DisplayCase{"MaskWithoutLiterals", ftString, Variant("12345678000190"), "", "99.999.999/9999-99;0;_",
                    "12.345.678/0001-90"},
        DisplayCase{"MaskWithLiterals", ftString, Variant("12.345"), "", "99.999;1;_", "12.345"},
        DisplayCase{"NullIsEmpty", ftFloat, Variant::Null(), ",0.00", "", ""}),
    [](const testing::TestParamInfo<DisplayCase>& i) { return std::string(i.param.name); });

TEST_F(MemTableTest, BlobModifiedIsSetByWriting) {
    TFDMemTable m;
    m.FieldDefs.Add("B", ftBlob);
    m.CreateDataSet();
    m.Append();
    TField* b = m.FieldByName("B");
    EXPECT_FALSE(b->Modified());
    b->SetAsString(std::string("\x01\x02", 2));
    EXPECT_TRUE(b->Modified());
    m.Post();
    EXPECT_EQ(b->AsString(), std::string("\x01\x02", 2));
    m.Edit();
    // Modified belongs to the current edit: a new Edit clears it although the field still holds
    // the bytes written before.
    EXPECT_FALSE(b->Modified());
}

// Records what a control would hear.
class RecordingLink : public TDataLink {
public:
    std::vector<std::string> events;
    void ActiveChanged() override { events.push_back("active"); }
    void DataSetChanged() override { events.push_back("changed"); }
    void DataSetScrolled() override { events.push_back("scrolled"); }
    // A null field is logged as "record:" with no name, so the pointer is tested before use.
    void RecordChanged(TField* f) override { events.push_back("record:" + (f ? f->FieldName : "")); }
    void EditingChanged() override { events.push_back("editing"); }
    void UpdateData() override { events.push_back("update"); }
};

TEST_F(MemTableTest, DataSourceTellsItsLinks) {
    TDataSource ds;
    ds.SetDataSet(&t);
    RecordingLink link;
    link.SetDataSource(&ds);
    // Connecting the link sends notifications of its own, which are dropped so that only those of
    // the steps below are compared.
    link.events.clear();
    t.Next();
    t.Edit();
    t.FieldByName("NOME")->SetAsString("x");
    t.Post();
    // Next gives "scrolled", Edit "editing" and the write "record:NOME". Post gives the rest:
    // "update" comes first, so that controls can hand over their input before the record is
    // stored, then the state change and the new data.
    EXPECT_EQ(link.events, (std::vector<std::string>{"scrolled", "editing", "record:NOME", "update",
                                                     "editing", "changed"}));
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(MemTableTest, DisabledControlsHearOnceWhenEnabled) {
    TDataSource ds;
    ds.SetDataSet(&t);
    RecordingLink link;
    link.SetDataSource(&ds);
    link.events.clear();
    int scrolls = 0;
    // DisableControls silences the links, not the dataset's own events: both moves still call
    // AfterScroll, while the link hears a single "changed" on enabling.
    t.AfterScroll = [&](TDataSet*) { ++scrolls; };
    t.DisableControls();
    EXPECT_TRUE(t.ControlsDisabled());
    t.Next();
    t.Next();
    EXPECT_TRUE(link.events.empty());
    t.EnableControls();
    EXPECT_EQ(link.events, (std::vector<std::string>{"changed"}));
    EXPECT_EQ(scrolls, 2);
}

// The inner block destroys the dataset while the source still points to it. The source must drop
// the pointer by then and report itself inactive.
TEST_F(MemTableTest, DataSourceOutlivingItsDataSetIsSafe) {
    TDataSource ds;
    {
        TFDMemTable m;
        m.FieldDefs.Add("A", ftInteger);
        m.CreateDataSet();
        ds.SetDataSet(&m);
    }
    EXPECT_EQ(ds.DataSet(), nullptr);
    EXPECT_EQ(ds.State(), dsInactive);
}

TEST_F(MemTableTest, ClosedDataSetRefusesNavigation) {
    t.Close();
    EXPECT_THROW(t.First(), EDatabaseError);
    EXPECT_THROW(t.RecordCount(), EDatabaseError);
    // IsEmpty may be asked of a closed dataset and answers true, whereas RecordCount and First
    // raise.
    EXPECT_TRUE(t.IsEmpty());
}

} // namespace
