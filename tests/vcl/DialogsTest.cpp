// The dialog seam: what each dialog function asks and how the answer comes back.
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Application.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace rtl;
using namespace testsupport;

namespace {

// One row per MessageBox call. The flags go in, and the icon and button set are what the recorded
// request must hold for them.
struct BoxCase {
    const char* name;
    int flags;
    TMsgDlgType icon;
    TMsgDlgButtons buttons;
};

class MessageBoxFlags : public ::testing::TestWithParam<BoxCase> {};

// One scripted answer serves every row, so it need not belong to the buttons on show. The Ok row
// offers only mbOK and still gets IDNO back, which shows that the answer is passed through and not
// derived from the flags.
TEST_P(MessageBoxFlags, FlagsBecomeIconAndButtons) {
    ScriptedDialogs dialogs;
    dialogs.Expect("Deseja gravar o registro?", IDNO);
    TApplication app;
    int answer = app.MessageBox("Deseja gravar o registro?", "Atenção", GetParam().flags);
    EXPECT_EQ(answer, IDNO);
    // ASSERT stops the test here if the count is wrong, because the next line indexes the first
    // call.
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    const DialogRequest& r = dialogs.Calls()[0].Request;
    EXPECT_EQ(r.Kind, TDialogKind::MessageBox);
    EXPECT_EQ(r.Caption, "Atenção");
    EXPECT_EQ(r.Flags, GetParam().flags);
    EXPECT_EQ(r.Icon, GetParam().icon);
    EXPECT_TRUE(r.Buttons == GetParam().buttons);
}

// The rows cover both halves of the mapping. MB_OK with no icon flag gives mtCustom, and adding
// MB_DEFBUTTON2 to the YesNoCancel row changes neither the icon nor the buttons.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, MessageBoxFlags,
    ::testing::Values(BoxCase{"Ok", MB_OK, mtCustom, TMsgDlgButtons{mbOK}},
                      BoxCase{"WarningOk", MB_OK | MB_ICONWARNING, mtWarning, TMsgDlgButtons{mbOK}},
                      BoxCase{"QuestionYesNo", MB_YESNO | MB_ICONQUESTION, mtConfirmation, mbYesNo},
                      BoxCase{"YesNoCancel", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, mtConfirmation,
                              mbYesNoCancel},
                      BoxCase{"ErrorOkCancel", MB_OKCANCEL | MB_ICONERROR, mtError, mbOKCancel},
                      BoxCase{"Information", MB_OK | MB_ICONINFORMATION, mtInformation,
                              TMsgDlgButtons{mbOK}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dialogs, MessageDlgAndShowMessageAreRecordedWithTheirAnswers) {
    ScriptedDialogs dialogs;
    // ShowMessage has no result to script, so its expectation names only the text.
    dialogs.Expect("Deseja excluir registro?", mrYes).Expect("Registro excluído.");
    EXPECT_EQ(MessageDlg("Deseja excluir registro?", mtConfirmation, mbYesNo), mrYes);
    ShowMessage("Registro excluído.");
    EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"Deseja excluir registro?", "Registro excluído."}));
    EXPECT_EQ(dialogs.Calls()[0].Request.Icon, mtConfirmation);
    EXPECT_EQ(dialogs.Calls()[1].Request.Kind, TDialogKind::ShowMessage);
}

TEST(Dialogs, InputQueryAndFileDialogsReturnTheValue) {
    ScriptedDialogs dialogs;
    // These expectations match on the kind of dialog instead of its text. The last argument is the
    // value the user would have typed or picked, so the cancelled ones carry none.
    dialogs.ExpectKind(TDialogKind::InputQuery, mrOk, "42")
        .ExpectKind(TDialogKind::InputQuery, mrCancel)
        .ExpectKind(TDialogKind::SaveFile, mrOk, "/tmp/pedidos.xls")
        .ExpectKind(TDialogKind::SelectFolder, mrCancel);
    std::string value = "1";
    EXPECT_TRUE(InputQuery("Página", "Ir para a página", value));
    EXPECT_EQ(value, "42");
    // This call takes the second InputQuery answer, mrCancel. The variable must keep the 42 from
    // the first call, since a cancelled query may not touch it.
    EXPECT_FALSE(InputQuery("Página", "Ir para a página", value));
    EXPECT_EQ(value, "42");
    TSaveDialog save(nullptr);
    save.DefaultExt = "xls";
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/pedidos.xls");
    // Index 2 is the save dialog, because the two InputQuery calls were recorded before it.
    EXPECT_EQ(dialogs.Calls()[2].Request.DefaultExt, "xls");
    std::string folder = "/home";
    EXPECT_FALSE(SelectDirectory("Pasta", "", folder));
    EXPECT_EQ(folder, "/home");
}

TEST(Dialogs, AnUnexpectedDialogFailsTheTestAndIsCancelled) {
    // Declared outside the macro's block so that it can still be read afterwards. Starting at 0
    // makes the later mrCancel a value that MessageDlg really returned.
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            answer = MessageDlg("Surpresa", mtWarning, mbOKCancel);
        },
        "Surpresa");
    EXPECT_EQ(answer, mrCancel);
}

TEST(Dialogs, AnExpectedDialogNeverAskedFailsTheTest) {
    // Nothing is asked inside the block, so the failure can only come when the ScriptedDialogs
    // object is destroyed with its expectation unused. The object must therefore live and die
    // within the macro's statement.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.Expect("Nunca");
        },
        "Nunca");
}

TEST(Dialogs, WithoutAResponderADialogRaises) {
    // Installing a responder returns the one it replaces. It is put back at the end so that this
    // test leaves the shared setting as it found it.
    DialogResponder* previous = InstallDialogResponder(nullptr);
    EXPECT_THROW(ShowMessage("ninguém responde"), Exception);
    InstallDialogResponder(previous);
}

} // namespace
