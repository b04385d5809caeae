// Second look at the window layer's promises: errors from every kind of dispatched event reach the
// application and an abort from none of them does, nor shows anything; focus refused by a raising
// exit; modal windows three deep; one window switched through every language and back.
#include "platform/i18n/siLang.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/Ui.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

class TF_Audit;
// CreateForm fills this variable before the form's OnCreate runs, and destroying the form sets it
// back to null. The tests below share it, so a pointer kept from it is good only while that form
// lives.
TF_Audit* F_Audit = nullptr;

// The form owns its parts, so the raw pointers below need no delete and die with it. Edit1 has the
// focus once the form is shown, which the focus tests and the EditExit source rely on.
class TF_Audit : public TForm {
public:
    explicit TF_Audit(TComponent* owner) : TForm(owner) {
        SetName("F_Audit");
        Edit1 = Make<TEdit>("Edit1");
        Edit2 = Make<TEdit>("Edit2");
        B_Ok = Make<TButton>("B_Ok");
        B_Ok->SetCaption("&OK");
        Menu = new TMainMenu(this);
        Arquivo1 = NewItem(this, Menu->Items(), "&Arquivo", 0, nullptr, "Arquivo1");
        Gravar1 = NewItem(this, *Arquivo1, "&Gravar", 0, nullptr, "Gravar1");
        Timer1 = new TTimer(this);
        Timer1->SetName("Timer1");
        // Assigned in the constructor so that it is in place when CreateForm fires it. The
        // comparison also keeps a null variable from being dereferenced: the test then fails on
        // the "<not yet>" text.
        OnCreate = [this](TObject*) {
            // The window reaches its own parts through its variable, as the windows' create handlers do.
            captionSeen = F_Audit == this ? F_Audit->B_Ok->Caption() : "<not yet>";
        };
    }
    // Passing this to the constructor settles who destroys the control, while SetParent settles
    // which window it sits in; a control needs both.
    template <class T> T* Make(const std::string& name) {
        T* c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        return c;
    }
    TEdit* Edit1;
    TEdit* Edit2;
    TButton* B_Ok;
    TMainMenu* Menu;
    TMenuItem* Arquivo1;
    TMenuItem* Gravar1;
    TTimer* Timer1;
    std::string captionSeen;
};

// Where a handler raises and what the user does to run it.
struct EventSource {
    // Becomes the last part of the generated test name, so it must be unique within the table and
    // hold no spaces or punctuation.
    const char* name;
    // Assigns the handler, replacing the one before it, so a test can install a second behaviour
    // on the same form.
    std::function<void(TF_Audit&, std::function<void()>)> install;
    std::function<void(TF_Audit&)> act;
};

// Each entry pairs a handler with the user action that fires it. The raise function is copied into
// the handler, since install has returned by the time the event comes.
const EventSource kSources[] = {
    {"ButtonClick", [](TF_Audit& f, auto raise) { f.B_Ok->OnClick = [raise](TObject*) { raise(); }; },
     [](TF_Audit& f) { Input::Click(*f.B_Ok); }},
    {"MenuItem", [](TF_Audit& f, auto raise) { f.Gravar1->OnClick = [raise](TObject*) { raise(); }; },
     [](TF_Audit& f) { Input::SelectMenuItem(*f.Gravar1); }},
    {"EditExit", [](TF_Audit& f, auto raise) { f.Edit1->OnExit = [raise](TObject*) { raise(); }; },
     [](TF_Audit& f) { Input::Click(*f.Edit2); }},
    {"EditEnter", [](TF_Audit& f, auto raise) { f.Edit2->OnEnter = [raise](TObject*) { raise(); }; },
     [](TF_Audit& f) {
         // Moving to a control that already has the focus runs no enter. Going to Edit1 first
         // makes the next step a real entry, even when act runs a second time on the same form.
         Input::Focus(*f.Edit1);
         Input::Focus(*f.Edit2);
     }},
    {"KeyPress", [](TF_Audit& f, auto raise) { f.Edit1->OnKeyPress = [raise](TObject*, char&) { raise(); }; },
     [](TF_Audit& f) { Input::Type(*f.Edit1, "x"); }},
    {"EditChange", [](TF_Audit& f, auto raise) { f.Edit1->OnChange = [raise](TObject*) { raise(); }; },
     [](TF_Audit& f) { Input::Type(*f.Edit1, "x"); }},
    {"Timer", [](TF_Audit& f, auto raise) { f.Timer1->OnTimer = [raise](TObject*) { raise(); }; },
     [](TF_Audit& f) { Input::Tick(*f.Timer1); }},
};

class EveryEvent : public ::testing::TestWithParam<EventSource> {};

TEST_P(EveryEvent, AnErrorReachesTheHandlerAndAnAbortDoesNot) {
    TestApplication app;
    ScriptedDialogs dialogs; // nothing may be shown
    app->CreateForm(F_Audit);
    F_Audit->Show();
    GetParam().install(*F_Audit, [] { throw EDatabaseError("ORA-00001: unique constraint violated"); });
    GetParam().act(*F_Audit);
    // Taking the errors also empties the list, so the check after the abort starts from nothing
    // and would show a leaked abort by itself.
    EXPECT_EQ(app.TakeErrors(), std::vector<std::string>{"ORA-00001: unique constraint violated"});

    GetParam().install(*F_Audit, [] { Abort(); });
    GetParam().act(*F_Audit);
    EXPECT_EQ(app.Errors(), std::vector<std::string>{});
    EXPECT_TRUE(dialogs.Calls().empty());
    Free(F_Audit);
}

TEST_P(EveryEvent, WithoutAHandlerAnErrorIsShownAndAnAbortShowsNothing) {
    // A plain TApplication, unlike the TestApplication above, collects no errors here, so an
    // exception from a handler ends up in a message dialog.
    TApplication app;
    ScriptedDialogs dialogs;
    app.CreateForm(F_Audit);
    F_Audit->Show();
    GetParam().install(*F_Audit, [] { Abort(); });
    GetParam().act(*F_Audit);
    EXPECT_TRUE(dialogs.Calls().empty()) << "an abort is silent";

    // Armed only after the silent abort has been checked, so the one call counted below can come
    // only from the Exception.
    dialogs.AnswerAll(mrOk);
    GetParam().install(*F_Audit, [] { throw Exception("Falhou"); });
    GetParam().act(*F_Audit);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, mtError);
}

INSTANTIATE_TEST_SUITE_P(Sources, EveryEvent, ::testing::ValuesIn(kSources),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreateFormAudit, TheCreateHandlerReachesItsPartsThroughItsVariable) {
    TApplication app;
    app.CreateForm(F_Audit);
    EXPECT_EQ(F_Audit->captionSeen, "&OK");
    // The form also leaves its owner's component list, which the count of 0 confirms; otherwise
    // the application would destroy it a second time.
    delete F_Audit;
    EXPECT_EQ(F_Audit, nullptr) << "deleting, not only Free, clears the variable";
    EXPECT_EQ(app.ComponentCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Focus

class FocusAudit : public ::testing::Test {
protected:
    void SetUp() override {
        app->CreateForm(F_Audit);
        for (TEdit* e : {F_Audit->Edit1, F_Audit->Edit2}) {
            // The control is captured by value because the loop variable is gone when the event
            // fires; a reference to it would dangle.
            e->OnEnter = [this, e](TObject*) { log.push_back("enter " + e->Name()); };
            e->OnExit = [this, e](TObject*) { log.push_back("exit " + e->Name()); };
        }
        F_Audit->B_Ok->OnEnter = [this](TObject*) { log.push_back("enter B_Ok"); };
        F_Audit->B_Ok->OnExit = [this](TObject*) { log.push_back("exit B_Ok"); };
        F_Audit->Show();
        // Showing the form gives a control the focus and may log an enter, so the log is emptied
        // to leave each test only its own moves.
        log.clear();
    }
    TestApplication app;
    std::vector<std::string> log;
};

// Focus starts on Edit1. Three real moves give six entries, an exit and an enter each, and the
// repeated SetFocus on Edit2 adds none.
TEST_F(FocusAudit, EachMoveRunsTheOldExitThenTheNewEnter) {
    F_Audit->B_Ok->SetFocus();
    F_Audit->Edit2->SetFocus();
    F_Audit->Edit2->SetFocus(); // already there: nothing runs
    F_Audit->Edit1->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"exit Edit1", "enter B_Ok", "exit B_Ok", "enter Edit2",
                                             "exit Edit2", "enter Edit1"}));
    EXPECT_TRUE(F_Audit->Edit1->Focused());
}

TEST_F(FocusAudit, ARaisingExitRunsNoEnterAndLeavesTheFocusAlone) {
    F_Audit->Edit1->OnExit = [this](TObject*) {
        log.push_back("exit Edit1 refused");
        throw Exception("Informe o código");
    };
    // Called straight from code, SetFocus lets the exception through to its caller, so this first
    // refusal never reaches the application's error list.
    EXPECT_THROW(F_Audit->Edit2->SetFocus(), Exception);
    F_Audit->B_Ok->OnClick = [this](TObject*) { log.push_back("click B_Ok"); };
    // A click is dispatched as an event, so here the application catches the exception. That is
    // why Errors holds one message although the exit handler ran twice.
    Click(*F_Audit->B_Ok); // the exit stops the click before the button sees it
    EXPECT_EQ(log, (std::vector<std::string>{"exit Edit1 refused", "exit Edit1 refused"}));
    EXPECT_TRUE(F_Audit->Edit1->Focused());
    EXPECT_FALSE(F_Audit->Edit2->Focused());
    EXPECT_EQ(F_Audit->ActiveControl(), F_Audit->Edit1);
    EXPECT_EQ(app.Errors(), std::vector<std::string>{"Informe o código"});

    // Once the exit lets go, the same move goes through in order.
    F_Audit->Edit1->OnExit = [this](TObject*) { log.push_back("exit Edit1"); };
    log.clear();
    F_Audit->Edit2->SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"exit Edit1", "enter Edit2"}));
    EXPECT_TRUE(F_Audit->Edit2->Focused());
}

// ---------------------------------------------------------------------------------------------
// Modal windows three deep

class TF_Level : public TForm {
public:
    // The name is the key by which the scripted modals find the window, so it must match the one
    // given to Expect.
    TF_Level(TComponent* owner, const std::string& name) : TForm(owner) {
        SetName(name);
        B_Abre = new TButton(this);
        B_Abre->SetName("B_Abre");
        B_Abre->SetParent(this);
    }
    TButton* B_Abre;
    // Holds what the nested ShowModal returned, and stays mrNone until that call has come back.
    TModalResult childResult = mrNone;
};

// Each script clicks the button that opens the next window, so the calls nest: F_Um waits on
// F_Dois, which waits on F_Tres. They unwind as mrOk, mrNo and mrYes, all different, so a result
// handed to the wrong level would show.
TEST(ModalAudit, ThreeNestedWindowsEachReturnTheirOwnResult) {
    TestApplication app;
    ScriptedModals modals;
    TF_Level* one = New<TF_Level>(&app.App(), "F_Um");
    TF_Level* two = New<TF_Level>(&app.App(), "F_Dois");
    TF_Level* three = New<TF_Level>(&app.App(), "F_Tres");
    one->B_Abre->OnClick = [&](TObject*) { one->childResult = two->ShowModal(); };
    two->B_Abre->OnClick = [&](TObject*) { two->childResult = three->ShowModal(); };
    modals.Expect("F_Um", [&](TCustomForm& f) {
        Click(*one->B_Abre);
        EXPECT_EQ(one->childResult, mrNo);
        f.SetModalResult(mrYes);
    });
    modals.Expect("F_Dois", [&](TCustomForm& f) {
        Click(*two->B_Abre);
        EXPECT_EQ(two->childResult, mrOk);
        // The outer window stays visible while the inner one runs; opening a modal on top does not
        // hide it.
        EXPECT_TRUE(one->Visible());
        f.SetModalResult(mrNo);
    });
    modals.Expect("F_Tres", [&](TCustomForm& f) {
        EXPECT_TRUE(one->Visible());
        EXPECT_TRUE(two->Visible());
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(one->ShowModal(), mrYes);
    // Names are listed in the order the windows opened, outermost first, although they close in
    // the reverse order.
    EXPECT_EQ(modals.Shown(), (std::vector<std::string>{"F_Um", "F_Dois", "F_Tres"}));
    EXPECT_EQ(modals.Pending(), 0);
}

TEST(ModalAudit, AMissingScriptInsideAModalNamesTheInnerWindow) {
    TestApplication app;
    ScriptedModals modals;
    TF_Level* outer = New<TF_Level>(&app.App(), "F_Pedido");
    TF_Level* inner = New<TF_Level>(&app.App(), "F_BuscaCliente");
    outer->B_Abre->OnClick = [&](TObject*) { outer->childResult = inner->ShowModal(); };
    modals.Expect("F_Pedido", [&](TCustomForm& f) {
        // The macro passes only if the click produces exactly one nonfatal failure whose text
        // contains this name. It absorbs that failure, so the outer script carries on and sets its
        // own result.
        EXPECT_NONFATAL_FAILURE(Click(*outer->B_Abre), "F_BuscaCliente");
        f.SetModalResult(mrOk);
    });
    EXPECT_EQ(outer->ShowModal(), mrOk);
    // A window without a script comes back as mrCancel instead of waiting for input, so the code
    // that opened it still continues.
    EXPECT_EQ(outer->childResult, mrCancel);
}

// ---------------------------------------------------------------------------------------------
// One window through every language

TEST(LanguageAudit, OneWindowGoesThroughEveryLanguageAndBack) {
    // Declared before the form so that it is destroyed after it: the form's texts are still
    // attached to the dispatcher when they go.
    auto dispatcher = MakeOwned<TsiLangDispatcher>();
    auto form = MakeOwned<TForm>();
    auto* button = new TButton(form.get());
    auto* texts = new TsiLang(form.get());
    texts->AddString("IDS_0", "Deseja excluir registro?", "Desea borrar el registro?",
                     "Do you delete record?");
    texts->AddString("IDS_1", "Registro gravado", "Registro grabado", "Record saved");
    // The values go Portuguese, Spanish, English, as in AddString; swapping two would put the
    // wrong language on the button.
    texts->AddCaption(button, "&Gravar", "&Grabar", "&Save");
    texts->SetLangDispatcher(dispatcher.get());
    // Spanish comes up twice, the second time from English, and Portuguese closes the round. This
    // shows that a switch picks from the stored texts and does not overwrite them.
    const struct {
        int language;
        const char* ids1;
        const char* caption;
    } steps[] = {{langSpanish, "Registro grabado", "&Grabar"},
                 {langEnglish, "Record saved", "&Save"},
                 {langSpanish, "Registro grabado", "&Grabar"},
                 {langPortuguese, "Registro gravado", "&Gravar"}};
    for (const auto& step : steps) {
        // One call on the dispatcher serves both checks: GetText answers in the new language when
        // asked, while the button's caption has already been rewritten.
        dispatcher->SetActiveLanguage(step.language);
        EXPECT_EQ(texts->GetText("IDS_1"), step.ids1) << step.language;
        EXPECT_EQ(button->Caption(), step.caption) << step.language;
    }
}

} // namespace
