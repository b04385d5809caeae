// The scripted dialog responder.
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace testsupport {

// Plays the user's part when code under test opens a dialog. The constructor puts this object in
// as the responder and keeps the previous one, which the destructor puts back, so nested instances
// must end in reverse order. Expectations form a queue that Answer consumes from the front,
// logging each call.
ScriptedDialogs::ScriptedDialogs() : previous_(rtl::InstallDialogResponder(this)) {}

ScriptedDialogs::~ScriptedDialogs() {
    rtl::InstallDialogResponder(previous_);
    // Each entry has either a text or a kind, so the kind can be dereferenced when the text is
    // absent.
    for (const Expectation& e : expected_) {
        ADD_FAILURE() << "expected dialog never asked: "
                      << (e.text ? "\"" + *e.text + "\"" : std::string(rtl::DialogKindName(*e.kind)));
    }
}

ScriptedDialogs& ScriptedDialogs::Expect(const std::string& text, int result, const std::string& value) {
    expected_.push_back({std::nullopt, text, result, value});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectKind(rtl::TDialogKind kind, int result, const std::string& value) {
    expected_.push_back({kind, std::nullopt, result, value});
    return *this;
}

// Applies once the queue is empty; a pending expectation still has to match first.
ScriptedDialogs& ScriptedDialogs::AnswerAll(int result) {
    answerAll_ = result;
    return *this;
}

rtl::DialogAnswer ScriptedDialogs::Answer(const rtl::DialogRequest& request) {
    DialogCall call;
    call.Request = request;
    if (!expected_.empty()) {
        Expectation e = expected_.front();
        // Removed even on a mismatch, which keeps later entries aligned: with A and B expected, X
        // then B fails once, for X.
        expected_.pop_front();
        bool kindOk = !e.kind || *e.kind == request.Kind;
        bool textOk = !e.text || *e.text == request.Text;
        if (kindOk && textOk) {
            call.Answer = rtl::DialogAnswer{e.result, e.value};
            calls_.push_back(call);
            return call.Answer;
        }
        ADD_FAILURE() << "dialog " << rtl::DialogKindName(request.Kind) << " \"" << request.Text
                      << "\" asked where "
                      << (e.text ? "\"" + *e.text + "\"" : std::string(rtl::DialogKindName(*e.kind)))
                      << " was expected";
    } else if (answerAll_) {
        // Hands back the request's own value, as if the user had left it untouched.
        call.Answer = rtl::DialogAnswer{*answerAll_, request.Value};
        calls_.push_back(call);
        return call.Answer;
    } else {
        ADD_FAILURE() << "unexpected dialog " << rtl::DialogKindName(request.Kind) << " \"" << request.Text
                      << "\" (caption \"" << request.Caption << "\")";
    }
    // Both failures end here. The dialog is answered as cancelled, so the code under test can
    // carry on, and the call is logged as not expected.
    call.Expected = false;
    call.Answer = rtl::DialogAnswer{rtl::mrCancel, request.Value};
    calls_.push_back(call);
    return call.Answer;
}

std::vector<std::string> ScriptedDialogs::Texts() const {
    std::vector<std::string> out;
    for (const DialogCall& c : calls_)
        out.push_back(c.Request.Text);
    return out;
}

} // namespace testsupport
