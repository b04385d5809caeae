// The scripted modal driver.
#include "tests/support/ScriptedModals.h"

#include <gtest/gtest.h>

namespace testsupport {

// Drives modal windows from a queue of scripts, one per window shown, while this object is
// installed as the driver. Run records the window and hands it to the front script; the destructor
// restores the previous driver and reports scripts left over.
ScriptedModals::ScriptedModals() : previous_(rtl::InstallModalDriver(this)) {}

ScriptedModals::~ScriptedModals() {
    rtl::InstallModalDriver(previous_);
    for (const Entry& e : scripts_)
        ADD_FAILURE() << "expected modal window never shown: " << (e.name.empty() ? "(any)" : e.name);
}

ScriptedModals& ScriptedModals::Expect(const std::string& name, ModalScript script) {
    scripts_.push_back({name, std::move(script)});
    return *this;
}

ScriptedModals& ScriptedModals::ExpectResult(const std::string& name, rtl::TModalResult result) {
    return Expect(name, [result](rtl::TCustomForm& form) { form.SetModalResult(result); });
}

void ScriptedModals::Run(rtl::TCustomForm& form) {
    shown_.push_back(form.Name());
    if (scripts_.empty()) {
        ADD_FAILURE() << "modal window " << form.Name() << " (" << form.ClassName()
                      << ") shown with no script";
        form.AbortModal();
        return;
    }
    // Taken off the queue before it runs, because a script may open another modal window, which
    // re-enters Run and needs the next entry.
    Entry e = std::move(scripts_.front());
    scripts_.pop_front();
    if (!e.name.empty() && e.name != form.Name()) {
        ADD_FAILURE() << "modal window " << form.Name() << " shown where " << e.name << " was expected";
        form.AbortModal();
        return;
    }
    e.script(form);
    // A script must leave the window ready to close; otherwise it is aborted here.
    if (!form.ModalCheck()) {
        ADD_FAILURE() << "the script of modal window " << form.Name() << " left it open";
        form.AbortModal();
    }
}

} // namespace testsupport
