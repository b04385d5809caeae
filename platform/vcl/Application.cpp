// The application object: posted work, deferred frees and the exception handler.
#include "platform/vcl/Application.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

#include <algorithm>

namespace rtl {

// Queues work and component frees for later, and turns exceptions into messages for the user.
// ProcessMessages drains both queues, sending what posted work throws to HandleException. Dispatch
// does the same for events, finding the application through the sender's owners. Free
// notifications keep the stored component pointers from outliving their objects.
TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
    // The windows go while the application is still whole, so their destroy handlers may use it.
    BeforeDestruction();
}

void TApplication::NoteFirstForm(TComponent* instance) {
    if (auto* form = dynamic_cast<TCustomForm*>(instance)) {
        mainForm_ = form;
        form->FreeNotification(this);
    }
}

void TApplication::Post(std::function<void()> work) {
    posted_.push_back(std::move(work));
}

void TApplication::Release(TComponent* component) {
    if (component == nullptr) return;
    // A second entry for the same component would free it twice.
    if (std::find(released_.begin(), released_.end(), component) != released_.end()) return;
    released_.push_back(component);
    component->FreeNotification(this);
}

void TApplication::ProcessMessages() {
    while (!posted_.empty() || !released_.empty()) {
        if (!posted_.empty()) {
            // Taken off the queue before it runs, because the work may post more or call
            // ProcessMessages itself.
            std::function<void()> work = std::move(posted_.front());
            posted_.pop_front();
            try {
                work();
            } catch (...) {
                HandleException(this);
            }
            // Releases wait until no posted work is left, including work posted meanwhile, so a
            // queued function can still use a component released before it runs.
            continue;
        }
        TComponent* c = released_.front();
        released_.pop_front();
        c->RemoveFreeNotification(this);
        Free(c);
    }
}

void TApplication::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove) {
        // A component freed some other way while queued must not be freed again by
        // ProcessMessages.
        released_.erase(std::remove(released_.begin(), released_.end(), component), released_.end());
        if (component == mainForm_) mainForm_ = nullptr;
    }
    TComponent::Notification(component, operation);
}

void TApplication::HandleException(TObject* sender) {
    // Must be called while an exception is being handled; otherwise the pointer is null and
    // nothing is reported.
    HandleException(sender, std::current_exception());
}

void TApplication::HandleException(TObject* sender, std::exception_ptr error) {
    if (!error) return;
    auto report = [&](const Exception& e) {
        if (OnException) {
            // An exception from the handler is shown directly and not passed to OnException again,
            // which could repeat without end. EAbort from it stays silent.
            try {
                Fire(OnException, sender, e);
            } catch (const EAbort&) {
            } catch (const Exception& again) {
                ShowException(again);
            } catch (const std::exception& again) {
                ShowException(Exception(again.what()));
            }
            return;
        }
        ShowException(e);
    };
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        // The silent abort: a refused check already said what it had to say.
    } catch (const Exception& e) {
        report(e);
    } catch (const std::exception& e) {
        report(Exception(e.what()));
    } catch (...) {
        report(Exception("Unknown exception"));
    }
}

void TApplication::ShowException(const Exception& e) {
    std::string msg = e.Message();
    // "Disk full" is shown as "Disk full."; an empty message stays empty.
    if (!msg.empty() && msg.back() != '.') msg += '.';
    MessageBox(msg, Title, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
    DialogRequest r;
    r.Kind = TDialogKind::MessageBox;
    r.Text = text;
    r.Caption = caption;
    r.Flags = flags;
    r.Icon = MessageBoxIcon(flags);
    r.Buttons = MessageBoxButtons(flags);
    return AskDialog(r).Result;
}

TApplication* FindApplication(const TComponent* component) {
    // The search starts at the component itself, so an application passed in finds itself.
    for (const TComponent* c = component; c != nullptr; c = c->Owner()) {
        if (auto* app = dynamic_cast<const TApplication*>(c)) return const_cast<TApplication*>(app);
    }
    return nullptr;
}

void Dispatch(TComponent* sender, const std::function<void()>& event) {
    try {
        event();
    } catch (...) {
        HandleEventException(sender);
    }
}

void HandleEventException(TComponent* sender) {
    try {
        // Rethrows the current exception to sort it by type, so this may only be called from
        // inside a catch block; with none active, the program terminates.
        throw;
    } catch (const EAbort&) {
        return;
    } catch (...) {
        TApplication* app = FindApplication(sender);
        // With no application above the sender, the exception goes on to the caller.
        if (app == nullptr) throw;
        app->HandleException(sender);
    }
}

} // namespace rtl
