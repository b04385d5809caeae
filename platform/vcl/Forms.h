// Windows and data modules: creation and destroy handlers, showing (modal through the modal
// seam), closing with its query and action, the active control and the key preview; and the
// screen with its cursor.
#pragma once

#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ModalDriver.h"

#include <string>
#include <vector>

namespace rtl {

class TMainMenu;
class TButton;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;
    std::string ClassName() const override { return "TCustomForm"; }

    TFormBorderStyle BorderStyle = bsSizeable;
    TBorderIcons BorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition Position = poDesigned;
    TWindowState WindowState = wsNormal;
    TFormStyle FormStyle = fsNormal;
    bool KeyPreview = false;
    TMainMenu* Menu = nullptr;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;

    void AfterConstruction() override;
    void BeforeDestruction() override;
    bool RenamesOnClash() const override { return true; }

    // Show: visible, show handler, activation, focus to the active control (or the first one).
    void Show();
    void Hide();
    void SetVisible(bool v) override;
    bool Showing() const { return Visible(); }
    bool Active() const { return active_; }
    bool CanFocus() const override;

    TModalResult ShowModal();
    bool Modal() const { return modal_; }
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult r) { modalResult_ = r; }
    // For modal drivers: once the window has a modal result, runs the close query and the close
    // handler (which may keep the window open); true when the modal session is over.
    bool ModalCheck();
    // Ends the modal session with mrCancel without asking the window (a driver giving up).
    void AbortModal();

    // Close: a modal window gets mrCancel; another runs the close query and the close action.
    void Close();
    virtual bool CloseQuery();
    // Frees the window at the application's next ProcessMessages.
    void Release();

    TWinControl* ActiveControl() const { return activeControl_; }
    // Moves the focus: the old control's exit runs first (and raising there keeps the focus),
    // then the new one's enter. Setting none only runs the exit.
    void SetActiveControl(TWinControl* control);
    // The focus change SetFocus makes.
    void FocusControl(TWinControl* control);

    // A control left the window (or is being freed): forgets it as the active control.
    void ControlRemoved(TControl* control);

    // Dialog keys: Tab moves on, Enter clicks the default button, Esc the cancel button.
    virtual bool DialogKey(Word key, TShiftState shift);

protected:
    void Notification(TComponent* component, TOperation operation) override;
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoClose(TCloseAction& action);

private:
    void CloseModal();
    void FocusFirst();
    TButton* FindButton(bool wantDefault) const;

    TWinControl* activeControl_ = nullptr;
    TModalResult modalResult_ = mrNone;
    bool modal_ = false;
    bool modalDone_ = false;
    bool closingModal_ = false;
    bool active_ = false;
    bool focusSettled_ = false;
    // The control whose exit handler is running, and whether that handler moved the focus itself.
    TWinControl* exiting_ = nullptr;
    bool exitMoved_ = false;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
    std::string ClassName() const override { return "TForm"; }
};

class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TDataModule"; }
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    void AfterConstruction() override;
    void BeforeDestruction() override;
    bool RenamesOnClash() const override { return true; }
};

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }
    TCustomForm* ActiveForm() const { return activeForm_; }
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const { return forms_.at(static_cast<std::size_t>(index)); }

private:
    friend class TCustomForm;
    TCursor cursor_ = crDefault;
    TCustomForm* activeForm_ = nullptr;
    std::vector<TCustomForm*> forms_;
    std::vector<TCustomForm*> activation_; // shown windows, the active one last
};

TScreen* Screen();

// Sets the screen cursor for a scope and puts the previous one back on every way out.
class TCursorGuard {
public:
    explicit TCursorGuard(TCursor cursor = crHourGlass);
    ~TCursorGuard();
    TCursorGuard(const TCursorGuard&) = delete;
    TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
    TCursor previous_;
};

} // namespace rtl
