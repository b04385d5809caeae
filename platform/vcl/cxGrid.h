// The DevExpress-like grid: levels holding table or banded views, columns bound by field name,
// sorting, filtering, footer summaries, focus and selection, master rows that expand into their
// detail level, custom cell drawing, cell validation and hit tests. Views bound to a data source
// read its dataset's rows and follow its current record.
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DB.h"
#include "platform/vcl/Controls.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rtl {

class TcxGrid;
class TcxGridLevel;
class TcxCustomGridTableView;
class TcxGridColumn;
class TcxDataController;

enum TcxDataSortOrder { soNone, soAscending, soDescending };
enum TcxSummaryKind { skNone, skSum, skMin, skMax, skCount, skAverage };
enum TcxFilterOperatorKind {
    foEqual,
    foNotEqual,
    foLess,
    foLessEqual,
    foGreater,
    foGreaterEqual,
    foLike,
    foNotLike,
    foContains,
    foBeginsWith,
    foEndsWith
};
enum TcxGridBandFixedKind { fkNone, fkLeft, fkRight };
enum TcxGridHitTestCode { htNone, htBand, htColumnHeader, htCell, htFooter, htExpandButton };

// Editor properties of a column or row: how values show and what an edit must pass.
class TcxEditProperties {
public:
    std::string DisplayFormat;
    bool ReadOnly = false;
    bool ImmediatePost = false;
    // Check boxes: the values for ticked and not ticked, and their texts.
    Variant ValueChecked;
    Variant ValueUnchecked;
    std::string DisplayChecked = "True";
    std::string DisplayUnchecked = "False";
    std::vector<std::string> Items; // combo items
    // Refuses a typed value: set Error (and ErrorText) to keep the editor on it.
    std::function<void(TObject* Sender, Variant& DisplayValue, std::string& ErrorText, bool& Error)>
        OnValidate;
    TNotifyEvent OnChange;
    TNotifyEvent OnEditValueChanged;
    std::function<void(TObject* Sender, int AButtonIndex)> OnButtonClick;
    // Lookup combos: the value is a key of ListSource's rows and shows the first of ListFieldNames
    // (";" between names).
    TDataSource* ListSource = nullptr;
    std::string KeyFieldNames;
    std::string ListFieldNames;
    bool IsLookup() const { return ListSource != nullptr; }
    // Whether the list holds a row of that key; a closed list holds none.
    bool InList(const Variant& key) const;
    bool IsCheckBox() const { return !ValueChecked.IsEmpty() || !ValueUnchecked.IsEmpty(); }
    // The editor's kind by its properties class: "TcxMemoProperties" makes a multi-line memo;
    // empty is a single-line text edit.
    std::string PropertiesClassName;
    bool IsMemo() const { return PropertiesClassName == "TcxMemoProperties"; }
    // Memos: WordWrap is kept for drawing (the lines below are the text's own), and a cell shows
    // at most VisibleLineCount lines (0: every line).
    bool WordWrap = true;
    int VisibleLineCount = 0;
    // The value shown: check texts, DisplayFormat on numbers and dates, the text otherwise.
    std::string FormatValue(const Variant& v) const;
};

struct TcxDataBinding {
    std::string FieldName;
};

struct TcxColumnOptions {
    bool Editing = true;
    bool Focusing = true;
    bool Filtering = true;
    bool Sorting = true;
    bool Grouping = true;
    bool Moving = true;
};

struct TcxBandedPosition {
    int BandIndex = 0;
    int ColIndex = 0;
    int RowIndex = 0;
};

class TcxCustomGridRecord;

// A column: a component of the window, named as the system names it.
class TcxGridColumn : public TComponent {
public:
    explicit TcxGridColumn(TComponent* owner) : TComponent(owner) {}
    ~TcxGridColumn() override;
    std::string ClassName() const override { return "TcxGridColumn"; }

    std::string Caption;
    bool Visible = true;
    int Width = 64;
    TAlignment HeaderAlignmentHorz = taLeftJustify;
    TcxDataBinding DataBinding;
    TcxColumnOptions Options;
    TcxEditProperties Properties;
    TcxBandedPosition Position;
    std::function<void(TcxGridColumn* Sender, TcxCustomGridRecord* ARecord, std::string& AText)>
        OnGetDisplayText;

    TcxDataSortOrder SortOrder() const { return sortOrder_; }
    void SetSortOrder(TcxDataSortOrder order);
    int SortIndex = -1;
    int Index() const;
    TcxCustomGridTableView* GridView() const { return view_; }
    // The field of a bound view's dataset; null when unbound.
    TField* Field() const;

private:
    friend class TcxCustomGridTableView;
    TcxCustomGridTableView* view_ = nullptr;
    TcxDataSortOrder sortOrder_ = soNone;
};

class TcxGridDBColumn : public TcxGridColumn {
public:
    explicit TcxGridDBColumn(TComponent* owner) : TcxGridColumn(owner) {}
    std::string ClassName() const override { return "TcxGridDBColumn"; }
};

class TcxGridBandedColumn : public TcxGridColumn {
public:
    explicit TcxGridBandedColumn(TComponent* owner) : TcxGridColumn(owner) {}
    std::string ClassName() const override { return "TcxGridBandedColumn"; }
};

class TcxGridDBBandedColumn : public TcxGridBandedColumn {
public:
    explicit TcxGridDBBandedColumn(TComponent* owner) : TcxGridBandedColumn(owner) {}
    std::string ClassName() const override { return "TcxGridDBBandedColumn"; }
};

struct TcxGridBand {
    std::string Caption;
    bool Visible = true;
    int Width = 0; // 0: the width of its columns
    TcxGridBandFixedKind FixedKind = fkNone;
};

// A footer summary: what it computes, over which field or column, under which column, and how
// it reads.
struct TcxGridTableSummaryItem {
    TcxSummaryKind Kind = skSum;
    std::string FieldName;           // bound views: the field summed (empty: the column's)
    TcxGridColumn* Column = nullptr; // where it shows
    std::string Format;              // FormatFloat format, sections allowed
    std::function<void(TcxGridTableSummaryItem* Sender, const Variant& AValue, std::string& AText)> OnGetText;
};

// One record as the view shows it.
class TcxCustomGridRecord {
public:
    int RecordIndex = -1;
    int Index = -1; // display position
    TcxCustomGridTableView* View = nullptr;
    Variant Values(int itemIndex) const;
    std::string DisplayTexts(int itemIndex) const;
    // The lines the cell shows: a memo's text line by line, any other editor's on one line
    // (its line breaks shown as blanks).
    std::vector<std::string> DisplayLines(int itemIndex) const;
    bool Selected() const;
    bool Focused() const;
    bool Expanded() const;
    void SetExpanded(bool on);
    void Expand(bool recurse = false);
    void Collapse(bool recurse = false);
};

// What drawing a cell looks like; a custom-draw handler changes it.
class TcxCanvas {
public:
    TFont Font;
    struct {
        TColor Color = clWindow;
    } Brush;
    void FillRect() { filled = true; }
    bool filled = false;
};

struct TcxGridTableDataCellViewInfo {
    TcxCustomGridRecord* GridRecord = nullptr;
    TcxGridColumn* Item = nullptr;
    std::string Text;
    Variant Value;
    bool Selected = false;
    bool Focused = false;
};

struct TcxCellPaint {
    std::string Text;
    TColor FontColor = clWindowText;
    TColor BrushColor = clWindow;
    TFontStyles FontStyle;
    bool Done = false;
};

struct TcxGridHitTest {
    TcxGridHitTestCode HitTestCode = htNone;
    int RecordIndex = -1;
    TcxGridColumn* Column = nullptr;
    int BandIndex = -1;
};

struct TcxFilterItem {
    TcxGridColumn* Column;
    TcxFilterOperatorKind Operator;
    Variant Value;
};

// Records, their values, the filter, the sort and the summaries of a view.
class TcxDataController {
public:
    explicit TcxDataController(TcxCustomGridTableView& view);
    ~TcxDataController();

    // Unbound views: the records and their values by item (column) index.
    int RecordCount() const { return static_cast<int>(records_.size()); }
    void SetRecordCount(int count);
    Variant Values(int recordIndex, int itemIndex) const;
    void SetValues(int recordIndex, int itemIndex, const Variant& v);
    int AppendRecord();
    // A bound view's value of any field of its dataset, by name.
    Variant FieldValue(int recordIndex, const std::string& fieldName) const;

    // Bound views.
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    std::string KeyFieldNames;
    std::string MasterKeyFieldNames; // in the master view's records
    std::string DetailKeyFieldNames; // in this (detail) view's records
    // Reads the dataset's rows again.
    void Refresh();
    // The record of the dataset's current row; -1 when none.
    int RecordOfCurrentRow() const;

    // Filtering: the items (all must hold) and a handler that may refuse records.
    struct {
        bool Active = false;
        std::vector<TcxFilterItem> Items;
    } Filter;
    std::function<void(TcxDataController* Sender, int ARecordIndex, bool& Accept)> OnFilterRecord;

    // Footer summaries.
    std::deque<TcxGridTableSummaryItem> FooterSummaryItems; // stable: handlers keep their items
    TcxGridTableSummaryItem& AddFooterSummary(TcxSummaryKind kind, TcxGridColumn* column,
                                              const std::string& format, const std::string& fieldName = "");
    Variant FooterSummaryValues(int index) const;
    std::string FooterSummaryTexts(int index) const;
    // The footer text shown under a column ("" when it has no summary).
    std::string FooterText(const TcxGridColumn* column) const;

    // Display order: the records that pass the filter, sorted by the columns' sort orders.
    int FilteredRecordCount() const;
    int FilteredRecordIndex(int index) const;
    std::vector<int> DisplayOrder() const;
    bool Accepts(int recordIndex) const;

private:
    friend class TcxCustomGridTableView;
    class Link;
    int Slot(const std::string& fieldName) const;
    int ColumnSlot(const TcxGridColumn& column) const;
    void Load();

    TcxCustomGridTableView& view_;
    std::vector<std::vector<Variant>> records_;
    std::vector<TBookmark> bookmarks_;
    std::vector<std::string> slotNames_; // bound: the dataset's field names
    std::unique_ptr<Link> link_;
    bool loading_ = false;
};

struct TcxTableOptionsData {
    bool Editing = true;
    bool Inserting = true;
    bool Deleting = true;
    bool Appending = false;
};

// The row under the header that starts a new record when clicked.
struct TcxGridNewItemRow {
    bool Visible = false;
    std::string InfoText;
};

struct TcxTableOptionsView {
    bool ColumnAutoWidth = false;
    bool GroupByBox = true;
    bool Footer = false;
    bool Header = true;
    bool Indicator = false;
    int DataRowHeight = 18;
    // A row grows to the lines of its tallest memo cell.
    bool CellAutoHeight = false;
    int HeaderHeight = 20;
    int BandHeaderHeight = 20;
    int FooterHeight = 20;
    TcxGridNewItemRow NewItemRow;
};

struct TcxTableOptionsSelection {
    bool MultiSelect = false;
    bool CellSelect = true;
    bool InvertSelect = true;
};

class TcxCustomGridTableView : public TComponent {
public:
    explicit TcxCustomGridTableView(TComponent* owner);
    ~TcxCustomGridTableView() override;
    std::string ClassName() const override { return "TcxCustomGridTableView"; }

    // Columns, in index order; a column created here is owned by the view's owner.
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    TcxGridColumn* Columns(int index) const { return columns_.at(static_cast<std::size_t>(index)); }
    virtual TcxGridColumn* CreateColumn();
    void AddColumn(TcxGridColumn* column);
    void RemoveColumn(TcxGridColumn* column);
    TcxGridColumn* GetColumnByFieldName(const std::string& fieldName) const;
    // Visible columns in the order they show.
    virtual std::vector<TcxGridColumn*> VisibleColumns() const;

    TcxDataController& DataController() { return data_; }
    const TcxDataController& DataController() const { return data_; }
    TcxTableOptionsData OptionsData;
    TcxTableOptionsView OptionsView;
    TcxTableOptionsSelection OptionsSelection;
    TcxGridLevel* Level() const { return level_; }
    // The master view's level's view, for a view on a detail level.
    TcxCustomGridTableView* MasterView() const;

    // Rows shown: records in display order (ViewData.Records).
    int RecordCountShown() const { return data_.FilteredRecordCount(); }
    TcxCustomGridRecord Records(int displayIndex);
    // Walks the shown records in display order.
    void ForEachShownRecord(const std::function<void(TcxCustomGridRecord&)>& visit);

    // Master rows and their detail level.
    bool IsMaster() const;
    bool Expanded(int recordIndex) const { return expanded_.count(recordIndex) != 0; }
    void SetExpanded(int recordIndex, bool on);
    void ExpandAll(bool recurse = true);
    void CollapseAll(bool recurse = true);
    // The detail view's shown records belonging to a master record.
    std::vector<int> DetailRecords(int recordIndex, TcxCustomGridTableView& detail) const;

    // Focus and selection (the Controller).
    int FocusedRecordIndex() const { return focusedRecord_; }
    void SetFocusedRecordIndex(int recordIndex);
    int FocusedRowIndex() const;
    void SetFocusedRowIndex(int displayIndex);
    TcxGridColumn* FocusedColumn() const { return focusedColumn_; }
    void SetFocusedColumn(TcxGridColumn* column);
    int SelectedRecordCount() const { return static_cast<int>(selected_.size()); }
    // Selected records in display order.
    std::vector<int> SelectedRecordIndexes() const;
    bool IsRecordSelected(int recordIndex) const { return selected_.count(recordIndex) != 0; }
    void SelectRecord(int recordIndex, bool on);
    void SelectAll();
    void ClearSelection();

    // A user's edit of the focused record's cell: validation, then the value is written
    // (bound views: the dataset goes into edit; ImmediatePost posts at once).
    void EditCell(TcxGridColumn* column, const Variant& value);
    // Posts a pending edit of a bound view's dataset.
    void PostEdit();
    // A user's click on the new-item row: a pending edit is posted, the bound dataset appends a
    // record and the first visible column takes the focus.
    void ClickNewItemRow();

    // Drawing and hits.
    TcxCellPaint DrawCell(int displayIndex, TcxGridColumn* column);
    // The height of a shown row: DataRowHeight, or with CellAutoHeight as many of it as the
    // row's tallest visible cell has lines.
    int RowHeight(int displayIndex);
    TcxGridHitTest GetHitTest(int x, int y) const;
    // Captions and texts of every shown record (and, when asked, every detail record under
    // it), as an export writes them.
    std::vector<std::vector<std::string>> ExportTable(bool expandAll = true);

    std::function<void(TcxCustomGridTableView* Sender, TcxCanvas* ACanvas,
                       TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone)>
        OnCustomDrawCell;
    std::function<void(TcxCustomGridTableView* Sender, TcxCustomGridRecord* APrevFocusedRecord,
                       TcxCustomGridRecord* AFocusedRecord, bool ANewItemRecordFocusingChanged)>
        OnFocusedRecordChanged;
    std::function<void(TcxCustomGridTableView* Sender, TcxGridColumn* APrevFocusedItem,
                       TcxGridColumn* AFocusedItem)>
        OnFocusedItemChanged;
    TNotifyEvent OnSelectionChanged;
    TNotifyEvent OnDblClick;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseLeave;
    std::function<void(TcxCustomGridTableView* Sender, TcxGridColumn* AColumn)> OnColumnHeaderClick;

    // A user's click on a column header: sorting by it (ascending, then descending).
    void ClickHeader(TcxGridColumn* column);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    virtual int HeaderRows() const { return OptionsView.Header ? 1 : 0; }

private:
    friend class TcxGridLevel;
    friend class TcxDataController;
    friend class TcxGridColumn;
    void Reloaded();
    void FollowDataSet();

    std::vector<TcxGridColumn*> columns_;
    TcxDataController data_;
    TcxGridLevel* level_ = nullptr;
    int focusedRecord_ = -1;
    TcxGridColumn* focusedColumn_ = nullptr;
    std::set<int> selected_;
    std::set<int> expanded_;
    bool moving_ = false;
};

class TcxGridTableView : public TcxCustomGridTableView {
public:
    explicit TcxGridTableView(TComponent* owner) : TcxCustomGridTableView(owner) {}
    std::string ClassName() const override { return "TcxGridTableView"; }
};

class TcxGridDBTableView : public TcxGridTableView {
public:
    explicit TcxGridDBTableView(TComponent* owner) : TcxGridTableView(owner) {}
    std::string ClassName() const override { return "TcxGridDBTableView"; }
    TcxGridColumn* CreateColumn() override;
};

class TcxGridBandedTableView : public TcxCustomGridTableView {
public:
    explicit TcxGridBandedTableView(TComponent* owner) : TcxCustomGridTableView(owner) {}
    std::string ClassName() const override { return "TcxGridBandedTableView"; }
    std::vector<TcxGridBand>& Bands() { return bands_; }
    TcxGridBand& AddBand(const std::string& caption, TcxGridBandFixedKind fixed = fkNone);
    TcxGridColumn* CreateColumn() override;
    // Visible columns of visible bands: fixed left bands first, then the others, then fixed right
    // bands; in a band by column position.
    std::vector<TcxGridColumn*> VisibleColumns() const override;

protected:
    int HeaderRows() const override {
        return TcxCustomGridTableView::HeaderRows() + (bands_.empty() ? 0 : 1);
    }

private:
    std::vector<TcxGridBand> bands_;
};

class TcxGridDBBandedTableView : public TcxGridBandedTableView {
public:
    explicit TcxGridDBBandedTableView(TComponent* owner) : TcxGridBandedTableView(owner) {}
    std::string ClassName() const override { return "TcxGridDBBandedTableView"; }
    TcxGridColumn* CreateColumn() override;
};

// A level of the grid: its view and the detail levels shown under each of its records.
class TcxGridLevel : public TComponent {
public:
    explicit TcxGridLevel(TComponent* owner) : TComponent(owner) {}
    ~TcxGridLevel() override;
    std::string ClassName() const override { return "TcxGridLevel"; }
    std::string Caption;
    bool Visible = true;
    TcxCustomGridTableView* GridView() const { return view_; }
    void SetGridView(TcxCustomGridTableView* view);
    // A detail level under this one, owned by this level's owner.
    TcxGridLevel* Add();
    int Count() const { return static_cast<int>(levels_.size()); }
    TcxGridLevel* Items(int index) const { return levels_.at(static_cast<std::size_t>(index)); }
    TcxGridLevel* Parent() const { return parent_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TcxCustomGridTableView* view_ = nullptr;
    std::vector<TcxGridLevel*> levels_;
    TcxGridLevel* parent_ = nullptr;
};

class TcxGrid : public TCustomControl {
public:
    explicit TcxGrid(TComponent* owner);
    std::string ClassName() const override { return "TcxGrid"; }
    // The top levels.
    TcxGridLevel& Levels() { return *root_; }
    TcxGridLevel* ActiveLevel() const;
    TcxCustomGridTableView* FocusedView() const { return focusedView_ != nullptr ? focusedView_ : TopView(); }
    void SetFocusedView(TcxCustomGridTableView* view) { focusedView_ = view; }
    TcxCustomGridTableView* TopView() const;
    bool WantsKey(Word key) const override {
        return key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
    }
    void DefaultKeyDown(Word key, TShiftState shift) override;
    void DblClick() override;

private:
    TcxGridLevel* root_;
    TcxCustomGridTableView* focusedView_ = nullptr;
};

// The value order the views sort by: Null first, numbers and dates by value, texts by text.
int CompareVariants(const Variant& a, const Variant& b);

} // namespace rtl
