// User actions for tests, over the window layer's input functions.
#include "tests/support/Ui.h"

#include "platform/data/DB.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>

namespace testsupport {

namespace {

// Performs user actions on controls and turns a refused action into a test failure naming the
// control, or its class when it has no name. The failures do not stop the test. TestApplication
// supplies the application object and collects the messages its exception handler receives.
std::string Describe(const rtl::TComponent& c) {
    return c.Name().empty() ? c.ClassName() : c.Name();
}

} // namespace

void Click(rtl::TControl& control) {
    EXPECT_TRUE(rtl::Input::Click(control)) << Describe(control) << " cannot be clicked";
}

void DblClick(rtl::TControl& control) {
    EXPECT_TRUE(rtl::Input::DblClick(control)) << Describe(control) << " cannot be double-clicked";
}

void Focus(rtl::TWinControl& control) {
    EXPECT_TRUE(rtl::Input::Focus(control)) << Describe(control) << " cannot take the focus";
}

void Type(rtl::TWinControl& control, const std::string& text) {
    EXPECT_TRUE(rtl::Input::Type(control, text)) << Describe(control) << " cannot be typed into";
}

void Retype(rtl::TWinControl& control, const std::string& text) {
    if (!rtl::Input::Focus(control)) {
        ADD_FAILURE() << Describe(control) << " cannot take the focus";
        return;
    }
    // Selecting the old content lets the typed text replace it; a control that is not an edit is
    // just typed into.
    if (auto* edit = dynamic_cast<rtl::TCustomEdit*>(&control)) edit->SelectAll();
    Type(control, text);
}

// Checks no result, so a key the form ignores does not fail the test.
void PressKey(rtl::TCustomForm& form, rtl::Word key, rtl::TShiftState shift) {
    rtl::Input::PressKey(form, key, shift);
}
void PressEnter(rtl::TCustomForm& form) {
    rtl::Input::PressKey(form, rtl::VK_RETURN);
}
void PressEsc(rtl::TCustomForm& form) {
    rtl::Input::PressKey(form, rtl::VK_ESCAPE);
}

void Menu(rtl::TMenuItem& item) {
    EXPECT_TRUE(rtl::Input::SelectMenuItem(item)) << Describe(item) << " cannot be selected";
}

void PickRow(rtl::TDBGrid& grid, int recNo) {
    Focus(grid);
    rtl::TDataSet* ds = grid.DataSource() != nullptr ? grid.DataSource()->DataSet() : nullptr;
    // The dataset must be open before its count is used; with 3 records, 1 to 3 are accepted.
    if (ds == nullptr || !ds->Active() || recNo < 1 || recNo > ds->RecordCount()) {
        ADD_FAILURE() << Describe(grid) << " has no row " << recNo;
        return;
    }
    rtl::Dispatch(&grid, [&] { ds->SetRecNo(recNo); });
}

void PickRow(rtl::TcxCustomGridTableView& view, int displayIndex) {
    // Positions count from 0 among the rows shown: with 5 shown, 4 is the last accepted.
    if (displayIndex < 0 || displayIndex >= view.RecordCountShown()) {
        ADD_FAILURE() << Describe(view) << " shows no row " << displayIndex;
        return;
    }
    rtl::Dispatch(&view, [&] { view.SetFocusedRowIndex(displayIndex); });
}

TestApplication::TestApplication() : app_(std::make_unique<rtl::TApplication>()) {
    app_->Title = "Test";
    // The handler captures this, so the object must stay where it was built.
    app_->OnException = [this](rtl::TObject*, const rtl::Exception& e) { errors_.push_back(e.Message()); };
}

// Swapping empties the list, so the next call returns just the messages that arrived since.
std::vector<std::string> TestApplication::TakeErrors() {
    std::vector<std::string> out;
    out.swap(errors_);
    return out;
}

} // namespace testsupport
