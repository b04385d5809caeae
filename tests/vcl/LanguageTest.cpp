// Window texts in three languages, switched together by the dispatcher.
#include "platform/i18n/siLang.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {

class TF_DetailGrid5 : public TForm {
public:
    // Each entry lists its texts in the order Portuguese, Spanish, English. IDS_2 has only the
    // first one so that the tests can see the fallback. The texts belong to this window's own
    // TsiLang, which the window owns and frees with itself.
    explicit TF_DetailGrid5(TComponent* owner) : TForm(owner) {
        B_Sair = new TSpeedButton(this);
        B_Sair->SetName("B_Sair");
        Sair1 = new TMenuItem(this);
        siLang_F_DetailGrid5 = new TsiLang(this);
        siLang_F_DetailGrid5->AddString("IDS_0", "Deseja excluir registro?", "Desea borrar el registro?",
                                        "Do you delete record?");
        siLang_F_DetailGrid5->AddString("IDS_1", "Dados alterados. Deseja gravar o registro?",
                                        "Desea gravar el registro?", "Do you save record?");
        siLang_F_DetailGrid5->AddString("IDS_2", "Só português", "", "");
        siLang_F_DetailGrid5->AddCaption(B_Sair, "&Sair", "&Salir", "&Exit");
        siLang_F_DetailGrid5->AddHint(B_Sair, "Fechar a janela", "Cerrar la ventana", "Close the window");
        // The English menu text puts its accelerator on a different letter than the button does,
        // so the two captions cannot be mixed up unnoticed.
        siLang_F_DetailGrid5->AddCaption(Sair1, "&Sair", "&Salir", "E&xit");
    }
    TSpeedButton* B_Sair;
    TMenuItem* Sair1;
    TsiLang* siLang_F_DetailGrid5;
};

struct LanguageCase {
    const char* name;
    int language;
    const char* ids1;
    const char* caption;
    const char* hint;
};

class LanguageSwitch : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageSwitch, TheDispatcherSwitchesEveryRegisteredWindow) {
    // The dispatcher is created first, and locals are destroyed in reverse order, so it outlives
    // both windows registered with it.
    auto dispatcher = MakeOwned<TsiLangDispatcher>();
    auto first = MakeOwned<TF_DetailGrid5>();
    auto second = MakeOwned<TF_DetailGrid5>();
    first->siLang_F_DetailGrid5->SetLangDispatcher(dispatcher.get());
    second->siLang_F_DetailGrid5->SetLangDispatcher(dispatcher.get());
    // One call on the dispatcher must reach both windows, as neither of them is switched directly.
    dispatcher->SetActiveLanguage(GetParam().language);
    for (TF_DetailGrid5* w : {first.get(), second.get()}) {
        EXPECT_EQ(w->siLang_F_DetailGrid5->GetText("IDS_1"), GetParam().ids1);
        EXPECT_EQ(w->B_Sair->Caption(), GetParam().caption);
        EXPECT_EQ(w->B_Sair->Hint(), GetParam().hint);
        // The row holds the button's caption, which the menu item shares except in English.
        // Wrapping the literal in std::string compares the characters; two plain pointers would be
        // compared by address.
        EXPECT_EQ(w->Sair1->Caption,
                  GetParam().caption == std::string("&Exit") ? "E&xit" : GetParam().caption);
        // A missing translation falls back to Portuguese.
        EXPECT_EQ(w->siLang_F_DetailGrid5->GetText("IDS_2"), "Só português");
    }
}

// Languages run from 1 to 3. The row with 7 expects exactly the Portuguese texts, so a number
// outside the range falls back instead of leaving captions empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, LanguageSwitch,
    ::testing::Values(LanguageCase{"Portuguese", 1, "Dados alterados. Deseja gravar o registro?", "&Sair",
                                   "Fechar a janela"},
                      LanguageCase{"Spanish", 2, "Desea gravar el registro?", "&Salir", "Cerrar la ventana"},
                      LanguageCase{"English", 3, "Do you save record?", "&Exit", "Close the window"},
                      LanguageCase{"OutOfRange", 7, "Dados alterados. Deseja gravar o registro?", "&Sair",
                                   "Fechar a janela"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Language, AWindowJoiningLaterTakesTheActiveLanguageAndSwitchesBack) {
    auto dispatcher = MakeOwned<TsiLangDispatcher>();
    // The language is chosen before any window has joined, so the dispatcher has to remember it
    // for windows that come later.
    dispatcher->SetActiveLanguage(langEnglish);
    auto w = MakeOwned<TF_DetailGrid5>();
    // Until it joins, the window stays on its Portuguese default even though the dispatcher is
    // already on English.
    EXPECT_EQ(w->siLang_F_DetailGrid5->GetText("IDS_0"), "Deseja excluir registro?");
    w->siLang_F_DetailGrid5->SetLangDispatcher(dispatcher.get());
    EXPECT_EQ(w->siLang_F_DetailGrid5->GetText("IDS_0"), "Do you delete record?");
    dispatcher->SetActiveLanguage(langPortuguese);
    EXPECT_EQ(w->B_Sair->Caption(), "&Sair");
    // An identifier that was never added gives an empty text and no error, unlike IDS_2, which
    // exists and falls back to Portuguese.
    EXPECT_EQ(w->siLang_F_DetailGrid5->GetText("IDS_9"), "");
}

TEST(Language, FreedWindowsLeaveTheDispatcher) {
    auto dispatcher = MakeOwned<TsiLangDispatcher>();
    {
        // The inner block frees the window while the dispatcher is still alive. Its TsiLang must
        // sign off on the way out, which brings the count from 1 back to 0.
        auto w = MakeOwned<TF_DetailGrid5>();
        w->siLang_F_DetailGrid5->SetLangDispatcher(dispatcher.get());
        EXPECT_EQ(dispatcher->Count(), 1);
    }
    EXPECT_EQ(dispatcher->Count(), 0);
    dispatcher->SetActiveLanguage(langSpanish); // the sanitizer build catches a dangling member
}

TEST(Language, AFreedCaptionOwnerIsForgotten) {
    auto w = MakeOwned<TF_DetailGrid5>();
    // The TsiLang still has a caption and a hint registered for this button when it is freed. The
    // switch that follows must skip both and still reach the menu item, whose entry was added
    // after them.
    Free(w->B_Sair);
    w->siLang_F_DetailGrid5->SetActiveLanguage(langSpanish);
    EXPECT_EQ(w->Sair1->Caption, "&Salir");
}

} // namespace
