// The DevExpress-like vertical grid: one record shown as rows, category rows grouping editor
// rows, expand and collapse, per-row editors, read-only rows, the focused row, and values written
// to their field as soon as they change.
#pragma once

#include "platform/data/DB.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/cxGrid.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rtl {

class TcxCustomVerticalGrid;

class TcxCustomRow : public TComponent {
public:
    explicit TcxCustomRow(TComponent* owner) : TComponent(owner) {}
    ~TcxCustomRow() override;
    std::string ClassName() const override { return "TcxCustomRow"; }
    bool Visible = true;
    int Height = -1;
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool on) { expanded_ = on; }
    void Expand(bool recurse);
    void Collapse(bool recurse);
    TcxCustomRow* Parent() const { return parent_; }
    int Count() const { return static_cast<int>(children_.size()); }
    TcxCustomRow* Rows(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    bool HasChildren() const { return !children_.empty(); }
    TcxCustomVerticalGrid* VerticalGrid() const { return grid_; }
    // The row's caption, whatever its kind.
    virtual std::string CaptionText() const = 0;

private:
    friend class TcxCustomVerticalGrid;
    TcxCustomRow* parent_ = nullptr;
    std::vector<TcxCustomRow*> children_;
    TcxCustomVerticalGrid* grid_ = nullptr;
    bool expanded_ = true;
};

class TcxCategoryRow : public TcxCustomRow {
public:
    explicit TcxCategoryRow(TComponent* owner) : TcxCustomRow(owner) {}
    std::string ClassName() const override { return "TcxCategoryRow"; }
    struct {
        std::string Caption;
    } Properties;
    std::string CaptionText() const override { return Properties.Caption; }
};

struct TcxEditorRowOptions {
    bool Editing = true;
    bool Focusing = true;
    bool ShowEditButtons = false;
};

struct TcxEditorRowProperties {
    std::string Caption;
    std::string Hint;
    TcxDataBinding DataBinding;
    TcxEditProperties EditProperties;
    TcxEditorRowOptions Options;
    Variant Value; // unbound rows
    std::function<void(TObject* Sender, int ARecord, std::string& AText)> OnGetDisplayText;
};

class TcxEditorRow : public TcxCustomRow {
public:
    explicit TcxEditorRow(TComponent* owner) : TcxCustomRow(owner) {}
    std::string ClassName() const override { return "TcxEditorRow"; }
    TcxEditorRowProperties Properties;
    std::string CaptionText() const override { return Properties.Caption; }
};

class TcxDBEditorRow : public TcxEditorRow {
public:
    explicit TcxDBEditorRow(TComponent* owner) : TcxEditorRow(owner) {}
    std::string ClassName() const override { return "TcxDBEditorRow"; }
};

struct TcxVerticalGridOptionsView {
    int RowHeaderWidth = 100;
    int RowHeaderMinWidth = 24;
    int ValueMinWidth = 40;
    int RowHeight = 18;
};

struct TcxVerticalGridOptionsBehavior {
    bool GoToNextCellOnEnter = false;
    bool GoToNextCellOnTab = false;
    bool AlwaysShowEditor = false;
};

class TcxCustomVerticalGrid : public TCustomControl {
public:
    explicit TcxCustomVerticalGrid(TComponent* owner);
    ~TcxCustomVerticalGrid() override;
    std::string ClassName() const override { return "TcxCustomVerticalGrid"; }

    // Adds a row under parent (or at the top); rows are owned by the grid's owner.
    template <class Row> Row* AddRow(TcxCustomRow* parent = nullptr, const std::string& name = "") {
        auto* row = new Row(Owner() != nullptr ? Owner() : this);
        if (!name.empty()) row->SetName(name);
        Attach(row, parent);
        return row;
    }
    void Attach(TcxCustomRow* row, TcxCustomRow* parent);
    // Every row, depth first in display order.
    std::vector<TcxCustomRow*> AllRows() const;
    // Rows the user sees: visible, with every parent expanded and visible.
    std::vector<TcxCustomRow*> ShownRows() const;
    void FullExpand();
    void FullCollapse();

    TcxCustomRow* FocusedRow() const { return focusedRow_; }
    // Only a shown editor row that allows focusing takes the focus.
    bool SetFocusedRow(TcxCustomRow* row);
    TNotifyEvent OnFocusedRowChanged;

    TcxVerticalGridOptionsView OptionsView;
    TcxVerticalGridOptionsBehavior OptionsBehavior;
    bool ReadOnly = false;

    // The row's value and the text shown for it.
    virtual Variant RowValue(const TcxEditorRow& row) const;
    std::string DisplayText(const TcxEditorRow& row) const;
    // A user's edit of a row: refused for read-only rows, validated, then written to its field
    // at once (the dataset goes into edit; the window posts it).
    void EditRow(TcxEditorRow& row, const Variant& value);
    // A user's click on a row editor's button.
    void ClickButton(TcxEditorRow& row, int buttonIndex = 0);
    // Enter and Tab move to the next shown editor row when the options say so.
    void DefaultKeyDown(Word key, TShiftState shift) override;
    bool WantsKey(Word key) const override;

protected:
    virtual void WriteValue(TcxEditorRow& row, const Variant& value);
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TcxCustomRow;
    void Detach(TcxCustomRow* row);
    std::vector<TcxCustomRow*> top_;
    TcxCustomRow* focusedRow_ = nullptr;
};

class TcxVerticalGrid : public TcxCustomVerticalGrid {
public:
    explicit TcxVerticalGrid(TComponent* owner) : TcxCustomVerticalGrid(owner) {}
    std::string ClassName() const override { return "TcxVerticalGrid"; }
};

class TcxDBVerticalGrid : public TcxCustomVerticalGrid {
public:
    explicit TcxDBVerticalGrid(TComponent* owner);
    ~TcxDBVerticalGrid() override;
    std::string ClassName() const override { return "TcxDBVerticalGrid"; }
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    // The field of a bound row; null when it has none.
    TField* RowField(const TcxEditorRow& row) const;
    Variant RowValue(const TcxEditorRow& row) const override;

protected:
    void WriteValue(TcxEditorRow& row, const Variant& value) override;

private:
    std::unique_ptr<TDataLink> link_;
};

} // namespace rtl
