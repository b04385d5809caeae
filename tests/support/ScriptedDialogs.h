// A dialog responder for tests: answers the questions a test expects, in order, records every
// call, and fails the test on a question nobody expected (or an expected one never asked).
#pragma once

#include "platform/vcl/Dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct DialogCall {
    rtl::DialogRequest Request;
    rtl::DialogAnswer Answer;
    bool Expected = true;
};

class ScriptedDialogs : public rtl::DialogResponder {
public:
    // Installs itself for its lifetime.
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next dialog must show exactly this text; it gets the answer (IDYES/mrYes..., and for
    // input, file and folder dialogs the value).
    ScriptedDialogs& Expect(const std::string& text, int result = rtl::mrOk, const std::string& value = "");
    // The next dialog must be of this kind, whatever its text.
    ScriptedDialogs& ExpectKind(rtl::TDialogKind kind, int result = rtl::mrOk, const std::string& value = "");
    // Every dialog from now on is answered with result, none is unexpected.
    ScriptedDialogs& AnswerAll(int result);

    rtl::DialogAnswer Answer(const rtl::DialogRequest& request) override;

    const std::vector<DialogCall>& Calls() const { return calls_; }
    std::vector<std::string> Texts() const;
    int Pending() const { return static_cast<int>(expected_.size()); }
    // Forgets what was expected and not asked, without failing.
    void Clear() { expected_.clear(); }

private:
    struct Expectation {
        std::optional<rtl::TDialogKind> kind;
        std::optional<std::string> text;
        int result;
        std::string value;
    };
    std::deque<Expectation> expected_;
    std::vector<DialogCall> calls_;
    std::optional<int> answerAll_;
    rtl::DialogResponder* previous_;
};

} // namespace testsupport
