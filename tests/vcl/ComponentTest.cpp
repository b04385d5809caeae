// The component tree: ownership, creation order, names, class names and removal notices.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/CurrEdit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Spin.h"
#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace rtl;

namespace {

// Records its own destruction in a shared log.
class Probe : public TComponent {
public:
    // The log is held by reference and must outlive every Probe that writes to it.
    Probe(TComponent* owner, std::string tag, std::vector<std::string>& log)
        : TComponent(owner), tag_(std::move(tag)), log_(log) {}
    ~Probe() override { log_.push_back(tag_); }

private:
    std::string tag_;
    std::vector<std::string>& log_;
};

// Remembers the last removal it was told of.
class Watcher : public TComponent {
public:
    using TComponent::TComponent;
    // Kept for comparing addresses only; the component is being destroyed when it is stored.
    TComponent* removed = nullptr;

protected:
    // Other operations leave removed untouched. The base class is called in each case, so its own
    // bookkeeping still happens.
    void Notification(TComponent* c, TOperation op) override {
        if (op == opRemove) removed = c;
        TComponent::Notification(c, op);
    }
};

TEST(Component, OwnerFreesWhatItOwnsInCreationOrder) {
    std::vector<std::string> log;
    {
        // Leaving this scope frees the owner and with it the probes; the log lies outside so that
        // it can be read afterwards.
        auto owner = MakeOwned<TComponent>();
        new Probe(owner.get(), "first", log);
        auto* second = new Probe(owner.get(), "second", log);
        new Probe(second, "second's child", log);
        new Probe(owner.get(), "third", log);
        // Only direct children count: "second's child" belongs to second.
        EXPECT_EQ(owner->ComponentCount(), 3);
    }
    // The child is logged before "second", so owned components are freed before their owner's
    // destructor body runs. Freeing them from the base destructor would log "second" first.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second's child", "second", "third"}));
}

TEST(Component, FreedComponentLeavesItsOwnersList) {
    auto owner = MakeOwned<TComponent>();
    auto* a = new TComponent(owner.get());
    auto* b = new TComponent(owner.get());
    a->SetName("A");
    b->SetName("B");
    Free(a);
    ASSERT_EQ(owner->ComponentCount(), 1);
    // The list closes up: b moves from index 1 to 0.
    EXPECT_EQ(owner->Components(0), b);
    EXPECT_EQ(owner->FindComponent("A"), nullptr);
}

TEST(Component, FindComponentIgnoresCaseAndNamesAreUniquePerOwner) {
    auto owner = MakeOwned<TComponent>();
    auto* edit = new TComponent(owner.get());
    edit->SetName("Edit1");
    EXPECT_EQ(owner->FindComponent("EDIT1"), edit);
    // An empty name finds nothing, so unnamed components cannot be looked up this way.
    EXPECT_EQ(owner->FindComponent(""), nullptr);
    auto* other = new TComponent(owner.get());
    // Uniqueness ignores case just as the lookup does: "edit1" clashes with "Edit1".
    EXPECT_THROW(other->SetName("edit1"), EComponentError);
}

TEST(Component, ListenersHearOfARemovalAndTheWindowVariableIsCleared) {
    auto owner = MakeOwned<TComponent>();
    auto* watcher = new Watcher(owner.get());
    // It has no owner, so the watcher can hear of its removal only through the FreeNotification
    // request and not through a shared owner.
    auto* gone = new TComponent(nullptr);
    watcher->FreeNotification(gone);
    TComponent* variable = gone;
    // Registers the variable itself, so that freeing the component can set it to null.
    gone->SetReference(variable);
    Free(gone);
    // The object no longer exists here; gone serves only as an address to compare.
    EXPECT_EQ(watcher->removed, gone);
    EXPECT_EQ(variable, nullptr);
}

TEST(Component, ChangeOwnerMovesTheComponent) {
    auto a = MakeOwned<TComponent>();
    auto b = MakeOwned<TComponent>();
    auto* c = new TComponent(a.get());
    // The component must leave a's list as well as join b's, since both owners free what they list
    // when the test ends.
    c->ChangeOwner(b.get());
    EXPECT_EQ(a->ComponentCount(), 0);
    EXPECT_EQ(b->ComponentCount(), 1);
    EXPECT_EQ(c->Owner(), b.get());
}

// A plain function pointer is enough for make, because Make<T> captures nothing.
struct ClassNameRow {
    const char* expected;
    TComponent* (*make)(TComponent*);
};

// Returning the base pointer gives every instantiation the same signature, so they fit in one
// table. The owner frees the new object.
template <class T> TComponent* Make(TComponent* owner) {
    return new T(owner);
}

TEST(Component, ClassNamesAreThePlatformNames) {
    const std::vector<ClassNameRow> rows = {
        {"TForm", Make<TForm>},
        {"TSpeedButton", Make<TSpeedButton>},
        {"TMenuItem", Make<TMenuItem>},
        {"TBitBtn", Make<TBitBtn>},
        {"TButton", Make<TButton>},
        {"TEdit", Make<TEdit>},
        {"TMemo", Make<TMemo>},
        {"TCheckBox", Make<TCheckBox>},
        {"TRadioButton", Make<TRadioButton>},
        {"TRadioGroup", Make<TRadioGroup>},
        {"TComboBox", Make<TComboBox>},
        {"TListBox", Make<TListBox>},
        {"TLabel", Make<TLabel>},
        {"TPanel", Make<TPanel>},
        {"TGroupBox", Make<TGroupBox>},
        {"TBevel", Make<TBevel>},
        {"TPageControl", Make<TPageControl>},
        {"TTabSheet", Make<TTabSheet>},
        {"TToolButton", Make<TToolButton>},
        {"TToolBar", Make<TToolBar>},
        {"TStatusBar", Make<TStatusBar>},
        {"TMaskEdit", Make<TMaskEdit>},
        {"TSpinEdit", Make<TSpinEdit>},
        {"TCurrencyEdit", Make<TCurrencyEdit>},
        {"TDateTimePicker", Make<TDateTimePicker>},
        {"TPopupMenu", Make<TPopupMenu>},
        {"TMainMenu", Make<TMainMenu>},
        {"TTimer", Make<TTimer>},
        {"TSplitter", Make<TSplitter>},
        {"TImage", Make<TImage>},
    };
    auto owner = MakeOwned<TComponent>();
    for (const ClassNameRow& row : rows) {
        // The name is asked for through a TComponent pointer, so it must come from the object's
        // real class and not from the pointer's type.
        TComponent* c = row.make(owner.get());
        EXPECT_EQ(c->ClassName(), row.expected);
    }
}

TEST(Component, ControlsLeaveTheirParentWhenFreed) {
    auto form = MakeOwned<TForm>();
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    // The form owns the edit while the panel is only its parent. Freeing it must therefore clear
    // two lists, and the panel's is checked here.
    auto* edit = new TEdit(form.get());
    edit->SetParent(panel);
    EXPECT_EQ(panel->ControlCount(), 1);
    Free(edit);
    EXPECT_EQ(panel->ControlCount(), 0);
    // A child owned elsewhere outlives its parent and is left without one.
    auto* loose = new TEdit(form.get());
    loose->SetParent(panel);
    // The form still owns loose and frees it later, so a parent pointer left behind would point at
    // a destroyed panel.
    Free(panel);
    EXPECT_EQ(loose->Parent(), nullptr);
}

} // namespace
