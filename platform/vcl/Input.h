// What a user does to windows, as a front end (or a test) reports it: clicks, keys, typing, focus
// and timer periods. Each runs through the message loop's rules: exceptions go to the application,
// and a modal window whose modal result is set is closed after the action.
#pragma once

#include "platform/vcl/Types.h"

#include <string>

namespace rtl {

class TControl;
class TWinControl;
class TCustomForm;
class TMenuItem;
class TTimer;

namespace Input {

// A mouse click. A windowed control takes the focus first (an exit that raises stops the click);
// a control that cannot be reached (hidden, disabled, or on a hidden or disabled parent) is not
// clicked and false comes back.
bool Click(TControl& control);
bool DblClick(TControl& control);
// Focus by mouse or Tab: false when the control cannot take the focus.
bool Focus(TWinControl& control);
// One key down and up on the window's active control, with the character it types when nobody
// swallowed it on the way: shortcuts of the menus, dialog keys, key preview, the control.
void PressKey(TCustomForm& form, Word key, TShiftState shift = {});
void KeyDown(TCustomForm& form, Word key, TShiftState shift = {});
// One typed character (UTF-8) on the window's active control: key preview, then the control.
void KeyPress(TCustomForm& form, const std::string& ch);
// Focuses the control and types each character of text into it.
bool Type(TWinControl& control, const std::string& text);
// Selects a menu item (from the menu bar or a popup): false when it or a parent item is disabled.
bool SelectMenuItem(TMenuItem& item);
// One period of the timer.
bool Tick(TTimer& timer);
// Runs posted work of every application of the form (closing what is released).
void Idle(TCustomForm& form);

// The form to which a control's events belong: its parent form.
TCustomForm* FormOf(TControl& control);

} // namespace Input
} // namespace rtl
