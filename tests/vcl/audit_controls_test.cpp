// Parts of the window layer no other test drove: actions and their list, the tab control's change
// veto, the open and print dialogs through the responder.
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "tests/support/Ui.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

// IsShortCut both matches and runs, so each call is a simulated key press, and the list of names
// in ran shows which presses got through.
TEST(Actions, AShortcutRunsTheEnabledActionAndUpdateCanDisableIt) {
    auto form = MakeOwned<TForm>();
    auto* list = new TActionList(form.get());
    auto* gravar = new TAction(form.get());
    auto* excluir = new TAction(form.get());
    list->Add(gravar);
    list->Add(excluir);
    gravar->ShortCut = ShortCut('S', {ssCtrl});
    excluir->ShortCut = ShortCut(VK_DELETE, {ssCtrl});
    std::vector<std::string> ran;
    bool canSave = true;
    gravar->OnExecute = [&](TObject*) { ran.push_back("gravar"); };
    // canSave is captured by reference, so flipping it later has no effect until something runs
    // this update handler again.
    gravar->OnUpdate = [&](TObject* s) { static_cast<TAction*>(s)->Enabled = canSave; };
    excluir->OnExecute = [&](TObject*) { ran.push_back("excluir"); };
    excluir->Enabled = false;

    // This call executes the action as well as answering true; it is the source of the single
    // "gravar" entry checked at the end.
    EXPECT_TRUE(list->IsShortCut(ShortCut('S', {ssCtrl})));
    EXPECT_FALSE(list->IsShortCut(ShortCut(VK_DELETE, {ssCtrl}))) << "a disabled action never runs";
    EXPECT_FALSE(list->IsShortCut(ShortCut('S', {})));
    // Changing the flag alone leaves Enabled as it was; UpdateActions runs OnUpdate, and the same
    // shortcut that ran before is then refused.
    canSave = false;
    list->UpdateActions();
    EXPECT_FALSE(gravar->Enabled);
    EXPECT_FALSE(list->IsShortCut(ShortCut('S', {ssCtrl})));
    EXPECT_EQ(ran, std::vector<std::string>{"gravar"});
}

TEST(Actions, ExecuteAsksUpdateFirstAndAFreedActionLeavesItsList) {
    auto form = MakeOwned<TForm>();
    auto* list = new TActionList(form.get());
    auto* a = new TAction(form.get());
    list->Add(a);
    list->Add(a); // once only
    int runs = 0;
    a->OnUpdate = [](TObject* s) { static_cast<TAction*>(s)->Enabled = false; };
    a->OnExecute = [&](TObject*) { ++runs; };
    // Execute runs OnUpdate before it looks at Enabled, so the handler's false stops it: the
    // result is false and runs stays 0.
    EXPECT_FALSE(a->Execute()) << "its update disabled it on the way";
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(list->ActionCount(), 1);
    // The action goes while its list and owner form still live, so the list has to drop its
    // pointer by itself.
    Free(a);
    EXPECT_EQ(list->ActionCount(), 0);
    list->UpdateActions(); // the sanitizer build catches a dangling action
}

TEST(TabControl, OnChangingCanRefuseAndOnlyAnAcceptedChangeRunsOnChange) {
    auto form = MakeOwned<TForm>();
    auto* tabs = new TTabControl(form.get());
    tabs->SetParent(form.get());
    tabs->Tabs().Add("Pedidos");
    tabs->Tabs().Add("Itens");
    tabs->Tabs().Add("Totais");
    // Selected before the handlers are attached, so this first selection can neither be vetoed nor
    // recorded in changes.
    tabs->SetTabIndex(0);
    bool allow = false;
    std::vector<int> changes;
    tabs->OnChanging = [&](TObject*, bool& ok) { ok = allow; };
    tabs->OnChange = [&](TObject* s) { changes.push_back(static_cast<TTabControl*>(s)->TabIndex()); };
    EXPECT_FALSE(tabs->SelectTab(2));
    EXPECT_EQ(tabs->TabIndex(), 0);
    allow = true;
    EXPECT_TRUE(tabs->SelectTab(2));
    EXPECT_FALSE(tabs->SelectTab(2)) << "the tab already selected";
    // Three tabs give indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(tabs->SelectTab(3)) << "no such tab";
    EXPECT_EQ(tabs->TabIndex(), 2);
    // Four calls leave one entry. Its value is 2, not 0, because the index has already moved when
    // OnChange reads it.
    EXPECT_EQ(changes, std::vector<int>{2});
}

TEST(CommonDialogs, OpenAndPrintDialogsAreAnsweredAndACancelKeepsTheValues) {
    ScriptedDialogs dialogs;
    // Answers of one kind are used up in order: the first Execute of each dialog gets mrOk with a
    // value, the second gets mrCancel.
    dialogs.ExpectKind(TDialogKind::OpenFile, mrOk, "/tmp/tabela.xls");
    dialogs.ExpectKind(TDialogKind::OpenFile, mrCancel);
    dialogs.ExpectKind(TDialogKind::Print, mrOk, "laser");
    dialogs.ExpectKind(TDialogKind::Print, mrCancel);
    TOpenDialog open(nullptr);
    open.Title = "Importar";
    open.Filter = "Planilhas|*.xls";
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/tabela.xls");
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, "/tmp/tabela.xls");
    TPrintDialog print(nullptr);
    EXPECT_TRUE(print.Execute());
    EXPECT_EQ(print.PrinterName, "laser");
    EXPECT_FALSE(print.Execute());
    EXPECT_EQ(print.PrinterName, "laser");
    // Cancelled dialogs are recorded too, hence four calls. The assertion ends the test before the
    // indexing below could run past the list.
    ASSERT_EQ(dialogs.Calls().size(), 4u);
    EXPECT_EQ(dialogs.Calls()[0].Request.Caption, "Importar");
    EXPECT_EQ(dialogs.Calls()[0].Request.Filter, "Planilhas|*.xls");
    EXPECT_EQ(dialogs.Pending(), 0);
}

} // namespace
