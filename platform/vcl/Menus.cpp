// Menus, their items and the shortcut words.
#include "platform/vcl/Menus.h"

#include "platform/vcl/ActnList.h"

#include <algorithm>
#include <array>

namespace rtl {

namespace {

// Converts shortcuts between text and a word of key plus modifier bits, and keeps menus as trees
// of items. Parent and child items point at each other without owning each other; lifetime belongs
// to the component tree, so removal and destruction must undo both links. A pressed shortcut
// enters at TMenu::IsShortCut, which finds the item in the tree, checks that it is enabled and
// clicks it. The click runs the handler or, without one, the action.
struct KeyName {
    Word key;
    const char* name;
};

// Order matters: ShortCutToText takes the first name for a key, so "Del" must precede "Delete",
// while TextToShortCut accepts both. The array size must match the entries, since a spare one
// would hold a null name that SameWord would turn into a string.
constexpr std::array<KeyName, 22> keyNames{{
    {VK_BACK, "BkSp"},      {VK_TAB, "Tab"},        {VK_RETURN, "Enter"},  {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "PgUp"},     {VK_NEXT, "PgDn"},     {VK_END, "End"},
    {VK_HOME, "Home"},      {VK_LEFT, "Left"},      {VK_UP, "Up"},         {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},     {VK_DELETE, "Del"},    {VK_INSERT, "Insert"},
    {VK_DELETE, "Delete"},  {VK_ESCAPE, "Escape"},  {VK_RETURN, "Return"}, {VK_PRIOR, "Page Up"},
    {VK_NEXT, "Page Down"}, {VK_BACK, "Backspace"},
}};

bool SameWord(const std::string& a, const char* b) {
    std::string x = a, y = b;
    std::transform(x.begin(), x.end(), x.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::transform(y.begin(), y.end(), y.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return x == y;
}

} // namespace

TShortCut ShortCut(Word key, TShiftState shift) {
    // The mask keeps the key out of the modifier bits: Ctrl+S is 0x4000 | 0x53 = 0x4053.
    TShortCut s = key & 0xFF;
    if (shift.Contains(ssShift)) s |= scShift;
    if (shift.Contains(ssCtrl)) s |= scCtrl;
    if (shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

// Strips modifiers from the front in whatever order they come, ignoring case: "Ctrl+Shift+F3"
// collects 0x6000 and leaves "F3". An unknown modifier makes the whole result 0, and spaces are
// not trimmed.
TShortCut TextToShortCut(const std::string& text) {
    TShortCut mods = 0;
    std::string rest = text;
    for (;;) {
        auto plus = rest.find('+');
        // A plus sign at the very end is not a separator, so "Ctrl+" stays whole, matches no key
        // and gives 0.
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        std::string mod = rest.substr(0, plus);
        if (SameWord(mod, "Ctrl"))
            mods |= scCtrl;
        else if (SameWord(mod, "Shift"))
            mods |= scShift;
        else if (SameWord(mod, "Alt"))
            mods |= scAlt;
        else
            return 0;
        rest = rest.substr(plus + 1);
    }
    if (rest.size() == 1) {
        char c = rest[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return mods | static_cast<Word>(c);
        return 0;
    }
    // Longer words starting with F are settled here, so a key name with that initial in the table
    // would not be found.
    if (rest.size() >= 2 && (rest[0] == 'F' || rest[0] == 'f')) {
        int n = 0;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] < '0' || rest[i] > '9') return 0;
            n = n * 10 + (rest[i] - '0');
        }
        if (n >= 1 && n <= 12) return mods | static_cast<Word>(VK_F1 + n - 1);
        return 0;
    }
    for (const KeyName& k : keyNames) {
        if (SameWord(rest, k.name)) return mods | k.key;
    }
    return 0;
}

std::string ShortCutToText(TShortCut s) {
    if (s == 0) return "";
    std::string out;
    if (s & scShift) out += "Shift+";
    if (s & scCtrl) out += "Ctrl+";
    if (s & scAlt) out += "Alt+";
    Word key = s & 0xFF;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return out + static_cast<char>(key);
    if (key >= VK_F1 && key <= VK_F12) return out + "F" + std::to_string(key - VK_F1 + 1);
    for (const KeyName& k : keyNames) {
        if (k.key == key) return out + k.name;
    }
    // A key without a name is shown by its number, such as "#186"; TextToShortCut does not read
    // that form back and returns 0.
    return out + "#" + std::to_string(key);
}

TMenuItem::~TMenuItem() {
    if (parent_ != nullptr) parent_->Remove(this);
    // Children are unlinked, not deleted, so their own destructors will not call Remove on a
    // parent that is gone.
    for (TMenuItem* child : items_)
        child->parent_ = nullptr;
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    if (item == nullptr) return;
    // Detaching comes before the clamp because it can shorten this very list: moving an item of
    // three to index 3 leaves two, and the index becomes 2.
    if (item->parent_ != nullptr) item->parent_->Remove(item);
    index = std::clamp(index, 0, Count());
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
}

// Does nothing to the list when the item is not in it, but item must not be null.
void TMenuItem::Remove(TMenuItem* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    if (item->parent_ == this) item->parent_ = nullptr;
}

void TMenuItem::Click() {
    if (OnClick) {
        Fire(OnClick, this);
        return;
    }
    if (Action != nullptr) Action->Execute();
}

TMenuItem* TMenuItem::FindShortCut(TShortCut shortCut) {
    // Items without a shortcut hold 0, so a search for 0 would match the first of them.
    if (shortCut == 0) return nullptr;
    if (ShortCut == shortCut) return this;
    // Depth first, so of several items with the same shortcut the earliest in tree order is found.
    for (TMenuItem* child : items_) {
        if (TMenuItem* hit = child->FindShortCut(shortCut)) return hit;
    }
    return nullptr;
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(this)) {}

bool TMenu::IsShortCut(TShortCut shortCut) {
    TMenuItem* item = items_->FindShortCut(shortCut);
    if (item == nullptr) return false;
    // A disabled item (or one under a disabled item) never fires; the key goes on.
    for (TMenuItem* i = item; i != nullptr && i != items_; i = i->Parent()) {
        if (!i->Enabled) return false;
    }
    item->Click();
    // The key counts as taken even if the item has neither handler nor action.
    return true;
}

void TPopupMenu::Popup(int, int) {
    Fire(OnPopup, this);
}

TMenuItem* NewItem(TComponent* owner, TMenuItem& parent, const std::string& caption, TShortCut shortCut,
                   TNotifyEvent onClick, const std::string& name) {
    auto* item = new TMenuItem(owner);
    if (!name.empty()) item->SetName(name);
    item->Caption = caption;
    item->ShortCut = shortCut;
    item->OnClick = std::move(onClick);
    parent.Add(item);
    return item;
}

} // namespace rtl
