// The plain window bases: their layout, Enter navigation, Esc through the close button, and the
// OK/Cancel dialog whose buttons only close it.
#include "kortavo/framework/C_Filter.h"
#include "kortavo/framework/C_Form5.h"
#include "kortavo/framework/C_Global_Form5.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kortavo::testing {
namespace {

using namespace rtl;
using namespace testsupport;

// Drives the window base classes as a user would, by typing, pressing keys and clicking, and
// checks focus, text, visibility and modal results. Cria makes a named child with an owner and a
// parent; the derived forms use it to get controls between which Enter can move, and they note in
// their own fields that an overridden handler ran. Tests that show a window create a
// TestApplication first and make it the form's owner. Modal tests register a script under the
// form's name before ShowModal, because the script has to act while that call is running.
template <class T> T* Cria(TComponent* owner, const std::string& nome, TWinControl* pai) {
    T* c = new T(owner);
    c->SetName(nome);
    c->SetParent(pai);
    return c;
}

// A single window as descendants build one: two edits, a grid of three columns and a memo; it
// counts the inherited handlers it reaches.
class TF_Consulta : public TF_Single_Form5 {
public:
    // Creation order matters: the Enter tests expect the focus to go from Edit1 to Edit2 to
    // DBGrid1.
    explicit TF_Consulta(TComponent* owner) : TF_Single_Form5(owner) {
        SetName("F_Consulta");
        SetCaption("Consulta");
        Edit1 = Cria<TEdit>(this, "Edit1", this);
        Edit2 = Cria<TEdit>(this, "Edit2", this);
        DBGrid1 = Cria<TDBGrid>(this, "DBGrid1", this);
        // Indexes 0 to 2 give the wrap-around test a first, a middle and a last column.
        for (int i = 0; i < 3; ++i)
            DBGrid1->Columns().Add().FieldName = "C" + std::to_string(i);
        Memo1 = Cria<TMemo>(this, "Memo1", this);
    }
    void FormShow(TObject* Sender) override {
        TF_Single_Form5::FormShow(Sender);
        ++mostrou;
    }
    // Counts before the inherited handler closes the window. Esc and a click must both raise this
    // count, which tells a close through the button from a direct one.
    void B_SairClick(TObject* Sender) override {
        ++saidas;
        TF_Single_Form5::B_SairClick(Sender);
    }
    TEdit* Edit1;
    TEdit* Edit2;
    TDBGrid* DBGrid1;
    TMemo* Memo1;
    int mostrou = 0;
    int saidas = 0;
};

class SingleForm : public ::testing::Test {
protected:
    // The application owns the form, so the fixture keeps a plain pointer and deletes nothing.
    void SetUp() override {
        form = New<TF_Consulta>(&app.App());
        form->Show();
    }
    TestApplication app;
    TF_Consulta* form = nullptr;
};

TEST(GlobalForm5, LayoutRootWithTheWhiteToolBarPanel) {
    // No TestApplication and no Show here: what is asserted must already hold once the form is
    // built.
    auto form = MakeOwned<TF_Global_Form5>();
    EXPECT_EQ(form->Caption(), "<Inserir um Título>");
    EXPECT_EQ(form->BorderStyle, bsSingle);
    EXPECT_EQ(form->Position, poScreenCenter);
    EXPECT_EQ(form->Panel_ToolBar->Parent(), form.get());
    EXPECT_EQ(form->Panel_ToolBar->Align(), alTop);
    EXPECT_EQ(form->Panel_ToolBar->Color(), clWhite);
    for (TControl* c : std::vector<TControl*>{form->Bevel_Panel, form->Panel_TopToolBar, form->ToolBar1,
                                              form->Panel_Separator_1})
        EXPECT_EQ(c->Parent(), form->Panel_ToolBar) << c->Name();
    EXPECT_EQ(form->Bevel_Panel->Align(), alBottom);
    EXPECT_EQ(form->Panel_TopToolBar->Align(), alTop);
    EXPECT_EQ(form->Panel_TopToolBar->Color(), clWhite);
    EXPECT_EQ(form->ToolBar1->ButtonWidth, 70);
    EXPECT_EQ(form->ToolBar1->ButtonHeight, 26);
    EXPECT_EQ(form->ToolBar1->Color(), clWhite);
    // FindComponent searches what the form owns, so this holds although the bar's parent is a
    // panel.
    EXPECT_EQ(form->FindComponent("ToolBar1"), form->ToolBar1);
}

TEST_F(SingleForm, SizeableWithKeyPreviewTheCloseButtonAndItsMenuItem) {
    EXPECT_EQ(form->BorderStyle, bsSizeable);
    EXPECT_TRUE(form->BorderIcons.Contains(biSystemMenu));
    EXPECT_TRUE(form->BorderIcons.Contains(biMinimize));
    EXPECT_FALSE(form->BorderIcons.Contains(biMaximize));
    EXPECT_TRUE(form->KeyPreview);
    EXPECT_EQ(form->B_Sair->Caption(), "&Sair");
    EXPECT_EQ(form->B_Sair->Hint(), "Fechar a tela");
    EXPECT_EQ(form->B_Sair->Layout, blGlyphTop);
    EXPECT_EQ(form->B_Sair->Parent(), form->ToolBar1);
    EXPECT_EQ(form->PopupMenu(), form->PopupMenu3);
    EXPECT_EQ(form->Sair1->Caption, "&Sair");
    // Esc is bound to this menu item, yet the Esc tests below expect it to arrive in B_SairClick.
    EXPECT_EQ(form->Sair1->ShortCut, TextToShortCut("Esc"));
    EXPECT_EQ(form->mostrou, 1) << "the descendant's show handler ran after the base";
}

TEST_F(SingleForm, EnterInAnEditMovesToTheNextWithoutBeepOrCharacter) {
    // Taken as a baseline, so beeps counted earlier do not disturb the comparison.
    const int beeps = BeepCount();
    Type(*form->Edit1, "abc");
    PressEnter(*form);
    EXPECT_EQ(form->ActiveControl(), form->Edit2);
    EXPECT_EQ(form->Edit1->Text(), "abc");
    EXPECT_EQ(form->Edit2->Text(), "");
    EXPECT_EQ(BeepCount(), beeps);
    PressEnter(*form);
    EXPECT_EQ(form->ActiveControl(), form->DBGrid1);
}

// The selected column before one Enter and the one expected after it.
struct ColunaCaso {
    const char* name;
    int antes;
    int depois;
};

TEST_F(SingleForm, EnterInADataGridMovesToTheNextColumnAndWrapsAround) {
    const std::vector<ColunaCaso> rows = {{"First", 0, 1}, {"Middle", 1, 2}, {"LastGoesToFirst", 2, 0}};
    for (const auto& r : rows) {
        // Focus and column are set anew for each row, so no case depends on where the previous one
        // ended. From column 2 the next is 0, and the focus must stay in the grid.
        Focus(*form->DBGrid1);
        form->DBGrid1->SetSelectedIndex(r.antes);
        PressEnter(*form);
        EXPECT_EQ(form->DBGrid1->SelectedIndex(), r.depois) << r.name;
        EXPECT_EQ(form->ActiveControl(), form->DBGrid1) << r.name;
    }
}

// The memo is the exception to Enter navigation: the key stays with the control and adds a CR LF
// pair.
TEST_F(SingleForm, EnterInAMemoMakesANewLine) {
    Type(*form->Memo1, "a");
    PressEnter(*form);
    Type(*form->Memo1, "b");
    EXPECT_EQ(form->ActiveControl(), form->Memo1);
    EXPECT_EQ(form->Memo1->Text(), "a\r\nb");
}

TEST_F(SingleForm, OtherKeysAreLeftAlone) {
    Type(*form->Edit1, "x");
    PressKey(*form, 'Y', {ssShift});
    EXPECT_EQ(form->ActiveControl(), form->Edit1);
    EXPECT_EQ(form->Edit1->Text(), "xY");
}

TEST_F(SingleForm, EscClosesThroughTheCloseButton) {
    Focus(*form->Edit2);
    PressEsc(*form);
    EXPECT_EQ(form->saidas, 1) << "the overridden button handler got Esc";
    EXPECT_FALSE(form->Visible());
}

TEST_F(SingleForm, TheCloseButtonClosesTheWindow) {
    Click(*form->B_Sair);
    EXPECT_EQ(form->saidas, 1);
    EXPECT_FALSE(form->Visible());
}

TEST(SingleFormModal, EscEndsTheModalSessionFromAnyControl) {
    TestApplication app;
    ScriptedModals modals;
    auto* form = New<TF_Consulta>(&app.App());
    // The script runs inside ShowModal. It puts the focus in the grid first, so Esc has to reach
    // the form past a control that handles keys itself.
    modals.Expect("F_Consulta", [](TCustomForm& f) {
        auto& c = static_cast<TF_Consulta&>(f);
        Focus(*c.DBGrid1);
        PressEsc(f);
    });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(form->saidas, 1);
    EXPECT_EQ(modals.Pending(), 0);
}

TEST(SingleFormCreate, ProcessesPendingMessagesBeforeTheDescendantGoesOn) {
    TestApplication app;
    bool ran = false;
    // Only queued at this point: ran stays false until something processes the messages.
    app->Post([&] { ran = true; });
    struct TF_Criacao : TF_Single_Form5 {
        explicit TF_Criacao(TComponent* owner, bool& ran) : TF_Single_Form5(owner), ran_(ran) {}
        // Can run only after construction: a virtual call made in the base constructor would not
        // reach this override, and ran_ would not be bound yet. The inherited call must come
        // first, since sawPosted records what it has processed.
        void FormCreate(TObject* Sender) override {
            TF_Single_Form5::FormCreate(Sender);
            sawPosted = ran_;
        }
        bool& ran_;
        bool sawPosted = false;
    };
    auto* form = New<TF_Criacao>(&app.App(), ran);
    EXPECT_TRUE(form->sawPosted);
    EXPECT_EQ(app->PendingMessages(), 0);
}

// ---- TFilter

// A confirmation dialog that records its outcome before the inherited handler, as descendants do.
class TF_Confirma : public TFilter {
public:
    explicit TF_Confirma(TComponent* owner) : TFilter(owner) {
        SetName("F_Confirma");
        Edit1 = Cria<TEdit>(this, "Edit1", this);
        Edit2 = Cria<TEdit>(this, "Edit2", this);
    }
    // Cancela is not overridden, so Confirmado stays false on that path.
    void B_OKClick(TObject* Sender) override {
        Confirmado = true;
        TFilter::B_OKClick(Sender);
    }
    TEdit* Edit1;
    TEdit* Edit2;
    bool Confirmado = false;
};

TEST(Filter, LayoutAndButtons) {
    auto form = MakeOwned<TFilter>();
    EXPECT_EQ(form->Caption(), "Filter");
    EXPECT_EQ(form->BorderStyle, bsSingle);
    EXPECT_EQ(form->Position, poScreenCenter);
    EXPECT_TRUE(form->KeyPreview);
    EXPECT_EQ(form->B_OK->Caption(), "&OK");
    EXPECT_EQ(form->B_Cancela->Caption(), "&Cancela");
    EXPECT_EQ(form->B_OK->Parent(), form->ToolBar1);
    EXPECT_EQ(form->B_Cancela->Parent(), form->ToolBar1);
    EXPECT_EQ(form->ToolBar1->Parent(), form->Panel_ToolBar);
    EXPECT_EQ(form->Panel_ToolBar->Color(), clWhite);
}

// ok picks the button to click and is also the value Confirmado must have afterwards.
struct BotaoCaso {
    const char* name;
    bool ok;
};

TEST(Filter, OkAndCancelaBothOnlyCloseTheDialog) {
    for (const BotaoCaso& r : {BotaoCaso{"OK", true}, BotaoCaso{"Cancela", false}}) {
        // A new application and script for each button, so nothing carries over from one pass to
        // the next.
        TestApplication app;
        ScriptedModals modals;
        auto* base = New<TFilter>(&app.App());
        base->SetName("F_Filter");
        modals.Expect("F_Filter", [&](TCustomForm& f) {
            auto& d = static_cast<TFilter&>(f);
            // Both arms are cast to TControl to give the conditional one common type, whatever
            // classes the two buttons have.
            Click(r.ok ? *static_cast<TControl*>(d.B_OK) : *static_cast<TControl*>(d.B_Cancela));
        });
        EXPECT_EQ(base->ShowModal(), mrCancel) << r.name << ": the opener cannot tell them apart";

        auto* d = New<TF_Confirma>(&app.App());
        modals.Expect("F_Confirma", [&](TCustomForm& f) {
            auto& c = static_cast<TF_Confirma&>(f);
            Click(r.ok ? *static_cast<TControl*>(c.B_OK) : *static_cast<TControl*>(c.B_Cancela));
        });
        // The modal result is ignored on purpose: it is mrCancel for both buttons, so the answer
        // is read from Confirmado.
        d->ShowModal();
        EXPECT_EQ(d->Confirmado, r.ok) << r.name << ": the descendant's own field tells";
        EXPECT_EQ(modals.Pending(), 0);
    }
}

TEST(Filter, EnterMovesToTheNextControl) {
    TestApplication app;
    auto* d = New<TF_Confirma>(&app.App());
    d->Show();
    // The same Enter rule as for the single window, checked here because TFilter is tested as a
    // base of its own.
    const int beeps = BeepCount();
    Type(*d->Edit1, "1");
    PressEnter(*d);
    EXPECT_EQ(d->ActiveControl(), d->Edit2);
    EXPECT_EQ(d->Edit1->Text(), "1");
    EXPECT_EQ(BeepCount(), beeps);
}

} // namespace
} // namespace kortavo::testing
