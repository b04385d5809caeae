// Controls: parent links, bounds, visibility and enabled state up the chain, tab order and focus.
#include "platform/vcl/Controls.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <algorithm>

namespace rtl {

namespace {
// Links controls into a parent tree, separate from ownership, and works out visibility, enabled
// state, tab order and focus from it. SetParent moves a control by way of RemoveControl and
// InsertControl, which keep the child's parent link and the parent's two lists in step. Focus
// questions climb to the top of the chain to find the form, which holds the active control, and
// FindNextControl walks the nested tab lists as one flat ring. Beeps are only counted.
int beepCount = 0;
}

void Beep() {
    ++beepCount;
}
int BeepCount() {
    return beepCount;
}

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    // Otherwise the parent would keep a pointer to a freed control in its lists.
    if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
    // Leaving the old parent first keeps the control in one parent's lists at a time and lets the
    // old form drop it as active control.
    if (parent_ != nullptr) parent_->RemoveControl(this);
    if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Compared before the fields are overwritten; a plain move does not run OnResize.
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (resized) Fire(OnResize, this);
}

void TControl::SetVisible(bool v) {
    visible_ = v;
}
void TControl::SetEnabled(bool v) {
    enabled_ = v;
}

bool TControl::EffectivelyVisible() const {
    // One hidden ancestor is enough to hide the control, whatever its own flag says.
    for (const TControl* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) return false;
    }
    return true;
}

bool TControl::EffectivelyEnabled() const {
    for (const TControl* c = this; c != nullptr; c = c->parent_) {
        if (!c->enabled_) return false;
    }
    return true;
}

void TControl::SetText(const std::string& text) {
    // Setting the same text again does not run TextChanged.
    if (text == text_) return;
    text_ = text;
    TextChanged();
}

void TControl::SetPopupMenu(TPopupMenu* menu) {
    popupMenu_ = menu;
    // Registers for the menu's removal, so that Notification can clear the pointer when the menu
    // is freed.
    if (menu != nullptr) menu->FreeNotification(this);
}

void TControl::SetAction(TBasicAction* action) {
    action_ = action;
    if (action != nullptr) action->FreeNotification(this);
}

void TControl::Click() {
    // A click handler takes the place of the action; the action runs only when there is no
    // handler.
    if (OnClick) {
        Fire(OnClick, this);
        return;
    }
    if (action_ != nullptr) action_->Execute();
}

void TControl::DblClick() {
    Fire(OnDblClick, this);
}

TCustomForm* TControl::Form() const {
    return GetParentForm(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // A menu or action that was since replaced may still notify this control, so a pointer is
    // cleared only if it matches.
    if (component == popupMenu_) popupMenu_ = nullptr;
    if (component == action_) action_ = nullptr;
}

TCustomForm* GetParentForm(const TControl* control) {
    const TControl* top = control;
    // The outermost control decides: the result is null when it is not a form, or when control is
    // null.
    while (top != nullptr && top->Parent() != nullptr)
        top = top->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(top));
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Children owned elsewhere outlive their parent: they are left without one.
    std::vector<TControl*> children = controls_;
    // Each call makes the child leave through RemoveControl, which shrinks controls_, hence the
    // copy.
    for (TControl* c : children)
        c->SetParent(nullptr);
}

void TWinControl::InsertControl(TControl* control) {
    controls_.push_back(control);
    control->parent_ = this;
    // Only windowed controls enter the tab list, at its end, so tab order follows insertion until
    // SetTabOrder changes it.
    if (auto* w = dynamic_cast<TWinControl*>(control)) tabList_.push_back(w);
}

void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    if (control->parent_ == this) control->parent_ = nullptr;
    // A control leaving the window cannot stay its active control; no handler runs, as the
    // control may be half destroyed.
    if (TCustomForm* form = GetParentForm(this)) form->ControlRemoved(control);
}

int TWinControl::TabOrder() const {
    if (Parent() == nullptr) return -1;
    auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (Parent() == nullptr) return;
    auto& list = Parent()->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clamped after the control is taken out, so the largest order means last: moving A to 5 in A,
    // B, C leaves B, C, clamps to 2 and gives B, C, A.
    order = std::clamp(order, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + order, this);
}

bool TWinControl::CanFocus() const {
    TCustomForm* form = GetParentForm(this);
    if (form != nullptr && form != this && (!form->Visible() || !form->Enabled())) return false;
    return EffectivelyVisible() && EffectivelyEnabled();
}

bool TWinControl::Focused() const {
    TCustomForm* form = GetParentForm(this);
    // The active control of a hidden form does not count as focused.
    return form != nullptr && form->Visible() && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // The form does the move; for the form itself, or a control outside any form, nothing more
    // happens.
    if (form != nullptr && form != this) form->FocusControl(this);
}

std::vector<TWinControl*> TWinControl::TabOrderList() const {
    std::vector<TWinControl*> out;
    // Depth first, each container before its contents: a panel P holding X and Y, followed by Z,
    // gives P, X, Y, Z.
    for (TWinControl* c : tabList_) {
        out.push_back(c);
        std::vector<TWinControl*> inner = c->TabOrderList();
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

bool TWinControl::ContainsControl(const TControl* control) const {
    // The climb starts at the control itself, so a window contains itself; null gives false.
    for (const TControl* c = control; c != nullptr; c = c->Parent()) {
        if (c == this) return true;
    }
    return false;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list = TabOrderList();
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), current);
    // When current is not in the list, the start is chosen so that the first step lands on an end:
    // with four controls, forward goes from 3 to 0 and backward from 0 to 3.
    int start = it == list.end() ? (goForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    // At most one full round; step never exceeds n, so the backward index cannot become negative
    // before the remainder is taken.
    for (int step = 1; step <= n; ++step) {
        int i = goForward ? (start + step) % n : (start - step + n) % n;
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c == current) continue;
        if (checkTabStop && !c->TabStop()) continue;
        // With checkParent, controls nested deeper than direct children are passed over.
        if (checkParent && c->Parent() != this) continue;
        if (!c->CanFocus()) continue;
        return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    TWinControl* next = FindNextControl(current, goForward, checkTabStop, false);
    // The control found has already passed CanFocus, which SetFocus would otherwise answer with an
    // exception. With no candidate the focus stays put.
    if (next != nullptr) next->SetFocus();
}

void TWinControl::DoEnter() {
    Fire(OnEnter, this);
}
void TWinControl::DoExit() {
    Fire(OnExit, this);
}
void TWinControl::KeyDown(Word& key, TShiftState shift) {
    // The key goes by reference, so a handler's change to it reaches the caller.
    Fire(OnKeyDown, this, key, shift);
}
void TWinControl::KeyUp(Word& key, TShiftState shift) {
    Fire(OnKeyUp, this, key, shift);
}
void TWinControl::KeyPress(char& key) {
    Fire(OnKeyPress, this, key);
}
void TWinControl::DefaultKeyDown(Word, TShiftState) {}
void TWinControl::DefaultChar(const std::string&) {}
// By default no key is claimed.
bool TWinControl::WantsKey(Word) const {
    return false;
}

} // namespace rtl
