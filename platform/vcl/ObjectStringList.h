// A string list whose items each carry an object the list owns, as a TStringList with OwnsObjects
// set: deleting an item, clearing the list or freeing it frees the item's object once.
#pragma once

#include "platform/core/Classes.h"
#include "platform/vcl/Component.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rtl {

class TObjectStringList {
public:
    TObjectStringList() = default;
    TObjectStringList(const TObjectStringList&) = delete;
    TObjectStringList& operator=(const TObjectStringList&) = delete;
    ~TObjectStringList() { Clear(); }

    int Count() const { return strings_.Count(); }
    const std::string& operator[](int i) const { return strings_[i]; }
    const TStringList& Strings() const { return strings_; }
    // The item's object; null for an item added without one. Raises for an index out of bounds.
    TObject* Objects(int i) const {
        (void)strings_[i];
        return objects_[static_cast<std::size_t>(i)].get();
    }

    int Add(std::string text) { return AddObject(std::move(text), nullptr); }
    int AddObject(std::string text, std::unique_ptr<TObject> object) {
        const int i = strings_.Add(std::move(text));
        objects_.push_back(std::move(object));
        return i;
    }
    void Delete(int i) {
        strings_.Delete(i);
        objects_.erase(objects_.begin() + i);
    }
    int IndexOf(std::string_view text) const { return strings_.IndexOf(text); }
    // Frees the objects last to first, then the texts.
    void Clear() {
        while (!objects_.empty()) objects_.pop_back();
        strings_.Clear();
    }

private:
    TStringList strings_;
    std::vector<std::unique_ptr<TObject>> objects_;
};

} // namespace rtl
