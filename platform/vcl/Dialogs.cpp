// The dialog seam and the platform's dialog functions over it.
#include "platform/vcl/Dialogs.h"

namespace rtl {

namespace {
// Turns each dialog call into a DialogRequest and hands it to the one installed responder through
// AskDialog. This pointer is the only state the functions share; it is not owned here, so a
// responder must stay alive until another, or null, replaces it. Message functions use the
// answer's result or ignore it, while input, file, folder and printer dialogs go through AskText,
// which writes the caller's value back only on OK.
DialogResponder* responder = nullptr;
}

const char* DialogKindName(TDialogKind kind) {
    switch (kind) {
    case TDialogKind::MessageBox:
        return "MessageBox";
    case TDialogKind::MessageDlg:
        return "MessageDlg";
    case TDialogKind::ShowMessage:
        return "ShowMessage";
    case TDialogKind::InputQuery:
        return "InputQuery";
    case TDialogKind::OpenFile:
        return "OpenFile";
    case TDialogKind::SaveFile:
        return "SaveFile";
    case TDialogKind::SelectFolder:
        return "SelectFolder";
    case TDialogKind::Print:
        return "Print";
    case TDialogKind::PrinterSetup:
        return "PrinterSetup";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

DialogResponder* CurrentDialogResponder() {
    return responder;
}

// Returning the old responder lets a caller put it back afterwards, so installations can be
// nested.
DialogResponder* InstallDialogResponder(DialogResponder* r) {
    DialogResponder* previous = responder;
    responder = r;
    return previous;
}

DialogAnswer AskDialog(const DialogRequest& request) {
    // Without a responder the call throws instead of inventing an answer, so no caller mistakes a
    // missing front end for a Cancel.
    if (responder == nullptr)
        throw Exception(std::string("No dialog responder for ") + DialogKindName(request.Kind) + ": " +
                        request.Text);
    return responder->Answer(request);
}

// Only bits 4 to 7 choose the icon. For flags 0x24 the mask leaves 0x20, a confirmation, while the
// low 4 is left to MessageBoxButtons, which gives Yes and No.
TMsgDlgType MessageBoxIcon(int flags) {
    switch (flags & 0xF0) {
    case 0x10:
        return mtError;
    case 0x20:
        return mtConfirmation;
    case 0x30:
        return mtWarning;
    case 0x40:
        return mtInformation;
    default:
        return mtCustom;
    }
}

// Only the low four bits count, and a value without a case, including 0, gives a single OK.
TMsgDlgButtons MessageBoxButtons(int flags) {
    switch (flags & 0x0F) {
    case 0x1:
        return TMsgDlgButtons{mbOK, mbCancel};
    case 0x2:
        return TMsgDlgButtons{mbAbort, mbRetry, mbIgnore};
    case 0x3:
        return TMsgDlgButtons{mbYes, mbNo, mbCancel};
    case 0x4:
        return TMsgDlgButtons{mbYes, mbNo};
    case 0x5:
        return TMsgDlgButtons{mbRetry, mbCancel};
    default:
        return TMsgDlgButtons{mbOK};
    }
}

int MessageDlg(const std::string& msg, TMsgDlgType type, TMsgDlgButtons buttons, int) {
    DialogRequest r;
    r.Kind = TDialogKind::MessageDlg;
    r.Text = msg;
    r.Icon = type;
    r.Buttons = buttons;
    return AskDialog(r).Result;
}

void ShowMessage(const std::string& msg) {
    DialogRequest r;
    r.Kind = TDialogKind::ShowMessage;
    r.Text = msg;
    r.Buttons = TMsgDlgButtons{mbOK};
    AskDialog(r);
}

namespace {

// An OK/Cancel dialog whose answer is a text (typed, a file, a folder, a printer): it proposes
// value and, on OK, puts the answer there.
bool AskText(DialogRequest r, std::string& value) {
    r.Value = value;
    r.Buttons = mbOKCancel;
    const DialogAnswer a = AskDialog(r);
    // Any result but mrOk counts as a cancel and leaves the caller's value untouched. On OK even
    // an empty answer replaces it.
    if (a.Result != mrOk) return false;
    value = a.Value;
    return true;
}

// The printer dialogs: an empty answer keeps the printer chosen before.
bool AskPrinter(TDialogKind kind, std::string& printer) {
    DialogRequest r;
    r.Kind = kind;
    // AskText works on a copy because it would overwrite the printer name with an empty answer.
    std::string chosen = printer;
    if (!AskText(r, chosen)) return false;
    if (!chosen.empty()) printer = chosen;
    return true;
}

} // namespace

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
    DialogRequest r;
    r.Kind = TDialogKind::InputQuery;
    r.Caption = caption;
    r.Text = prompt;
    return AskText(r, value);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def) {
    std::string value = def;
    // The default comes back only on cancel; an OK with the text cleared returns an empty string.
    if (!InputQuery(caption, prompt, value)) return def;
    return value;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory) {
    DialogRequest r;
    r.Kind = TDialogKind::SelectFolder;
    r.Caption = caption;
    // The root goes in as the initial folder, while the directory passed in travels as the
    // proposed value.
    r.InitialDir = root;
    return AskText(r, directory);
}

bool TOpenDialog::Execute() {
    DialogRequest r;
    // Kind is virtual, so the save dialog runs this same code and differs only in the kind it asks
    // for.
    r.Kind = Kind();
    r.Caption = Title;
    r.Filter = Filter;
    r.DefaultExt = DefaultExt;
    r.InitialDir = InitialDir;
    return AskText(r, FileName);
}

bool TPrintDialog::Execute() {
    return AskPrinter(TDialogKind::Print, PrinterName);
}

bool TPrinterSetupDialog::Execute() {
    return AskPrinter(TDialogKind::PrinterSetup, PrinterName);
}

} // namespace rtl
