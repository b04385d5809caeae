// Focus and keys: exit and enter handlers, refusing exits, what can take the focus, tab order,
// key preview with Enter navigation, and menu shortcuts.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

// A window with three edits on a panel, a memo, and a log of focus events.
class TF_Focus : public TForm {
public:
    // Controls are created in the order the tests expect to tab through them: the three edits
    // inside Panel1, then Memo1 on the form itself. The casts give the initializer list a single
    // element type, so that one loop can attach the logging handlers to edits and memo alike.
    explicit TF_Focus(TComponent* owner) : TForm(owner) {
        SetName("F_Focus");
        Panel1 = Make<TPanel>("Panel1", this);
        Edit1 = Make<TEdit>("Edit1", Panel1);
        Edit2 = Make<TEdit>("Edit2", Panel1);
        Edit3 = Make<TEdit>("Edit3", Panel1);
        Memo1 = Make<TMemo>("Memo1", this);
        for (TWinControl* c : {static_cast<TWinControl*>(Edit1), static_cast<TWinControl*>(Edit2),
                               static_cast<TWinControl*>(Edit3), static_cast<TWinControl*>(Memo1)}) {
            // The control pointer is captured by value, because the loop variable is gone by the
            // time the handler runs.
            c->OnEnter = [this, c](TObject*) { log.push_back("enter " + c->Name()); };
            c->OnExit = [this, c](TObject*) { log.push_back("exit " + c->Name()); };
        }
    }
    // The form is the owner of each control whatever its parent is. The parent only decides where
    // the control sits, which is what lets Edit1 belong to the form and live on Panel1.
    template <class T> T* Make(const std::string& name, TWinControl* parent) {
        T* c = new T(this);
        c->SetName(name);
        c->SetParent(parent);
        return c;
    }
    TPanel* Panel1;
    TEdit* Edit1;
    TEdit* Edit2;
    TEdit* Edit3;
    TMemo* Memo1;
    std::vector<std::string> log;
};

class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        form = New<TF_Focus>(&app.App());
        form->Show();
        // Showing the window already moves the focus to Edit1. The log is emptied afterwards so
        // that each test sees only the events it causes itself.
        form->log.clear();
    }
    TestApplication app;
    // The form is created with the application as its owner, so the fixture keeps a plain pointer
    // and does not delete it.
    TF_Focus* form = nullptr;
};

TEST_F(Focus, ShowingFocusesTheFirstControlInTabOrder) {
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    EXPECT_TRUE(form->Edit1->Focused());
}

TEST_F(Focus, SetFocusRunsTheOldExitThenTheNewEnter) {
    // The move jumps over Edit2, which must log nothing: only the control that loses the focus and
    // the one that gains it are told.
    form->Edit3->SetFocus();
    EXPECT_EQ(form->log, (std::vector<std::string>{"exit Edit1", "enter Edit3"}));
    EXPECT_TRUE(form->Edit3->Focused());
    EXPECT_FALSE(form->Edit1->Focused());
}

TEST_F(Focus, AnExitThatRaisesKeepsTheFocus) {
    // This replaces the logging handler. The exit runs before the focus changes hands, so an
    // exception from it leaves Edit1 active and travels to the caller of SetFocus.
    form->Edit1->OnExit = [](TObject*) { throw Exception("Valor inválido"); };
    EXPECT_THROW(form->Edit2->SetFocus(), Exception);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    // Through the user's click the error goes to the application and the focus stays.
    Click(*form->Edit2);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    // Only one error is listed although the handler raised twice. The first exception was caught
    // by EXPECT_THROW, and only the one from the click reached the application.
    EXPECT_EQ(app.Errors(), std::vector<std::string>{"Valor inválido"});
}

// An exit handler run while its control has the focus may move the focus itself: the control is
// left once, and the move the handler made stands.
TEST_F(Focus, AnExitThatMovesTheFocusLeavesItsControlOnce) {
    form->Edit1->OnExit = [this](TObject*) {
        form->log.push_back("exit Edit1");
        form->Edit3->SetFocus();
    };
    // The handler is called directly while Edit1 still has the focus. It logs an exit and asks for
    // Edit3, which runs the same handler once more as the real exit. The SetFocus inside that
    // second run must not start the exit again, or the handler would recurse without end. That
    // gives two exits and a single enter.
    form->Edit1->OnExit(form->Edit1);
    EXPECT_EQ(form->log, (std::vector<std::string>{"exit Edit1", "exit Edit1", "enter Edit3"}));
    EXPECT_EQ(form->ActiveControl(), form->Edit3);
    form->log.clear();
    // Puts the focus back on Edit1 for the second half. The events of this move are of no
    // interest, so the log is cleared again.
    form->Edit1->SetFocus();
    form->log.clear();
    // Edit2 is asked for, but the exit handler sends the focus to Edit3 on the way. The handler's
    // choice wins, and Edit2 never logs an enter.
    form->Edit2->SetFocus();
    EXPECT_EQ(form->log, (std::vector<std::string>{"exit Edit1", "enter Edit3"}));
    EXPECT_EQ(form->ActiveControl(), form->Edit3);
}

TEST_F(Focus, ClearingTheActiveControlRunsOnlyItsExit) {
    // There is no new control to enter, so the exit of Edit1 is the only event and the form is
    // left with no active control.
    form->SetActiveControl(nullptr);
    EXPECT_EQ(form->log, std::vector<std::string>{"exit Edit1"});
    EXPECT_EQ(form->ActiveControl(), nullptr);
}

// Each row changes one thing on the shown form and says whether Edit2 can still take the focus
// afterwards.
struct CanFocusCase {
    const char* name;
    std::function<void(TF_Focus&)> change;
    bool canFocus;
};

class CanFocusRule : public Focus, public ::testing::WithParamInterface<CanFocusCase> {};

TEST_P(CanFocusRule, VisibleAndEnabledUpTheParentsOnAShownWindow) {
    GetParam().change(*form);
    EXPECT_EQ(form->Edit2->CanFocus(), GetParam().canFocus);
    // Asking for the focus when it cannot be taken is an error and not a silent no-op, so SetFocus
    // must agree with CanFocus.
    if (!GetParam().canFocus) {
        EXPECT_THROW(form->Edit2->SetFocus(), EInvalidOperation);
    }
}

// In the two parent rows and the WindowHidden row, Edit2's own flags stay untouched. They fail
// only if the check climbs through Panel1 and up to the window.
INSTANTIATE_TEST_SUITE_P(
    Window, CanFocusRule,
    ::testing::Values(CanFocusCase{"Plain", [](TF_Focus&) {}, true},
                      CanFocusCase{"Disabled", [](TF_Focus& f) { f.Edit2->SetEnabled(false); }, false},
                      CanFocusCase{"Hidden", [](TF_Focus& f) { f.Edit2->SetVisible(false); }, false},
                      CanFocusCase{"ParentDisabled", [](TF_Focus& f) { f.Panel1->SetEnabled(false); }, false},
                      CanFocusCase{"ParentHidden", [](TF_Focus& f) { f.Panel1->SetVisible(false); }, false},
                      CanFocusCase{"WindowHidden", [](TF_Focus& f) { f.Hide(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Focus, SelectNextWalksTabOrderDepthFirstSkippingWhatCannotTakeFocus) {
    form->Edit2->SetEnabled(false);
    // With Edit2 disabled, the step forward from Edit1 lands on Edit3. The next one leaves the
    // panel for Memo1, as the panel's children come before its next sibling.
    form->SelectNext(form->Edit1, true, true);
    EXPECT_EQ(form->ActiveControl(), form->Edit3);
    form->SelectNext(form->Edit3, true, true);
    EXPECT_EQ(form->ActiveControl(), form->Memo1);
    form->SelectNext(form->Memo1, true, true); // wraps around
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    // Passing false as the second argument walks backwards. From the first control this wraps
    // round to the last one, Memo1.
    form->SelectNext(form->Edit1, false, true);
    EXPECT_EQ(form->ActiveControl(), form->Memo1);
}

TEST_F(Focus, TabOrderCanBeChanged) {
    // Moving Edit3 to position 0 pushes the others back, so the order becomes Edit3, Edit1, Edit2.
    // The step after Edit3 is then Edit1, and Tab goes on to Edit2.
    form->Edit3->SetTabOrder(0);
    form->SelectNext(form->Edit3, true, true);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    PressKey(*form, VK_TAB);
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
}

// Enter navigation as the system's windows do it in their key-preview handler.
void EnterMovesOn(TForm& f, char& key) {
    if (key != '\r') return;
    // A memo needs Enter for its own line breaks, so the key is left untouched and goes on to the
    // control.
    if (dynamic_cast<TMemo*>(f.ActiveControl()) != nullptr) return;
    // Clearing the key swallows it before the edit sees it. Otherwise the edit would answer Enter
    // with a beep.
    key = 0;
    f.SelectNext(f.ActiveControl(), true, true);
}

TEST_F(Focus, EnterInAnEditMovesOnWithoutBeepOrCharacter) {
    form->KeyPreview = true;
    form->OnKeyPress = [this](TObject*, char& key) { EnterMovesOn(*form, key); };
    // The count is compared with its value at the start, so beeps made before this point do not
    // matter.
    int beeps = BeepCount();
    Type(*form->Edit1, "abc");
    PressEnter(*form);
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
    EXPECT_EQ(form->Edit1->Text(), "abc");
    EXPECT_EQ(BeepCount(), beeps);
}

TEST_F(Focus, WithoutKeyPreviewEnterInAnEditBeeps) {
    int beeps = BeepCount();
    // No preview handler is set, so Enter reaches the edit itself. A single-line edit has no use
    // for it, so it beeps once and keeps the focus.
    PressEnter(*form);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    EXPECT_EQ(BeepCount(), beeps + 1);
}

TEST_F(Focus, EnterInAMemoMakesANewLine) {
    form->KeyPreview = true;
    form->OnKeyPress = [this](TObject*, char& key) { EnterMovesOn(*form, key); };
    Type(*form->Memo1, "a");
    // The preview handler runs here too but leaves the key alone because the active control is a
    // memo. The memo then stores the break as a carriage return and a line feed.
    PressEnter(*form);
    Type(*form->Memo1, "b");
    EXPECT_EQ(form->ActiveControl(), form->Memo1);
    EXPECT_EQ(form->Memo1->Text(), "a\r\nb");
}

TEST_F(Focus, KeyPreviewSeesKeysBeforeTheControlAndCanSwallowThem) {
    std::vector<std::string> seen;
    form->KeyPreview = true;
    form->OnKeyPress = [&](TObject*, char& key) {
        seen.push_back("form");
        // A key set to zero here goes no further. For the typed text axb, the form and the edit
        // both see a, only the form sees x, and both see b, which makes the five entries checked
        // below.
        if (key == 'x') key = 0;
    };
    form->Edit1->OnKeyPress = [&](TObject*, char& key) {
        seen.push_back("edit");
        // The edit receives the key by reference, so the changed character is the one inserted.
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    };
    Type(*form->Edit1, "axb");
    EXPECT_EQ(form->Edit1->Text(), "AB");
    EXPECT_EQ(seen, (std::vector<std::string>{"form", "edit", "form", "form", "edit"}));
}

TEST_F(Focus, KeyDownCarriesTheShiftState) {
    TShiftState got;
    Word gotKey = 0;
    form->Edit1->OnKeyDown = [&](TObject*, Word& key, TShiftState shift) {
        gotKey = key;
        got = shift;
    };
    // The key is sent to the form, and it is the focused Edit1 whose handler receives it along
    // with the shift state.
    PressKey(*form, VK_F2, {ssShift, ssCtrl});
    EXPECT_EQ(gotKey, VK_F2);
    EXPECT_TRUE(got.Contains(ssShift));
    EXPECT_TRUE(got.Contains(ssCtrl));
    EXPECT_FALSE(got.Contains(ssAlt));
}

TEST_F(Focus, PopupShortcutsFireOnlyForEnabledItems) {
    auto* popup = new TPopupMenu(form);
    // The menu is never opened in this test. Being attached to the form is enough for its
    // shortcuts to answer keys pressed there.
    form->SetPopupMenu(popup);
    int saves = 0, news = 0;
    TMenuItem* grava = NewItem(
        form, popup->Items(), "&Grava", TextToShortCut("Ctrl+S"), [&](TObject*) { ++saves; }, "Grava1");
    TMenuItem* novo = NewItem(
        form, popup->Items(), "&Novo", TextToShortCut("Insert"), [&](TObject*) { ++news; }, "Novo1");
    PressKey(*form, 'S', {ssCtrl});
    PressKey(*form, VK_INSERT);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(news, 1);
    // A disabled item ignores its shortcut, so the count stays at 1, and picking it directly is
    // refused as well.
    grava->Enabled = false;
    PressKey(*form, 'S', {ssCtrl});
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(rtl::Input::SelectMenuItem(*grava));
    (void)novo;
}

TEST_F(Focus, SpeedButtonsLeaveTheFocusWhereItIs) {
    auto* speed = new TSpeedButton(form);
    speed->SetParent(form);
    auto* button = new TButton(form);
    button->SetParent(form);
    Click(*speed);
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    Click(*button);
    EXPECT_EQ(form->ActiveControl(), button);
    // The speed button leaves no trace in the log. The ordinary button takes the focus, but it has
    // no logging handler, so only the exit of Edit1 appears.
    EXPECT_EQ(form->log, std::vector<std::string>{"exit Edit1"});
}

struct ShortCutCase {
    const char* text;
    TShortCut value;
};

TEST(ShortCuts, TextsTheWindowsUse) {
    // Insert and Ins are two spellings of the same key, and a text that names no key gives 0.
    // Letters use their uppercase character code, so Ctrl+S is scCtrl combined with 'S'.
    const std::vector<ShortCutCase> rows = {
        {"Esc", VK_ESCAPE},
        {"Enter", VK_RETURN},
        {"Insert", VK_INSERT},
        {"Ins", VK_INSERT},
        {"Ctrl+S", static_cast<TShortCut>(scCtrl | 'S')},
        {"Ctrl+Del", static_cast<TShortCut>(scCtrl | VK_DELETE)},
        {"F3", VK_F3},
        {"Shift+F10", static_cast<TShortCut>(scShift | VK_F10)},
        {"Ctrl+P", static_cast<TShortCut>(scCtrl | 'P')},
        {"Bogus", 0},
    };
    for (const ShortCutCase& r : rows)
        EXPECT_EQ(TextToShortCut(r.text), r.value) << r.text;
    // The way back to text uses the short key name, so Ctrl+Del survives the round trip unchanged.
    EXPECT_EQ(ShortCutToText(TextToShortCut("Ctrl+Del")), "Ctrl+Del");
}

} // namespace
