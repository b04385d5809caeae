// Actions and action lists: running, updating and shortcuts.
#include "platform/vcl/ActnList.h"

#include <algorithm>

namespace rtl {

// Runs actions directly or by shortcut. Execute fires OnUpdate before OnExecute and tests the
// state again between them, because the update handler may disable the action. Lists hold plain
// pointers, which free notifications remove.
bool TBasicAction::Execute() {
    if (!IsEnabled()) return false;
    Update();
    if (!IsEnabled() || !OnExecute) return false;
    Fire(OnExecute, this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate) return false;
    Fire(OnUpdate, this);
    return true;
}

void TActionList::Add(TAction* action) {
    if (action == nullptr) return;
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) actions_.push_back(action);
    action->ActionList = this;
    action->FreeNotification(this);
}

void TActionList::UpdateActions() {
    // Iterates over a copy, since an OnUpdate handler may change the list.
    for (TAction* a : std::vector<TAction*>(actions_))
        a->Update();
}

bool TActionList::IsShortCut(TShortCut shortCut) {
    if (shortCut == 0) return false;
    for (TAction* a : actions_) {
        // A disabled match is passed over, but the first enabled one decides the result, even when
        // its Execute returns false.
        if (a->ShortCut == shortCut && a->Enabled) return a->Execute();
    }
    return false;
}

void TActionList::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove)
        actions_.erase(std::remove(actions_.begin(), actions_.end(), component), actions_.end());
    TComponent::Notification(component, operation);
}

} // namespace rtl
