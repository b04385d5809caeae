// Per-window localization and the language dispatcher: each window's TsiLang holds its text table
// ("IDS_0" ...) and the captions it owns in Portuguese, Spanish and English; the dispatcher's
// active language switches every registered window at once.
#pragma once

#include "platform/vcl/Component.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace rtl {

// Languages in the order the tables hold them.
constexpr int langPortuguese = 1;
constexpr int langSpanish = 2;
constexpr int langEnglish = 3;
constexpr int siNumOfLanguages = 3;

using TsiTexts = std::array<std::string, siNumOfLanguages>;

class TsiLangDispatcher;

class TsiLang : public TComponent {
public:
    explicit TsiLang(TComponent* owner) : TComponent(owner) {}
    ~TsiLang() override;
    std::string ClassName() const override { return "TsiLang"; }

    // Joining a dispatcher takes its active language at once.
    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
    void SetLangDispatcher(TsiLangDispatcher* dispatcher);

    int ActiveLanguage() const { return language_; }
    // 1 Portuguese, 2 Spanish, 3 English; re-texts every caption this component owns.
    void SetActiveLanguage(int language);

    // The text table.
    void AddString(const std::string& id, const std::string& portuguese, const std::string& spanish,
                   const std::string& english);
    // The id's text in the active language, Portuguese when that translation is missing; "" for
    // an unknown id.
    std::string GetText(const std::string& id) const;
    std::string GetTextOrDefault(const std::string& id) const { return GetText(id); }
    bool HasText(const std::string& id) const { return strings_.count(id) != 0; }

    // A caption this component owns: a control's or form's caption, a menu item's, an action's.
    void AddCaption(TComponent* component, const std::string& portuguese, const std::string& spanish,
                    const std::string& english);
    void AddHint(TComponent* component, const std::string& portuguese, const std::string& spanish,
                 const std::string& english);
    // Any other translated property, applied by the given setter.
    void AddProperty(TComponent* component, std::function<void(const std::string&)> apply,
                     const TsiTexts& texts);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    struct Property {
        TComponent* component;
        std::function<void(const std::string&)> apply;
        TsiTexts texts;
    };
    static const std::string& Pick(const TsiTexts& texts, int language);
    void Apply();
    friend class TsiLangDispatcher;

    TsiLangDispatcher* dispatcher_ = nullptr;
    int language_ = langPortuguese;
    std::map<std::string, TsiTexts> strings_;
    std::vector<Property> properties_;
};

class TsiLangDispatcher : public TComponent {
public:
    explicit TsiLangDispatcher(TComponent* owner) : TComponent(owner) {}
    ~TsiLangDispatcher() override;
    std::string ClassName() const override { return "TsiLangDispatcher"; }

    int NumOfLanguages() const { return siNumOfLanguages; }
    TsiTexts LangNames{"Portuguese", "Spanish", "English"};
    int ActiveLanguage() const { return language_; }
    // Switches every registered component; a number outside 1..3 counts as Portuguese.
    void SetActiveLanguage(int language);
    int Count() const { return static_cast<int>(members_.size()); }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TsiLang;
    void Join(TsiLang* member);
    void Leave(TsiLang* member);

    int language_ = langPortuguese;
    std::vector<TsiLang*> members_;
};

} // namespace rtl
