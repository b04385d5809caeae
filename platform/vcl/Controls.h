// Controls: the visual components with a parent, bounds, visibility, enabled state, texts and
// focus. Nothing draws; a front end (or a test) reads and drives this model.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Types.h"

#include <string>
#include <vector>

namespace rtl {

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;

class EInvalidOperation : public Exception {
public:
    explicit EInvalidOperation(const std::string& message) : Exception(message) {}
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

struct TFont {
    std::string Name = "Tahoma";
    int Size = 8;
    TColor Color = clWindowText;
    TFontStyles Style;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;
    std::string ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign a) { align_ = a; }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool v);
    // Visible and enabled up the parent chain.
    bool EffectivelyVisible() const;
    bool EffectivelyEnabled() const;

    // The window text: a label's, button's or form's caption, an edit's text.
    virtual std::string Text() const { return text_; }
    virtual void SetText(const std::string& text);
    std::string Caption() const { return Text(); }
    void SetCaption(const std::string& text) { SetText(text); }

    const std::string& Hint() const { return hint_; }
    void SetHint(std::string h) { hint_ = std::move(h); }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v) { showHint_ = v; }
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c) { cursor_ = c; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);
    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* action);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;

    // What a click does: the bound handler, or the action when there is none.
    virtual void Click();
    virtual void DblClick();
    // What a mouse click on the control does: Click, unless the control toggles or picks first.
    virtual void UserClick() { Click(); }

    // The form the control sits on (its top parent when that is a form).
    TCustomForm* Form() const;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    virtual void TextChanged() {}

    std::string text_;

private:
    friend class TWinControl;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TAlign align_ = alNone;
    bool visible_ = true;
    bool enabled_ = true;
    std::string hint_;
    bool showHint_ = false;
    TColor color_ = clBtnFace;
    TFont font_;
    TCursor cursor_ = crDefault;
    TPopupMenu* popupMenu_ = nullptr;
    TBasicAction* action_ = nullptr;
};

// A control that never takes the focus (labels, speed buttons, bevels, images).
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner) : TControl(owner) {}
    std::string ClassName() const override { return "TGraphicControl"; }
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;
    std::string ClassName() const override { return "TWinControl"; }

    // Children by parent, in insertion order.
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
    const std::vector<TControl*>& ControlList() const { return controls_; }

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }

    // Visible and enabled, with every parent, on a form that is showing (or on no form).
    virtual bool CanFocus() const;
    bool Focused() const;
    // Raises EInvalidOperation when the control cannot take the focus; runs exit then enter handlers.
    void SetFocus();

    // Windowed controls in tab order, depth first: each child followed by its own children.
    std::vector<TWinControl*> TabOrderList() const;
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                 bool checkParent) const;
    // Moves the focus to the next control after current that can take it, wrapping around.
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
    bool ContainsControl(const TControl* control) const;

    bool HandleAllocated() const { return true; }
    // Takes the focus when clicked with the mouse (edits, buttons, lists, grids).
    bool ClickFocuses() const { return clickFocuses_; }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // Focus transitions; data-aware controls write their field in DoExit before the handler.
    virtual void DoEnter();
    virtual void DoExit();
    // Key events as the control receives them: the handler, which may change or swallow the key.
    virtual void KeyDown(Word& key, TShiftState shift);
    virtual void KeyUp(Word& key, TShiftState shift);
    virtual void KeyPress(char& key);
    // What the control does with a key nobody swallowed: an edit inserts the character.
    virtual void DefaultKeyDown(Word key, TShiftState shift);
    virtual void DefaultChar(const std::string& ch);
    // Keys the control keeps from the window's dialog handling (Tab, Enter, Esc, arrows).
    virtual bool WantsKey(Word key) const;

protected:
    // A control the user tabs to and clicks into.
    void MakeFocusable() {
        tabStop_ = true;
        clickFocuses_ = true;
    }

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = false;
    bool clickFocuses_ = false;
};

class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner) : TWinControl(owner) {}
    std::string ClassName() const override { return "TCustomControl"; }
};

// The form a control sits on; null for a control with no form above it.
TCustomForm* GetParentForm(const TControl* control);

// The process beep; counted so tests can see a key the control refused.
void Beep();
int BeepCount();

} // namespace rtl
