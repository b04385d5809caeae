// The dataset: opening, navigation, editing states and events, filters, bookmarks and the cached
// update log shared by every kind of dataset.
#include "platform/data/internal/Convert.h"
#include "platform/data/internal/Filter.h"
#include "platform/data/internal/RecordStore.h"

#include <algorithm>

namespace rtl {
namespace {

// Returned by reference wherever a field has no cell to show, so callers of FindCell get a valid
// null value; being static, it outlives the call.
const server::Value& NullCell() {
    static const server::Value null;
    return null;
}

// Splits the comparison in RowMatches: the types listed here are compared as text, the rest as
// numbers.
bool IsStringField(const TField& f) {
    switch (f.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
        return true;
    default:
        return false;
    }
}

// Reads another row through the fields for as long as it lives.
class ReadRowScope {
public:
    // The cached cells belong to the browsed record, so they are forgotten before readRow
    // redirects the fields. The previous readRow is kept, which lets a scope open inside another
    // and hand back the outer row.
    ReadRowScope(internal::RecordStore& store, int row) : store_(store), saved_(store.readRow) {
        store.ForgetShown();
        store.readRow = row;
    }
    // Nothing has to be forgotten here: while readRow is set, FindCell and ShowCells both return
    // before they touch the cache.
    ~ReadRowScope() { store_.readRow = saved_; }

private:
    internal::RecordStore& store_;
    int saved_;
};

// A copy of a row, its original image included, to put back when the database refuses a change.
internal::Row CopyRow(const internal::Row& r) {
    internal::Row copy;
    copy.values = r.values;
    copy.own = r.own;
    // The image is held through an owning pointer, so the backup needs its own copy; the row may
    // reset or replace its image before the backup is put back.
    if (r.original) copy.original = std::make_unique<internal::Cells>(*r.original);
    copy.status = r.status;
    copy.changeSeq = r.changeSeq;
    copy.dead = r.dead;
    return copy;
}

// The edit buffer is done with: posted, cancelled or deleted.
void EndEditBuffer(internal::RecordStore& s) {
    s.ForgetShown();
    s.editing = false;
    s.editBuf.clear();
    // While editing is true, a negative editRow means an insert. Elsewhere the two are tested
    // together, so -1 with editing off just means that no edit is open.
    s.editRow = -1;
}

} // namespace

TDataSet::TDataSet(std::string name) : Name(std::move(name)) {
    Fields.owner_ = this;
}

TDataSet::~TDataSet() {
    // Two passes: first each source is detached, then each is told. A handler run by the first
    // notification therefore finds no source still pointing at the dying dataset. Notify is called
    // directly, so a pending DisableControls does not hold the news back.
    for (TDataSource* s : sources_)
        s->dataSet_ = nullptr;
    for (TDataSource* s : sources_)
        s->Notify(TDataSource::Event::Active, nullptr);
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", ComponentName());
}

// Adds a persistent field, allowed only while the dataset is closed and under a name not yet
// taken. fieldStore_ owns the object and Fields holds a plain pointer to it. With owned_ false the
// field survives Close, because DestroyDefaultFields removes just those with owned_ true.
TField* TDataSet::AddField(std::unique_ptr<TField> field) {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", ComponentName());
    if (FindField(field->FieldName) != nullptr)
        DatabaseError("Duplicate field name '" + field->FieldName + "'", ComponentName());
    field->dataSet_ = this;
    field->owned_ = false;
    TField* raw = field.get();
    fieldStore_.push_back(std::move(field));
    Fields.items_.push_back(raw);
    return raw;
}

void TDataSet::DestroyDefaultFields() {
    // The plain pointers go first, since this predicate reads owned_ through them. Destroying the
    // objects first would leave it reading freed memory.
    std::erase_if(Fields.items_, [](TField* f) { return f->owned_; });
    std::erase_if(fieldStore_, [](const std::unique_ptr<TField>& f) { return f->owned_; });
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void TDataSet::InternalOpen(internal::Cursor& cursor) {
    // Describes columns and types but supplies no rows. Persistent fields with data win; FieldDefs
    // are used when there are none.
    bool persistent = false;
    for (TField* f : Fields.items_) {
        // A calculated field has no column behind it, so it is not described and does not by
        // itself keep FieldDefs from being used.
        if (f->Calculated()) continue;
        persistent = true;
        server::Column c;
        c.name = f->FieldName;
        cursor.columns.push_back(c);
        cursor.types.push_back(f->DataType());
    }
    if (persistent) return;
    for (const TFieldDef& d : FieldDefs) {
        server::Column c;
        c.name = d.Name;
        c.size = d.Size;
        cursor.columns.push_back(c);
        cursor.types.push_back(d.DataType);
    }
}

void TDataSet::BindFields(const internal::Cursor& cursor) {
    bool persistent = false;
    // Here a calculated persistent field counts too, so a dataset holding only such fields gets no
    // default fields for its columns.
    for (TField* f : Fields.items_)
        persistent = persistent || !f->owned_;
    int calcSlots = 0;
    if (persistent) {
        for (TField* f : Fields.items_) {
            if (f->Calculated()) {
                // slot_ indexes calcBuf for a calculated field and the row's cells for the others.
                // With columns ID and NAME plus one calculated field, the slots are 0, 1 and 0.
                // Code that uses slot_ must therefore check Calculated() first.
                f->slot_ = calcSlots++;
                continue;
            }
            // Clears the slot left from an earlier open, so that a column which has since
            // disappeared is reported below instead of reading whatever now stands at the old
            // index.
            f->slot_ = -1;
            for (std::size_t i = 0; i < cursor.columns.size(); ++i)
                if (SameText(cursor.columns[i].name, f->FieldName)) {
                    f->slot_ = static_cast<int>(i);
                    break;
                }
            if (f->slot_ < 0) DatabaseError("Field '" + f->FieldName + "' not found", ComponentName());
        }
    } else {
        DestroyDefaultFields();
        for (std::size_t i = 0; i < cursor.columns.size(); ++i) {
            const server::Column& c = cursor.columns[i];
            // A type given with the cursor is taken as it is; columns beyond the end of that list
            // are mapped from the column description, FieldMapping and the fetched rows.
            const TFieldType type = i < cursor.types.size()
                                        ? cursor.types[i]
                                        : internal::MapColumn(c, FieldMapping, cursor.rows, i);
            auto f = CreateFieldOfType(type, c.name, c.size);
            f->dataSet_ = this;
            f->owned_ = true;
            f->slot_ = static_cast<int>(i);
            Fields.items_.push_back(f.get());
            fieldStore_.push_back(std::move(f));
        }
    }
    store_->calcBuf.assign(static_cast<std::size_t>(calcSlots), server::Value());
}

void TDataSet::Open() {
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(this);
    // The cursor is filled before the store exists, so an exception from InternalOpen leaves the
    // dataset as closed as it was.
    internal::Cursor cursor;
    InternalOpen(cursor);
    store_ = std::make_unique<internal::RecordStore>();
    shownAt_ = internal::kNoneShown;
    // Gives the store access to the dataset's cache marker, as ForgetShown is called on the store
    // while the cached pointer lives in the dataset.
    store_->shownAt = &shownAt_;
    try {
        // Must run before the columns and rows are moved out of the cursor below, because it reads
        // both. If binding fails, the store is dropped again so the dataset is not left half open.
        BindFields(cursor);
    } catch (...) {
        store_.reset();
        throw;
    }
    store_->columns = std::move(cursor.columns);
    const std::size_t count = cursor.rows.size();
    store_->order.setIdentity(count);
    // When the block is as wide as the column list it is taken over whole. Otherwise the rows are
    // copied one by one and brought to the column count: with 3 columns and rows of 2 cells, the
    // third cell becomes a default value.
    if (cursor.rows.width() == store_->columns.size()) {
        store_->read = std::move(cursor.rows);
    } else {
        store_->rows.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            internal::Row& r = store_->rows[i];
            r.values.assign(cursor.rows[i].begin(), cursor.rows[i].end());
            r.values.resize(store_->columns.size());
            r.own = true;
        }
    }
    state_ = dsBrowse;
    modified_ = false;
    // The state is already dsBrowse, since filtering may run OnFilterRecord. There is no earlier
    // row to keep, and the position is set to the first visible row right after.
    RebuildVisible(-1);
    position_ = store_->visible.empty() ? -1 : 0;
    bof_ = true;
    eof_ = store_->visible.empty();
    FieldsCreated();
    CalculateFields();
    DataEvent(TDataSource::Event::Active);
    if (AfterOpen) AfterOpen(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::CloseSilently() {
    // Suppresses BeforeClose and AfterClose for this one call; data sources still get their Active
    // event. The flag is cleared on both ways out, or later closes would stay silent as well.
    silent_ = true;
    try {
        Close();
    } catch (...) {
        silent_ = false;
        throw;
    }
    silent_ = false;
}

void TDataSet::Close() {
    if (!Active()) return;
    if (BeforeClose && !silent_) BeforeClose(this);
    // Close itself does not post an open edit: the edit buffer goes away with the store.
    InternalClose();
    state_ = dsInactive;
    store_.reset();
    shownAt_ = internal::kNoneShown;
    position_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    DataEvent(TDataSource::Event::Active);
    // Default fields are destroyed after the sources were told, so the field objects still exist
    // while the Active event is handled.
    DestroyDefaultFields();
    if (AfterClose && !silent_) AfterClose(this);
}

void TDataSet::CreateDataSet() {
    Close();
    Open();
}

void TDataSet::EmptyDataSet() {
    CheckActive();
    // Cancelled rather than posted, since the rows are about to go. Clearing them also drops their
    // pending changes, so a later ApplyUpdates has nothing to send for them.
    if (store_->editing) Cancel();
    store_->ForgetShown();
    store_->rows.clear();
    store_->read.clear();
    store_->order.clear();
    store_->visible.clear();
    position_ = -1;
    eof_ = bof_ = true;
    CalculateFields();
    DataEvent(TDataSource::Event::Changed);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    // Read after the pending edit is settled and before Close resets the position. The place is
    // restored by number, not by key: at record 8, with 5 records after reopening, the dataset
    // moves to record 5.
    const int recNo = RecNo();
    Close();
    Open();
    if (recNo > 1 && RecordCount() > 0) SetRecNo(std::min(recNo, RecordCount()));
}

// ---------------------------------------------------------------------------------------------
// Record access

int TDataSet::CurrentRow() const {
    // position_ counts within the visible list, whose entries are physical row numbers. With
    // visible rows 0, 2 and 5, position 1 means row 2. The result is -1 when closed or when there
    // is no current record.
    if (!store_ || position_ < 0 || position_ >= static_cast<int>(store_->visible.size())) return -1;
    return store_->visible[static_cast<std::size_t>(position_)];
}

// Finds a field's cell by trying the sources in a fixed order: calculated buffer, redirected row,
// edit buffer, current record. The reference points into live storage, so it should not be held
// across a change of the rows or the buffer.
const server::Value& TDataSet::FindCell(const TField& field) const {
    if (!store_ || field.slot_ < 0) return NullCell();
    const auto slot = static_cast<std::size_t>(field.slot_);
    const internal::RecordStore& s = *store_;
    if (field.Calculated()) return slot < s.calcBuf.size() ? s.calcBuf[slot] : NullCell();
    // Comes before the edit buffer, so a filter or search looking at other rows sees their stored
    // cells even while an edit is open.
    if (s.readRow >= 0) return s.cells(static_cast<std::size_t>(s.readRow))[slot];
    if (s.editing) return s.editBuf[slot];
    const internal::RowList& visible = s.visible;
    if (position_ < 0 || static_cast<std::size_t>(position_) >= visible.size()) return NullCell();
    // Remembers the cell pointer together with the position it belongs to. Code that changes what
    // a position refers to, or the row's storage, has to call ForgetShown first.
    shownCells_ = s.cells(static_cast<std::size_t>(visible[static_cast<std::size_t>(position_)]));
    shownAt_ = position_;
    return shownCells_[slot];
}

const server::Value* TDataSet::OriginalCell(const TField& field) const {
    if (!store_ || field.slot_ < 0 || field.Calculated()) return nullptr;
    int row = store_->readRow;
    // During an edit the row being edited is used; during an insert editRow is -1, so there is no
    // original value to return.
    if (row < 0) row = store_->editing ? store_->editRow : CurrentRow();
    if (row < 0) return nullptr;
    const internal::Row& r = store_->RowAt(static_cast<std::size_t>(row));
    if (r.status == usInserted) return nullptr;
    const auto slot = static_cast<std::size_t>(field.slot_);
    // Without a saved image the stored cells are themselves the original. That holds during a
    // first edit too, because the new values are still in the edit buffer.
    return r.original ? &(*r.original)[slot] : &store_->cells(static_cast<std::size_t>(row))[slot];
}

// Reads the stored row directly, past the edit buffer, so values not yet posted do not show.
// Unbound and calculated fields give null.
Variant TDataSet::RowValue(int row, const TField& field) const {
    if (field.slot_ < 0 || field.Calculated()) return Variant::Null();
    const auto slot = static_cast<std::size_t>(field.slot_);
    return internal::FromCell(field.DataType(), store_->cells(static_cast<std::size_t>(row))[slot]);
}

Variant TDataSet::RowOldValue(int row, const TField& field) const {
    if (field.slot_ < 0 || field.Calculated()) return Variant::Null();
    const internal::Row& r = store_->RowAt(static_cast<std::size_t>(row));
    const auto slot = static_cast<std::size_t>(field.slot_);
    const server::Value* cells =
        r.original ? r.original->data() : store_->cells(static_cast<std::size_t>(row));
    return internal::FromCell(field.DataType(), cells[slot]);
}

bool TDataSet::RowFieldChanged(int row, const TField& field) const {
    if (field.slot_ < 0 || field.Calculated()) return false;
    const internal::Row& r = store_->RowAt(static_cast<std::size_t>(row));
    const auto slot = static_cast<std::size_t>(field.slot_);
    // True needs a saved image and a differing cell. An inserted row has no image, so it reports
    // no changed fields, and a value set back to what it was counts as unchanged.
    return r.original && !((*r.original)[slot] == store_->cells(static_cast<std::size_t>(row))[slot]);
}

void TDataSet::SetFieldValue(TField& field, const Variant& v) {
    if (!store_) DatabaseError("Cannot perform this operation on a closed dataset", ComponentName());
    // Calculated fields can be written without an open edit, which OnCalcFields relies on. They
    // skip validation, change events and the modified flag.
    if (field.Calculated()) {
        const auto slot = static_cast<std::size_t>(field.slot_);
        if (field.slot_ >= 0 && slot < store_->calcBuf.size())
            store_->calcBuf[slot] = internal::ToCell(field.DataType(), v);
        return;
    }
    if (!store_->editing) DatabaseError("Dataset not in edit or insert mode", ComponentName());
    if (field.ReadOnly) DatabaseError("Field '" + field.FieldName + "' cannot be modified", ComponentName());
    const auto slot = static_cast<std::size_t>(field.slot_);
    // Converted before the buffer is touched, so a value that cannot be converted leaves the field
    // as it was.
    server::Value cell = internal::ToCell(field.DataType(), v);
    server::Value previous = store_->editBuf[slot];
    // The new value goes in before OnValidate runs, so the handler reads it through the field; if
    // the handler raises, the previous value is put back.
    store_->editBuf[slot] = std::move(cell);
    if (field.OnValidate) {
        try {
            field.OnValidate(&field);
        } catch (...) {
            store_->editBuf[slot] = std::move(previous);
            throw;
        }
    }
    if (field.IsBlob()) store_->blobModified[slot] = true;
    modified_ = true;
    // Calculated fields are refreshed first, so OnChange and the data sources see results that
    // match the new value.
    CalculateFields();
    if (field.OnChange) field.OnChange(&field);
    DataEvent(TDataSource::Event::Record, &field);
}

void TDataSet::CalculateFields() {
    if (!store_ || store_->calcBuf.empty() || !OnCalcFields) return;
    // Cleared before the handler runs, so a field it does not assign reads as null instead of
    // keeping the previous record's result. With no current record and no edit open, the fields
    // stay null.
    std::fill(store_->calcBuf.begin(), store_->calcBuf.end(), server::Value());
    if (CurrentRow() < 0 && !store_->editing) return;
    const TDataSetState saved = state_;
    // Assigned directly rather than through SetState, so the switch to dsCalcFields and back sends
    // no State events. The old state is restored on an exception too.
    state_ = dsCalcFields;
    try {
        OnCalcFields(this);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

// ---------------------------------------------------------------------------------------------
// Navigation

bool TDataSet::Accepts(int row) {
    if (!filtered_) return true;
    // Points the fields at the candidate row for both the expression and the handler, without
    // moving position_.
    ReadRowScope scope(*store_, row);
    bool accept = true;
    if (filterExpr_)
        accept = filterExpr_->Evaluate(*this, (filterOptions_ & foCaseInsensitive) != 0,
                                       (filterOptions_ & foNoPartialCompare) == 0);
    // The handler is asked just about rows the expression let through, so it can narrow the filter
    // but not bring a rejected row back.
    if (accept && OnFilterRecord) OnFilterRecord(this, accept);
    return accept;
}

// Rebuilds the visible list from the full order, then settles the position. A non-negative keepRow
// is a physical row number that the position follows if the row is still shown; otherwise the old
// position is kept within bounds.
void TDataSet::RebuildVisible(std::int64_t keepRow) {
    auto& s = *store_;
    s.ForgetShown();
    if (s.rows.empty() && !filtered_) {
        s.visible = s.order; // nothing changed since the open: every row is shown
    } else {
        s.visible.clear();
        s.visible.reserve(s.order.size());
        for (std::size_t i = 0; i < s.order.size(); ++i) {
            const int p = s.order[i];
            const internal::Row& r = s.RowAt(static_cast<std::size_t>(p));
            // Deleted and dead rows stay in the order and are just skipped here, which is how
            // CancelUpdates can bring a deleted row back.
            if (r.dead || r.status == usDeleted) continue;
            if (filtered_ && !Accepts(p)) continue;
            s.visible.push_back(p);
        }
    }
    const int size = static_cast<int>(s.visible.size());
    if (keepRow >= 0) {
        const std::size_t at = s.visible.find(static_cast<int>(keepRow));
        if (at != s.visible.size()) {
            position_ = static_cast<int>(at);
            return;
        }
    }
    // Keeps the position number where it can. After the last of 5 records is deleted, position 4
    // with 4 rows left becomes 3; with no rows left it becomes -1.
    if (size == 0)
        position_ = -1;
    else
        position_ = std::clamp(position_, 0, size - 1);
}

void TDataSet::Scrolled() {
    // Done before the sources and AfterScroll are told, so they read calculated values for the new
    // record.
    if (OnCalcFields) CalculateFields();
    if (!sources_.empty()) DataEvent(TDataSource::Event::Scrolled);
    if (AfterScroll) AfterScroll(this);
}

// The browsed record's cells found at once, as its fields' first read would find them, so every
// field of a walk reads them inline.
[[gnu::always_inline]] inline void TDataSet::ShowCells() const {
    const internal::RecordStore& s = *store_;
    // These are the cases in which FindCell would not read the current record; caching its cells
    // then would let fields bypass the edit buffer or the redirected row.
    if (s.editing || s.readRow >= 0 || position_ < 0 || static_cast<std::size_t>(position_) >= s.visible.size())
        return;
    shownCells_ = s.cells(static_cast<std::size_t>(s.visible[static_cast<std::size_t>(position_)]));
    shownAt_ = position_;
}

[[gnu::always_inline]] inline void TDataSet::MoveTo(int position, bool notify) {
    // Called before anything changes, so an exception raised here stops the move and leaves the
    // position alone.
    if (notify && BeforeScroll) BeforeScroll(this);
    position_ = position;
    // Both flags are cleared even when the target is the first or last record. A move by number or
    // search to record 1 thus leaves bof_ false; First, or Prior from there, sets it.
    bof_ = eof_ = false;
    ShowCells();
    // a plain walk has nothing to tell: no call for it
    if (notify && (OnCalcFields || !sources_.empty() || AfterScroll)) Scrolled();
}

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    position_ = store_->visible.empty() ? -1 : 0;
    bof_ = true;
    eof_ = store_->visible.empty();
    ShowCells();
    Scrolled();
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    if (BeforeScroll) BeforeScroll(this);
    // Gives -1 for an empty list, matching the rule for having no current record.
    position_ = static_cast<int>(store_->visible.size()) - 1;
    eof_ = true;
    bof_ = store_->visible.empty();
    Scrolled();
}

void TDataSet::Next() {
    if (!Active() || store_->editing) CheckBrowseMode(); // raises when closed, posts an edit
    if (eof_) return;
    if (position_ + 1 < static_cast<int>(store_->visible.size())) {
        MoveTo(position_ + 1, true);
    } else {
        // The position stays on the last record; only the flag changes. With 3 records, two calls
        // after First reach the last one and the third sets eof_, so a loop until the end visits
        // each record once.
        eof_ = true;
    }
}

void TDataSet::Prior() {
    CheckActive();
    CheckBrowseMode();
    if (bof_) return;
    if (position_ > 0) {
        MoveTo(position_ - 1, true);
    } else {
        bof_ = true;
    }
}

int TDataSet::MoveBy(int distance) {
    int moved = 0;
    for (; distance > 0 && !eof_; --distance) {
        Next();
        // A step that merely sets the end flag is not counted. From the second of 3 records,
        // MoveBy(5) moves once, then hits the end and returns 1. Backward moves give a negative
        // count.
        if (!eof_) ++moved;
    }
    for (; distance < 0 && !bof_; ++distance) {
        Prior();
        if (!bof_) --moved;
    }
    return moved;
}

bool TDataSet::IsEmpty() const {
    if (!store_) return true;
    // An insert in progress counts as a record, although it has no row until it is posted.
    return store_->visible.empty() && !(store_->editing && store_->editRow < 0);
}

int TDataSet::RecordCount() const {
    CheckActive();
    return static_cast<int>(store_->visible.size());
}

int TDataSet::RecNo() const {
    // Record numbers start at 1; a record being inserted has none yet and gives -1.
    if (!store_ || (store_->editing && store_->editRow < 0)) return -1;
    return CurrentRow() < 0 ? -1 : position_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    // A number out of range is ignored without an error, but by then a pending edit has already
    // been posted or cancelled.
    if (recNo < 1 || recNo > static_cast<int>(store_->visible.size())) return;
    MoveTo(recNo - 1, true);
}

std::vector<int> TDataSet::FieldIndexes(std::string_view keyFields) const {
    std::vector<int> out;
    std::size_t start = 0;
    // Walks names separated by semicolons. For "ID;NAME" the name ends are 2 and 7, and start then
    // becomes 8, past the length, which ends the loop. Empty parts, such as after a trailing
    // semicolon, are skipped.
    while (start <= keyFields.size()) {
        std::size_t end = keyFields.find(';', start);
        if (end == std::string_view::npos) end = keyFields.size();
        const std::string name = Trim(keyFields.substr(start, end - start));
        if (!name.empty()) out.push_back(FieldByName(name)->Index());
        start = end + 1;
    }
    return out;
}

bool TDataSet::RowMatches(int row, const std::vector<int>& fields, const std::vector<Variant>& values,
                          TLocateOptions options) const {
    ReadRowScope scope(*store_, row);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const TField& f = *Fields[fields[k]];
        // Missing key values count as null, and a null or empty key matches only a null field.
        const Variant& key = k < values.size() ? values[k] : Variant::Null();
        if (key.IsNullOrEmpty()) {
            if (!f.IsNull()) return false;
            continue;
        }
        if (f.IsNull()) return false;
        if (IsStringField(f)) {
            std::string a = f.AsString();
            std::string b = key.AsString();
            if (options & loCaseInsensitive) {
                a = AnsiUpperCase(a);
                b = AnsiUpperCase(b);
            }
            if (options & loPartialKey) {
                // Compares just the first characters, as many as the key has, so the key "Sm"
                // finds "Smith". With loCaseInsensitive both sides were put in upper case first.
                if (a.compare(0, b.size(), b) != 0) return false;
            } else if (a != b) {
                return false;
            }
            continue;
        }
        double kv = 0;
        // Other field types are compared as floating-point numbers. The text key "12" matches a
        // numeric 12, while text that is not a number matches nothing.
        if (key.IsString()) {
            if (!TryStrToFloat(key.AsString(), kv)) return false;
        } else {
            kv = key.AsFloat();
        }
        if (f.AsFloat() != kv) return false;
    }
    return true;
}

bool TDataSet::Locate(std::string_view keyFields, const std::vector<Variant>& keyValues,
                      TLocateOptions options) {
    CheckActive();
    CheckBrowseMode();
    const std::vector<int> fields = FieldIndexes(keyFields);
    const auto& visible = store_->visible;
    // Searches the visible rows in display order, so rows hidden by the filter are not found.
    // Without a match the position stays put and no scroll events are sent.
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (!RowMatches(visible[i], fields, keyValues, options)) continue;
        MoveTo(static_cast<int>(i), true);
        return true;
    }
    return false;
}

bool TDataSet::Locate(std::string_view keyFields, const Variant& keyValue, TLocateOptions options) {
    return Locate(keyFields, std::vector<Variant>{keyValue}, options);
}

// Like Locate, but it neither moves the current record nor posts a pending edit.
Variant TDataSet::Lookup(std::string_view keyFields, const Variant& keyValue, std::string_view resultField) {
    CheckActive();
    const std::vector<int> fields = FieldIndexes(keyFields);
    const TField* result = FieldByName(resultField);
    const auto& visible = store_->visible;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        const int row = visible[i];
        if (!RowMatches(row, fields, {keyValue}, 0)) continue;
        // RowMatches has already ended its own redirection, so the row is selected again to read
        // the result. The value is built before this scope ends.
        ReadRowScope scope(*store_, row);
        return result->Value();
    }
    return Variant::Null();
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::GetBookmark() const {
    // A bookmark is the physical row number rather than the position, so it still names the same
    // row after filtering changes the positions.
    return store_ ? CurrentRow() : -1;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
    if (!store_ || bookmark < 0) return false;
    // A row that is deleted or hidden by the filter is not in the visible list, so its bookmark
    // counts as invalid while that lasts.
    return store_->visible.find(static_cast<int>(bookmark)) != store_->visible.size();
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
    CheckActive();
    CheckBrowseMode();
    // Looked up after CheckBrowseMode, since posting an edit may rebuild the visible list and
    // shift positions.
    const std::size_t at = store_->visible.find(static_cast<int>(bookmark));
    if (bookmark < 0 || at == store_->visible.size()) DatabaseError("Record not found", ComponentName());
    MoveTo(static_cast<int>(at), true);
}

// ---------------------------------------------------------------------------------------------
// Filters

void TDataSet::SetFilter(std::string text) {
    // Parsed before anything is assigned, so text that fails to parse leaves the old filter in
    // force. Blank text gives no expression, and then OnFilterRecord alone decides.
    auto parsed = Trim(text).empty() ? nullptr : internal::FilterExpr::Parse(text);
    filter_ = std::move(text);
    filterExpr_ = std::move(parsed);
    if (filtered_ && Active()) {
        CheckBrowseMode();
        RebuildVisible(-1);
        First();
    }
}

void TDataSet::SetFiltered(bool on) {
    if (filtered_ == on) return;
    // A pending edit is settled before the flag changes, so its Post still rebuilds the list under
    // the old setting.
    if (Active()) CheckBrowseMode();
    filtered_ = on;
    if (Active()) {
        RebuildVisible(-1);
        First();
    }
}

void TDataSet::SetFilterOptions(TFilterOptions options) {
    filterOptions_ = options;
    if (filtered_ && Active()) {
        CheckBrowseMode();
        RebuildVisible(-1);
        First();
    }
}

// ---------------------------------------------------------------------------------------------
// Controls

void TDataSet::DisableControls() {
    // Calls nest: sources hear nothing more until EnableControls has been called as many times.
    ++disableCount_;
}

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    // The events dropped in between are not replayed; one Changed event at the end of the
    // outermost pair stands for them. Surplus calls are ignored above.
    if (--disableCount_ == 0) DataEvent(TDataSource::Event::Changed);
}

void TDataSet::DataEvent(TDataSource::Event e, TField* field) {
    // UpdateData passes even while controls are disabled, because UpdateRecord relies on it to
    // bring in the sources' values before a post.
    if (sources_.empty() || (disableCount_ > 0 && e != TDataSource::Event::UpdateData)) return;
    // Loops over a copy, so a source attached or detached by a handler does not upset the
    // iteration.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* s : sources)
        s->Notify(e, field);
}

void TDataSet::SetState(TDataSetState s) {
    if (state_ == s) return;
    state_ = s;
    DataEvent(TDataSource::Event::State);
}

// ---------------------------------------------------------------------------------------------
// Editing

void TDataSet::UpdateRecord() {
    if (!store_ || !store_->editing) return;
    DataEvent(TDataSource::Event::UpdateData);
}

// Ends an open edit before an operation that needs browse mode. If Post raises, the exception
// reaches the caller, the edit stays open and the caller's move does not happen.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (!store_->editing) return;
    // Has to come before modified_ is tested: a value handed over by a source goes through
    // SetFieldValue, which sets that flag.
    UpdateRecord();
    if (modified_)
        Post();
    else
        Cancel();
}

void TDataSet::Insert() {
    CheckActive();
    CheckBrowseMode();
    if (BeforeInsert) BeforeInsert(this);
    if (BeforeScroll) BeforeScroll(this);
    auto& s = *store_;
    const int row = CurrentRow();
    // insertAt is an index into the order, not a row number. With the order 0, 1, 2 and row 1
    // current, it is 1, and posting new row 3 gives 0, 3, 1, 2. Without a current row the new one
    // goes to the end.
    s.insertAt = static_cast<int>(s.order.size());
    if (row >= 0)
        s.insertAt = static_cast<int>(s.order.find(row));
    s.ForgetShown();
    s.editing = true;
    s.editRow = -1;
    s.editBuf.assign(s.columns.size(), server::Value());
    s.blobModified.assign(s.columns.size(), false);
    // The buffer and the state are ready before OnNewRecord runs, so the handler can assign
    // default values; if it raises, the insert is undone.
    SetState(dsInsert);
    CalculateFields();
    try {
        if (OnNewRecord) OnNewRecord(this);
    } catch (...) {
        EndEditBuffer(s);
        SetState(dsBrowse);
        CalculateFields();
        throw;
    }
    // Defaults set by OnNewRecord do not count as changes, so an insert left without further input
    // is cancelled, not posted.
    modified_ = false;
    if (AfterInsert) AfterInsert(this);
    if (AfterScroll) AfterScroll(this);
}

void TDataSet::Append() {
    CheckActive();
    CheckBrowseMode();
    // An appended record goes after the last one, whatever the current record.
    if (!store_->visible.empty()) position_ = static_cast<int>(store_->visible.size()) - 1;
    Insert();
    // Set after Insert, which has just chosen the place in front of the current record.
    store_->insertAt = static_cast<int>(store_->order.size());
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    // With no record to edit, an insert is started instead.
    if (store_->visible.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit) BeforeEdit(this);
    auto& s = *store_;
    s.editRow = CurrentRow();
    // Edits go to a copy and the stored row keeps its values until Post, so Cancel merely has to
    // drop the buffer.
    s.editBuf = s.copyCells(static_cast<std::size_t>(s.editRow));
    s.blobModified.assign(s.columns.size(), false);
    s.ForgetShown();
    s.editing = true;
    modified_ = false;
    SetState(dsEdit);
    if (AfterEdit) AfterEdit(this);
}

void TDataSet::Post() {
    if (!Active()) return;
    // Lets the sources deliver their values before the state, the required fields and the buffer
    // are looked at.
    UpdateRecord();
    if (state_ != dsEdit && state_ != dsInsert) return;
    if (BeforePost) BeforePost(this);
    auto& s = *store_;
    // Checked after BeforePost, so that handler can still fill in a required field. A failure
    // leaves the edit open and the rows untouched.
    for (TField* f : Fields.items_)
        if (CheckRequired() && f->Required && !f->Calculated() && f->IsNull())
            DatabaseError("Field '" + f->GetDisplayLabel() + "' must have a value", ComponentName());

    int row = s.editRow;
    internal::Row backup;
    const bool inserting = row < 0;
    s.ForgetShown();
    if (inserting) {
        internal::Row r;
        r.values = s.editBuf;
        r.own = true;
        r.status = usInserted;
        r.changeSeq = s.nextSeq++;
        // One past the last physical row, so existing row numbers, and the bookmarks made of them,
        // stay as they are.
        row = static_cast<int>(s.PhysicalRows());
        s.ChangeRow(static_cast<std::size_t>(row)) = std::move(r);
        s.order.insert(static_cast<std::size_t>(s.insertAt), row);
    } else {
        internal::Row& r = s.ChangeRow(static_cast<std::size_t>(row));
        backup = CopyRow(r);
        // The image and sequence number are taken at the first change only. A name edited from A
        // to B and then to C keeps A as its original, so one update from A to C is pending. An
        // inserted row keeps its status.
        if (r.status == usUnmodified) {
            r.original = std::make_unique<internal::Cells>(s.copyCells(static_cast<std::size_t>(row)));
            r.status = usModified;
            r.changeSeq = s.nextSeq++;
        }
        r.values = s.editBuf;
        r.own = true;
    }
    // Without cached updates the change goes out at once. If that fails, the row is restored or
    // the added one removed, and the exception passes on with the edit buffer still open for
    // correction or Cancel.
    if (!cachedUpdates_) {
        try {
            ApplyPendingRow(row);
        } catch (...) {
            if (inserting) {
                s.order.erase(static_cast<std::size_t>(s.insertAt));
                s.rows.resize(static_cast<std::size_t>(row));
            } else {
                s.ChangeRow(static_cast<std::size_t>(row)) = std::move(backup);
            }
            s.ForgetShown();
            throw;
        }
    }
    EndEditBuffer(s);
    modified_ = false;
    // Follows the posted row to its place; if the filter now hides it, the position falls back to
    // the nearest valid number.
    RebuildVisible(row);
    bof_ = eof_ = false;
    SetState(dsBrowse);
    CalculateFields();
    DataEvent(TDataSource::Event::Changed);
    if (AfterPost) AfterPost(this);
}

void TDataSet::Cancel() {
    if (!store_ || !store_->editing) return;
    if (BeforeCancel) BeforeCancel(this);
    // position_ was not changed by the insert or edit itself, so the record that was current
    // before is shown again.
    EndEditBuffer(*store_);
    modified_ = false;
    SetState(dsBrowse);
    CalculateFields();
    DataEvent(TDataSource::Event::Changed);
    if (AfterCancel) AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    // An insert not yet posted has no row, so cancelling it is the whole deletion.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (store_->visible.empty())
        DatabaseError("Cannot perform this operation on an empty dataset", ComponentName());
    if (BeforeDelete) BeforeDelete(this);
    if (BeforeScroll) BeforeScroll(this);
    auto& s = *store_;
    const int row = CurrentRow();
    s.ForgetShown();
    internal::Row& r = s.ChangeRow(static_cast<std::size_t>(row));
    internal::Row backup = CopyRow(r);
    if (r.status == usInserted) {
        r.dead = true; // never reached the database: nothing to delete there
    } else {
        // A row already modified keeps its first image and its place in the sequence; just its
        // status turns into a deletion.
        if (r.status == usUnmodified) {
            r.original = std::make_unique<internal::Cells>(s.copyCells(static_cast<std::size_t>(row)));
            r.changeSeq = s.nextSeq++;
        }
        r.status = usDeleted;
        if (!cachedUpdates_) {
            try {
                ApplyPendingRow(row);
            } catch (...) {
                // Puts back the status, values and image from before the deletion, so the row
                // stays visible and current.
                s.ChangeRow(static_cast<std::size_t>(row)) = std::move(backup);
                s.ForgetShown();
                throw;
            }
        }
    }
    EndEditBuffer(s);
    modified_ = false;
    // The position number is kept, so the following record moves into it: after deleting position
    // 2 of 5, the former position 3 is current.
    RebuildVisible(-1);
    bof_ = eof_ = s.visible.empty();
    SetState(dsBrowse);
    CalculateFields();
    DataEvent(TDataSource::Event::Changed);
    if (AfterDelete) AfterDelete(this);
    if (AfterScroll) AfterScroll(this);
}

// ---------------------------------------------------------------------------------------------
// Cached updates

void TDataSet::ApplyRecord(TUpdateKind, int) {}

void TDataSet::SetCachedUpdates(bool on) {
    if (cachedUpdates_ == on) return;
    // Turning the mode off discards the pending changes; it does not send them.
    if (!on && Active()) CancelUpdates();
    cachedUpdates_ = on;
}

bool TDataSet::UpdatesPending() const {
    if (!store_) return false;
    return std::any_of(store_->rows.begin(), store_->rows.end(),
                       [](const internal::Row& r) { return !r.dead && r.status != usUnmodified; });
}

TUpdateStatus TDataSet::UpdateStatus() const {
    if (!store_) return usUnmodified;
    // A record being inserted has no row to ask, so its status is given here.
    if (store_->editing && store_->editRow < 0) return usInserted;
    const int row = CurrentRow();
    return row < 0 ? usUnmodified : store_->RowAt(static_cast<std::size_t>(row)).status;
}

bool TDataSet::InTransactionForLog() const {
    const TCustomConnection* c = UpdateConnection();
    return c != nullptr && c->InTransaction();
}

void TDataSet::ApplyPendingRow(int row) {
    const internal::Row& r = store_->RowAt(static_cast<std::size_t>(row));
    const TUpdateKind kind = r.status == usInserted ? ukInsert : r.status == usDeleted ? ukDelete : ukModify;
    // If this raises, the next step is skipped and the row stays marked as pending.
    ApplyRecord(kind, row);
    MarkRowCommitted(row);
}

void TDataSet::MarkRowCommitted(int row) {
    internal::Row& r = store_->ChangeRow(static_cast<std::size_t>(row));
    // The row is marked dead instead of erased, because order entries and bookmarks refer to rows
    // by number.
    if (r.status == usDeleted) r.dead = true;
    r.status = usUnmodified;
    r.original.reset();
}

int TDataSet::ApplyUpdates(int /*maxErrors*/) {
    CheckActive();
    CheckBrowseMode();
    if (!cachedUpdates_) DatabaseError("Not in cached update mode", ComponentName());
    std::vector<int> pending;
    for (std::size_t i = 0; i < store_->rows.size(); ++i) {
        const internal::Row& r = store_->rows[i];
        if (!r.dead && r.status != usUnmodified) pending.push_back(static_cast<int>(i));
    }
    // Sent in the order the rows were first changed, not by row number: if row 5 was changed
    // before row 0, it goes first. This matters when one change depends on another.
    std::sort(pending.begin(), pending.end(), [this](int a, int b) {
        return store_->rows[static_cast<std::size_t>(a)].changeSeq <
               store_->rows[static_cast<std::size_t>(b)].changeSeq;
    });
    // Outside a transaction each statement is permanent once it ran, so its change leaves the log
    // at once and is never sent twice; inside one, the log waits for CommitUpdates.
    const bool keepLog = InTransactionForLog();
    // The first exception ends the loop. Outside a transaction the rows sent before it have
    // already left the log; inside one they remain pending along with the rest.
    for (int row : pending) {
        if (keepLog) {
            const internal::Row& r = store_->RowAt(static_cast<std::size_t>(row));
            ApplyRecord(r.status == usInserted ? ukInsert : r.status == usDeleted ? ukDelete : ukModify, row);
        } else {
            ApplyPendingRow(row);
        }
    }
    if (AutoCommitUpdates()) CommitUpdates();
    return 0;
}

void TDataSet::CommitUpdates() {
    if (!store_) return;
    // Sends nothing: it marks the pending rows as unmodified, drops their images and turns deleted
    // rows dead.
    for (std::size_t i = 0; i < store_->rows.size(); ++i) {
        const internal::Row& r = store_->rows[i];
        if (!r.dead && r.status != usUnmodified) MarkRowCommitted(static_cast<int>(i));
    }
}

void TDataSet::CancelUpdates() {
    if (!store_) return;
    if (store_->editing) Cancel();
    // Taken after Cancel and before the rows change, so the same record can be found again once
    // the list is rebuilt.
    const int current = CurrentRow();
    store_->ForgetShown();
    for (internal::Row& r : store_->rows) {
        if (r.dead || r.status == usUnmodified) continue;
        if (r.status == usInserted) {
            r.dead = true;
        } else if (r.original) {
            // Restores the values from before the first change. A deleted row has an image as
            // well, so it becomes visible again once its status is reset.
            r.values = std::move(*r.original);
            r.own = true;
        }
        r.status = usUnmodified;
        r.original.reset();
    }
    RebuildVisible(current);
    bof_ = eof_ = store_->visible.empty();
    CalculateFields();
    DataEvent(TDataSource::Event::Changed);
}

void TDataSet::RevertRecord() {
    CheckActive();
    if (store_->editing) Cancel();
    // Works on the current record, which cannot be a deleted one since those are not visible;
    // deletions come back through CancelUpdates.
    const int row = CurrentRow();
    if (row < 0) return;
    store_->ForgetShown();
    internal::Row& r = store_->ChangeRow(static_cast<std::size_t>(row));
    if (r.status == usInserted) {
        // An inserted row has nothing to go back to, so reverting it removes it from view, and the
        // rebuild picks a nearby position.
        r.dead = true;
    } else if (r.original) {
        r.values = std::move(*r.original);
        r.own = true;
    }
    r.status = usUnmodified;
    r.original.reset();
    RebuildVisible(row);
    CalculateFields();
    DataEvent(TDataSource::Event::Changed);
}

} // namespace rtl
