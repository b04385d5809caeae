// The component tree: every window, control, menu item and data component is a TComponent owned
// by another; the owner frees what it owns, in creation order, and a freed component leaves its
// owner's list and tells those who asked to be notified.
#pragma once

#include "platform/core/SysUtils.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The platform's class name, which system code compares ("TSpeedButton", "TDBGrid").
    virtual std::string ClassName() const { return "TObject"; }
};

enum TOperation { opInsert, opRemove };

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    std::string ClassName() const override { return "TComponent"; }

    const std::string& Name() const { return name_; }
    // Names are unique among an owner's components; a clash raises EComponentError, except for
    // windows and data modules, which take the name with "_1", "_2"... as a second instance does.
    void SetName(std::string name);
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    const std::vector<TComponent*>& ComponentList() const { return components_; }
    int ComponentIndex() const;
    // Owned component by name, without regard to case; null when absent.
    TComponent* FindComponent(std::string_view name) const;

    // Moves this component to another owner (or none: the caller then holds it).
    void ChangeOwner(TComponent* newOwner);
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // Asks to receive Notification(this-or-other, opRemove) when component is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    bool Destroying() const { return destroying_; }

    // Runs once the most derived constructor has finished (a form's creation handler).
    virtual void AfterConstruction() {}
    virtual bool RenamesOnClash() const { return false; }
    // Runs before the destructors, while the whole object is alive: a form's destroy handler,
    // then the owned components are freed.
    virtual void BeforeDestruction();

    // Clears a variable naming this component when the component is freed: the window variables.
    template <class T> void SetReference(T*& reference) {
        T** where = &reference;
        TComponent* self = this;
        referenceClear_ = [where, self] {
            if (*where != nullptr && static_cast<TComponent*>(*where) == self) *where = nullptr;
        };
    }

protected:
    virtual void Notification(TComponent* component, TOperation operation);
    void DestroyComponents();

private:
    void NotifyRemoval();

    std::string name_;
    int tag_ = 0;
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::function<void()> referenceClear_;
    bool destroying_ = false;
    bool removalNotified_ = false;
};

// Frees a component the proper way: its destroy handler and owned components first.
void Free(TComponent* component);

template <class T> void FreeAndNil(T*& component) {
    T* c = component;
    component = nullptr;
    Free(c);
}

struct TComponentDeleter {
    void operator()(TComponent* c) const { Free(c); }
};

// A component held by code rather than by an owner.
template <class T> using Owned = std::unique_ptr<T, TComponentDeleter>;

// Creates a component under an owner (which frees it) and completes its construction.
template <class T, class... Args> T* New(TComponent* owner, Args&&... args) {
    T* c = new T(owner, std::forward<Args>(args)...);
    c->AfterConstruction();
    return c;
}

// Creates a component without owner, held by the caller.
template <class T, class... Args> Owned<T> MakeOwned(Args&&... args) {
    Owned<T> c(new T(nullptr, std::forward<Args>(args)...));
    c->AfterConstruction();
    return c;
}

class EComponentError : public Exception {
public:
    explicit EComponentError(const std::string& message) : Exception(message) {}
};

} // namespace rtl
