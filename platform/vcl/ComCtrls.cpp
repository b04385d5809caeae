// Page controls and their sheets, tab controls, tool buttons and date and time edits.
#include "platform/vcl/ComCtrls.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <cmath>

namespace rtl {

// Keeps page controls and their sheets linked from both sides, and runs the events of tabs, tool
// buttons and date and time edits. A sheet joins through SetPageControl, which parents it and has
// AddPage list it; the first to join an empty control becomes its active page. SetActivePage does
// the hiding and showing, while SelectPage and SelectTab put a refusable question before the
// change and OnChange after it.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    TControl::SetVisible(false);
}

TTabSheet::~TTabSheet() {
    // Without this the page control would keep a pointer to a freed sheet.
    if (pageControl_ != nullptr) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* pc) {
    if (pc == pageControl_) return;
    if (pageControl_ != nullptr) pageControl_->RemovePage(this);
    if (pc != nullptr) {
        SetParent(pc);
        pc->AddPage(this);
    }
}

void TTabSheet::SetTabVisible(bool v) {
    tabVisible_ = v;
    if (!v && pageControl_ != nullptr && pageControl_->ActivePage() == this) {
        // The page control moves on to the next page that shows its tab.
        TTabSheet* next = nullptr;
        // The search starts at the first page: with A, B and C showing tabs and B active, hiding
        // B's tab activates A. If no other page shows its tab, next stays null and no page is
        // active.
        for (TTabSheet* p : pageControl_->pages_) {
            if (p != this && p->tabVisible_) {
                next = p;
                break;
            }
        }
        pageControl_->SetActivePage(next);
    }
}

int TTabSheet::PageIndex() const {
    if (pageControl_ == nullptr) return -1;
    auto& pages = pageControl_->pages_;
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
}

TPageControl::~TPageControl() {
    // Sheets that outlive the control must not call RemovePage on it from their destructors.
    for (TTabSheet* p : pages_)
        p->pageControl_ = nullptr;
}

void TPageControl::AddPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    // The back link is set first because SetActivePage ignores a page that belongs elsewhere.
    if (activePage_ == nullptr) SetActivePage(page);
}

void TPageControl::RemovePage(TTabSheet* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
    if (page->pageControl_ == this) page->pageControl_ = nullptr;
    // No successor is chosen and OnHide does not run, as the sheet may be in its destructor.
    if (activePage_ == page) activePage_ = nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page != nullptr && page->pageControl_ != this) return;
    if (page == activePage_) return;
    TTabSheet* old = activePage_;
    if (old != nullptr) {
        old->TControl::SetVisible(false);
        Fire(old->OnHide, old);
    }
    // OnHide has run with the old page still reported as active; OnShow runs with the new one in
    // place.
    activePage_ = page;
    if (page != nullptr) {
        page->TControl::SetVisible(true);
        Fire(page->OnShow, page);
    }
}

int TPageControl::ActivePageIndex() const {
    return activePage_ == nullptr ? -1 : activePage_->PageIndex();
}

void TPageControl::SetActivePageIndex(int index) {
    // An index out of range leaves no page active: with three pages, both -1 and 3 do so.
    SetActivePage(index >= 0 && index < PageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr);
}

bool TPageControl::SelectPage(TTabSheet* page) {
    if (page == nullptr || page->pageControl_ != this || !page->TabVisible() || page == activePage_)
        return false;
    bool allow = true;
    Fire(OnChanging, this, allow);
    if (!allow) return false;
    SetActivePage(page);
    Fire(OnChange, this);
    return true;
}

TTabControl::TTabControl(TComponent* owner) : TWinControl(owner) {
    MakeFocusable();
}

bool TTabControl::SelectTab(int index) {
    if (index < 0 || index >= tabs_.Count() || index == tabIndex_) return false;
    bool allow = true;
    Fire(OnChanging, this, allow);
    if (!allow) return false;
    tabIndex_ = index;
    Fire(OnChange, this);
    return true;
}

void TToolButton::Click() {
    // Toggled before the click, so the handler sees the new state.
    if (Style == tbsCheck) Down = !Down;
    TGraphicControl::Click();
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), value_(Now()) {
    MakeFocusable();
    SetColor(clWindow);
}

void TDateTimePicker::SetDateTime(TDateTime v) {
    value_ = v;
}

TDateTime TDateTimePicker::Date() const {
    return DateOf(value_);
}

void TDateTimePicker::SetDate(TDateTime v) {
    // Whole days are the date and the fraction is the time: 45000.25 given the date of 45010.75
    // becomes 45010.25.
    value_ = TDateTime(std::floor(v.Value()) + TimeOf(value_).Value());
}

TDateTime TDateTimePicker::Time() const {
    return TimeOf(value_);
}

void TDateTimePicker::SetTime(TDateTime v) {
    value_ = TDateTime(std::floor(value_.Value()) + TimeOf(v).Value());
}

std::string TDateTimePicker::Text() const {
    if (!Format.empty()) return FormatDateTime(Format, value_);
    return Kind == dtkDate ? DateToStr(value_) : TimeToStr(value_);
}

void TDateTimePicker::Enter(TDateTime v) {
    // Only the half that Kind edits is replaced; OnChange runs even when the value comes out the
    // same.
    if (Kind == dtkDate)
        SetDate(v);
    else
        SetTime(v);
    Fire(OnChange, this);
}

} // namespace rtl
