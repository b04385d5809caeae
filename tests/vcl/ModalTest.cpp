// Modal windows through the modal seam: scripts, nesting, close queries and close actions.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Ui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

// A dialog with OK and Cancel buttons that can open another modal window.
class TF_Ask : public TForm {
public:
    // OK and Cancel need no click handler, because their ModalResult alone ends a modal run with
    // that value. B_Abre has no result, so clicking it leaves the window open and only runs
    // whatever handler a test gives it.
    TF_Ask(TComponent* owner, const std::string& name) : TForm(owner) {
        SetName(name);
        B_OK = new TButton(this);
        B_OK->SetName("B_OK");
        B_OK->SetParent(this);
        B_OK->ModalResult = mrOk;
        B_Cancela = new TButton(this);
        B_Cancela->SetName("B_Cancela");
        B_Cancela->SetParent(this);
        B_Cancela->ModalResult = mrCancel;
        // Makes this the button that Esc clicks, wherever the focus is.
        B_Cancela->Cancel = true;
        B_Abre = new TButton(this);
        B_Abre->SetName("B_Abre");
        B_Abre->SetParent(this);
    }
    TButton* B_OK;
    TButton* B_Cancela;
    TButton* B_Abre;
};

class Modal : public ::testing::Test {
protected:
    TestApplication app;
    ScriptedModals modals;
    // The application owns each window made here, so tests hold plain pointers and need not free
    // them.
    TF_Ask* Make(const std::string& name) { return New<TF_Ask>(&app.App(), name); }
};

TEST_F(Modal, ANestedModalWindowReturnsItsResultToEachOpener) {
    TF_Ask* outer = Make("F_Outer");
    TF_Ask* inner = Make("F_Inner");
    TModalResult innerResult = mrNone;
    // The inner window is opened from within the outer one's script. Its ShowModal must return to
    // this handler before the script can go on to click OK.
    outer->B_Abre->OnClick = [&](TObject*) { innerResult = inner->ShowModal(); };
    modals.Expect("F_Outer", [&](TCustomForm&) {
        Click(*outer->B_Abre);
        EXPECT_TRUE(outer->Visible()); // still open under the inner one
        Click(*outer->B_OK);
    });
    // Both scripts are registered before the first ShowModal, since the inner window opens while
    // the outer script is still running.
    modals.Expect("F_Inner", [&](TCustomForm&) { Click(*inner->B_Cancela); });

    EXPECT_EQ(outer->ShowModal(), mrOk);
    EXPECT_EQ(innerResult, mrCancel);
    EXPECT_EQ(modals.Shown(), (std::vector<std::string>{"F_Outer", "F_Inner"}));
    EXPECT_FALSE(outer->Visible());
    EXPECT_FALSE(inner->Visible());
}

TEST_F(Modal, AModalWindowWithNoScriptFailsTheTestNamingTheWindow) {
    TF_Ask* lonely = Make("F_Lonely");
    TModalResult result = mrNone;
    // Without a script nobody would ever close the window. The run reports a failure, closes the
    // window and returns mrCancel, so the test ends instead of hanging.
    EXPECT_NONFATAL_FAILURE(result = lonely->ShowModal(), "F_Lonely");
    EXPECT_EQ(result, mrCancel);
    EXPECT_FALSE(lonely->Visible());
}

TEST_F(Modal, AScriptThatLeavesTheWindowOpenFails) {
    TF_Ask* form = Make("F_Open");
    // The script returns without clicking anything. Having a script is not enough: it must also
    // leave the window closed.
    modals.Expect("F_Open", [](TCustomForm&) {});
    EXPECT_NONFATAL_FAILURE(form->ShowModal(), "F_Open");
}

TEST_F(Modal, EscClicksTheCancelButton) {
    TF_Ask* form = Make("F_Esc");
    modals.Expect("F_Esc", [](TCustomForm& f) { PressEsc(f); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

// The answer and the action apply to the first attempt to close. The last field says whether that
// attempt must leave the window open.
struct CloseCase {
    const char* name;
    bool canClose;
    TCloseAction action;
    bool staysOpenAfterFirstTry;
};

class ModalClose : public Modal, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ModalClose, CloseQueryAndCloseActionDecideWhetherTheWindowCloses) {
    const CloseCase& c = GetParam();
    TF_Ask* form = Make("F_Close");
    int queries = 0;
    form->OnCloseQuery = [&](TObject*, bool& canClose) {
        ++queries;
        // Only the first query gives the row's answer, and later ones agree. In the QueryRefuses
        // row the first click is turned down and the second one closes the window.
        canClose = queries > 1 || c.canClose;
    };
    form->OnClose = [&](TObject*, TCloseAction& action) {
        // The row's action also applies only to the first attempt. With caNone the query agrees
        // but the window stays, and the second attempt keeps the default action, so the run can
        // end.
        if (queries == 1) action = c.action;
    };
    modals.Expect("F_Close", [&](TCustomForm& f) {
        Click(*form->B_OK);
        // ModalCheck is true once the window is ready to leave its modal run, so its negation
        // means the window is still open after the first click.
        EXPECT_EQ(!f.ModalCheck(), c.staysOpenAfterFirstTry);
        if (!f.ModalCheck()) Click(*form->B_OK);
    });
    EXPECT_EQ(form->ShowModal(), mrOk);
}

INSTANTIATE_TEST_SUITE_P(Window, ModalClose,
                         ::testing::Values(CloseCase{"Allowed", true, caHide, false},
                                           CloseCase{"QueryRefuses", false, caHide, true},
                                           CloseCase{"ActionNone", true, caNone, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Modal, AWindowThatConfirmsItselfWhileShowingNeedsNoScript) {
    TF_Ask* form = Make("F_OneHit");
    // The OK click happens while the window is still being shown, so the result is already set
    // before a script would be looked up. That is why no script is registered and the list of
    // shown windows stays empty.
    form->OnShow = [form](TObject*) { form->B_OK->Click(); };
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_TRUE(modals.Shown().empty());
}

TEST_F(Modal, CloseOnAModalWindowCancelsIt) {
    TF_Ask* form = Make("F_X");
    // Closing without a button gives no result of its own, so a modal window reports it as
    // mrCancel.
    modals.Expect("F_X", [](TCustomForm& f) { f.Close(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(Modal, ShowHandlerRunsBeforeTheScriptAndOnlyWhileShown) {
    TF_Ask* form = Make("F_Show");
    std::vector<std::string> events;
    // The handlers and the script write to one list, which fixes their order: show and activate
    // come before the script, close and hide after the click on OK.
    form->OnShow = [&](TObject*) { events.push_back("show"); };
    form->OnActivate = [&](TObject*) { events.push_back("activate"); };
    form->OnClose = [&](TObject*, TCloseAction&) { events.push_back("close"); };
    form->OnHide = [&](TObject*) { events.push_back("hide"); };
    modals.Expect("F_Show", [&](TCustomForm&) {
        events.push_back("script");
        Click(*form->B_OK);
    });
    form->ShowModal();
    EXPECT_EQ(events, (std::vector<std::string>{"show", "activate", "script", "close", "hide"}));
}

TEST_F(Modal, ClosingAModalWindowReactivatesTheOneBelow) {
    TF_Ask* below = Make("F_Below");
    TF_Ask* over = Make("F_Over");
    below->Show();
    int activations = 0;
    // The handler is attached after Show, so the first activation is not counted and the 1 below
    // comes only from the return of the focus to this window.
    below->OnActivate = [&](TObject*) { ++activations; };
    modals.ExpectResult("F_Over", mrOk);
    over->ShowModal();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(Screen()->ActiveForm(), below);
}

// The window below fails while it is activated again: the failure reaches the opener of the modal
// one, and while another error is on its way out it is dropped for that error.
TEST_F(Modal, AFailureOfTheWindowBelowOnReactivationReachesTheOpener) {
    TF_Ask* below = Make("F_Below");
    TF_Ask* over = Make("F_Over");
    below->Show();
    // Attached after Show as well, otherwise the first activation would already raise. From here
    // on, each return to this window fails.
    below->OnActivate = [](TObject*) { throw Exception("ORA-03113: end-of-file on communication channel"); };
    modals.ExpectResult("F_Over", mrOk);
    EXPECT_THROW(over->ShowModal(), Exception);
    // The window on top must be hidden even though ShowModal ends with an exception.
    EXPECT_FALSE(over->Visible());

    // Now two errors compete: the script's own, and the one raised when the window below is
    // activated on the way out. The message checked below tells which of them got through.
    modals.Expect("F_Over", [](TCustomForm&) { throw std::runtime_error("the script's own failure"); });
    try {
        over->ShowModal();
        // Reached only if ShowModal returns normally, which would mean that the script's error was
        // lost.
        ADD_FAILURE() << "the script's failure did not come out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the script's own failure");
    }
    EXPECT_FALSE(over->Visible());
}

TEST_F(Modal, NonModalCloseHidesByDefaultAndFreesOnCaFree) {
    TF_Ask* form = Make("F_Free");
    form->Show();
    form->Close();
    EXPECT_FALSE(form->Visible());
    form->Show();
    // Replaces the default action, which only hides the window, as the first Close showed. The
    // form pointer must not be used once the messages have been processed, because the window is
    // freed there.
    form->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    form->Close();
    EXPECT_EQ(app->ComponentCount(), 1); // freed only when the loop runs
    app->ProcessMessages();
    EXPECT_EQ(app->ComponentCount(), 0);
}

} // namespace
