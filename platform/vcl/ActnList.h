// Actions and action lists: a command with its caption, state and shortcut, shared by buttons and
// menu items.
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"
#include "platform/vcl/Menus.h"

#include <string>

namespace rtl {

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TBasicAction"; }
    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;
    // Runs OnExecute when the action is enabled; false when nothing ran.
    virtual bool Execute();
    virtual bool Update();
    virtual bool IsEnabled() const { return true; }
};

class TActionList;

class TAction : public TBasicAction {
public:
    explicit TAction(TComponent* owner) : TBasicAction(owner) {}
    std::string ClassName() const override { return "TAction"; }
    std::string Caption;
    std::string Hint;
    std::string Category;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    TShortCut ShortCut = 0;
    TActionList* ActionList = nullptr;
    bool IsEnabled() const override { return Enabled; }
};

class TActionList : public TComponent {
public:
    explicit TActionList(TComponent* owner) : TComponent(owner) {}
    std::string ClassName() const override { return "TActionList"; }
    // Actions of the list are components owned by the list's owner and registered here.
    void Add(TAction* action);
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TAction* Actions(int index) const { return actions_.at(static_cast<std::size_t>(index)); }
    // Runs OnUpdate of every action.
    void UpdateActions();
    // Executes the enabled action with the shortcut.
    bool IsShortCut(TShortCut shortCut);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::vector<TAction*> actions_;
};

} // namespace rtl
