// The controls' own behaviour: edits, memo lines, check and radio state, lists, pages, masks,
// spin and currency edits, timers and buttons.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/CurrEdit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

// Puts controls on a window, drives them through setters or simulated typing, keys, clicks and
// focus changes, and compares the resulting text, state and event counts. The fixture gives each
// test a fresh application and window, and Add creates a named control on that window or inside
// another container. The parameterised classes build on the fixture and take rows of input and
// expected results. Tests that simulate input to a control show the window first. Errors raised
// during input end up with the application, where the tests collect them.
class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        // The application is the owner, so form is a plain pointer that the fixture does not free.
        form = New<TForm>(&app.App());
        form->SetName("F_Controls");
    }
    // The form is the owner even when another parent is given: parent decides where the control
    // sits, not how long it lives.
    template <class T> T* Add(const std::string& name, TWinControl* parent = nullptr) {
        T* c = new T(form);
        c->SetName(name);
        c->SetParent(parent != nullptr ? parent : form);
        return c;
    }
    TestApplication app;
    TForm* form = nullptr;
};

// A maxLength of 0 means no limit, as the six characters of the Plain row show. beeps counts the
// refused characters.
struct EditCase {
    const char* name;
    TEditCharCase charCase;
    int maxLength;
    const char* typed;
    const char* text;
    int beeps;
};

class EditTyping : public Controls, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditTyping, CaseAndLengthApplyToWhatIsTyped) {
    const EditCase& c = GetParam();
    auto* edit = Add<TEdit>("Edit1");
    edit->SetCharCase(c.charCase);
    edit->SetMaxLength(c.maxLength);
    form->Show();
    // The beep counter is a running total, so only the difference belongs to this test.
    int beeps = BeepCount();
    Type(*edit, c.typed);
    EXPECT_EQ(edit->Text(), c.text);
    EXPECT_EQ(BeepCount() - beeps, c.beeps);
}

// With a limit of 3, "abcde" keeps "abc" and beeps for d and for e. In the Backspace row \b
// removes the x before c is typed. Accented letters change case too.
INSTANTIATE_TEST_SUITE_P(Window, EditTyping,
                         ::testing::Values(EditCase{"Plain", ecNormal, 0, "Ação 1", "Ação 1", 0},
                                           EditCase{"Upper", ecUpperCase, 0, "ação", "AÇÃO", 0},
                                           EditCase{"Lower", ecLowerCase, 0, "AÇÃO", "ação", 0},
                                           EditCase{"MaxLength", ecNormal, 3, "abcde", "abc", 2},
                                           EditCase{"Backspace", ecNormal, 0, "abx\bc", "abc", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, EditSelectionAndChangeEvents) {
    auto* edit = Add<TEdit>("Edit1");
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->SetText("12345");
    // Setting an edit's text from code runs OnChange, unlike setting a combo box's index.
    EXPECT_EQ(changes, 1);
    // Positions count from zero: start 1 and length 3 of "12345" select "234". Replacing that with
    // "x" leaves "1x5", with the caret after the insertion at 2.
    edit->SetSelStart(1);
    edit->SetSelLength(3);
    EXPECT_EQ(edit->SelText(), "234");
    edit->SetSelText("x");
    EXPECT_EQ(edit->Text(), "1x5");
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(changes, 2);
    edit->PasswordChar = '*';
    // The mask changes only what is shown, with one star for each of the three characters in
    // "1x5".
    EXPECT_EQ(edit->DisplayText(), "***");
}

TEST_F(Controls, ClipboardCopiesAndPastesTextButNeverAPassword) {
    auto* from = Add<TEdit>("Edit1");
    auto* to = Add<TEdit>("Edit2");
    auto* password = Add<TEdit>("Senha");
    password->PasswordChar = '*';
    form->Show();
    Type(*from, "CNPJ 123");
    from->SelectAll();
    from->CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "CNPJ 123");
    // Pasting obeys the limit as typing does: "CNPJ 123" is cut to its first four characters.
    to->SetMaxLength(4);
    // The key is sent to the window and reaches whichever control has the focus, so the target is
    // focused first.
    Focus(*to);
    PressKey(*form, 'V', {ssCtrl});
    EXPECT_EQ(to->Text(), "CNPJ");
    Type(*password, "segredo");
    password->SelectAll();
    PressKey(*form, 'C', {ssCtrl});
    // The refused copy leaves the earlier clipboard text in place instead of emptying it.
    EXPECT_EQ(Clipboard()->AsText(), "CNPJ 123");
}

TEST_F(Controls, ReadOnlyEditIgnoresTyping) {
    auto* edit = Add<TEdit>("Edit1");
    edit->SetText("fixo");
    edit->SetReadOnly(true);
    form->Show();
    Type(*edit, "x");
    // Delete arrives as a key press and not as a typed character, so it is checked separately.
    PressKey(*form, VK_DELETE);
    EXPECT_EQ(edit->Text(), "fixo");
}

TEST_F(Controls, TypingOverTheSelectionMadeOnEntry) {
    // A second control comes first on the window, so typing into b really enters it from
    // elsewhere.
    auto* a = Add<TEdit>("Edit1");
    auto* b = Add<TEdit>("Edit2");
    b->SetText("old");
    form->Show();
    Type(*b, "new"); // tabbing or clicking in selects everything first
    EXPECT_EQ(b->Text(), "new");
    (void)a;
}

// lines holds the shown lines without their line breaks; a blank at which a line wraps stays at
// its end.
struct MemoCase {
    const char* name;
    int width;
    const char* text;
    std::vector<std::string> lines;
};

class MemoLines : public Controls, public ::testing::WithParamInterface<MemoCase> {};

TEST_P(MemoLines, LongTextWrapsAtTheControlsWidth) {
    auto* memo = Add<TMemo>("Memo1");
    // A fixed character width makes the wrapping independent of fonts. Width 68 gives (68 - 8) / 6
    // = 10 characters a line.
    memo->CharWidth = 6;
    memo->SetWidth(GetParam().width); // (width - 8) / 6 characters a line
    memo->SetText(GetParam().text);
    EXPECT_EQ(memo->Lines().ToVector(), GetParam().lines);
    EXPECT_EQ(memo->Lines().Count(), static_cast<int>(GetParam().lines.size()));
}

// "abc defgh " fills exactly ten characters, blank included, so "ijklm" moves down. After ten
// digits the blank may stand as an eleventh. A closing \r\n adds no empty line, while a doubled
// one in the middle does. Width 0 turns wrapping off.
INSTANTIATE_TEST_SUITE_P(
    Window, MemoLines,
    ::testing::Values(MemoCase{"Empty", 68, "", {}}, MemoCase{"Fits", 68, "0123456789", {"0123456789"}},
                      MemoCase{"WrapsAtBlank", 68, "abc defgh ijklm", {"abc defgh ", "ijklm"}},
                      MemoCase{"BlankMayOverhang", 68, "0123456789 abc", {"0123456789 ", "abc"}},
                      MemoCase{"LongWordIsCut", 68, "0123456789ABCDE", {"0123456789", "ABCDE"}},
                      MemoCase{"HardBreaks", 68, "um\r\ndois\r\n", {"um", "dois"}},
                      MemoCase{"EmptyLineKept", 68, "um\r\n\r\ndois", {"um", "", "dois"}},
                      MemoCase{"NoWidthNoWrap", 0, "0123456789 0123456789", {"0123456789 0123456789"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, MemoLinesDeleteAddAndInsertWorkOnShownLines) {
    auto* memo = Add<TMemo>("Memo1");
    memo->CharWidth = 6;
    memo->SetWidth(68);
    memo->SetText("aaaa bbbb cccc dddd\r\nzz");
    ASSERT_EQ(memo->Lines().ToVector(), (std::vector<std::string>{"aaaa bbbb ", "cccc dddd", "zz"}));
    // Removing the last line also takes the break before it, so the text no longer ends in \r\n.
    memo->Lines().Delete(2);
    EXPECT_EQ(memo->Text(), "aaaa bbbb cccc dddd");
    memo->Lines().Delete(0);
    EXPECT_EQ(memo->Lines().ToVector(), std::vector<std::string>{"cccc dddd"});
    memo->Lines().Add("fim");
    memo->Lines().Insert(0, "início");
    EXPECT_EQ(memo->Lines().ToVector(), (std::vector<std::string>{"início", "cccc dddd", "fim"}));
    // Lines().Text() ends every line with \r\n, the last one included.
    EXPECT_EQ(memo->Lines().Text(), "início\r\ncccc dddd\r\nfim\r\n");
}

TEST_F(Controls, CheckBoxClickRunsAlsoOnProgrammaticChangesButOnlyOnChange) {
    auto* box = Add<TCheckBox>("CheckBox1");
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetChecked(true);
    // The second call changes nothing, so the count stays at 1. The later click unchecks the box
    // and makes it 2.
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    form->Show();
    Click(*box);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, RadioButtonsOfOneParentExcludeEachOther) {
    auto* a = Add<TRadioButton>("RadioMaiuscula");
    auto* b = Add<TRadioButton>("RadioMinuscula");
    // Exclusion works per parent: a and b share the form, while other sits in the panel and keeps
    // its state.
    auto* panel = Add<TPanel>("Panel1");
    auto* other = Add<TRadioButton>("Other", panel);
    a->SetChecked(true);
    other->SetChecked(true);
    form->Show();
    Click(*b);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(other->Checked());
}

TEST_F(Controls, RadioGroupAndComboBoxChoices) {
    auto* group = Add<TRadioGroup>("RadioGroup1");
    group->Items().Add("Pedido");
    group->Items().Add("Romaneio");
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    // For a radio group, choosing from code runs OnClick; the combo box below stays silent in the
    // same situation.
    group->SetItemIndex(1);
    EXPECT_EQ(clicks, 1);

    auto* combo = Add<TComboBox>("ComboBox2");
    combo->Style = csDropDownList;
    for (const char* op : {"Iniciado", "Finalizado", "Contendo", "="})
        combo->Items().Add(op);
    combo->SetItemIndex(2);
    EXPECT_EQ(combo->Text(), "Contendo");
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };
    combo->SetItemIndex(0);
    EXPECT_EQ(changes, 0); // code's changes run no handler
    // Pick acts as the user's choice and so runs OnChange; index 3 is "=".
    combo->Pick(3);
    EXPECT_EQ(combo->Text(), "=");
    EXPECT_EQ(changes, 1);
    // A csDropDownList box holds only texts from its list. "nada" is not among them, so the
    // selection is cleared and the text reads empty.
    combo->SetText("nada");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
}

TEST_F(Controls, PageControlTabVisibilityAndActivePage) {
    auto* pages = Add<TPageControl>("PageControl1");
    auto* one = new TTabSheet(form);
    // A sheet joins through SetPageControl; the first one becomes the active page without being
    // selected.
    one->SetPageControl(pages);
    auto* two = new TTabSheet(form);
    two->SetPageControl(pages);
    auto* edit = new TEdit(form);
    edit->SetParent(two);
    form->Show();
    EXPECT_EQ(pages->ActivePage(), one);
    EXPECT_FALSE(edit->CanFocus()); // on a page not shown
    int changes = 0;
    pages->OnChange = [&](TObject*) { ++changes; };
    EXPECT_TRUE(pages->SelectPage(two));
    EXPECT_TRUE(edit->CanFocus());
    EXPECT_EQ(changes, 1);
    // Hiding the active page's tab hands over to the page that is still visible.
    two->SetTabVisible(false);
    EXPECT_EQ(pages->ActivePage(), one);
    EXPECT_FALSE(pages->SelectPage(two));
    // PageIndex counts hidden pages too, so two keeps index 1 although it cannot be selected.
    EXPECT_EQ(two->PageIndex(), 1);
}

// editText is what the control shows, placeholders included; text is what the program reads; valid
// tells whether ValidateEdit accepts the result.
struct MaskCase {
    const char* name;
    const char* mask;
    const char* typed;
    const char* editText;
    const char* text;
    bool valid;
};

class MaskEdit : public Controls, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(MaskEdit, TypingFillsThePositionsTheMaskAllows) {
    const MaskCase& c = GetParam();
    auto* edit = Add<TMaskEdit>("MaskEdit1");
    edit->SetEditMask(c.mask);
    form->Show();
    Type(*edit, c.typed);
    EXPECT_EQ(edit->EditText(), c.editText);
    EXPECT_EQ(edit->Text(), c.text);
    if (c.valid) {
        EXPECT_NO_THROW(edit->ValidateEdit());
    } else {
        EXPECT_THROW(edit->ValidateEdit(), EDBEditError);
    }
}

// A mask has three parts split by semicolons: the pattern, 1 or 0 for keeping literals in Text,
// and the placeholder. Typing "083" shows "08:3_" but reads "08:3 ", and fails because the last
// digit is required. An untouched edit passes although it is empty. A letter in a digit position
// is skipped, so "08x30" still gives "08:30".
INSTANTIATE_TEST_SUITE_P(
    Window, MaskEdit,
    ::testing::Values(MaskCase{"Time", "!90:00;1;_", "0830", "08:30", "08:30", true},
                      MaskCase{"TimeRefusesLetters", "!90:00;1;_", "08x30", "08:30", "08:30", true},
                      MaskCase{"TimePartial", "!90:00;1;_", "083", "08:3_", "08:3 ", false},
                      MaskCase{"Empty", "!90:00;1;_", "", "__:__", "  :  ", true},
                      MaskCase{"NoLiteralsKept", "00/00;0;_", "1231", "12/31", "1231", true},
                      MaskCase{"UpperLetters", ">LL-000;1;_", "ab123", "AB-123", "AB-123", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controls, MaskEditRefusesToLoseTheFocusHalfFilled) {
    auto* mask = Add<TMaskEdit>("cxdbHoraInicial");
    auto* next = Add<TEdit>("Edit2");
    mask->SetEditMask("!90:00;1;_");
    form->Show();
    // Two of the four digits leave the minutes open, which is enough for the check on exit to
    // fail.
    Type(*mask, "08");
    EXPECT_FALSE(rtl::Input::Focus(*next)); // the exit raises: the focus stays
    EXPECT_EQ(form->ActiveControl(), mask);
    // The exception does not reach the caller of Focus; the application's handler receives it.
    EXPECT_EQ(app.TakeErrors(),
              std::vector<std::string>{"Invalid input value.  Use escape key to abandon changes"});
}

TEST_F(Controls, SpinAndCurrencyEdits) {
    auto* spin = Add<TSpinEdit>("SpinEdit1");
    spin->MinValue = 1;
    spin->MaxValue = 10;
    // MaxValue cuts 12 down to 10, and the down key then takes one step to 9.
    spin->SetValue(12);
    EXPECT_EQ(spin->Value(), 10);
    form->Show();
    Focus(*spin);
    PressKey(*form, VK_DOWN);
    EXPECT_EQ(spin->Value(), 9);

    auto* money = Add<TCurrencyEdit>("CurrencyEdit1");
    // The value itself is rounded to two decimals, not just its display: 1234.567 becomes 1234.57.
    money->SetValue(1234.567);
    EXPECT_DOUBLE_EQ(money->Value(), 1234.57);
    EXPECT_EQ(money->Text(), "1.234,57");
    // Entering drops the thousands separator so that the number can be edited; leaving puts the
    // formatting back.
    Focus(*money);
    EXPECT_EQ(money->Text(), "1234,57");
    Retype(*money, "10,5");
    // Moving the focus away is what takes over the typed text: "10,5" is read as 10.5 and shown
    // again as "10,50".
    Focus(*spin);
    EXPECT_DOUBLE_EQ(money->Value(), 10.5);
    EXPECT_EQ(money->Text(), "10,50");
}

TEST_F(Controls, TimersFireOnlyWhenTickedAndEnabled) {
    auto* timer = new TTimer(form);
    int fired = 0;
    timer->OnTimer = [&](TObject*) { ++fired; };
    // Tick fires the timer by hand, so the test does not depend on the clock. Its result tells
    // whether the timer was enabled.
    EXPECT_TRUE(rtl::Input::Tick(*timer));
    timer->Enabled = false;
    EXPECT_FALSE(rtl::Input::Tick(*timer));
    EXPECT_EQ(fired, 1);
    timer->Enabled = true;
    timer->OnTimer = [](TObject*) { throw Exception("timer"); };
    // An exception from a timer goes to the application's handler, as one from a click does.
    rtl::Input::Tick(*timer);
    EXPECT_EQ(app.TakeErrors(), std::vector<std::string>{"timer"});
}

TEST_F(Controls, DisabledOrHiddenControlsCannotBeClicked) {
    auto* panel = Add<TPanel>("Panel1");
    auto* button = Add<TButton>("B_OK", panel);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form->Show();
    // The button's own enabled flag is untouched; a disabled parent is enough to refuse the click.
    panel->SetEnabled(false);
    EXPECT_FALSE(rtl::Input::Click(*button));
    panel->SetEnabled(true);
    button->SetVisible(false);
    EXPECT_FALSE(rtl::Input::Click(*button));
    button->SetVisible(true);
    EXPECT_TRUE(rtl::Input::Click(*button));
    // The two refused clicks ran no handler; only the last one counts.
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, SpeedButtonGroupsKeepOneDown) {
    auto* a = new TSpeedButton(form);
    a->SetParent(form);
    auto* b = new TSpeedButton(form);
    b->SetParent(form);
    // Sharing a nonzero GroupIndex under the same parent makes the buttons one group, so pressing
    // b releases a.
    a->GroupIndex = b->GroupIndex = 1;
    form->Show();
    Click(*a);
    Click(*b);
    EXPECT_FALSE(a->Down);
    EXPECT_TRUE(b->Down);
}

} // namespace
