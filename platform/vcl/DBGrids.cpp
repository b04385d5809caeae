// The plain data grid's columns, selection and clicks. Its dataset side (fields of columns,
// bookmarks of rows, moving between rows) is in DBGridsData.cpp.
#include "platform/vcl/DBGrids.h"

#include "platform/core/SysUtils.h"

#include <algorithm>

namespace rtl {

// Finds the column by address, not by field name, so two columns on the same field stay distinct.
// A column not in its grid's list gives -1.
int TColumn::Index() const {
    for (int i = 0; i < grid_.Columns().Count(); ++i) {
        if (&grid_.Columns()[i] == this) return i;
    }
    return -1;
}

TColumn& TDBGridColumns::operator[](int index) const {
    if (index < 0 || index >= Count())
        throw EInvalidOperation("List index out of bounds (" + std::to_string(index) + ")");
    return *columns_[static_cast<std::size_t>(index)];
}

TColumn& TDBGridColumns::Add() {
    // The first explicit column discards the default ones, so references to those are no longer
    // valid. From then on RebuildDefault does nothing.
    if (!persistent_) columns_.clear();
    persistent_ = true;
    columns_.push_back(std::make_unique<TColumn>(grid_));
    return *columns_.back();
}

void TDBGridColumns::RebuildDefault(const std::vector<std::pair<std::string, std::string>>& fields) {
    if (persistent_) return;
    columns_.clear();
    for (const auto& [name, label] : fields) {
        columns_.push_back(std::make_unique<TColumn>(grid_));
        columns_.back()->FieldName = name;
        columns_.back()->Title.Caption = label;
    }
}

void TDBGridColumns::Delete(int index) {
    (void)(*this)[index];
    // The indexing above throws on a bad index before erase can see it. The column is destroyed
    // here, and persistent_ stays set, so deleting the last column does not bring defaults back.
    columns_.erase(columns_.begin() + index);
}

TColumn* TDBGridColumns::Find(const std::string& fieldName) const {
    for (const auto& c : columns_) {
        if (SameText(c->FieldName, fieldName)) return c.get();
    }
    return nullptr;
}

bool TBookmarkList::Contains(TBookmark b) const {
    return std::find(items_.begin(), items_.end(), b) != items_.end();
}

void TBookmarkList::Add(TBookmark b) {
    // A row already selected is not added twice and keeps its place in the order.
    if (!Contains(b)) items_.push_back(b);
}

void TBookmarkList::Remove(TBookmark b) {
    items_.erase(std::remove(items_.begin(), items_.end(), b), items_.end());
}

TCustomDBGrid::TCustomDBGrid(TComponent* owner) : TCustomControl(owner) {
    MakeFocusable();
    SetColor(clWindow);
}

bool TCustomDBGrid::WantsKey(Word key) const {
    if (key == VK_TAB) return Options.Contains(dgTabs);
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

int TDBGrid::SelectedIndex() const {
    if (columns_.Count() == 0) return -1;
    // The stored index can outlive deleted columns: 5 with 3 columns left reads as 2.
    return std::clamp(selectedIndex_, 0, columns_.Count() - 1);
}

void TDBGrid::SetSelectedIndex(int index) {
    if (columns_.Count() == 0) return;
    index = std::clamp(index, 0, columns_.Count() - 1);
    // Compared with the clamped index: with 5 stored and 3 columns, setting 2 only corrects the
    // stored number and runs no events.
    if (index == SelectedIndex()) {
        selectedIndex_ = index;
        return;
    }
    // Runs before the index changes, so the exit handler still sees the old column and the enter
    // handler the new one.
    Fire(OnColExit, this);
    selectedIndex_ = index;
    Fire(OnColEnter, this);
}

bool TDBGrid::ClickTitle(int columnIndex) {
    // Both options are needed; false tells the caller that the click was not taken.
    if (!Options.Contains(dgTitles) || !Options.Contains(dgTitleClick)) return false;
    TColumn& column = columns_[columnIndex];
    Fire(OnTitleClick, &column);
    return true;
}

void TDBGrid::ClickCell(int columnIndex) {
    // Selecting first means the column exit and enter handlers run before OnCellClick.
    SetSelectedIndex(columnIndex);
    Fire(OnCellClick, &columns_[columnIndex]);
}

} // namespace rtl
