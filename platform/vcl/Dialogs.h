// The dialog seam: every message box, confirmation, input box and file, folder or print dialog is
// a request answered by the installed responder (a front end, or a test's script).
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace rtl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

enum class TDialogKind {
    MessageBox,
    MessageDlg,
    ShowMessage,
    InputQuery,
    OpenFile,
    SaveFile,
    SelectFolder,
    Print,
    PrinterSetup
};

const char* DialogKindName(TDialogKind kind);

struct DialogRequest {
    TDialogKind Kind = TDialogKind::ShowMessage;
    std::string Text;    // the message, or an input box's prompt
    std::string Caption; // box caption or dialog title
    TMsgDlgType Icon = mtCustom;
    TMsgDlgButtons Buttons;
    int Flags = 0;      // MessageBox flags as the caller gave them
    std::string Value;  // input default, proposed file name, start folder
    std::string Filter; // file dialogs
    std::string DefaultExt;
    std::string InitialDir;
};

struct DialogAnswer {
    // Message boxes: IDYES, IDNO...; MessageDlg: mrYes, mrNo... (the same numbers);
    // input, file, folder and print dialogs: mrOk or mrCancel.
    int Result = mrCancel;
    std::string Value; // typed text, chosen file or folder
};

class DialogResponder {
public:
    virtual ~DialogResponder() = default;
    virtual DialogAnswer Answer(const DialogRequest& request) = 0;
};

// The installed responder; with none, a dialog raises an Exception naming its text.
DialogResponder* CurrentDialogResponder();
// Installs a responder (null for none) and gives back the one it replaces.
DialogResponder* InstallDialogResponder(DialogResponder* responder);
DialogAnswer AskDialog(const DialogRequest& request);

// The platform's dialog functions.
int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
void ShowMessage(const std::string& msg);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def);
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);

// The icon and buttons a MessageBox flag word stands for.
TMsgDlgType MessageBoxIcon(int flags);
TMsgDlgButtons MessageBoxButtons(int flags);

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TCommonDialog"; }
    virtual bool Execute() = 0;
};

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofPathMustExist,
    ofFileMustExist,
    ofEnableSizing
};
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* owner) : TCommonDialog(owner) {}
    std::string ClassName() const override { return "TOpenDialog"; }
    std::string FileName, Filter, DefaultExt, InitialDir, Title;
    int FilterIndex = 1;
    TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
    bool Execute() override;

protected:
    virtual TDialogKind Kind() const { return TDialogKind::OpenFile; }
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}
    std::string ClassName() const override { return "TSaveDialog"; }

protected:
    TDialogKind Kind() const override { return TDialogKind::SaveFile; }
};

class TPrintDialog : public TCommonDialog {
public:
    explicit TPrintDialog(TComponent* owner) : TCommonDialog(owner) {}
    std::string ClassName() const override { return "TPrintDialog"; }
    int Copies = 1;
    std::string PrinterName; // the chosen printer, as the answer's Value
    bool Execute() override;
};

class TPrinterSetupDialog : public TCommonDialog {
public:
    explicit TPrinterSetupDialog(TComponent* owner) : TCommonDialog(owner) {}
    std::string ClassName() const override { return "TPrinterSetupDialog"; }
    std::string PrinterName;
    bool Execute() override;
};

} // namespace rtl
