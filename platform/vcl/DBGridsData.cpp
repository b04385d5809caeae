// The plain data grid's dataset side: the fields of its columns, bookmarks of selected rows and
// moving between rows by key.
#include "platform/data/DB.h"
#include "platform/vcl/DBGrids.h"

namespace rtl {

namespace {

// Connects the grid to its dataset. Field and row operations start from ActiveDataSet, which gives
// null unless a source, its dataset and an open state are all present, so without them they yield
// null or false or do nothing. The nested link passes dataset changes to DataSetOpened, which
// either drops the selected bookmarks or gathers the visible fields for the columns. Keys first
// try to move the selected column; the others then move the dataset or toggle the current row's
// bookmark.
TDataSet* ActiveDataSet(const TDBGrid& grid) {
    TDataSource* source = grid.DataSource();
    if (source == nullptr || source->DataSet() == nullptr || !source->DataSet()->Active()) return nullptr;
    return source->DataSet();
}

} // namespace

class TDBGrid::Link : public TDataLink {
public:
    explicit Link(TDBGrid& grid) : grid_(grid) {}
    void ActiveChanged() override { grid_.DataSetOpened(); }
    void LayoutChanged() override { grid_.DataSetOpened(); }

private:
    TDBGrid& grid_;
};

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomDBGrid(owner), columns_(*this), selectedRows_(*this), link_(std::make_unique<Link>(*this)) {}

// Defined here because the unique_ptr needs the complete Link type to delete it, and the header
// only declares it.
TDBGrid::~TDBGrid() = default;

// The base stores the source before the link receives it, so a callback from the link already
// finds the new source through DataSource().
void TDBGrid::SetDataSource(TDataSource* source) {
    TCustomDBGrid::SetDataSource(source);
    link_->SetDataSource(source);
}

void TDBGrid::DataSetOpened() {
    TDataSet* ds = ActiveDataSet(*this);
    if (ds == nullptr) {
        // Bookmarks of a closed dataset mean nothing when it opens again.
        selectedRows_.Clear();
        return;
    }
    std::vector<std::pair<std::string, std::string>> fields;
    for (int i = 0; i < ds->Fields.Count(); ++i) {
        TField* f = ds->Fields[i];
        if (f->Visible) fields.emplace_back(f->FieldName, f->GetDisplayLabel());
    }
    columns_.RebuildDefault(fields);
}

TField* TColumn::Field() const {
    TDataSet* ds = ActiveDataSet(grid_);
    if (ds == nullptr || FieldName.empty()) return nullptr;
    return ds->FindField(FieldName);
}

TField* TDBGrid::SelectedField() const {
    int i = SelectedIndex();
    return i < 0 ? nullptr : columns_[i].Field();
}

bool TBookmarkList::CurrentRowSelected() const {
    TDataSet* ds = ActiveDataSet(grid_);
    return ds != nullptr && !ds->IsEmpty() && Contains(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
    TDataSet* ds = ActiveDataSet(grid_);
    if (ds == nullptr || ds->IsEmpty()) return;
    if (selected)
        Add(ds->GetBookmark());
    else
        Remove(ds->GetBookmark());
}

void TBookmarkList::SelectAll() {
    TDataSet* ds = ActiveDataSet(grid_);
    if (ds == nullptr) return;
    // The loop below moves the dataset's own cursor, so the current row is remembered first and
    // restored only while its bookmark is still valid.
    TBookmark here = ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next())
        Add(ds->GetBookmark());
    if (ds->BookmarkValid(here)) ds->GotoBookmark(here);
    ds->EnableControls();
}

void TDBGrid::DefaultKeyDown(Word key, TShiftState shift) {
    switch (key) {
    case VK_LEFT:
        SetSelectedIndex(SelectedIndex() - 1);
        return;
    case VK_RIGHT:
        SetSelectedIndex(SelectedIndex() + 1);
        return;
    case VK_TAB:
        // Shift reverses the direction: from column 2, Tab asks for 3 and Shift+Tab for 1. Column
        // keys return before the dataset is looked up, so they also work while it is closed.
        if (Options.Contains(dgTabs)) SetSelectedIndex(SelectedIndex() + (shift.Contains(ssShift) ? -1 : 1));
        return;
    default:
        break;
    }
    TDataSet* ds = ActiveDataSet(*this);
    if (ds == nullptr) return;
    switch (key) {
    case VK_DOWN:
        ds->Next();
        break;
    case VK_UP:
        ds->Prior();
        break;
    case VK_HOME:
        if (shift.Contains(ssCtrl)) ds->First();
        break;
    case VK_END:
        if (shift.Contains(ssCtrl)) ds->Last();
        break;
    case VK_SPACE:
        if (Options.Contains(dgMultiSelect))
            selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
        break;
    default:
        break;
    }
}

} // namespace rtl
