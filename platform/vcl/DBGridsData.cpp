// The plain data grid's dataset side: the fields of its columns, bookmarks of selected rows and
// moving between rows by key. Without the dataset layer in the build a grid has no rows.
#include "platform/vcl/DBGrids.h"

#if __has_include("platform/data/DB.h")
#include "platform/data/DB.h"
#define MORVA_VCL_HAS_DATA 1
#endif

namespace rtl {

namespace {

#ifdef MORVA_VCL_HAS_DATA
TDataSet* ActiveDataSet(const TDBGrid& grid) {
    TDataSource* source = grid.DataSource();
    if (source == nullptr || source->DataSet() == nullptr || !source->DataSet()->Active()) return nullptr;
    return source->DataSet();
}
#endif

} // namespace

TField* TColumn::Field() const {
#ifdef MORVA_VCL_HAS_DATA
    TDataSet* ds = ActiveDataSet(grid_);
    if (ds == nullptr || FieldName.empty()) return nullptr;
    return ds->FindField(FieldName);
#else
    return nullptr;
#endif
}

TField* TDBGrid::SelectedField() const {
    int i = SelectedIndex();
    return i < 0 ? nullptr : columns_[i].Field();
}

bool TBookmarkList::CurrentRowSelected() const {
#ifdef MORVA_VCL_HAS_DATA
    TDataSet* ds = ActiveDataSet(grid_);
    return ds != nullptr && !ds->IsEmpty() && Contains(ds->GetBookmark());
#else
    return false;
#endif
}

void TBookmarkList::SetCurrentRowSelected(bool selected) {
#ifdef MORVA_VCL_HAS_DATA
    TDataSet* ds = ActiveDataSet(grid_);
    if (ds == nullptr || ds->IsEmpty()) return;
    if (selected)
        Add(ds->GetBookmark());
    else
        Remove(ds->GetBookmark());
#else
    (void)selected;
#endif
}

void TBookmarkList::SelectAll() {
#ifdef MORVA_VCL_HAS_DATA
    TDataSet* ds = ActiveDataSet(grid_);
    if (ds == nullptr) return;
    TBookmark here = ds->GetBookmark();
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) Add(ds->GetBookmark());
    if (ds->BookmarkValid(here)) ds->GotoBookmark(here);
    ds->EnableControls();
#endif
}

void TDBGrid::DefaultKeyDown(Word key, TShiftState shift) {
    switch (key) {
    case VK_LEFT: SetSelectedIndex(SelectedIndex() - 1); return;
    case VK_RIGHT: SetSelectedIndex(SelectedIndex() + 1); return;
    case VK_TAB:
        if (Options.Contains(dgTabs)) SetSelectedIndex(SelectedIndex() + (shift.Contains(ssShift) ? -1 : 1));
        return;
    default: break;
    }
#ifdef MORVA_VCL_HAS_DATA
    TDataSet* ds = ActiveDataSet(*this);
    if (ds == nullptr) return;
    switch (key) {
    case VK_DOWN: ds->Next(); break;
    case VK_UP: ds->Prior(); break;
    case VK_HOME:
        if (shift.Contains(ssCtrl)) ds->First();
        break;
    case VK_END:
        if (shift.Contains(ssCtrl)) ds->Last();
        break;
    case VK_SPACE:
        if (Options.Contains(dgMultiSelect)) selectedRows_.SetCurrentRowSelected(!selectedRows_.CurrentRowSelected());
        break;
    default: break;
    }
#endif
}

} // namespace rtl
