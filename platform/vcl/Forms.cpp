// Windows: life-cycle handlers, showing and activation, the modal session through the modal
// seam, closing, the active control and the dialog keys; data modules; the screen.
#include "platform/vcl/Forms.h"

#include "platform/vcl/StdCtrls.h"

#include <algorithm>

namespace rtl {

namespace {

// Runs windows from creation to release, sharing one screen object that holds all forms, the
// activation order with the latest window last, and the active form. Show makes a window visible,
// fires its event, activates it and then settles the focus; Hide undoes this and activates the
// window below. ShowModal wraps both around the installed driver, and ModalCheck turns a modal
// result into a close attempt that handlers can refuse. This driver pointer is not owned here and
// may be null.
ModalDriver* modalDriver = nullptr;

template <class T> void EraseFrom(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

} // namespace

ModalDriver* CurrentModalDriver() {
    return modalDriver;
}

ModalDriver* InstallModalDriver(ModalDriver* driver) {
    ModalDriver* previous = modalDriver;
    modalDriver = driver;
    return previous;
}

TScreen* Screen() {
    static TScreen screen;
    return &screen;
}

// The old cursor is read in the initializer, before the body replaces it, so nested guards restore
// their cursors in reverse order.
TCursorGuard::TCursorGuard(TCursor cursor) : previous_(Screen()->Cursor()) {
    Screen()->SetCursor(cursor);
}
TCursorGuard::~TCursorGuard() {
    Screen()->SetCursor(previous_);
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    // Calls the base version because this class's SetVisible would go through Hide. A new window
    // starts hidden, and Show relies on that to do its work.
    TControl::SetVisible(false);
    Screen()->forms_.push_back(this);
}

TCustomForm::~TCustomForm() {
    TScreen* s = Screen();
    EraseFrom(s->forms_, static_cast<TCustomForm*>(this));
    EraseFrom(s->activation_, static_cast<TCustomForm*>(this));
    if (s->activeForm_ == this) s->activeForm_ = nullptr;
}

void TCustomForm::AfterConstruction() {
    DoCreate();
}

void TCustomForm::BeforeDestruction() {
    // The guard keeps OnDestroy from firing again once destruction is under way.
    if (Destroying()) return;
    DoDestroy();
    TScreen* s = Screen();
    EraseFrom(s->activation_, static_cast<TCustomForm*>(this));
    // The next window is only recorded as active here; its Activate is not called, so no
    // OnActivate fires.
    if (s->activeForm_ == this) s->activeForm_ = s->activation_.empty() ? nullptr : s->activation_.back();
    activeControl_ = nullptr;
    TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
    Dispatch(this, [this] { Fire(OnCreate, this); });
}

void TCustomForm::DoDestroy() {
    Dispatch(this, [this] { Fire(OnDestroy, this); });
}

void TCustomForm::DoShow() {
    Fire(OnShow, this);
}
void TCustomForm::DoHide() {
    Fire(OnHide, this);
}

void TCustomForm::Activate() {
    TScreen* s = Screen();
    // The previous window is deactivated first, so its OnDeactivate comes before this window's
    // OnActivate.
    if (s->activeForm_ != nullptr && s->activeForm_ != this) s->activeForm_->Deactivate();
    // Removing before appending keeps each window in the order once: activating A in [A, B] gives
    // [B, A].
    EraseFrom(s->activation_, static_cast<TCustomForm*>(this));
    s->activation_.push_back(this);
    s->activeForm_ = this;
    active_ = true;
    Fire(OnActivate, this);
}

// The window stays in the activation order, so it can get the activation back later. A second call
// does nothing.
void TCustomForm::Deactivate() {
    if (!active_) return;
    active_ = false;
    if (Screen()->activeForm_ == this) Screen()->activeForm_ = nullptr;
    Fire(OnDeactivate, this);
}

void TCustomForm::SetVisible(bool v) {
    if (v)
        Show();
    else
        Hide();
}

void TCustomForm::Show() {
    if (Visible()) return;
    TControl::SetVisible(true);
    // Marks the focus as not yet entered for this showing. If an OnShow or OnActivate handler
    // places the focus, the flag becomes true and FocusFirst leaves that choice alone.
    focusSettled_ = false;
    DoShow();
    Activate();
    FocusFirst();
}

void TCustomForm::FocusFirst() {
    if (focusSettled_ || !Visible()) return;
    if (activeControl_ != nullptr && activeControl_->CanFocus()) {
        // Set before DoEnter, so an enter handler that moves the focus on is treated as leaving a
        // control that really had it.
        focusSettled_ = true;
        activeControl_->DoEnter();
        return;
    }
    activeControl_ = nullptr;
    if (TWinControl* first = FindNextControl(nullptr, true, true, false)) FocusControl(first);
}

void TCustomForm::Hide() {
    if (!Visible()) return;
    TControl::SetVisible(false);
    focusSettled_ = false;
    // Deactivate clears active_, so the answer is saved first; only a window that was active
    // passes the activation down.
    bool wasActive = active_;
    Deactivate();
    TScreen* s = Screen();
    EraseFrom(s->activation_, static_cast<TCustomForm*>(this));
    DoHide();
    // The window below gets the activation back, as when a modal window closes over it.
    if (wasActive && !s->activation_.empty()) {
        TCustomForm* below = s->activation_.back();
        if (below->Visible() && !below->active_) below->Activate();
    }
}

bool TCustomForm::CanFocus() const {
    return Visible() && EffectivelyEnabled();
}

TModalResult TCustomForm::ShowModal() {
    if (Visible() || modal_) throw EInvalidOperation("Cannot make a visible window modal");
    ModalDriver* driver = CurrentModalDriver();
    if (driver == nullptr) throw Exception("No modal driver to show window " + Name());
    modal_ = true;
    modalDone_ = false;
    modalResult_ = mrNone;
    // Hiding activates the window below, whose events may fail: on the way out of an error that
    // second failure is dropped (the first one goes on); on a normal end it reaches the caller.
    struct EndSession {
        TCustomForm& form;
        bool ended = false;
        ~EndSession() {
            if (ended) return;
            form.modal_ = false;
            try {
                form.Hide();
            } catch (...) {
            }
        }
    } end{*this};
    Show();
    // A window that closed itself while showing (a lookup with one hit) needs no driver.
    if (!ModalCheck()) driver->Run(*this);
    // Reached with the session still open when the driver returned without a result or a handler
    // refused the close. The session is then ended as mrCancel, without asking the close handlers
    // again.
    if (!ModalCheck()) AbortModal();
    end.ended = true;
    modal_ = false;
    Hide();
    return modalResult_;
}

// Returns true once the session is over. A pending result starts a close attempt, and
// closingModal_ keeps a check made from inside a close handler from starting a second one. Outside
// a modal session it only tells whether the window is hidden.
bool TCustomForm::ModalCheck() {
    if (!modal_) return !Visible();
    if (modalDone_) return true;
    if (modalResult_ == mrNone || closingModal_) return false;
    CloseModal();
    return modalDone_;
}

void TCustomForm::AbortModal() {
    modalResult_ = mrCancel;
    modalDone_ = true;
}

void TCustomForm::CloseModal() {
    closingModal_ = true;
    try {
        // Starts as caNone so that a refused CloseQuery and an OnClose handler choosing caNone
        // take the same path: the result is wiped and the session goes on until a new one is set.
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone) modalResult_ = mrNone;
        if (action == caFree) Release();
    } catch (...) {
        closingModal_ = false;
        // An error in a close handler counts as a refusal: the result is cleared, modalDone_ stays
        // false and the window remains open.
        modalResult_ = mrNone;
        HandleEventException(this);
        return;
    }
    closingModal_ = false;
    if (modalResult_ != mrNone) modalDone_ = true;
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    Fire(OnCloseQuery, this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& action) {
    Fire(OnClose, this, action);
}

void TCustomForm::Close() {
    if (modal_) {
        // A modal window is not hidden here. The result is set, and the next ModalCheck runs the
        // close handlers; once the session is done, the settled result is kept.
        if (!modalDone_) modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // Hiding is the default when no OnClose handler changes the action.
    TCloseAction action = caHide;
    DoClose(action);
    switch (action) {
    case caHide:
        Hide();
        break;
    case caFree:
        Release();
        break;
    case caMinimize:
        WindowState = wsMinimized;
        break;
    case caNone:
        break;
    }
}

// Hands the window to its application instead of deleting it here, and throws when no application
// is found.
void TCustomForm::Release() {
    TApplication* app = FindApplication(this);
    if (app == nullptr) throw EInvalidOperation("Window " + Name() + " has no application to release it");
    app->Release(this);
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    // The same control is accepted again on a visible window whose focus is not settled, because
    // it still has to be entered.
    if (control == activeControl_ && (focusSettled_ || !Visible())) return;
    if (control != nullptr && Visible() && !control->CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FocusControl(control);
}

void TCustomForm::FocusControl(TWinControl* control) {
    if (control == this) control = nullptr;
    // A hidden window only remembers the control, with no enter or exit events. Whether it can
    // take the focus is tested by FocusFirst at showing.
    if (!Visible()) {
        activeControl_ = control;
        if (control != nullptr) control->FreeNotification(this);
        return;
    }
    if (control == activeControl_ && focusSettled_) return;
    // A control remembered while hidden was never entered, so it gets no exit either.
    TWinControl* old = focusSettled_ ? activeControl_ : nullptr;
    // An exit handler that raises keeps the focus where it is. One that moves the focus itself
    // does not leave its control a second time (the change is under way), and its move stands.
    if (old != nullptr && old != control) {
        if (exiting_ == old) {
            // Example: focus moves from A to C, and A's exit handler moves it to B. The nested
            // call lands here, skips a second exit, and enters B; the outer call then sees the
            // mark and returns, leaving B focused instead of C.
            exitMoved_ = true;
        } else {
            // The outer values are kept because an exit handler can set off further focus changes
            // with exits of their own.
            TWinControl* const outer = exiting_;
            const bool outerMoved = exitMoved_;
            exiting_ = old;
            exitMoved_ = false;
            struct Restore {
                TCustomForm& f;
                TWinControl* control;
                bool moved;
                ~Restore() {
                    f.exiting_ = control;
                    f.exitMoved_ = moved;
                }
            };
            bool moved = false;
            {
                Restore restore{*this, outer, outerMoved};
                old->DoExit();
                // Must be read inside this block, since Restore puts the outer value back when the
                // block ends. If DoExit throws, Restore still runs and activeControl_ has not
                // changed.
                moved = exitMoved_;
            }
            if (moved) return;
        }
    }
    activeControl_ = control;
    focusSettled_ = true;
    if (control != nullptr) {
        // Asks to be told when the control is freed, so Notification can clear the pointer before
        // it dangles.
        control->FreeNotification(this);
        control->DoEnter();
    }
}

void TCustomForm::ControlRemoved(TControl* control) {
    if (activeControl_ == nullptr) return;
    auto* w = dynamic_cast<TWinControl*>(control);
    // Removing a container also takes out a focused control inside it. The focus is dropped
    // without an exit event.
    if (activeControl_ == control || (w != nullptr && w->ContainsControl(activeControl_)))
        activeControl_ = nullptr;
}

void TCustomForm::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component == activeControl_) activeControl_ = nullptr;
    TWinControl::Notification(component, operation);
}

// Gives the first match in tab order, passing over hidden or disabled buttons, also those whose
// parent makes them so.
TButton* TCustomForm::FindButton(bool wantDefault) const {
    for (TWinControl* c : TabOrderList()) {
        auto* b = dynamic_cast<TButton*>(c);
        if (b == nullptr || !b->EffectivelyVisible() || !b->EffectivelyEnabled()) continue;
        if (wantDefault ? b->Default : b->Cancel) return b;
    }
    return nullptr;
}

// Returns true when the key was used up. Ctrl+Tab and Alt+Tab, and arrows with a modifier held,
// are not handled here.
bool TCustomForm::DialogKey(Word key, TShiftState shift) {
    if (key == VK_TAB && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
        SelectNext(activeControl_, !shift.Contains(ssShift), true);
        return true;
    }
    if ((key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN) && shift.Empty()) {
        SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN, true);
        return true;
    }
    if (key == VK_RETURN) {
        // A focused button wins over the default one, so Return on a focused Cancel button clicks
        // Cancel.
        auto* b = dynamic_cast<TButton*>(activeControl_);
        if (b == nullptr) b = FindButton(true);
        if (b == nullptr) return false;
        b->Click();
        return true;
    }
    if (key == VK_ESCAPE) {
        TButton* b = FindButton(false);
        if (b == nullptr) return false;
        b->Click();
        return true;
    }
    return false;
}

void TDataModule::AfterConstruction() {
    Dispatch(this, [this] { Fire(OnCreate, this); });
}

void TDataModule::BeforeDestruction() {
    // As with windows, OnDestroy fires before the base teardown and is not repeated once
    // destruction has begun.
    if (Destroying()) return;
    Dispatch(this, [this] { Fire(OnDestroy, this); });
    TComponent::BeforeDestruction();
}

} // namespace rtl
