// A modal driver for tests: each ShowModal takes the next script, which acts on the window
// (types, clicks, picks a row) until it closes; a window with no script, or a script that leaves
// its window open, fails the test with the window's name.
#pragma once

#include "platform/vcl/Forms.h"
#include "platform/vcl/ModalDriver.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

using ModalScript = std::function<void(rtl::TCustomForm& form)>;

class ScriptedModals : public rtl::ModalDriver {
public:
    // Installs itself for its lifetime.
    ScriptedModals();
    ~ScriptedModals() override;
    ScriptedModals(const ScriptedModals&) = delete;
    ScriptedModals& operator=(const ScriptedModals&) = delete;

    // The next modal window must be named name (empty: any) and is run by script.
    ScriptedModals& Expect(const std::string& name, ModalScript script);
    // The next modal window just returns result.
    ScriptedModals& ExpectResult(const std::string& name, rtl::TModalResult result);

    void Run(rtl::TCustomForm& form) override;

    // Names of the windows shown modally, in order.
    const std::vector<std::string>& Shown() const { return shown_; }
    int Pending() const { return static_cast<int>(scripts_.size()); }

private:
    struct Entry {
        std::string name;
        ModalScript script;
    };
    std::deque<Entry> scripts_;
    std::vector<std::string> shown_;
    rtl::ModalDriver* previous_;
};

} // namespace testsupport
