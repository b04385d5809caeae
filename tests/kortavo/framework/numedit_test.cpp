// The numeric edit: what each key does, the sign toggle, reading the value from its text, the range
// check that refuses the exit, and what it draws without the focus.
#include "kortavo/framework/NumEdit.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Ui.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using namespace rtl;
using namespace testsupport;

// A second edit beside the numeric one gives the focus somewhere to come from and go to. Both
// controls are created with the form as their owner, so the pointers here are never deleted.
class TF_Numeros : public TForm {
public:
    explicit TF_Numeros(TComponent* owner) : TForm(owner) {
        SetName("F_Numeros");
        NumEdit1 = new TNumEdit(this);
        NumEdit1->SetName("NumEdit1");
        NumEdit1->SetParent(this);
        Edit2 = new TEdit(this);
        Edit2->SetName("Edit2");
        Edit2->SetParent(this);
    }
    TNumEdit* NumEdit1;
    TEdit* Edit2;
};

class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = New<TF_Numeros>(&app.App());
        form->Show();
        // The numeric edit starts without the focus, so focusing it in a test is a real entry,
        // with the rewriting and selecting that go with it.
        Focus(*form->Edit2);
        edit = form->NumEdit1;
    }
    // Each character as one key press on the focused control.
    void Keys(const std::string& keys) {
        // Sends one byte per key press, so the string must hold only single-byte characters,
        // control keys such as "\b" included.
        for (char c : keys)
            Input::KeyPress(*form, std::string(1, c));
    }
    void Caret(int pos) { edit->SetSelStart(pos); }

    TestApplication app;
    TF_Numeros* form = nullptr;
    TNumEdit* edit = nullptr;
};

TEST_F(NumEditTest, StartsWithItsDefaults) {
    EXPECT_EQ(edit->Decimals(), 2);
    EXPECT_EQ(edit->Alignment(), taRightJustify);
    EXPECT_TRUE(edit->ShowSeparator());
    // Both limits at 0 mean that no range is checked, as the row "NoRange" further down shows with
    // -99999.
    EXPECT_EQ(edit->MinValue(), 0);
    EXPECT_EQ(edit->MaxValue(), 0);
    EXPECT_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->ClassName(), "TNumEdit");
}

struct TeclaCaso {
    const char* name;
    int decimais;
    double valor;                           // before the edit gets the focus
    std::function<void(TNumEdit&)> prepara; // caret and selection once focused
    std::string teclas;
    std::string texto;
    // Beeps expected for the whole key sequence, one for each refused key.
    int bipes;
};

// Digits beyond the allowed decimals are pushed out on the right. With the caret at 3 in "12,34",
// a 9 makes "12,934" and the last digit goes, leaving "12,93". With the caret at 1 in "12,30", a
// second separator only moves it behind the existing one, and the 4 then gives "12,43".
TEST_F(NumEditTest, KeysAsTheFilterTakesThem) {
    const auto fim = [](TNumEdit& e) { e.SetSelStart(static_cast<int>(e.Text().size())); };
    const auto em = [](int pos) { return [pos](TNumEdit& e) { e.SetSelStart(pos); }; };
    // Leaves the whole text selected, as entering the edit does, so the first key typed replaces
    // the old value.
    const auto nada = [](TNumEdit&) {};
    const std::vector<TeclaCaso> rows = {
        {"ThirdDecimalRefusedAtTheEnd", 2, 0, nada, "12,345", "12,34", 1},
        {"PointBecomesTheSeparator", 2, 0, nada, "1.5", "1,5", 0},
        {"LettersAndBlanksRefused", 2, 0, nada, "1a 2", "12", 2},
        {"DecimalsZeroRefusesTheSeparator", 0, 0, nada, "12,3", "123", 1},
        {"SecondSeparatorJumpsAfterTheFirst", 2, 12.3, em(1), ",4", "12,43", 0},
        {"SeparatorCutsWhatWouldExceedTheDecimals", 2, 12345,
         [](TNumEdit& e) {
             e.SetText("12345");
             e.SetSelStart(1);
         },
         ",", "1,23", 0},
        {"DigitAmongFullDecimalsPushesTheLastOut", 2, 12.34, em(3), "9", "12,93", 0},
        {"NothingTypedInFrontOfTheMinus", 2, -5, em(0), "1", "-5,00", 1},
        {"MinusTypedOverAWholeSelection", 2, 7, nada, "-", "-", 0},
        {"BackspaceAtTheEndOfFullDecimals", 2, 12.34, fim, "\b", "12,3", 0},
        {"BackspaceAmongFullDecimalsKeepsTheLastDigit", 2, 12.34, em(4), "\b", "12,4", 0},
        {"CopyAmongFullDecimalsCostsNoDigit", 2, 12.34, em(4), "\x03", "12,34", 0},
        {"TypingOverTheSelection", 2, 99, nada, "5", "5", 0},
    };
    for (const auto& r : rows) {
        // Takes the focus away first; otherwise the edit would still have it from the previous row
        // and the next Focus would not select the text again.
        Focus(*form->Edit2);
        // Decimals come before the value, because the value is written out with the number of
        // decimals in force.
        edit->SetDecimals(static_cast<std::uint8_t>(r.decimais));
        edit->SetValue(r.valor);
        Focus(*edit);
        r.prepara(*edit);
        // The beep counter runs on through the test, so only the difference belongs to this row.
        const int antes = BeepCount();
        Keys(r.teclas);
        EXPECT_EQ(edit->Text(), r.texto) << r.name;
        EXPECT_EQ(BeepCount() - antes, r.bipes) << r.name;
    }
}

// The caret stays between the same two characters: adding the minus moves it from 2 to 3, removing
// it brings it back to 2.
TEST_F(NumEditTest, MinusTogglesTheSignAndTheCaretKeepsItsPlace) {
    edit->SetValue(12.5);
    Focus(*edit);
    EXPECT_EQ(edit->Text(), "12,50");
    Caret(2);
    Keys("-");
    EXPECT_EQ(edit->Text(), "-12,50");
    EXPECT_EQ(edit->SelStart(), 3);
    EXPECT_DOUBLE_EQ(edit->Value(), -12.5);
    Keys("-");
    EXPECT_EQ(edit->Text(), "12,50");
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_DOUBLE_EQ(edit->Value(), 12.5);
}

TEST_F(NumEditTest, MinusOnZeroChangesNothing) {
    Focus(*edit);
    // Drops the selection made on entering; with everything selected, the minus would replace the
    // text instead of toggling the sign. On zero the key is ignored without a beep.
    Caret(1);
    const int antes = BeepCount();
    Keys("-");
    EXPECT_EQ(edit->Text(), "0,00");
    EXPECT_EQ(BeepCount(), antes);
}

struct LeituraCaso {
    const char* name;
    std::string texto;
    double valor;
};

// Points are skipped as thousands separators and the first comma starts the decimals; later commas
// are dropped but their digits stay, so "12,3,4" reads as 12.34. A minus counts only in front. The
// control's own name reads as 0, despite the digit in "NumEdit1".
TEST_F(NumEditTest, TheValueIsReadFromTheText) {
    const std::vector<LeituraCaso> rows = {
        {"Empty", "", 0},
        {"ThousandsAndDecimals", "1.234,56", 1234.56},
        {"Negative", "-1.234,56", -1234.56},
        {"LaterSeparatorsDropped", "12,3,4", 12.34},
        {"NoDigits", "abc", 0},
        {"MinusAlone", "-", 0},
        {"BlanksDropped", "1 2", 12},
        {"MinusNotInFrontIgnored", "5-", 5},
        {"SeparatorAlone", ",", 0},
        {"TrailingSeparator", "7,", 7},
        {"OwnName", "NumEdit1", 0},
    };
    for (const auto& r : rows) {
        edit->SetText(r.texto);
        EXPECT_DOUBLE_EQ(edit->Value(), r.valor) << r.name;
    }
}

// The text is what holds the value: after 3.14159 is cut to "3,14", asking for three decimals
// gives "3,140", not "3,142".
TEST_F(NumEditTest, WritingTheValueOrTheDecimalsRewritesTheText) {
    edit->SetValue(3.14159);
    EXPECT_EQ(edit->Text(), "3,14");
    edit->SetDecimals(3);
    EXPECT_EQ(edit->Text(), "3,140");
    edit->SetDecimals(0);
    EXPECT_EQ(edit->Text(), "3");
    edit->SetDecimals(2);
    edit->SetValue(1234567.5);
    EXPECT_EQ(edit->Text(), "1234567,50") << "no thousands separators in the text";
}

TEST_F(NumEditTest, EnteringRewritesTheTextAndSelectsItAll) {
    edit->SetText("1.234,5");
    Focus(*edit);
    EXPECT_EQ(edit->Text(), "1234,50");
    EXPECT_EQ(edit->SelStart(), 0);
    EXPECT_EQ(edit->SelLength(), 7);
}

// The mouse click must not leave just a caret where it landed; the selection made on entering has
// to survive it.
TEST_F(NumEditTest, AClickThatGivesTheFocusSelectsEverything) {
    edit->SetValue(8);
    Click(*edit);
    EXPECT_EQ(form->ActiveControl(), edit);
    EXPECT_EQ(edit->SelLength(), static_cast<int>(edit->Text().size()));
}

struct FaixaCaso {
    const char* name;
    long double minimo, maximo;
    double valor;
    bool sai;
};

// Both limits belong to the range, so 1 and 10 may leave while 0.5 and 11 may not. A refused exit
// calls OnOutOfRange once and leaves OnExit uncalled.
TEST_F(NumEditTest, LeavingOutOfTheRangeKeepsTheFocus) {
    const std::vector<FaixaCaso> rows = {
        {"Above", 1, 10, 11, false},
        {"AtTheTop", 1, 10, 10, true},
        {"AtTheBottom", 1, 10, 1, true},
        {"Below", 1, 10, 0.5, false},
        {"NoRange", 0, 0, -99999, true},
        {"NegativeRange", -5, -1, -3, true},
        {"OutsideNegativeRange", -5, -1, 0, false},
    };
    for (const auto& r : rows) {
        int avisos = 0;
        int saidas = 0;
        edit->OnOutOfRange = [&](TObject* s) {
            EXPECT_EQ(s, edit);
            ++avisos;
        };
        edit->OnExit = [&](TObject*) { ++saidas; };
        edit->SetMinValue(r.minimo);
        edit->SetMaxValue(r.maximo);
        edit->SetValue(r.valor);
        Focus(*edit);
        // Clears the selection, so that the full selection checked below can only come from the
        // refusal.
        edit->SetSelStart(0);
        EXPECT_EQ(Input::Focus(*form->Edit2), r.sai) << r.name;
        EXPECT_EQ(form->ActiveControl() == form->Edit2, r.sai) << r.name;
        EXPECT_EQ(avisos, r.sai ? 0 : 1) << r.name;
        EXPECT_EQ(saidas, r.sai ? 1 : 0) << r.name << ": the exit handler runs only when leaving";
        if (!r.sai) {
            EXPECT_EQ(edit->SelLength(), static_cast<int>(edit->Text().size())) << r.name;
            // Without lifting the range, the edit would hold on to the focus and the next row
            // could not start from the other control.
            edit->SetMinValue(0);
            edit->SetMaxValue(0);
            Focus(*form->Edit2);
        }
    }
    // The handlers refer to counters local to the loop, which no longer exist here, so they must
    // be gone before anything else moves the focus.
    edit->OnOutOfRange = nullptr;
    edit->OnExit = nullptr;
    EXPECT_TRUE(app.Errors().empty()) << "the refusal is silent";
}

// The beep stands in for the missing handler; the focus stays put in either case.
TEST_F(NumEditTest, WithoutAnOutOfRangeHandlerItBeeps) {
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    edit->SetValue(11);
    Focus(*edit);
    const int antes = BeepCount();
    EXPECT_FALSE(Input::Focus(*form->Edit2));
    EXPECT_EQ(form->ActiveControl(), edit);
    EXPECT_EQ(BeepCount(), antes + 1);
}

// Thousands separators exist only in the drawing: Paint gives "1.234,50" without the focus, and
// with it the plain "1234,50" that is being edited.
TEST_F(NumEditTest, TheDisplayHasThousandsSeparatorsOnlyWithoutTheFocus) {
    edit->SetValue(1234.5);
    TNumEditPaint p = edit->Paint();
    EXPECT_FALSE(p.PlainEdit);
    EXPECT_EQ(p.Text, "1.234,50");
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->Paint().Text, "1234,50");
    edit->SetShowSeparator(true);
    Focus(*edit);
    p = edit->Paint();
    EXPECT_TRUE(p.PlainEdit);
    EXPECT_EQ(p.Text, "1234,50");
}

// Seven pixels a character, 13 high; the system font is 16 high.
class MedidaFixa : public TNumEditCanvas {
public:
    // The font is ignored, so the expected positions do not depend on the fonts installed on the
    // machine.
    int TextWidth(const TFont&, const std::string& text) const override {
        return 7 * static_cast<int>(text.size());
    }
    int TextHeight(const TFont&) const override { return 13; }
    int SystemTextHeight() const override { return 16; }
};

struct PinturaCaso {
    const char* name;
    TAlignment alinhamento;
    bool novoEstilo;
    bool ctl3d;
    TFormBorderStyle borda;
    int x, y;
    bool moldura;
};

TEST_F(NumEditTest, TheTextIsPlacedByAlignmentBorderAndStyle) {
    // "1.234,50" is 56 pixels wide in a control 100 wide; the edit's own margin is 2.
    const std::vector<PinturaCaso> rows = {
        {"RightNew3D", taRightJustify, true, true, bsSingle, 100 - 56 - 3 - 1, 1, false},
        {"LeftNewFlatFramed", taLeftJustify, true, false, bsSingle, 1 + 4, 1 + 2, true},
        {"RightNewFlatFramed", taRightJustify, true, false, bsSingle, 99 - 56 - 4 - 1, 3, true},
        {"CentreNoBorder", taCenter, true, true, bsNone, 50 - 28, 0, false},
        {"LeftNoBorder", taLeftJustify, true, true, bsNone, 2, 0, false},
        {"RightOldStyleFramed", taRightJustify, false, true, bsSingle, 99 - 56 - 3 - 1, 1 + 3, true},
        {"LeftOldStyleNoBorder", taLeftJustify, false, true, bsNone, 0, 0, false},
    };
    // The edit takes ownership of the canvas. The focus is still on the other control, so Paint
    // works out a placement instead of leaving the drawing to the plain edit.
    edit->SetCanvas(std::make_unique<MedidaFixa>());
    edit->SetBounds(0, 0, 100, 21);
    edit->EditLeftMargin = 2;
    edit->SetValue(1234.5);
    for (const auto& r : rows) {
        edit->SetAlignment(r.alinhamento);
        edit->NewStyle = r.novoEstilo;
        edit->Ctl3D = r.ctl3d;
        edit->BorderStyle = r.borda;
        const TNumEditPaint p = edit->Paint();
        EXPECT_EQ(p.X, r.x) << r.name;
        EXPECT_EQ(p.Y, r.y) << r.name;
        EXPECT_EQ(p.Frame, r.moldura) << r.name;
        // A frame takes one pixel on each side, 100 - 2 = 98; that is why the framed rows count
        // from 1 and 99 instead of 0 and 100.
        EXPECT_EQ(p.Right - p.Left, r.moldura ? 98 : 100) << r.name;
    }
}

// Disabling changes only the drawn text colour; the background keeps the colour set on the
// control.
TEST_F(NumEditTest, ADisabledEditDrawsGreyTextOnItsColour) {
    edit->SetColor(clYellow);
    EXPECT_EQ(edit->Paint().FontColor, edit->Font().Color);
    edit->SetEnabled(false);
    const TNumEditPaint p = edit->Paint();
    EXPECT_EQ(p.FontColor, clGray);
    EXPECT_EQ(p.Background, clYellow);
}

TEST_F(NumEditTest, ChangingTheAlignmentKeepsTheWholeTextSelectedWhenFocused) {
    Focus(*edit);
    // Reduces the selection to a caret, so the full selection afterwards is the work of
    // SetAlignment.
    Caret(1);
    edit->SetAlignment(taLeftJustify);
    EXPECT_EQ(edit->Alignment(), taLeftJustify);
    EXPECT_EQ(edit->SelLength(), static_cast<int>(edit->Text().size()));
}

} // namespace
} // namespace kortavo::testing
