// The component tree: ownership, names, destruction order and removal notifications.
#include "platform/vcl/Component.h"

#include <algorithm>

namespace rtl {

namespace {

// Keeps the ownership tree, its names and the order in which components are freed. Free runs
// BeforeDestruction while the object is still whole: it marks the component, clears its reference
// variable, tells its listeners and frees what it owns, and only then is the object deleted. The
// destructor catches up on those steps when Free was bypassed, then leaves the owner's list. Two
// flags, destroying_ and removalNotified_, keep the steps from running twice.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

void Erase(std::vector<TComponent*>& list, TComponent* c) {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

} // namespace

TComponent::TComponent(TComponent* owner) {
    if (owner != nullptr) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Deleted without Free: do now what BeforeDestruction would have done.
    if (!destroying_) {
        destroying_ = true;
        NotifyRemoval();
        DestroyComponents();
    }
    if (owner_ != nullptr) {
        // RemoveComponent clears owner_, so the pointer is kept here for the notification that
        // follows.
        TComponent* owner = owner_;
        owner->RemoveComponent(this);
        if (!owner->destroying_) owner->Notification(this, opRemove);
    }
}

void TComponent::SetName(std::string name) {
    auto taken = [this](const std::string& n) {
        // Components without an owner and empty names never clash.
        if (owner_ == nullptr || n.empty()) return false;
        for (TComponent* c : owner_->components_) {
            if (c != this && SameName(c->name_, n)) return true;
        }
        return false;
    };
    if (taken(name)) {
        if (!RenamesOnClash()) throw EComponentError("A component named " + name + " already exists");
        std::string base = name;
        // Each try starts from the base name, so suffixes do not pile up: with Form1 and Form1_1
        // taken, the result is Form1_2.
        for (int i = 1; taken(name); ++i)
            name = base + "_" + std::to_string(i);
    }
    name_ = std::move(name);
}

int TComponent::ComponentIndex() const {
    if (owner_ == nullptr) return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : components_) {
        if (SameName(c->name_, name)) return c;
    }
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    // A component has one owner at a time, so it leaves the old list before joining this one.
    if (component->owner_ != nullptr) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component) {
    Erase(components_, component);
    if (component->owner_ == this) component->owner_ = nullptr;
}

void TComponent::ChangeOwner(TComponent* newOwner) {
    if (newOwner == owner_) return;
    if (owner_ != nullptr) owner_->RemoveComponent(this);
    if (newOwner != nullptr) newOwner->InsertComponent(this);
}

void TComponent::FreeNotification(TComponent* component) {
    if (component == nullptr || component == this) return;
    // The link is recorded on both sides, once each, so whichever component goes first can take
    // itself off the other's list.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (component == nullptr) return;
    Erase(freeNotifies_, component);
    Erase(component->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation != opRemove) return;
    // Done before the destroying_ check, so that a component being destroyed also drops its
    // pointer to the freed one.
    Erase(freeNotifies_, component);
    if (destroying_) return;
    // Owned components hear of every removal their owner hears of.
    std::vector<TComponent*> owned = components_;
    // A copy is walked because an override may change components_ during the loop.
    for (TComponent* c : owned) {
        if (c != component) c->Notification(component, operation);
    }
}

void TComponent::BeforeDestruction() {
    if (destroying_) return;
    destroying_ = true;
    NotifyRemoval();
    DestroyComponents();
}

void TComponent::NotifyRemoval() {
    if (removalNotified_) return;
    removalNotified_ = true;
    if (referenceClear_) referenceClear_();
    std::vector<TComponent*> listeners;
    // Emptying the member first lets handlers add or remove links without disturbing this loop.
    listeners.swap(freeNotifies_);
    for (TComponent* c : listeners) {
        // The listener's link goes before the call, so it is gone even if an override does not
        // reach the base method.
        Erase(c->freeNotifies_, this);
        c->Notification(this, opRemove);
    }
}

void TComponent::DestroyComponents() {
    // The list is read afresh each round, since freeing one component may free others. Clearing
    // owner_ first keeps the destructor from going back to this owner.
    while (!components_.empty()) {
        TComponent* c = components_.front();
        components_.erase(components_.begin());
        c->owner_ = nullptr;
        Free(c);
    }
}

void Free(TComponent* component) {
    if (component == nullptr) return;
    // Must come before delete: once the base destructor runs, overrides in derived classes can no
    // longer be reached.
    component->BeforeDestruction();
    delete component;
}

} // namespace rtl
