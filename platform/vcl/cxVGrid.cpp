// The vertical grid: its row tree, what it shows, focus, and writing values at once.
#include "platform/vcl/cxVGrid.h"

#include <algorithm>

namespace rtl {

// Keeps a tree of rows joined by plain pointers and works out from it which rows exist, which are
// shown and which may take the focus. The links are cut from both ends: a destroyed row detaches
// itself, and a destroyed grid clears the pointers in its rows. An edit goes through EditRow,
// which checks and validates before it focuses the row and calls the virtual WriteValue. The
// data-bound grid overrides WriteValue and RowValue to reach a dataset field, and falls back to
// the row's own value when no field is found.
TcxCustomRow::~TcxCustomRow() {
    if (grid_ != nullptr) grid_->Detach(this);
}

void TcxCustomRow::Expand(bool recurse) {
    expanded_ = true;
    if (!recurse) return;
    for (TcxCustomRow* c : children_)
        c->Expand(true);
}

void TcxCustomRow::Collapse(bool recurse) {
    expanded_ = false;
    if (!recurse) return;
    for (TcxCustomRow* c : children_)
        c->Collapse(true);
}

TcxCustomVerticalGrid::TcxCustomVerticalGrid(TComponent* owner) : TCustomControl(owner) {
    MakeFocusable();
    SetColor(clWindow);
}

TcxCustomVerticalGrid::~TcxCustomVerticalGrid() {
    // AllRows returns a finished copy of the tree, so clearing the child lists inside the loop
    // does not cut the walk short. With grid_ null, a row destroyed later skips Detach and does
    // not touch this grid.
    for (TcxCustomRow* r : AllRows()) {
        r->grid_ = nullptr;
        r->parent_ = nullptr;
        r->children_.clear();
    }
}

void TcxCustomVerticalGrid::Attach(TcxCustomRow* row, TcxCustomRow* parent) {
    // A row already on a grid is detached first, so it is not listed twice. Its children stay
    // behind with its former parent, and the row itself becomes the last of its new siblings.
    if (row->grid_ != nullptr) row->grid_->Detach(row);
    row->grid_ = this;
    row->parent_ = parent;
    if (parent != nullptr)
        parent->children_.push_back(row);
    else
        top_.push_back(row);
    row->FreeNotification(this);
}

void TcxCustomVerticalGrid::Detach(TcxCustomRow* row) {
    auto& list = row->parent_ != nullptr ? row->parent_->children_ : top_;
    list.erase(std::remove(list.begin(), list.end(), row), list.end());
    // The children move up one level, to the end of the list the row has just left: with A and B
    // at the top and a1 under A, detaching A leaves B, a1. They stay on this grid, so their grid_
    // is not changed.
    for (TcxCustomRow* c : row->children_) {
        c->parent_ = row->parent_;
        (row->parent_ != nullptr ? row->parent_->children_ : top_).push_back(c);
    }
    row->children_.clear();
    row->grid_ = nullptr;
    row->parent_ = nullptr;
    // The focus is dropped without firing OnFocusedRowChanged.
    if (focusedRow_ == row) focusedRow_ = nullptr;
}

void TcxCustomVerticalGrid::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == focusedRow_) focusedRow_ = nullptr;
    TCustomControl::Notification(component, operation);
}

namespace {

// Lists each row before its children. With shownOnly, an invisible row drops out with its whole
// subtree, while a collapsed row is still listed and only its children are left out.
void Walk(const std::vector<TcxCustomRow*>& rows, bool shownOnly, std::vector<TcxCustomRow*>& out) {
    for (TcxCustomRow* r : rows) {
        if (shownOnly && !r->Visible) continue;
        out.push_back(r);
        std::vector<TcxCustomRow*> children;
        for (int i = 0; i < r->Count(); ++i)
            children.push_back(r->Rows(i));
        if (!shownOnly || r->Expanded()) Walk(children, shownOnly, out);
    }
}

} // namespace

std::vector<TcxCustomRow*> TcxCustomVerticalGrid::AllRows() const {
    std::vector<TcxCustomRow*> out;
    Walk(top_, false, out);
    return out;
}

std::vector<TcxCustomRow*> TcxCustomVerticalGrid::ShownRows() const {
    std::vector<TcxCustomRow*> out;
    Walk(top_, true, out);
    return out;
}

void TcxCustomVerticalGrid::FullExpand() {
    for (TcxCustomRow* r : AllRows())
        r->SetExpanded(true);
}

void TcxCustomVerticalGrid::FullCollapse() {
    for (TcxCustomRow* r : AllRows())
        r->SetExpanded(false);
}

bool TcxCustomVerticalGrid::SetFocusedRow(TcxCustomRow* row) {
    // Focusing the same row again succeeds without an event and without testing whether the row is
    // still shown.
    if (row == focusedRow_) return true;
    // Null skips the tests below and clears the focus. A category row is refused, since it is no
    // TcxEditorRow.
    if (row != nullptr) {
        auto* editor = dynamic_cast<TcxEditorRow*>(row);
        std::vector<TcxCustomRow*> shown = ShownRows();
        if (editor == nullptr || !editor->Properties.Options.Focusing ||
            std::find(shown.begin(), shown.end(), row) == shown.end())
            return false;
    }
    // The new row is stored before the event, so a handler that asks FocusedRow gets it.
    focusedRow_ = row;
    Fire(OnFocusedRowChanged, this);
    return true;
}

Variant TcxCustomVerticalGrid::RowValue(const TcxEditorRow& row) const {
    return row.Properties.Value;
}

std::string TcxCustomVerticalGrid::DisplayText(const TcxEditorRow& row) const {
    // RowValue is virtual, so a bound row formats its field's value here. The handler runs last
    // and can replace the formatted text.
    std::string text = row.Properties.EditProperties.FormatValue(RowValue(row));
    if (row.Properties.OnGetDisplayText)
        row.Properties.OnGetDisplayText(const_cast<TcxEditorRow*>(&row), 0, text);
    return text;
}

void TcxCustomVerticalGrid::EditRow(TcxEditorRow& row, const Variant& value) {
    if (row.grid_ != this) throw EInvalidOperation("The row " + row.Name() + " is not on this grid");
    if (ReadOnly || !row.Properties.Options.Editing || row.Properties.EditProperties.ReadOnly)
        throw EInvalidOperation("The row " + row.Properties.Caption + " is read-only");
    // The list check and the handler work on this copy, and the copy is what gets written. Every
    // refusal up to here throws before the focus or the value has changed.
    Variant v = value;
    // A drop-down row takes only a key of its list; empty clears it.
    if (row.Properties.EditProperties.IsLookup() && !v.IsNullOrEmpty() &&
        !row.Properties.EditProperties.InList(v))
        throw Exception("Invalid input value");
    if (row.Properties.EditProperties.OnValidate) {
        std::string errorText;
        bool error = false;
        row.Properties.EditProperties.OnValidate(&row, v, errorText, error);
        if (error) throw Exception(errorText.empty() ? "Invalid value" : errorText);
    }
    // The result is ignored: a row that cannot take the focus is still written. The change events
    // come after the write, so they do not fire if WriteValue throws.
    SetFocusedRow(&row);
    WriteValue(row, v);
    Fire(row.Properties.EditProperties.OnChange, &row);
    Fire(row.Properties.EditProperties.OnEditValueChanged, &row);
}

void TcxCustomVerticalGrid::WriteValue(TcxEditorRow& row, const Variant& value) {
    row.Properties.Value = value;
}

void TcxCustomVerticalGrid::ClickButton(TcxEditorRow& row, int buttonIndex) {
    if (row.grid_ != this) throw EInvalidOperation("The row " + row.Name() + " is not on this grid");
    SetFocusedRow(&row);
    if (row.Properties.EditProperties.OnButtonClick)
        row.Properties.EditProperties.OnButtonClick(&row, buttonIndex);
}

bool TcxCustomVerticalGrid::WantsKey(Word key) const {
    if (key == VK_RETURN) return OptionsBehavior.GoToNextCellOnEnter;
    if (key == VK_TAB) return OptionsBehavior.GoToNextCellOnTab;
    return key == VK_UP || key == VK_DOWN;
}

void TcxCustomVerticalGrid::DefaultKeyDown(Word key, TShiftState shift) {
    // Shift+Enter is neither forward nor back and does nothing. The options for Enter and Tab are
    // tested in WantsKey, not here.
    bool forward = key == VK_DOWN || ((key == VK_RETURN || key == VK_TAB) && !shift.Contains(ssShift));
    bool back = key == VK_UP || (key == VK_TAB && shift.Contains(ssShift));
    if (!forward && !back) return;
    std::vector<TcxCustomRow*> shown = ShownRows();
    auto it = std::find(shown.begin(), shown.end(), focusedRow_);
    // With no focused row among those shown, -1 lets a forward key start at row 0, while a back
    // key runs out of range at once.
    int at = it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
    int n = static_cast<int>(shown.size());
    // Steps over rows that refuse the focus and stops at either end without wrapping. With a
    // category, A and B shown and A focused, Down tries index 2 and takes B; Up tries index 0, is
    // refused, reaches -1 and leaves the focus on A.
    for (int step = 1; step <= n; ++step) {
        int i = forward ? at + step : at - step;
        if (i < 0 || i >= n) return;
        if (SetFocusedRow(shown[static_cast<std::size_t>(i)])) return;
    }
}

TcxDBVerticalGrid::TcxDBVerticalGrid(TComponent* owner)
    : TcxCustomVerticalGrid(owner), link_(std::make_unique<TDataLink>()) {}

TcxDBVerticalGrid::~TcxDBVerticalGrid() = default;

TDataSource* TcxDBVerticalGrid::DataSource() const {
    return link_->DataSource();
}
void TcxDBVerticalGrid::SetDataSource(TDataSource* source) {
    link_->SetDataSource(source);
}

TField* TcxDBVerticalGrid::RowField(const TcxEditorRow& row) const {
    TDataSet* ds = link_->DataSet();
    if (ds == nullptr || !ds->Active() || row.Properties.DataBinding.FieldName.empty()) return nullptr;
    return ds->FindField(row.Properties.DataBinding.FieldName);
}

Variant TcxDBVerticalGrid::RowValue(const TcxEditorRow& row) const {
    TField* f = RowField(row);
    if (f == nullptr) return TcxCustomVerticalGrid::RowValue(row);
    TDataSet* ds = f->DataSet();
    // An empty dataset has no record to read, so the row shows Null; during an insert the field of
    // the new record is read instead.
    if (ds->IsEmpty() && ds->State() != dsInsert) return Variant::Null();
    return f->Value();
}

void TcxDBVerticalGrid::WriteValue(TcxEditorRow& row, const Variant& value) {
    TField* f = RowField(row);
    if (f == nullptr) {
        TcxCustomVerticalGrid::WriteValue(row, value);
        return;
    }
    if (f->ReadOnly) throw EInvalidOperation("The row " + row.Properties.Caption + " is read-only");
    // The value reaches the field at once; the record stays in edit until the window saves it.
    TDataSet* ds = f->DataSet();
    // The dataset must be in edit or insert before the field is set. One already in either state
    // is left there, so several row edits gather in the same record.
    if (ds->State() != dsEdit && ds->State() != dsInsert) ds->Edit();
    f->SetValue(value);
}

} // namespace rtl
