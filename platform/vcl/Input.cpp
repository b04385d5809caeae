// User input as the message loop delivers it: menu shortcuts, dialog keys, key preview, the
// control's handlers and its own handling, each action's exceptions to the application, and the
// modal check after every action.
#include "platform/vcl/Input.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace rtl::Input {

namespace {

// Turns reported user actions into calls on controls and menus. An action first checks whether its
// target can take it, then runs the handlers inside Dispatch, then lets a modal window test its
// result through this function. A full key press passes through DeliverKeyDown, DeliverChar and
// DeliverKeyUp, each of which works out the target from the form's active control when its turn
// comes. Nothing is kept between calls; the active control held by the form is the state the steps
// share.
void AfterAction(TCustomForm* form) {
    if (form != nullptr && form->Modal()) form->ModalCheck();
}

// With no active control the form itself is the target. Callers compare the target with the form
// before key preview, so the form does not get the same key twice.
TWinControl* TargetOf(TCustomForm& form) {
    return form.ActiveControl() != nullptr ? form.ActiveControl() : static_cast<TWinControl*>(&form);
}

// Runs the matching item as well as finding it, so a true result means the key is spent. The
// search goes from the target's popup menu up through its parents, then to the window's menu, then
// to its action lists.
bool IsShortCut(TCustomForm& form, TWinControl* target, TShortCut sc) {
    for (TControl* c = target; c != nullptr; c = c->Parent()) {
        if (c->PopupMenu() != nullptr && c->PopupMenu()->IsShortCut(sc)) return true;
    }
    if (form.Menu != nullptr && form.Menu->IsShortCut(sc)) return true;
    // Walks its own copy of the list, so components added or removed during a call cannot
    // invalidate the loop's iterators.
    for (TComponent* c : std::vector<TComponent*>(form.ComponentList())) {
        if (auto* list = dynamic_cast<TActionList*>(c); list != nullptr && list->IsShortCut(sc)) return true;
    }
    return false;
}

// True when the key was taken as a shortcut or dialog key, so it types no character.
bool DeliverKeyDown(TCustomForm& form, Word key, TShiftState shift) {
    // Fixed before any handler runs: a handler that moves the focus does not redirect the
    // remaining steps of this key down.
    TWinControl* target = TargetOf(form);
    bool consumed = false;
    Dispatch(target, [&] {
        if (IsShortCut(form, target, ShortCut(key, shift))) {
            consumed = true;
            return;
        }
        // A control that wants the key keeps it from dialog handling, so the key goes on to the
        // handlers below.
        if (!target->WantsKey(key) && form.DialogKey(key, shift)) {
            consumed = true;
            return;
        }
        // Handlers may set this copy to 0 to stop the later steps. That leaves consumed false, so
        // PressKey still sends the key's character.
        Word k = key;
        if (form.KeyPreview && target != &form) {
            form.KeyDown(k, shift);
            if (k == 0) return;
        }
        target->KeyDown(k, shift);
        if (k == 0) return;
        target->DefaultKeyDown(k, shift);
    });
    return consumed;
}

void DeliverChar(TCustomForm* form, TWinControl* target, const std::string& ch) {
    Dispatch(target, [&] {
        if (ch.size() != 1) {
            // Key slots carry one byte; a wider character goes straight to the control.
            target->DefaultChar(ch);
            return;
        }
        char k = ch[0];
        if (form != nullptr && form->KeyPreview && target != form) {
            form->KeyPress(k);
            if (k == 0) return;
        }
        target->KeyPress(k);
        if (k == 0) return;
        // Passes on k rather than ch, so a handler that replaced the character decides what is
        // typed.
        target->DefaultChar(std::string(1, k));
    });
}

void DeliverKeyUp(TCustomForm& form, Word key, TShiftState shift) {
    TWinControl* target = TargetOf(form);
    Dispatch(target, [&] {
        Word k = key;
        if (form.KeyPreview && target != &form) {
            form.KeyUp(k, shift);
            if (k == 0) return;
        }
        target->KeyUp(k, shift);
    });
}

// Gives 0 for a key that types nothing. Letters follow the modifiers: A gives 'a', Shift+A gives
// 'A', and Ctrl+C gives 67 - 65 + 1 = 3. Digits type only without modifiers.
char CharOf(Word key, TShiftState shift) {
    switch (key) {
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return '\x1b';
    case VK_BACK:
        return '\b';
    case VK_SPACE:
        return ' ';
    default:
        break;
    }
    if (key >= 'A' && key <= 'Z') {
        if (shift.Contains(ssCtrl)) return static_cast<char>(key - 'A' + 1);
        if (shift.Contains(ssAlt)) return 0;
        return static_cast<char>(shift.Contains(ssShift) ? key : key - 'A' + 'a');
    }
    if (key >= '0' && key <= '9' && shift.Empty()) return static_cast<char>(key);
    return 0;
}

// The window's own state is tested as well as the control's; a control without a parent form needs
// only its own.
bool Reachable(const TControl& control) {
    if (!control.EffectivelyVisible() || !control.EffectivelyEnabled()) return false;
    TCustomForm* form = GetParentForm(&control);
    return form == nullptr || form == &control || (form->Visible() && form->Enabled());
}

} // namespace

TCustomForm* FormOf(TControl& control) {
    return GetParentForm(&control);
}

bool Click(TControl& control) {
    if (!Reachable(control)) return false;
    TCustomForm* form = FormOf(control);
    Dispatch(&control, [&] {
        auto* w = dynamic_cast<TWinControl*>(&control);
        if (form != nullptr && w != nullptr && w != form && w->ClickFocuses()) {
            form->FocusControl(w);
            // An exit handler may have kept or moved the focus; the click is then dropped, though
            // Click still returns true because the control was reachable.
            if (form->ActiveControl() != w) return;
        }
        control.UserClick();
    });
    AfterAction(form);
    return true;
}

bool DblClick(TControl& control) {
    if (!Reachable(control)) return false;
    TCustomForm* form = FormOf(control);
    Dispatch(&control, [&] { control.DblClick(); });
    AfterAction(form);
    return true;
}

bool Focus(TWinControl& control) {
    if (!control.CanFocus()) return false;
    TCustomForm* form = FormOf(control);
    Dispatch(&control, [&] { control.SetFocus(); });
    AfterAction(form);
    // Asks where the focus ended up, since an exit handler can refuse the change or send it
    // elsewhere.
    return form == nullptr || form->ActiveControl() == &control;
}

void KeyDown(TCustomForm& form, Word key, TShiftState shift) {
    DeliverKeyDown(form, key, shift);
    AfterAction(&form);
}

void PressKey(TCustomForm& form, Word key, TShiftState shift) {
    bool consumed = DeliverKeyDown(form, key, shift);
    if (!consumed) {
        char c = CharOf(key, shift);
        // The target is looked up again, so when key down moved the focus the character goes to
        // the new control.
        if (c != 0) DeliverChar(&form, TargetOf(form), std::string(1, c));
    }
    // Key up is delivered even when a shortcut or dialog key took the key down.
    DeliverKeyUp(form, key, shift);
    AfterAction(&form);
}

void KeyPress(TCustomForm& form, const std::string& ch) {
    DeliverChar(&form, TargetOf(form), ch);
    AfterAction(&form);
}

bool Type(TWinControl& control, const std::string& text) {
    TCustomForm* form = FormOf(control);
    if (form != nullptr && !Focus(control)) return false;
    for (const std::string& ch : Utf8Chars(text)) {
        DeliverChar(form, &control, ch);
        // Stops once a character's handlers have moved the focus, so the rest of the text does not
        // go into a control that was left.
        if (form != nullptr && form->ActiveControl() != &control) break;
    }
    AfterAction(form);
    return true;
}

bool SelectMenuItem(TMenuItem& item) {
    if (!item.Enabled || !item.Visible) return false;
    // Parents up to, not including, the menu's invisible root.
    for (TMenuItem* i = item.Parent(); i != nullptr && i->Parent() != nullptr; i = i->Parent()) {
        if (!i->Enabled || !i->Visible) return false;
    }
    // Read before the click, so the item is not touched here after its handler has run.
    auto* form = dynamic_cast<TCustomForm*>(item.Owner());
    Dispatch(&item, [&] { item.Click(); });
    AfterAction(form);
    return true;
}

bool Tick(TTimer& timer) {
    // Stays false when the timer's handler raises inside Dispatch.
    bool ran = false;
    Dispatch(&timer, [&] { ran = timer.Tick(); });
    AfterAction(dynamic_cast<TCustomForm*>(timer.Owner()));
    return ran;
}

void Idle(TCustomForm& form) {
    if (TApplication* app = FindApplication(&form)) app->ProcessMessages();
}

} // namespace rtl::Input
