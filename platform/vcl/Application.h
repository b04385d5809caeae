// The application object: one per library, owning its windows and single instances, running
// posted work, and receiving every exception that escapes an event the layer dispatches.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace rtl {

class TCustomForm;

// MessageBox flags and answers.
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_ABORTRETRYIGNORE = 0x2;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_RETRYCANCEL = 0x5;
constexpr int MB_ICONHAND = 0x10;
constexpr int MB_ICONSTOP = MB_ICONHAND;
constexpr int MB_ICONERROR = MB_ICONHAND;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr int MB_ICONASTERISK = 0x40;
constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr int MB_DEFBUTTON1 = 0x000;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int MB_DEFBUTTON3 = 0x200;
constexpr int MB_APPLMODAL = 0x0000;
constexpr int MB_SYSTEMMODAL = 0x1000;
constexpr int MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* owner = nullptr);
    ~TApplication() override;
    std::string ClassName() const override { return "TApplication"; }

    std::string Title;
    TExceptionEvent OnException;

    // Creates a window (or data module) owned by the application into its variable: the variable
    // names the window before its creation handler runs and is cleared when the window is freed.
    template <class T, class... Args> T* CreateForm(T*& reference, Args&&... args) {
        T* instance = new T(this, std::forward<Args>(args)...);
        reference = instance;
        instance->SetReference(reference);
        instance->AfterConstruction();
        if (mainForm_ == nullptr) NoteFirstForm(instance);
        return instance;
    }

    void CreateHandle() { handleAllocated_ = true; }
    bool HandleAllocated() const { return handleAllocated_; }
    TCustomForm* MainForm() const { return mainForm_; }

    // Work to run at the next ProcessMessages, as a posted window message would.
    void Post(std::function<void()> work);
    // Frees the component at the next ProcessMessages (a window releasing itself from a handler).
    void Release(TComponent* component);
    // Runs posted work and deferred frees, including what they post in turn.
    void ProcessMessages();
    int PendingMessages() const { return static_cast<int>(posted_.size() + released_.size()); }

    // Inside a catch block: reports the exception being handled. EAbort is dropped silently;
    // others go to OnException, or to ShowException when there is no handler.
    void HandleException(TObject* sender);
    void HandleException(TObject* sender, std::exception_ptr error);
    void ShowException(const Exception& e);

    int MessageBox(const std::string& text, const std::string& caption, int flags = MB_OK);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void NoteFirstForm(TComponent* instance);

    bool handleAllocated_ = false;
    TCustomForm* mainForm_ = nullptr;
    std::deque<std::function<void()>> posted_;
    std::deque<TComponent*> released_;
};

// The application that owns a component, directly or through its owners; null when none does.
TApplication* FindApplication(const TComponent* component);

// Runs an event as the message loop would: an exception escaping it goes to the application that
// owns sender; with no application, EAbort is dropped and anything else reaches the caller.
void Dispatch(TComponent* sender, const std::function<void()>& event);
// Inside a catch block: what Dispatch does with the exception being handled.
void HandleEventException(TComponent* sender);

} // namespace rtl
