// Menus: main and popup menus with their items, and the shortcut words ("Ctrl+S", "Esc").
#pragma once

#include "platform/vcl/Component.h"
#include "platform/vcl/Events.h"

#include <string>
#include <vector>

namespace rtl {

class TBasicAction;

// Key in the low byte, scShift/scCtrl/scAlt above it.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(Word key, TShiftState shift);
// "Ctrl+S", "Esc", "Enter", "Ins", "Insert", "Ctrl+Del", "F3", "Shift+F10"; unknown text gives 0.
TShortCut TextToShortCut(const std::string& text);
std::string ShortCutToText(TShortCut shortCut);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
    ~TMenuItem() override;
    std::string ClassName() const override { return "TMenuItem"; }

    std::string Caption;
    std::string Hint;
    TShortCut ShortCut = 0;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    bool RadioItem = false;
    int GroupIndex = 0;
    TBasicAction* Action = nullptr;
    TNotifyEvent OnClick;

    // Child items (a submenu); items are owned by the component that created them.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    TMenuItem* Parent() const { return parent_; }
    bool IsLine() const { return Caption == "-"; }

    // The handler, or the action when there is none.
    virtual void Click();
    // This item or a descendant with the shortcut.
    TMenuItem* FindShortCut(TShortCut shortCut);

private:
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    std::string ClassName() const override { return "TMenu"; }
    // The invisible root whose children are the menu's top items.
    TMenuItem& Items() { return *items_; }
    // Runs the enabled item with the shortcut; false when no enabled item has it.
    bool IsShortCut(TShortCut shortCut);

private:
    TMenuItem* items_; // owned by this menu through the component tree
};

class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
    std::string ClassName() const override { return "TMainMenu"; }
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner) : TMenu(owner) {}
    std::string ClassName() const override { return "TPopupMenu"; }
    bool AutoPopup = true;
    TComponent* PopupComponent = nullptr;
    TNotifyEvent OnPopup;
    // Opening the menu: runs OnPopup (the front end then shows the items).
    void Popup(int x, int y);
};

// A new item under parent (or under the menu's root), owned by owner.
TMenuItem* NewItem(TComponent* owner, TMenuItem& parent, const std::string& caption, TShortCut shortCut = 0,
                   TNotifyEvent onClick = nullptr, const std::string& name = "");

} // namespace rtl
