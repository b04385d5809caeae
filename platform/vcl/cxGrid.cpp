// The DevExpress-like grid: records and their order, summaries, focus and selection, master and
// detail rows, drawing, hits and the link that keeps a bound view on its dataset.
#include "platform/vcl/cxGrid.h"

#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cmath>

namespace rtl {

// ---- values

int CompareVariants(const Variant& a, const Variant& b) {
    // Blank values equal one another and sort before everything else: blank against 5 gives -1,
    // and 5 against blank gives 1.
    bool an = a.IsNullOrEmpty(), bn = b.IsNullOrEmpty();
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    // Dates and booleans count as numbers, so they compare by value with numbers and with each
    // other. When either side is text, both are compared as text: the numbers 10 and 9 give 1, but
    // "10" and 9 give -1.
    bool aNum = a.IsNumeric() || a.VarType() == varDate || a.VarType() == varBoolean;
    bool bNum = b.IsNumeric() || b.VarType() == varDate || b.VarType() == varBoolean;
    if (aNum && bNum) {
        double x = a.AsFloat(), y = b.AsFloat();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Text is compared byte by byte, so case matters and ASCII capitals sort before small letters.
    std::string x = a.AsString(), y = b.AsString();
    return x < y ? -1 : (x > y ? 1 : 0);
}

namespace {

// Gives the lookup list only when it can be read: null stands for no source, no dataset or a
// closed one, and both callers treat these alike.
TDataSet* ListaAberta(const TcxEditProperties& p) {
    TDataSet* d = p.ListSource != nullptr ? p.ListSource->DataSet() : nullptr;
    return d != nullptr && d->Active() ? d : nullptr;
}

} // namespace

// Looks the key up and asks for the key field itself, so a non-null answer means that a row was
// found. A blank key or a closed list gives false.
bool TcxEditProperties::InList(const Variant& key) const {
    TDataSet* d = ListaAberta(*this);
    if (d == nullptr || key.IsNullOrEmpty()) return false;
    // Only the first key field is used: "A;B" becomes "A". With no semicolon find returns npos,
    // and substr then takes the whole name.
    const std::string chave = KeyFieldNames.substr(0, KeyFieldNames.find(';'));
    return !d->Lookup(chave, key, chave).IsNull();
}

// The kind of editor decides before the value does: lookups and check boxes return from their own
// branches, so DisplayFormat has no effect on them.
std::string TcxEditProperties::FormatValue(const Variant& v) const {
    if (IsLookup()) {
        // A key the list does not hold shows nothing, as the drop-down would.
        TDataSet* d = ListaAberta(*this);
        if (d == nullptr || v.IsNullOrEmpty()) return "";
        const std::string chave = KeyFieldNames.substr(0, KeyFieldNames.find(';'));
        return VarToStr(d->Lookup(chave, v, ListFieldNames.substr(0, ListFieldNames.find(';'))));
    }
    if (IsCheckBox()) {
        // There is no third state: a blank, or anything that differs from ValueChecked, shows as
        // unchecked.
        if (!v.IsNullOrEmpty() && CompareVariants(v, ValueChecked) == 0) return DisplayChecked;
        return DisplayUnchecked;
    }
    if (v.IsNullOrEmpty()) return "";
    // The format applies to dates and numbers. Text passes through to AsString unchanged even when
    // a format is set.
    if (!DisplayFormat.empty()) {
        if (v.VarType() == varDate) return FormatDateTime(DisplayFormat, v.AsDateTime());
        if (v.IsNumeric()) return FormatFloat(DisplayFormat, v.AsFloat());
    }
    if (v.VarType() == varDate) return DateTimeToStr(v.AsDateTime());
    return v.AsString();
}

// ---- columns

TcxGridColumn::~TcxGridColumn() {
    // The view must forget the column while it is still a TcxGridColumn; after this destructor the
    // dynamic_cast in the view's Notification could no longer recognise it.
    if (view_ != nullptr) view_->RemoveColumn(this);
}

// Order and SortIndex move together: soNone gives up the column's rank with -1, and a real order
// without a rank gets one after the columns already sorted.
void TcxGridColumn::SetSortOrder(TcxDataSortOrder order) {
    sortOrder_ = order;
    if (order == soNone) {
        SortIndex = -1;
        return;
    }
    // A column that has a rank keeps it, so reversing its direction does not change its priority.
    // ClickHeader relies on this when it sets SortIndex first.
    if (SortIndex >= 0 || view_ == nullptr) return;
    int next = 0;
    for (TcxGridColumn* c : view_->columns_) {
        // Takes one more than the highest rank in use, without closing gaps: with ranks 0 and 2
        // taken, the new column gets 3.
        if (c != this && c->sortOrder_ != soNone) next = std::max(next, c->SortIndex + 1);
    }
    SortIndex = next;
}

// The position counts hidden columns too. It is the itemIndex used throughout the records and the
// controller, and it changes when an earlier column is removed.
int TcxGridColumn::Index() const {
    if (view_ == nullptr) return -1;
    for (int i = 0; i < view_->ColumnCount(); ++i) {
        if (view_->Columns(i) == this) return i;
    }
    return -1;
}

// Resolved again at each call and not kept, so no field pointer is left over from a dataset that
// was closed or replaced. Callers must expect null.
TField* TcxGridColumn::Field() const {
    if (view_ == nullptr || DataBinding.FieldName.empty()) return nullptr;
    TDataSource* source = view_->DataController().DataSource();
    if (source == nullptr || source->DataSet() == nullptr || !source->DataSet()->Active()) return nullptr;
    return source->DataSet()->FindField(DataBinding.FieldName);
}

// ---- records

Variant TcxCustomGridRecord::Values(int itemIndex) const {
    // A record is a light handle of view and index and holds no values. After a reload the same
    // RecordIndex may name another row, so do not keep records across one.
    return View->DataController().Values(RecordIndex, itemIndex);
}

std::string TcxCustomGridRecord::DisplayTexts(int itemIndex) const {
    TcxGridColumn* c = View->Columns(itemIndex);
    std::string text = c->Properties.FormatValue(Values(itemIndex));
    // The handler may rewrite the formatted text. It gets a copy of the record because this method
    // is const; changes to the copy are lost, while changes to text are returned.
    if (c->OnGetDisplayText) {
        TcxCustomGridRecord copy = *this;
        c->OnGetDisplayText(c, &copy, text);
    }
    return text;
}

std::vector<std::string> TcxCustomGridRecord::DisplayLines(int itemIndex) const {
    const std::string text = DisplayTexts(itemIndex);
    TcxGridColumn* c = View->Columns(itemIndex);
    std::vector<std::string> lines;
    if (!c->Properties.IsMemo()) {
        std::string line;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // For a single-line cell the CR of a CR LF pair is dropped and its LF becomes the
            // space, so "a\r\nb" turns into "a b" with one space, not two.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            line += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
        }
        lines.push_back(line);
        return lines;
    }
    // CR LF, LF and CR each end a line.
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // Stepping over the LF makes the pair count once: "a\r\n\r\nb" gives "a", "" and "b".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    // The last line has no terminator and is added here, even when empty. Empty text thus gives
    // one empty line, and the result has at least one before the limit below.
    lines.push_back(line);
    // Zero or less means no limit; otherwise the lines beyond the limit are cut off.
    const int most = c->Properties.VisibleLineCount;
    if (most > 0 && static_cast<int>(lines.size()) > most) lines.resize(static_cast<std::size_t>(most));
    return lines;
}

bool TcxCustomGridRecord::Selected() const {
    return View->IsRecordSelected(RecordIndex);
}
bool TcxCustomGridRecord::Focused() const {
    return View->FocusedRecordIndex() == RecordIndex;
}
bool TcxCustomGridRecord::Expanded() const {
    return View->Expanded(RecordIndex);
}
void TcxCustomGridRecord::SetExpanded(bool on) {
    View->SetExpanded(RecordIndex, on);
}
void TcxCustomGridRecord::Expand(bool) {
    SetExpanded(true);
}
void TcxCustomGridRecord::Collapse(bool) {
    SetExpanded(false);
}

namespace {

// Names are trimmed and empty ones skipped: "A; B;" gives {"A", "B"}, and an empty string gives an
// empty list, which callers take as no key defined.
std::vector<std::string> SplitKeys(const std::string& names) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t semi = names.find(';', start);
        std::string one =
            Trim(names.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (!one.empty()) out.push_back(one);
        if (semi == std::string::npos) return out;
        start = semi + 1;
    }
}

} // namespace

// ---- data controller and its dataset link

class TcxDataController::Link : public TDataLink {
public:
    explicit Link(TcxDataController& owner) : owner_(owner) {}
    // Events that may change rows or fields lead to a full reload, whereas a scroll only moves the
    // view's focus and an edit rereads a single row.
    void ActiveChanged() override { owner_.Refresh(); }
    void DataSetChanged() override { owner_.Refresh(); }
    void LayoutChanged() override { owner_.Refresh(); }
    void DataSetScrolled() override { owner_.view_.FollowDataSet(); }
    void RecordChanged(TField*) override {
        // The current row's values changed (an edit): read it again.
        int r = owner_.RecordOfCurrentRow();
        TDataSet* ds = DataSet();
        // During Load the records are still being built and must not be touched. A row that is not
        // loaded yet, such as one being inserted, has no record to update and waits for the next
        // reload.
        if (r < 0 || ds == nullptr || owner_.loading_) return;
        for (std::size_t i = 0; i < owner_.slotNames_.size(); ++i) {
            // Fields are found by name in slot order, since each value must land where Slot will
            // look for it. A field that has gone leaves null in its slot.
            TField* f = ds->FindField(owner_.slotNames_[i]);
            owner_.records_[static_cast<std::size_t>(r)][i] = f != nullptr ? f->Value() : Variant::Null();
        }
    }

private:
    TcxDataController& owner_;
};

TcxDataController::TcxDataController(TcxCustomGridTableView& view) : view_(view) {}
// Defined here because destroying link_ needs the complete Link class, which this source file
// defines.
TcxDataController::~TcxDataController() = default;

// Sizes the controller for unbound use: a negative count becomes 0, and each record gets one slot
// per column. Old bookmarks no longer describe the rows, so they go before Reloaded rebuilds focus
// and selection.
void TcxDataController::SetRecordCount(int count) {
    records_.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (auto& r : records_)
        r.resize(static_cast<std::size_t>(view_.ColumnCount()));
    bookmarks_.clear();
    view_.Reloaded();
}

// Adding at the end shifts no existing index, so selection, expansion and focus stay valid and
// Reloaded is not needed. The returned index is the one to pass to SetValues.
int TcxDataController::AppendRecord() {
    records_.emplace_back(static_cast<std::size_t>(view_.ColumnCount()));
    return RecordCount() - 1;
}

int TcxDataController::Slot(const std::string& fieldName) const {
    for (std::size_t i = 0; i < slotNames_.size(); ++i) {
        if (SameText(slotNames_[i], fieldName)) return static_cast<int>(i);
    }
    return -1;
}

// Bound records are laid out by dataset field and unbound ones by column position. Two bound
// columns on one field therefore share a slot, and a bound column whose field is not loaded gets
// -1.
int TcxDataController::ColumnSlot(const TcxGridColumn& column) const {
    if (link_ == nullptr || link_->DataSource() == nullptr) return column.Index();
    return Slot(column.DataBinding.FieldName);
}

Variant TcxDataController::Values(int recordIndex, int itemIndex) const {
    // A wrong record index is a caller's error and throws, but a column without a stored value
    // just reads as null.
    if (recordIndex < 0 || recordIndex >= RecordCount()) throw EInvalidOperation("Record index out of range");
    int slot = ColumnSlot(*view_.Columns(itemIndex));
    const auto& rec = records_[static_cast<std::size_t>(recordIndex)];
    if (slot < 0 || slot >= static_cast<int>(rec.size())) return Variant::Null();
    return rec[static_cast<std::size_t>(slot)];
}

void TcxDataController::SetValues(int recordIndex, int itemIndex, const Variant& v) {
    if (recordIndex < 0 || recordIndex >= RecordCount()) throw EInvalidOperation("Record index out of range");
    int slot = ColumnSlot(*view_.Columns(itemIndex));
    auto& rec = records_[static_cast<std::size_t>(recordIndex)];
    // A column without a slot drops the value silently. A record shorter than the slot is widened
    // first, with nulls in between. This writes to memory only; bound edits reach the dataset
    // through EditCell.
    if (slot < 0) return;
    if (slot >= static_cast<int>(rec.size())) rec.resize(static_cast<std::size_t>(slot) + 1);
    rec[static_cast<std::size_t>(slot)] = v;
}

// Unlike Values this does not throw: an unknown field or a bad record index gives null. Slot names
// come from Load, so an unbound controller has no field values to offer.
Variant TcxDataController::FieldValue(int recordIndex, const std::string& fieldName) const {
    int slot = Slot(fieldName);
    if (slot < 0 || recordIndex < 0 || recordIndex >= RecordCount()) return Variant::Null();
    return records_[static_cast<std::size_t>(recordIndex)][static_cast<std::size_t>(slot)];
}

TDataSource* TcxDataController::DataSource() const {
    return link_ != nullptr ? link_->DataSource() : nullptr;
}

void TcxDataController::SetDataSource(TDataSource* source) {
    // The link is made on first use and then kept, so later code must test both link_ and its
    // DataSource to learn whether the grid is bound.
    if (link_ == nullptr) link_ = std::make_unique<Link>(*this);
    link_->SetDataSource(source);
    Refresh();
}

void TcxDataController::Refresh() {
    // Load moves the dataset's cursor, which can raise the events that lead back here; the flag
    // stops that recursion.
    if (loading_) return;
    if (link_ == nullptr || link_->DataSource() == nullptr) return;
    // Expanded and selected records stay so across a reload, found again by key (or bookmark).
    std::vector<std::string> keys = SplitKeys(KeyFieldNames);
    // Reads the records as they stand at the moment of the call: before Load it gives the keys of
    // the old rows, afterwards those of the new. Without KeyFieldNames the bookmark serves as the
    // key.
    auto keyOf = [&](int r) {
        std::vector<Variant> k;
        if (keys.empty()) {
            k.push_back(Variant(static_cast<std::int64_t>(bookmarks_.at(static_cast<std::size_t>(r)))));
            return k;
        }
        for (const std::string& name : keys)
            k.push_back(FieldValue(r, name));
        return k;
    };
    auto same = [](const std::vector<Variant>& a, const std::vector<Variant>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (CompareVariants(a[i], b[i]) != 0) return false;
        }
        return true;
    };
    std::vector<std::vector<Variant>> expanded, selected;
    for (int r : view_.expanded_) {
        // A record added by hand has no bookmark and is passed over; without this test keyOf could
        // throw from at().
        if (r < static_cast<int>(bookmarks_.size())) expanded.push_back(keyOf(r));
    }
    for (int r : view_.selected_) {
        if (r < static_cast<int>(bookmarks_.size())) selected.push_back(keyOf(r));
    }
    // The order matters: the old keys are already saved, Load replaces the rows, Reloaded clears
    // the index sets, and only then are they refilled. If record 3 with key 42 was expanded and is
    // now record 5, index 5 goes in.
    Load();
    view_.Reloaded();
    if (expanded.empty() && selected.empty()) return;
    for (int r = 0; r < RecordCount(); ++r) {
        std::vector<Variant> k = keyOf(r);
        for (const auto& e : expanded) {
            if (same(e, k)) view_.expanded_.insert(r);
        }
        // With single selection Reloaded has already selected the focused record, and restoring
        // the old one could leave two selected.
        if (!view_.OptionsSelection.MultiSelect) continue;
        for (const auto& e : selected) {
            if (same(e, k)) view_.selected_.insert(r);
        }
    }
}

// Expects link_ to exist, which Refresh has checked. With a closed dataset it leaves the
// controller empty, without slots.
void TcxDataController::Load() {
    records_.clear();
    bookmarks_.clear();
    slotNames_.clear();
    TDataSet* ds = link_->DataSet();
    if (ds == nullptr || !ds->Active()) return;
    for (int i = 0; i < ds->Fields.Count(); ++i)
        slotNames_.push_back(ds->Fields[i]->FieldName);
    // Set before the cursor moves, so that Refresh, FollowDataSet and RecordChanged ignore what
    // the walk below sets off.
    loading_ = true;
    TBookmark here = ds->IsEmpty() ? 0 : ds->GetBookmark();
    ds->DisableControls();
    try {
        for (ds->First(); !ds->Eof(); ds->Next()) {
            std::vector<Variant> rec;
            rec.reserve(slotNames_.size());
            for (int i = 0; i < ds->Fields.Count(); ++i)
                rec.push_back(ds->Fields[i]->Value());
            records_.push_back(std::move(rec));
            bookmarks_.push_back(ds->GetBookmark());
        }
        // Puts the user back on the row where the dataset stood, if its bookmark still holds;
        // otherwise the cursor stays at the end of the walk.
        if (!records_.empty() && ds->BookmarkValid(here)) ds->GotoBookmark(here);
    } catch (...) {
        // A failed read must undo both steps: with loading_ left set, later refreshes would return
        // at once and the grid would stay frozen.
        ds->EnableControls();
        loading_ = false;
        throw;
    }
    // Controls are enabled while loading_ is still true, so a notification released by this call
    // does not start another reload.
    ds->EnableControls();
    loading_ = false;
}

// Bookmarks are stored in step with the records, so the position found is the record index. It is
// -1 when the dataset is closed or empty, or its current row has not been loaded.
int TcxDataController::RecordOfCurrentRow() const {
    TDataSet* ds = link_ != nullptr ? link_->DataSet() : nullptr;
    if (ds == nullptr || !ds->Active() || ds->IsEmpty()) return -1;
    TBookmark b = ds->GetBookmark();
    auto it = std::find(bookmarks_.begin(), bookmarks_.end(), b);
    return it == bookmarks_.end() ? -1 : static_cast<int>(it - bookmarks_.begin());
}

namespace {

bool Like(const std::string& text, const std::string& pattern) {
    // '%' any run, '_' one character.
    std::size_t t = 0, p = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '%') {
            // Remembers the '%' and first lets it match nothing. On a later mismatch the scan
            // returns here with the run one character longer. For "abcbd" and "a%bd", the first b
            // is followed by c, so the run grows to "bc" and "bd" then matches.
            star = p++;
            mark = t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Text is used up, so what remains of the pattern may only be '%' signs, which match nothing:
    // "abc" fits "abc%" but not "abc_".
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

// Comparison operators go through CompareVariants, so a blank cell is less than 5 and passes
// foLess. The text operators treat blanks as empty text and are case-sensitive; an empty wanted
// text is contained in every value.
bool Holds(const Variant& v, TcxFilterOperatorKind op, const Variant& want) {
    std::string text = v.IsNullOrEmpty() ? "" : v.AsString();
    std::string w = want.IsNullOrEmpty() ? "" : want.AsString();
    switch (op) {
    case foEqual:
        return CompareVariants(v, want) == 0;
    case foNotEqual:
        return CompareVariants(v, want) != 0;
    case foLess:
        return CompareVariants(v, want) < 0;
    case foLessEqual:
        return CompareVariants(v, want) <= 0;
    case foGreater:
        return CompareVariants(v, want) > 0;
    case foGreaterEqual:
        return CompareVariants(v, want) >= 0;
    case foLike:
        return Like(text, w);
    case foNotLike:
        return !Like(text, w);
    case foContains:
        return text.find(w) != std::string::npos;
    case foBeginsWith:
        // Starting at 0 and searching backwards can match at position 0 alone, which makes this a
        // prefix test.
        return text.rfind(w, 0) == 0;
    case foEndsWith:
        // The length is tested first because the unsigned subtraction would wrap when the wanted
        // text is longer.
        return text.size() >= w.size() && text.compare(text.size() - w.size(), w.size(), w) == 0;
    }
    return false;
}

} // namespace

bool TcxDataController::Accepts(int recordIndex) const {
    if (Filter.Active) {
        // The items are joined by "and", and each needs a column of this view. OnFilterRecord is
        // asked afterwards, so it can reject more records but cannot bring back one refused here.
        for (const TcxFilterItem& item : Filter.Items) {
            if (!Holds(Values(recordIndex, item.Column->Index()), item.Operator, item.Value)) return false;
        }
    }
    if (OnFilterRecord) {
        bool accept = true;
        OnFilterRecord(const_cast<TcxDataController*>(this), recordIndex, accept);
        if (!accept) return false;
    }
    return true;
}

// Turns stored records into the rows shown: position is the display index, content the record
// index. Values 30, 10, 20 sorted ascending give {1, 2, 0}. It filters and sorts anew at each
// call, so keep the result when looping.
std::vector<int> TcxDataController::DisplayOrder() const {
    std::vector<int> order;
    for (int r = 0; r < RecordCount(); ++r) {
        if (Accepts(r)) order.push_back(r);
    }
    std::vector<TcxGridColumn*> sortBy;
    for (int i = 0; i < view_.ColumnCount(); ++i) {
        if (view_.Columns(i)->SortOrder() != soNone) sortBy.push_back(view_.Columns(i));
    }
    // The lowest SortIndex becomes the primary key; columns with equal ranks keep their order in
    // the view.
    std::stable_sort(sortBy.begin(), sortBy.end(),
                     [](TcxGridColumn* a, TcxGridColumn* b) { return a->SortIndex < b->SortIndex; });
    if (sortBy.empty()) return order;
    std::vector<int> items;
    for (TcxGridColumn* c : sortBy)
        items.push_back(c->Index());
    // The first key that differs decides. Equal records must answer false in both directions, as
    // the sort requires, hence cmp > 0 for descending and not the negation of cmp < 0. Being
    // stable, the sort keeps ties in stored order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (std::size_t k = 0; k < sortBy.size(); ++k) {
            int cmp = CompareVariants(Values(a, items[k]), Values(b, items[k]));
            if (cmp != 0) return sortBy[k]->SortOrder() == soAscending ? cmp < 0 : cmp > 0;
        }
        return false;
    });
    return order;
}

int TcxDataController::FilteredRecordCount() const {
    return static_cast<int>(DisplayOrder().size());
}

int TcxDataController::FilteredRecordIndex(int index) const {
    std::vector<int> order = DisplayOrder();
    if (index < 0 || index >= static_cast<int>(order.size()))
        throw EInvalidOperation("Row index out of range");
    return order[static_cast<std::size_t>(index)];
}

TcxGridTableSummaryItem& TcxDataController::AddFooterSummary(TcxSummaryKind kind, TcxGridColumn* column,
                                                             const std::string& format,
                                                             const std::string& fieldName) {
    TcxGridTableSummaryItem item;
    item.Kind = kind;
    item.Column = column;
    item.Format = format;
    item.FieldName = fieldName;
    FooterSummaryItems.push_back(std::move(item));
    // The reference lets the caller finish the item, for instance by setting OnGetText; do so
    // before adding the next one.
    return FooterSummaryItems.back();
}

// Works on the records shown, so changing the filter changes the totals.
Variant TcxDataController::FooterSummaryValues(int index) const {
    const TcxGridTableSummaryItem& item = FooterSummaryItems.at(static_cast<std::size_t>(index));
    std::vector<int> order = DisplayOrder();
    auto value = [&](int r) -> Variant {
        // In a bound view FieldName takes precedence over the column, so an item can stand under
        // one column and summarise another field.
        if (!item.FieldName.empty() && link_ != nullptr && link_->DataSource() != nullptr)
            return FieldValue(r, item.FieldName);
        if (item.Column == nullptr) return Variant::Null();
        return Values(r, item.Column->Index());
    };
    // Counts rows, blank values included, while the average divides by the non-blank ones: 10,
    // blank and 20 give a count of 3 and an average of 15.
    if (item.Kind == skCount) return Variant(static_cast<int>(order.size()));
    double sum = 0;
    int n = 0;
    Variant best = Variant::Null();
    for (int r : order) {
        Variant v = value(r);
        if (v.IsNullOrEmpty()) continue;
        ++n;
        if (item.Kind == skSum || item.Kind == skAverage) sum += v.AsFloat();
        // Blanks were skipped above, so a null best can only mean that no value has been taken
        // yet.
        if (item.Kind == skMin && (best.IsNull() || CompareVariants(v, best) < 0)) best = v;
        if (item.Kind == skMax && (best.IsNull() || CompareVariants(v, best) > 0)) best = v;
    }
    switch (item.Kind) {
    case skSum:
        // With no values the sum is 0, whereas average, minimum and maximum are null and show as
        // empty text.
        return Variant(sum);
    case skAverage:
        return n == 0 ? Variant::Null() : Variant(sum / n);
    case skMin:
    case skMax:
        return best;
    default:
        return Variant::Null();
    }
}

std::string TcxDataController::FooterSummaryTexts(int index) const {
    const TcxGridTableSummaryItem& item = FooterSummaryItems.at(static_cast<std::size_t>(index));
    Variant v = FooterSummaryValues(index);
    std::string text;
    if (!v.IsNullOrEmpty()) {
        if (v.IsNumeric() && !item.Format.empty())
            text = FormatFloat(item.Format, v.AsFloat());
        else
            text = v.AsString();
    }
    // Called even when the value is blank, so the handler can supply a text of its own for an
    // empty summary.
    if (item.OnGetText) item.OnGetText(const_cast<TcxGridTableSummaryItem*>(&item), v, text);
    return text;
}

std::string TcxDataController::FooterText(const TcxGridColumn* column) const {
    for (std::size_t i = 0; i < FooterSummaryItems.size(); ++i) {
        // The first item on the column wins; a further one on the same column has to be read by
        // its index through FooterSummaryTexts.
        if (FooterSummaryItems[i].Column == column) return FooterSummaryTexts(static_cast<int>(i));
    }
    return "";
}

// ---- views

TcxCustomGridTableView::TcxCustomGridTableView(TComponent* owner) : TComponent(owner), data_(*this) {}

TcxCustomGridTableView::~TcxCustomGridTableView() {
    // Columns usually belong to the view's owner and can outlive the view. Clearing their pointer
    // keeps their destructors from calling into a view that is gone.
    for (TcxGridColumn* c : columns_)
        c->view_ = nullptr;
    if (level_ != nullptr) level_->SetGridView(nullptr);
}

TcxGridColumn* TcxCustomGridTableView::CreateColumn() {
    // The column is owned by the view's owner when there is one, and by the view otherwise; the
    // view's own list does not own it.
    auto* c = new TcxGridColumn(Owner() != nullptr ? Owner() : this);
    AddColumn(c);
    return c;
}

void TcxCustomGridTableView::AddColumn(TcxGridColumn* column) {
    // A column belongs to one view at a time. Adding it again to the same view moves it to the
    // end.
    if (column->view_ != nullptr) column->view_->RemoveColumn(column);
    columns_.push_back(column);
    column->view_ = this;
    column->FreeNotification(this);
    for (auto& rec : data_.records_) {
        // Unbound records are indexed by column position and need a slot for the new column; bound
        // ones follow the fields and stay as they are.
        if (data_.link_ == nullptr || data_.link_->DataSource() == nullptr) rec.resize(columns_.size());
    }
}

// Clears the view's list, focus and footer items of the column. Summary items stay in place
// without a column, so the indexes of the others do not shift. Calling it twice does no harm, as
// nothing is left to match.
void TcxCustomGridTableView::RemoveColumn(TcxGridColumn* column) {
    columns_.erase(std::remove(columns_.begin(), columns_.end(), column), columns_.end());
    if (column->view_ == this) column->view_ = nullptr;
    if (focusedColumn_ == column) focusedColumn_ = nullptr;
    for (auto& item : data_.FooterSummaryItems) {
        if (item.Column == column) item.Column = nullptr;
    }
}

void TcxCustomGridTableView::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove) {
        if (auto* c = dynamic_cast<TcxGridColumn*>(component)) RemoveColumn(c);
        if (component == level_) level_ = nullptr;
    }
    TComponent::Notification(component, operation);
}

TcxGridColumn* TcxCustomGridTableView::GetColumnByFieldName(const std::string& fieldName) const {
    for (TcxGridColumn* c : columns_) {
        if (SameText(c->DataBinding.FieldName, fieldName)) return c;
    }
    return nullptr;
}

std::vector<TcxGridColumn*> TcxCustomGridTableView::VisibleColumns() const {
    std::vector<TcxGridColumn*> out;
    for (TcxGridColumn* c : columns_) {
        if (c->Visible) out.push_back(c);
    }
    return out;
}

TcxCustomGridTableView* TcxCustomGridTableView::MasterView() const {
    if (level_ == nullptr || level_->Parent() == nullptr) return nullptr;
    return level_->Parent()->GridView();
}

// A display index outside the shown rows throws. Each call rebuilds the display order, so use
// ForEachShownRecord to walk the whole grid.
TcxCustomGridRecord TcxCustomGridTableView::Records(int displayIndex) {
    TcxCustomGridRecord r;
    r.View = this;
    r.Index = displayIndex;
    r.RecordIndex = data_.FilteredRecordIndex(displayIndex);
    return r;
}

void TcxCustomGridTableView::ForEachShownRecord(const std::function<void(TcxCustomGridRecord&)>& visit) {
    // The order is taken once, so a visitor may change sorting or filtering without disturbing the
    // walk. It must not remove records, because later indexes would then be out of range.
    std::vector<int> order = data_.DisplayOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        TcxCustomGridRecord r;
        r.View = this;
        r.Index = static_cast<int>(i);
        r.RecordIndex = order[i];
        visit(r);
    }
}

// Having child levels is what counts, not whether the detail views hold records. Expansion is
// refused for other views.
bool TcxCustomGridTableView::IsMaster() const {
    return level_ != nullptr && level_->Count() > 0;
}

void TcxCustomGridTableView::SetExpanded(int recordIndex, bool on) {
    if (!IsMaster() || recordIndex < 0 || recordIndex >= data_.RecordCount()) return;
    if (on)
        expanded_.insert(recordIndex);
    else
        expanded_.erase(recordIndex);
}

void TcxCustomGridTableView::ExpandAll(bool recurse) {
    if (!IsMaster()) return;
    // Expands every stored record, including those filtered out, so they appear open if the filter
    // is lifted.
    for (int r = 0; r < data_.RecordCount(); ++r)
        expanded_.insert(r);
    if (!recurse) return;
    for (int i = 0; i < level_->Count(); ++i) {
        if (TcxCustomGridTableView* detail = level_->Items(i)->GridView()) detail->ExpandAll(true);
    }
}

void TcxCustomGridTableView::CollapseAll(bool recurse) {
    expanded_.clear();
    if (!recurse || level_ == nullptr) return;
    for (int i = 0; i < level_->Count(); ++i) {
        if (TcxCustomGridTableView* detail = level_->Items(i)->GridView()) detail->CollapseAll(true);
    }
}

// Pairs the key lists by position: master "A;B" with detail "X;Y" requires A = X and B = Y. Lists
// that are empty or differ in length give no rows, rather than every detail under every master.
std::vector<int> TcxCustomGridTableView::DetailRecords(int recordIndex,
                                                       TcxCustomGridTableView& detail) const {
    std::vector<std::string> masterKeys = SplitKeys(detail.data_.MasterKeyFieldNames);
    std::vector<std::string> detailKeys = SplitKeys(detail.data_.DetailKeyFieldNames);
    std::vector<int> out;
    if (masterKeys.size() != detailKeys.size() || masterKeys.empty()) return out;
    std::vector<Variant> key;
    for (const std::string& k : masterKeys)
        key.push_back(data_.FieldValue(recordIndex, k));
    // Going through the detail view's display order keeps its own filter and sorting in force
    // under each master.
    for (int r : detail.data_.DisplayOrder()) {
        bool same = true;
        for (std::size_t k = 0; k < detailKeys.size() && same; ++k)
            same = CompareVariants(detail.data_.FieldValue(r, detailKeys[k]), key[k]) == 0;
        if (same) out.push_back(r);
    }
    return out;
}

// Gives -1 both when nothing is focused and when the focused record is hidden by the filter.
int TcxCustomGridTableView::FocusedRowIndex() const {
    std::vector<int> order = data_.DisplayOrder();
    auto it = std::find(order.begin(), order.end(), focusedRecord_);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void TcxCustomGridTableView::SetFocusedRowIndex(int displayIndex) {
    std::vector<int> order = data_.DisplayOrder();
    // Positions outside the rows are ignored, so DefaultKeyDown can pass row + 1 or row - 1
    // without checking the ends.
    if (displayIndex < 0 || displayIndex >= static_cast<int>(order.size())) return;
    SetFocusedRecordIndex(order[static_cast<std::size_t>(displayIndex)]);
}

void TcxCustomGridTableView::SetFocusedRecordIndex(int recordIndex) {
    // -1 is accepted and means that no record is focused.
    if (recordIndex < -1 || recordIndex >= data_.RecordCount()) return;
    if (recordIndex == focusedRecord_) return;
    // Leaving a record posts what was edited in it.
    PostEdit();
    // State changes only after the post, so if posting throws, the focus stays on the record that
    // still has to be corrected.
    int previous = focusedRecord_;
    focusedRecord_ = recordIndex;
    // With single selection the selected record follows the focus; with multiple selection moving
    // the focus leaves the selection alone.
    if (!OptionsSelection.MultiSelect) {
        selected_.clear();
        if (recordIndex >= 0) selected_.insert(recordIndex);
    }
    TDataSet* ds = data_.link_ != nullptr ? data_.link_->DataSet() : nullptr;
    if (ds != nullptr && recordIndex >= 0 && recordIndex < static_cast<int>(data_.bookmarks_.size())) {
        // Moving the dataset reports a scroll back to FollowDataSet. The flag makes it ignore
        // that, so the change is handled once, here, and it must be reset on failure too.
        moving_ = true;
        try {
            ds->GotoBookmark(data_.bookmarks_[static_cast<std::size_t>(recordIndex)]);
        } catch (...) {
            moving_ = false;
            throw;
        }
        moving_ = false;
    }
    if (OnFocusedRecordChanged) {
        // Both records live on this stack frame, so a handler must not keep the pointers. View and
        // RecordIndex are filled in, but not the display Index.
        TcxCustomGridRecord prev, next;
        prev.View = next.View = this;
        prev.RecordIndex = previous;
        next.RecordIndex = recordIndex;
        OnFocusedRecordChanged(this, previous >= 0 ? &prev : nullptr, recordIndex >= 0 ? &next : nullptr,
                               true);
    }
}

// The opposite direction to SetFocusedRecordIndex: the dataset has already moved, so nothing is
// posted and no bookmark is followed.
void TcxCustomGridTableView::FollowDataSet() {
    if (moving_ || data_.loading_) return;
    int r = data_.RecordOfCurrentRow();
    // A current row that is not loaded, as during an insert, leaves the focus where it was.
    if (r < 0 || r == focusedRecord_) return;
    int previous = focusedRecord_;
    focusedRecord_ = r;
    if (!OptionsSelection.MultiSelect) {
        selected_.clear();
        selected_.insert(r);
    }
    if (OnFocusedRecordChanged) {
        TcxCustomGridRecord prev, next;
        prev.View = next.View = this;
        prev.RecordIndex = previous;
        next.RecordIndex = r;
        OnFocusedRecordChanged(this, previous >= 0 ? &prev : nullptr, &next, true);
    }
}

void TcxCustomGridTableView::Reloaded() {
    // Records were read again: selection and expansion by index no longer hold.
    selected_.clear();
    expanded_.clear();
    int r = data_.RecordOfCurrentRow();
    // Without a link the old focus is kept if the index still exists: focus 4 in a view cut to 3
    // records becomes -1. A bound view takes its focus from the dataset's current row.
    if (r < 0 && data_.link_ == nullptr) r = focusedRecord_ < data_.RecordCount() ? focusedRecord_ : -1;
    focusedRecord_ = r;
    if (r >= 0 && !OptionsSelection.MultiSelect) selected_.insert(r);
}

void TcxCustomGridTableView::SetFocusedColumn(TcxGridColumn* column) {
    // Null is accepted and clears the focus; a column of another view, or one that may not be
    // focused, is refused silently.
    if (column != nullptr && (column->view_ != this || !column->Options.Focusing)) return;
    if (column == focusedColumn_) return;
    TcxGridColumn* previous = focusedColumn_;
    focusedColumn_ = column;
    if (OnFocusedItemChanged) OnFocusedItemChanged(this, previous, column);
}

void TcxCustomGridTableView::ClickNewItemRow() {
    TDataSet* ds = data_.link_ != nullptr ? data_.link_->DataSet() : nullptr;
    if (!OptionsView.NewItemRow.Visible || !OptionsData.Inserting || ds == nullptr || !ds->Active())
        throw EInvalidOperation("The view has no new-item row to click");
    // Pending edits are posted first, so a failure there stops the click before a new row is
    // begun.
    PostEdit();
    ds->Append();
    std::vector<TcxGridColumn*> cols = VisibleColumns();
    if (!cols.empty()) SetFocusedColumn(cols.front());
}

// Follows the order on screen, not the order of selecting, and leaves out selected records that
// the filter hides.
std::vector<int> TcxCustomGridTableView::SelectedRecordIndexes() const {
    std::vector<int> out;
    for (int r : data_.DisplayOrder()) {
        if (selected_.count(r) != 0) out.push_back(r);
    }
    return out;
}

void TcxCustomGridTableView::SelectRecord(int recordIndex, bool on) {
    if (recordIndex < 0 || recordIndex >= data_.RecordCount()) return;
    // With single selection the earlier record must go first, so that at most one stays selected.
    if (!OptionsSelection.MultiSelect && on) selected_.clear();
    if (on)
        selected_.insert(recordIndex);
    else
        selected_.erase(recordIndex);
    Fire(OnSelectionChanged, this);
}

void TcxCustomGridTableView::SelectAll() {
    if (!OptionsSelection.MultiSelect) return;
    // Adds the shown records to those already selected; it does not drop hidden ones selected
    // earlier.
    for (int r : data_.DisplayOrder())
        selected_.insert(r);
    Fire(OnSelectionChanged, this);
}

void TcxCustomGridTableView::ClearSelection() {
    selected_.clear();
    Fire(OnSelectionChanged, this);
}

void TcxCustomGridTableView::EditCell(TcxGridColumn* column, const Variant& value) {
    // A bound record being inserted has no shown record yet, but its cells can be typed in.
    TField* bound = column != nullptr ? column->Field() : nullptr;
    // During an insert the focused record may be -1, yet the dataset has a row that can take the
    // value.
    const bool inserting = bound != nullptr && bound->DataSet()->State() == dsInsert;
    if (column == nullptr || column->view_ != this || (focusedRecord_ < 0 && !inserting))
        throw EInvalidOperation("No cell to edit");
    if (!OptionsData.Editing || !column->Options.Editing || column->Properties.ReadOnly)
        throw EInvalidOperation("The cell " + column->Caption + " cannot be edited");
    Variant v = value;
    // Validation comes before the dataset enters edit mode, so a refused value leaves both dataset
    // and records untouched.
    if (column->Properties.OnValidate) {
        std::string errorText;
        bool error = false;
        column->Properties.OnValidate(column, v, errorText, error);
        if (error) throw Exception(errorText.empty() ? "Invalid value" : errorText);
    }
    TField* f = column->Field();
    if (f != nullptr) {
        TDataSet* ds = f->DataSet();
        // Edit is called only from another state; an insert in progress must go on as an insert.
        if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
        f->SetValue(v);
        // Without ImmediatePost the change stays pending until PostEdit, for example when the
        // focus moves to another record.
        if (column->Properties.ImmediatePost) ds->Post();
    } else {
        data_.SetValues(focusedRecord_, column->Index(), v);
    }
    // Both events come after the value is written, and after an immediate post, so their handlers
    // read the new value. An exception above suppresses them.
    Fire(column->Properties.OnChange, column);
    Fire(column->Properties.OnEditValueChanged, column);
}

// Does nothing for an unbound view or a dataset that is not being changed, so callers need not
// test first.
void TcxCustomGridTableView::PostEdit() {
    TDataSet* ds = data_.link_ != nullptr ? data_.link_->DataSet() : nullptr;
    if (ds != nullptr && (ds->State() == dsEdit || ds->State() == dsInsert)) ds->Post();
}

TcxCellPaint TcxCustomGridTableView::DrawCell(int displayIndex, TcxGridColumn* column) {
    TcxCustomGridRecord rec = Records(displayIndex);
    TcxCanvas canvas;
    // Defaults are set before the handler runs, so it has to change only what differs from a
    // normal cell.
    canvas.Font.Color = clWindowText;
    canvas.Brush.Color = clWindow;
    TcxGridTableDataCellViewInfo info;
    info.GridRecord = &rec;
    info.Item = column;
    info.Value = data_.Values(rec.RecordIndex, column->Index());
    info.Text = rec.DisplayTexts(column->Index());
    info.Selected = rec.Selected();
    info.Focused = rec.Focused();
    bool done = false;
    if (OnCustomDrawCell) OnCustomDrawCell(this, &canvas, &info, done);
    // Text and colours are read back from info and canvas after the handler, which is how its
    // changes take effect. The done flag is passed on for the caller to act on.
    return TcxCellPaint{info.Text, canvas.Font.Color, canvas.Brush.Color, canvas.Font.Style, done};
}

int TcxCustomGridTableView::RowHeight(int displayIndex) {
    if (!OptionsView.CellAutoHeight) return OptionsView.DataRowHeight;
    TcxCustomGridRecord rec = Records(displayIndex);
    // Starts at one line, so a view without visible columns still has a normal row. The tallest
    // cell decides: 3 lines at a row height of 20 give 60.
    std::size_t lines = 1;
    for (TcxGridColumn* c : VisibleColumns())
        lines = std::max(lines, rec.DisplayLines(c->Index()).size());
    return OptionsView.DataRowHeight * static_cast<int>(lines);
}

TcxGridHitTest TcxCustomGridTableView::GetHitTest(int x, int y) const {
    TcxGridHitTest hit;
    if (x < 0 || y < 0) return hit;
    std::vector<TcxGridColumn*> cols = VisibleColumns();
    TcxGridColumn* column = nullptr;
    int left = 0;
    for (TcxGridColumn* c : cols) {
        // The left edge belongs to the column and the right edge to the next: with widths 100 and
        // 50, x = 100 falls in the second column. Beyond the last column nothing is hit, whatever
        // y is.
        if (x >= left && x < left + c->Width) {
            column = c;
            break;
        }
        left += c->Width;
    }
    if (column == nullptr) return hit;
    int top = 0;
    int headerRows = HeaderRows();
    // More header rows than the column header accounts for means that a band row lies on top.
    bool banded = headerRows > (OptionsView.Header ? 1 : 0);
    if (banded) {
        if (y < OptionsView.BandHeaderHeight) {
            hit.HitTestCode = htBand;
            hit.BandIndex = column->Position.BandIndex;
            return hit;
        }
        top += OptionsView.BandHeaderHeight;
    }
    if (OptionsView.Header) {
        if (y < top + OptionsView.HeaderHeight) {
            hit.HitTestCode = htColumnHeader;
            hit.Column = column;
            return hit;
        }
        top += OptionsView.HeaderHeight;
    }
    std::vector<int> order = data_.DisplayOrder();
    // With no bands, a header of 24 and rows of 20, y = 70 gives (70 - 24) / 20 = 2, the third
    // shown row. The max avoids dividing by zero when the row height is 0.
    int row = (y - top) / std::max(1, OptionsView.DataRowHeight);
    if (row < static_cast<int>(order.size())) {
        hit.HitTestCode = htCell;
        hit.Column = column;
        hit.RecordIndex = order[static_cast<std::size_t>(row)];
        return hit;
    }
    // The footer is taken to follow directly after the last row, so clicks between it and the
    // bottom of the grid return the empty hit.
    int footerTop = top + static_cast<int>(order.size()) * OptionsView.DataRowHeight;
    if (OptionsView.Footer && y >= footerTop && y < footerTop + OptionsView.FooterHeight) {
        hit.HitTestCode = htFooter;
        hit.Column = column;
    }
    return hit;
}

// Builds the rows as text: captions first, then each shown record, followed by its details. It
// reads display texts, so formats and OnGetDisplayText apply, and it goes one detail level deep.
std::vector<std::vector<std::string>> TcxCustomGridTableView::ExportTable(bool expandAll) {
    std::vector<std::vector<std::string>> out;
    std::vector<TcxGridColumn*> cols = VisibleColumns();
    std::vector<std::string> header;
    for (TcxGridColumn* c : cols)
        header.push_back(c->Caption);
    out.push_back(header);
    std::vector<TcxCustomGridTableView*> details;
    if (level_ != nullptr) {
        for (int i = 0; i < level_->Count(); ++i) {
            if (level_->Items(i)->GridView() != nullptr) details.push_back(level_->Items(i)->GridView());
        }
    }
    ForEachShownRecord([&](TcxCustomGridRecord& rec) {
        std::vector<std::string> row;
        for (TcxGridColumn* c : cols)
            row.push_back(rec.DisplayTexts(c->Index()));
        out.push_back(row);
        // expandAll includes the details of closed records without changing their state in the
        // view.
        if (!expandAll && !rec.Expanded()) return;
        for (TcxCustomGridTableView* d : details) {
            std::vector<TcxGridColumn*> dcols = d->VisibleColumns();
            for (int r : DetailRecords(rec.RecordIndex, *d)) {
                TcxCustomGridRecord drec;
                drec.View = d;
                drec.RecordIndex = r;
                // The empty first cell sets a detail row off from its master. The remaining cells
                // follow the detail view's own columns, so they need not line up with the header.
                std::vector<std::string> line{""};
                for (TcxGridColumn* c : dcols)
                    line.push_back(drec.DisplayTexts(c->Index()));
                out.push_back(line);
            }
        }
    });
    return out;
}

void TcxCustomGridTableView::ClickHeader(TcxGridColumn* column) {
    if (column == nullptr || column->view_ != this) return;
    // Called before the sorting test, so the handler also hears clicks on columns that cannot be
    // sorted, and it still sees the old order.
    if (OnColumnHeaderClick) OnColumnHeaderClick(this, column);
    if (!column->Options.Sorting) return;
    // An unsorted or descending column becomes ascending, so repeated clicks alternate between the
    // two directions.
    TcxDataSortOrder next = column->SortOrder() == soAscending ? soDescending : soAscending;
    for (TcxGridColumn* c : columns_) {
        if (c != column) c->SetSortOrder(soNone);
    }
    // Setting the rank first makes SetSortOrder keep it, leaving this column as the sole sort key
    // at rank 0.
    column->SortIndex = 0;
    column->SetSortOrder(next);
}

TcxGridColumn* TcxGridDBTableView::CreateColumn() {
    auto* c = new TcxGridDBColumn(Owner() != nullptr ? Owner() : this);
    AddColumn(c);
    return c;
}

TcxGridBand& TcxGridBandedTableView::AddBand(const std::string& caption, TcxGridBandFixedKind fixed) {
    // The position in bands_ is the number that a column's Position.BandIndex refers to, so bands
    // have to be added in the order the columns expect.
    bands_.push_back(TcxGridBand{caption, true, 0, fixed});
    return bands_.back();
}

TcxGridColumn* TcxGridBandedTableView::CreateColumn() {
    auto* c = new TcxGridBandedColumn(Owner() != nullptr ? Owner() : this);
    AddColumn(c);
    return c;
}

TcxGridColumn* TcxGridDBBandedTableView::CreateColumn() {
    auto* c = new TcxGridDBBandedColumn(Owner() != nullptr ? Owner() : this);
    AddColumn(c);
    return c;
}

std::vector<TcxGridColumn*> TcxGridBandedTableView::VisibleColumns() const {
    std::vector<int> bandOrder;
    // Bands fixed on the left come first and those fixed on the right last, each group in the
    // order added. If band 0 is not fixed and band 1 is fixed left, the order is 1, 0.
    for (TcxGridBandFixedKind kind : {fkLeft, fkNone, fkRight}) {
        for (std::size_t b = 0; b < bands_.size(); ++b) {
            if (bands_[b].FixedKind == kind && bands_[b].Visible) bandOrder.push_back(static_cast<int>(b));
        }
    }
    std::vector<TcxGridColumn*> out;
    for (int b : bandOrder) {
        std::vector<TcxGridColumn*> inBand;
        for (int i = 0; i < ColumnCount(); ++i) {
            TcxGridColumn* c = Columns(i);
            // A visible column is still left out when its band is hidden or its BandIndex names no
            // band.
            if (c->Visible && c->Position.BandIndex == b) inBand.push_back(c);
        }
        // Inside a band the columns go row by row, then by ColIndex. The stable sort leaves
        // columns with equal positions in the view's order.
        std::stable_sort(inBand.begin(), inBand.end(), [](TcxGridColumn* x, TcxGridColumn* y) {
            return x->Position.RowIndex != y->Position.RowIndex ? x->Position.RowIndex < y->Position.RowIndex
                                                                : x->Position.ColIndex < y->Position.ColIndex;
        });
        out.insert(out.end(), inBand.begin(), inBand.end());
    }
    return out;
}

// ---- levels and the grid

TcxGridLevel::~TcxGridLevel() {
    // Clears the pointers held by the view, the parent and the children, so that none of them
    // reaches a destroyed level. Child levels are detached here, not deleted.
    if (view_ != nullptr) view_->level_ = nullptr;
    if (parent_ != nullptr)
        parent_->levels_.erase(std::remove(parent_->levels_.begin(), parent_->levels_.end(), this),
                               parent_->levels_.end());
    for (TcxGridLevel* l : levels_)
        l->parent_ = nullptr;
}

void TcxGridLevel::SetGridView(TcxCustomGridTableView* view) {
    if (view_ == view) return;
    // Level and view point at each other one to one. The old view is released first, and a view
    // taken from another level is removed from that level, so two levels never share one.
    if (view_ != nullptr) view_->level_ = nullptr;
    view_ = view;
    if (view != nullptr) {
        if (view->level_ != nullptr && view->level_ != this) view->level_->view_ = nullptr;
        view->level_ = this;
        view->FreeNotification(this);
    }
}

TcxGridLevel* TcxGridLevel::Add() {
    // As with columns, the new level belongs to this level's owner, or to this level if it has
    // none; levels_ only refers to it.
    auto* level = new TcxGridLevel(Owner() != nullptr ? Owner() : this);
    level->parent_ = this;
    levels_.push_back(level);
    return level;
}

void TcxGridLevel::Notification(TComponent* component, TOperation operation) {
    // Compares the address alone, so it works even when the view is already being destroyed.
    if (operation == opRemove && component == view_) view_ = nullptr;
    TComponent::Notification(component, operation);
}

// The root level is owned by the grid and serves as the parent of the top levels; the views hang
// on its children, which is why TopView looks at the first child.
TcxGrid::TcxGrid(TComponent* owner) : TCustomControl(owner), root_(new TcxGridLevel(this)) {
    MakeFocusable();
    SetColor(clWindow);
}

TcxCustomGridTableView* TcxGrid::TopView() const {
    return root_->Count() > 0 ? root_->Items(0)->GridView() : nullptr;
}

TcxGridLevel* TcxGrid::ActiveLevel() const {
    return root_->Count() > 0 ? root_->Items(0) : nullptr;
}

void TcxGrid::DefaultKeyDown(Word key, TShiftState) {
    TcxCustomGridTableView* view = FocusedView();
    if (view == nullptr) return;
    // With nothing focused the row is -1: Down then goes to row 0, the first shown, while Up asks
    // for -2 and is ignored. Up on row 0 asks for -1 and stays put.
    int row = view->FocusedRowIndex();
    switch (key) {
    case VK_DOWN:
        view->SetFocusedRowIndex(row + 1);
        break;
    case VK_UP:
        view->SetFocusedRowIndex(row - 1);
        break;
    case VK_RIGHT:
        // Right opens and Left closes the focused record. The test for a focused record matters
        // because its index may be -1.
        if (view->IsMaster() && view->FocusedRecordIndex() >= 0)
            view->SetExpanded(view->FocusedRecordIndex(), true);
        break;
    case VK_LEFT:
        if (view->IsMaster() && view->FocusedRecordIndex() >= 0)
            view->SetExpanded(view->FocusedRecordIndex(), false);
        break;
    default:
        break;
    }
}

void TcxGrid::DblClick() {
    // The control's own handling runs first, then the event of the focused view, which receives
    // the view as its sender and not the grid.
    TCustomControl::DblClick();
    if (TcxCustomGridTableView* view = FocusedView()) Fire(view->OnDblClick, view);
}

} // namespace rtl
