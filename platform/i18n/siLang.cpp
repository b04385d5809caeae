// Window texts in three languages and the dispatcher that switches them together.
#include "platform/i18n/siLang.h"

#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"

#include <algorithm>

namespace rtl {

namespace {

// Keeps translated texts beside the setters that show them, and runs those setters again whenever
// the language changes. A switch on the dispatcher goes to each member's SetActiveLanguage, which
// stores the number and re-applies every registered property through Pick. Dispatcher and members
// hold plain pointers to each other, so both destructors and the Notification overrides must clear
// them. Language numbers start at 1, and one out of range counts as Portuguese.
int Valid(int language) {
    return language >= 1 && language <= siNumOfLanguages ? language : langPortuguese;
}

using TextSetter = std::function<void(const std::string&)>;

// How a translated text reaches a component: through the control's setter, or into the field of
// the same name on a menu item or an action. Empty when the component is none of these.
template <class OnControl, class OnItem>
TextSetter SetterFor(TComponent* component, OnControl onControl, OnItem onItem) {
    // The closures keep a raw component pointer, so they may run only while the component lives;
    // Notification drops them when it is removed.
    if (auto* c = dynamic_cast<TControl*>(component))
        return [c, onControl](const std::string& t) { onControl(*c, t); };
    if (auto* m = dynamic_cast<TMenuItem*>(component))
        return [m, onItem](const std::string& t) { onItem(*m, t); };
    if (auto* a = dynamic_cast<TAction*>(component))
        return [a, onItem](const std::string& t) { onItem(*a, t); };
    return {};
}

} // namespace

TsiLang::~TsiLang() {
    if (dispatcher_ != nullptr) dispatcher_->Leave(this);
}

// Leaves the old dispatcher before joining the new one, so a component is never a member of two.
// Passing null only detaches: the current language and texts stay.
void TsiLang::SetLangDispatcher(TsiLangDispatcher* dispatcher) {
    if (dispatcher == dispatcher_) return;
    if (dispatcher_ != nullptr) dispatcher_->Leave(this);
    dispatcher_ = dispatcher;
    if (dispatcher_ == nullptr) return;
    dispatcher_->Join(this);
    SetActiveLanguage(dispatcher_->ActiveLanguage());
}

// May also be called on one window alone, which then differs from the others until the
// dispatcher's next switch.
void TsiLang::SetActiveLanguage(int language) {
    language_ = Valid(language);
    Apply();
}

// Adding an id again replaces its three texts, but nothing already shown is refreshed.
void TsiLang::AddString(const std::string& id, const std::string& portuguese, const std::string& spanish,
                        const std::string& english) {
    strings_[id] = TsiTexts{portuguese, spanish, english};
}

// English is 3 and so reads index 2; if that text is empty, index 0, the Portuguese one, is
// returned, even when it is empty too. The result refers into texts and must not outlive it.
const std::string& TsiLang::Pick(const TsiTexts& texts, int language) {
    const std::string& t = texts[static_cast<std::size_t>(Valid(language) - 1)];
    return t.empty() ? texts[0] : t;
}

std::string TsiLang::GetText(const std::string& id) const {
    auto it = strings_.find(id);
    if (it == strings_.end()) return "";
    return Pick(it->second, language_);
}

void TsiLang::AddCaption(TComponent* component, const std::string& portuguese, const std::string& spanish,
                         const std::string& english) {
    // The generic lambda serves both menu items and actions, since each has a Caption field.
    TextSetter apply = SetterFor(
        component, [](TControl& c, const std::string& t) { c.SetCaption(t); },
        [](auto& item, const std::string& t) { item.Caption = t; });
    if (!apply) throw Exception("No caption to translate on " + component->Name());
    AddProperty(component, std::move(apply), TsiTexts{portuguese, spanish, english});
}

void TsiLang::AddHint(TComponent* component, const std::string& portuguese, const std::string& spanish,
                      const std::string& english) {
    TextSetter apply = SetterFor(
        component, [](TControl& c, const std::string& t) { c.SetHint(t); },
        [](auto& item, const std::string& t) { item.Hint = t; });
    if (!apply) throw Exception("No hint to translate on " + component->Name());
    AddProperty(component, std::move(apply), TsiTexts{portuguese, spanish, english});
}

void TsiLang::AddProperty(TComponent* component, std::function<void(const std::string&)> apply,
                          const TsiTexts& texts) {
    // Asks to be told when the component goes away, so that Notification can drop its entries.
    if (component != this) FreeNotification(component);
    properties_.push_back({component, std::move(apply), texts});
    // Applied at once, so the component shows the active language without waiting for a switch.
    // Two entries for the same property both stay, and the later one wins because Apply keeps the
    // order of adding.
    properties_.back().apply(Pick(texts, language_));
}

void TsiLang::Apply() {
    for (const Property& p : properties_)
        p.apply(Pick(p.texts, language_));
}

// One component may have several entries, such as a caption and a hint, and all of them go; a
// setter left behind would write to a destroyed object on the next switch.
void TsiLang::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove) {
        properties_.erase(std::remove_if(properties_.begin(), properties_.end(),
                                         [component](const Property& p) { return p.component == component; }),
                          properties_.end());
        if (component == dispatcher_) dispatcher_ = nullptr;
    }
    TComponent::Notification(component, operation);
}

TsiLangDispatcher::~TsiLangDispatcher() {
    // Clears the pointers directly: SetLangDispatcher would call Leave and change members_ during
    // this loop.
    for (TsiLang* m : members_)
        m->dispatcher_ = nullptr;
}

void TsiLangDispatcher::SetActiveLanguage(int language) {
    language_ = Valid(language);
    // Loops over a copy because a setter run by a member may make others join or leave. The
    // language is stored first, so one that joins meanwhile already takes the new one.
    for (TsiLang* m : std::vector<TsiLang*>(members_))
        m->SetActiveLanguage(language_);
}

// A second Join of the same member changes nothing, so Count stays right and no window is
// re-texted twice.
void TsiLangDispatcher::Join(TsiLang* member) {
    if (std::find(members_.begin(), members_.end(), member) == members_.end()) members_.push_back(member);
}

void TsiLangDispatcher::Leave(TsiLang* member) {
    members_.erase(std::remove(members_.begin(), members_.end(), member), members_.end());
}

void TsiLangDispatcher::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove)
        members_.erase(
            std::remove_if(members_.begin(), members_.end(),
                           [component](TsiLang* m) { return static_cast<TComponent*>(m) == component; }),
            members_.end());
    TComponent::Notification(component, operation);
}

} // namespace rtl
