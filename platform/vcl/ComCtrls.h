// Common controls: page control and tab sheets, tab control, status bar, tool bar and its
// buttons, and the date and time edit.
#pragma once

#include "platform/core/Classes.h"
#include "platform/core/DateUtils.h"
#include "platform/vcl/Controls.h"

#include <string>
#include <vector>

namespace rtl {

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;
    std::string ClassName() const override { return "TTabSheet"; }
    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* pc);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);
    int PageIndex() const;
    int ImageIndex = -1;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

private:
    friend class TPageControl;
    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
};

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;
    std::string ClassName() const override { return "TPageControl"; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
    TTabSheet* ActivePage() const { return activePage_; }
    // Changing the page shows it and hides the other; OnChange runs only for a user's change.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    void SetActivePageIndex(int index);
    // A user's click on a tab: OnChanging may refuse, then the page changes and OnChange runs.
    bool SelectPage(TTabSheet* page);
    TNotifyEvent OnChange;
    std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    std::vector<TTabSheet*> pages_;
    TTabSheet* activePage_ = nullptr;
};

class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* owner);
    std::string ClassName() const override { return "TTabControl"; }
    TStringList& Tabs() { return tabs_; }
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int i) { tabIndex_ = i; }
    // A user's click on a tab.
    bool SelectTab(int index);
    TNotifyEvent OnChange;
    std::function<void(TObject* Sender, bool& AllowChange)> OnChanging;

private:
    TStringList tabs_;
    int tabIndex_ = -1;
};

struct TStatusPanel {
    std::string Text;
    int Width = 50;
    TAlignment Alignment = taLeftJustify;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner) : TWinControl(owner) { SetAlign(alBottom); }
    std::string ClassName() const override { return "TStatusBar"; }
    std::vector<TStatusPanel>& Panels() { return panels_; }
    TStatusPanel& AddPanel() {
        panels_.emplace_back();
        return panels_.back();
    }
    bool SimplePanel = false;
    std::string SimpleText;

private:
    std::vector<TStatusPanel> panels_;
};

class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* owner) : TWinControl(owner) { SetAlign(alTop); }
    std::string ClassName() const override { return "TToolBar"; }
    int ButtonWidth = 23;
    int ButtonHeight = 22;
    bool ShowCaptions = false;
    bool Flat = true;
};

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A tool-bar button: it never takes the focus, so the active control keeps it while it runs.
class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* owner) : TGraphicControl(owner) {}
    std::string ClassName() const override { return "TToolButton"; }
    TToolButtonStyle Style = tbsButton;
    bool Down = false;
    int ImageIndex = -1;
    class TPopupMenu* DropdownMenu = nullptr;
    void Click() override;
};

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* owner);
    std::string ClassName() const override { return "TDateTimePicker"; }
    TDateTimeKind Kind = dtkDate;
    bool ShowCheckbox = false;
    bool Checked = true;
    std::string Format; // empty: the short date or long time format
    TDateTime DateTime() const { return value_; }
    void SetDateTime(TDateTime v);
    TDateTime Date() const;
    void SetDate(TDateTime v);
    TDateTime Time() const;
    void SetTime(TDateTime v);
    std::string Text() const override;
    // A user's entry: the value changes and OnChange runs.
    void Enter(TDateTime v);
    TNotifyEvent OnChange;

private:
    TDateTime value_;
};

} // namespace rtl
