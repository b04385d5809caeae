// The application object: creating windows into their variables, posted work, deferred frees
// and the exception handler.
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

// Drives a small window with one button through creation, clicks and freeing, and checks what the
// application object does around it. Windows are made by CreateForm, which stores them in a
// variable; the first tests share the file-level F_Sample and end by expecting it to be null
// again, while later ones use local variables. Exceptions thrown in handlers are read from
// TestApplication's error list or, with a plain TApplication, from the dialog it shows. Posted
// work and deferred frees wait until ProcessMessages runs.
class TF_Sample;
TF_Sample* F_Sample = nullptr;

class TF_Sample : public TForm {
public:
    // The button gets the form twice: as owner, which frees it, and as parent, which shows it.
    // OnCreate is set here so that it is in place when CreateForm runs it.
    explicit TF_Sample(TComponent* owner) : TForm(owner) {
        SetName("F_Sample");
        B_Ok = new TButton(this);
        B_Ok->SetName("B_Ok");
        B_Ok->SetParent(this);
        OnCreate = [this](TObject*) { FormCreate(); };
    }
    // True only if CreateForm stored the pointer in F_Sample before running the handler. A window
    // created into a local variable leaves it false.
    void FormCreate() { sawItself = F_Sample == this; }
    bool sawItself = false;
    TButton* B_Ok;
};

TEST(Application, CreateFormNamesTheWindowBeforeItsCreateHandlerAndFreeingClearsIt) {
    TApplication app;
    app.CreateForm(F_Sample);
    ASSERT_NE(F_Sample, nullptr);
    EXPECT_TRUE(F_Sample->sawItself);
    EXPECT_EQ(F_Sample->Owner(), &app);
    Free(F_Sample);
    EXPECT_EQ(F_Sample, nullptr);
    EXPECT_EQ(app.ComponentCount(), 0);
}

TEST(Application, ASecondWindowOfAClassTakesTheVariableAndAUniqueName) {
    TApplication app;
    TF_Sample* first = app.CreateForm(F_Sample);
    // The first window is still alive, so its name is taken under this owner and the second gets
    // the suffix _1.
    TF_Sample* second = app.CreateForm(F_Sample);
    EXPECT_EQ(F_Sample, second);
    EXPECT_EQ(first->Name(), "F_Sample");
    EXPECT_EQ(second->Name(), "F_Sample_1");
    Free(first); // the variable names the other window and stays
    EXPECT_EQ(F_Sample, second);
    Free(second);
    EXPECT_EQ(F_Sample, nullptr);
}

TEST(Application, FreeingTheApplicationFreesItsWindowsAndClearsTheirVariables) {
    {
        // The inner scope destroys the application before the variable is checked.
        TApplication app;
        app.CreateForm(F_Sample);
    }
    EXPECT_EQ(F_Sample, nullptr);
}

// raise runs inside the click handler; reported is the full list of messages expected, empty where
// the exception must stay silent.
struct ClickCase {
    const char* name;
    std::function<void()> raise;
    std::vector<std::string> reported;
};

class ClickErrors : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ClickErrors, AnExceptionInAClickReachesTheHandlerButAnAbortDoesNot) {
    TestApplication app;
    ScriptedDialogs dialogs; // nothing may be shown
    TF_Sample* form = nullptr;
    app->CreateForm(form);
    form->Show();
    form->B_Ok->OnClick = [&](TObject*) { GetParam().raise(); };
    Click(*form->B_Ok);
    EXPECT_EQ(app.Errors(), GetParam().reported);
}

// A standard exception is reported by its what() text. Throwing EAbort and calling Abort() are
// separate rows, since both must leave the list empty.
INSTANTIATE_TEST_SUITE_P(
    Window, ClickErrors,
    ::testing::Values(ClickCase{"Exception", [] { throw Exception("Falhou"); }, {"Falhou"}},
                      ClickCase{"DatabaseError", [] { throw EDatabaseError("ORA-00942"); }, {"ORA-00942"}},
                      ClickCase{"StdException", [] { throw std::runtime_error("boom"); }, {"boom"}},
                      ClickCase{"Abort", [] { throw EAbort(); }, {}},
                      ClickCase{"AbortFunction", [] { Abort(); }, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Application, WithoutAHandlerTheErrorIsShownInABoxWithTheTitle) {
    TApplication app;
    app.Title = "Pedidos";
    ScriptedDialogs dialogs;
    // The handler throws "Falhou" without a full stop; the box is expected to add one.
    dialogs.Expect("Falhou.", IDOK);
    TF_Sample* form = nullptr;
    app.CreateForm(form);
    form->Show();
    form->B_Ok->OnClick = [](TObject*) { throw Exception("Falhou"); };
    Click(*form->B_Ok);
    // ASSERT stops the test here when no dialog was shown, so the indexing below stays in range.
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Request.Caption, "Pedidos");
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, mtError);
}

TEST(Application, AnExceptionInTheCreateHandlerGoesToTheHandler) {
    TestApplication app;
    class TF_Broken : public TForm {
    public:
        explicit TF_Broken(TComponent* owner) : TForm(owner) {
            // The throw comes from the event and not the constructor, so the object is complete
            // and the variable keeps pointing to it.
            OnCreate = [](TObject*) { throw Exception("sem conexão"); };
        }
    };
    TF_Broken* broken = nullptr;
    app->CreateForm(broken);
    EXPECT_NE(broken, nullptr);
    EXPECT_EQ(app.Errors(), std::vector<std::string>{"sem conexão"});
}

TEST(Application, ProcessMessagesRunsPostedWorkAndDeferredFrees) {
    TestApplication app;
    TF_Sample* form = nullptr;
    app->CreateForm(form);
    std::vector<int> ran;
    // The inner Post happens while the queue is being worked off. One ProcessMessages call must
    // run that too, giving 1 and then 2.
    app->Post([&] {
        ran.push_back(1);
        app->Post([&] { ran.push_back(2); });
    });
    form->Release();
    EXPECT_NE(form, nullptr); // nothing happens before the loop runs
    app->ProcessMessages();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(app->PendingMessages(), 0);
}

TEST(Application, AReleasedWindowFreedEarlierIsNotFreedTwice) {
    TestApplication app;
    TF_Sample* form = nullptr;
    app->CreateForm(form);
    form->Release();
    // The deferred free from Release is still queued when the window goes.
    Free(form);
    app->ProcessMessages(); // the sanitizer build catches a second free
    EXPECT_EQ(app->ComponentCount(), 0);
}

TEST(Application, ScreenCursorGuardRestoresOnEveryWayOut) {
    // The screen outlives a single test, so the cursor starts from a known value.
    Screen()->SetCursor(crDefault);
    try {
        // Unwinding destroys the guard before the catch block is entered, so the old cursor is
        // back by the check below.
        TCursorGuard wait;
        EXPECT_EQ(Screen()->Cursor(), crHourGlass);
        throw Exception("x");
    } catch (const Exception&) {
    }
    EXPECT_EQ(Screen()->Cursor(), crDefault);
}

} // namespace
