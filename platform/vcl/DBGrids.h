// The plain data grid: columns bound to fields by name, the selected column, title clicks, and
// multi-select rows kept as bookmarks of the grid's dataset.
#pragma once

#include "platform/vcl/Controls.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rtl {

class TDataSource;
class TField;
using TBookmark = std::int64_t;

class TDBGrid;

struct TColumnTitle {
    std::string Caption;
    TAlignment Alignment = taLeftJustify;
};

class TColumn {
public:
    explicit TColumn(TDBGrid& grid) : grid_(grid) {}
    std::string FieldName;
    TColumnTitle Title;
    int Width = 64;
    bool Visible = true;
    bool ReadOnly = false;
    TAlignment Alignment = taLeftJustify;
    TColor Color = clWindow;
    int Index() const;
    TDBGrid& Grid() const { return grid_; }
    // The column's field in the grid's dataset; null when unbound or not found.
    TField* Field() const;

private:
    TDBGrid& grid_;
};

class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid& grid) : grid_(grid) {}
    int Count() const { return static_cast<int>(columns_.size()); }
    TColumn& operator[](int index) const;
    TColumn& Items(int index) const { return (*this)[index]; }
    // A column the window declares: from then on the grid keeps its own columns.
    TColumn& Add();
    void Delete(int index);
    void Clear() { columns_.clear(); }
    // True once the window declared columns; otherwise they follow the dataset's fields.
    bool Persistent() const { return persistent_; }
    void RebuildDefault(const std::vector<std::pair<std::string, std::string>>& fields);
    // The first column bound to the field name (without regard to case); null when none is.
    TColumn* Find(const std::string& fieldName) const;

private:
    TDBGrid& grid_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    bool persistent_ = false;
};

enum TDBGridOption {
    dgEditing,
    dgAlwaysShowEditor,
    dgTitles,
    dgIndicator,
    dgColumnResize,
    dgColLines,
    dgRowLines,
    dgTabs,
    dgRowSelect,
    dgAlwaysShowSelection,
    dgConfirmDelete,
    dgCancelOnExit,
    dgMultiSelect,
    dgTitleClick,
    dgTitleHotTrack
};
using TDBGridOptions = TSet<TDBGridOption>;

// The rows a multi-select grid has selected, as bookmarks in the order they were selected.
class TBookmarkList {
public:
    explicit TBookmarkList(TDBGrid& grid) : grid_(grid) {}
    int Count() const { return static_cast<int>(items_.size()); }
    TBookmark operator[](int index) const { return items_.at(static_cast<std::size_t>(index)); }
    TBookmark Items(int index) const { return (*this)[index]; }
    // The current row of the grid's dataset.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool selected);
    bool Contains(TBookmark b) const;
    void Add(TBookmark b);
    void Remove(TBookmark b);
    void Clear() { items_.clear(); }
    // Selects every row of the dataset.
    void SelectAll();

private:
    TDBGrid& grid_;
    std::vector<TBookmark> items_;
};

class TCustomDBGrid : public TCustomControl {
public:
    explicit TCustomDBGrid(TComponent* owner);
    std::string ClassName() const override { return "TCustomDBGrid"; }

    TDataSource* DataSource() const { return dataSource_; }
    virtual void SetDataSource(TDataSource* source) { dataSource_ = source; }
    bool ReadOnly = false;
    TDBGridOptions Options{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                           dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit, dgTitleClick};

    bool WantsKey(Word key) const override;

private:
    TDataSource* dataSource_ = nullptr;
};

class TDBGrid : public TCustomDBGrid {
public:
    explicit TDBGrid(TComponent* owner);
    ~TDBGrid() override;
    // Without declared columns the grid shows one column per visible field of the dataset,
    // made again whenever the dataset opens.
    void SetDataSource(TDataSource* source) override;
    std::string ClassName() const override { return "TDBGrid"; }

    TDBGridColumns& Columns() { return columns_; }
    const TDBGridColumns& Columns() const { return columns_; }
    // Index of the selected column; -1 when the grid has no column.
    int SelectedIndex() const;
    void SetSelectedIndex(int index);
    // The selected column's field; null without a dataset.
    TField* SelectedField() const;
    TBookmarkList& SelectedRows() { return selectedRows_; }

    std::function<void(TColumn* Column)> OnTitleClick;
    std::function<void(TColumn* Column)> OnCellClick;
    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;

    // A user's click on a column title (only with titles shown and title clicks on).
    bool ClickTitle(int columnIndex);
    // A user's click on a cell of the current row.
    void ClickCell(int columnIndex);

    void DefaultKeyDown(Word key, TShiftState shift) override;

private:
    class Link;
    friend class Link;
    void DataSetOpened();
    TDBGridColumns columns_;
    TBookmarkList selectedRows_;
    int selectedIndex_ = 0;
    std::unique_ptr<Link> link_;
};

} // namespace rtl
