// The modal seam: ShowModal hands the window to the installed driver, which acts on it (a front
// end's event loop, or a test's script) until the window has a modal result.
#pragma once

namespace rtl {

class TCustomForm;

class ModalDriver {
public:
    virtual ~ModalDriver() = default;
    // Runs the window's modal session. It returns when form.ModalCheck() reports the window
    // closed; a driver that returns earlier leaves the window cancelled.
    virtual void Run(TCustomForm& form) = 0;
};

// The installed driver; with none, ShowModal raises an Exception naming the window.
ModalDriver* CurrentModalDriver();
// Installs a driver (null for none) and gives back the one it replaces.
ModalDriver* InstallModalDriver(ModalDriver* driver);

} // namespace rtl
