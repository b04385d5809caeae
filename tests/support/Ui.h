// What a test does to windows, as a user would: click, type, press keys, focus, pick. Each helper
// fails the test when the user could not have done it (a hidden or disabled control).
#pragma once

#include "platform/vcl/Application.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/cxGrid.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedModals.h"

#include <string>
#include <vector>

namespace testsupport {

void Click(rtl::TControl& control);
void DblClick(rtl::TControl& control);
void Focus(rtl::TWinControl& control);
// Focuses the control and types text into it, character by character.
void Type(rtl::TWinControl& control, const std::string& text);
// Focuses the edit, selects all it holds and types text over it.
void Retype(rtl::TWinControl& control, const std::string& text);
void PressKey(rtl::TCustomForm& form, rtl::Word key, rtl::TShiftState shift = {});
void PressEnter(rtl::TCustomForm& form);
void PressEsc(rtl::TCustomForm& form);
void Menu(rtl::TMenuItem& item);
// Puts a grid on a row as a click on it would: the dataset's record number (from 1) for the
// plain grid, the display position (from 0) for a DevExpress view.
void PickRow(rtl::TDBGrid& grid, int recNo);
void PickRow(rtl::TcxCustomGridTableView& view, int displayIndex);

// The application of a test, recording what reaches its exception handler.
class TestApplication {
public:
    TestApplication();
    rtl::TApplication& App() { return *app_; }
    rtl::TApplication* operator->() { return app_.get(); }
    // Messages of the exceptions the handler received (EAbort never arrives).
    const std::vector<std::string>& Errors() const { return errors_; }
    std::vector<std::string> TakeErrors();

private:
    std::unique_ptr<rtl::TApplication> app_;
    std::vector<std::string> errors_;
};

} // namespace testsupport
