// Read-only mode as the record windows apply it: walking a window's components by class name,
// disabling buttons and items, making grids read-only, parking the show handler, and giving all
// of it back.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <gtest/gtest.h>
#include <vector>

using namespace rtl;

namespace {

class TF_Record : public TForm {
public:
    // The window mixes components that read-only mode changes with ones it must leave alone:
    // B_Sair, Sair1 and Edit1. The menu items have neither a shortcut nor a handler, since only
    // their enabled state matters here.
    explicit TF_Record(TComponent* owner) : TForm(owner) {
        B_Novo = Add<TSpeedButton>("B_Novo");
        B_Grava = Add<TSpeedButton>("B_Grava");
        B_Sair = Add<TSpeedButton>("B_Sair");
        Edit1 = Add<TEdit>("Edit1");
        DBGrid1 = Add<TDBGrid>("DBGrid1");
        PopupMenu1 = new TPopupMenu(this);
        Novo1 = NewItem(this, PopupMenu1->Items(), "&Novo", 0, nullptr, "Novo1");
        Sair1 = NewItem(this, PopupMenu1->Items(), "&Sair", 0, nullptr, "Sair1");
        B_Grava->SetEnabled(false); // disabled at design: must come back disabled
        // Counts each run of the show handler, which tells the tests whether it is parked or back
        // in place.
        OnShow = [this](TObject*) { ++shows; };
    }
    template <class T> T* Add(const std::string& name) {
        T* c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        return c;
    }
    TSpeedButton *B_Novo, *B_Grava, *B_Sair;
    TEdit* Edit1;
    TDBGrid* DBGrid1;
    TPopupMenu* PopupMenu1;
    TMenuItem *Novo1, *Sair1;
    int shows = 0;
};

// What is needed to undo one change. The class name tells GiveBack which type to cast to. Buttons
// and items use the enabled field and grids the readOnly one; the other field is only a filler.
struct Saved {
    TComponent* object;
    std::string cls;
    bool enabled;
    bool readOnly;
};

// The walk of the record window base: by class name, with one exception per kind.
std::vector<Saved> MakeReadOnly(TForm& form, TNotifyEvent& parkedShow) {
    // The handler is copied out before it is cleared, because the caller needs it to restore the
    // form later.
    parkedShow = form.OnShow;
    form.OnShow = nullptr;
    std::vector<Saved> saved;
    for (TComponent* c : form.ComponentList()) {
        // The class name must match exactly, and that is what makes the static_cast in each branch
        // valid.
        std::string cls = c->ClassName();
        if (cls == "TSpeedButton" && c->Name() != "B_Sair") {
            auto* b = static_cast<TSpeedButton*>(c);
            // The old state is saved before the button is disabled. B_Grava is already disabled,
            // so false is stored for it and it will come back disabled.
            saved.push_back({c, cls, b->Enabled(), false});
            b->SetEnabled(false);
        } else if (cls == "TMenuItem" && c->Name() != "Sair1") {
            auto* m = static_cast<TMenuItem*>(c);
            saved.push_back({c, cls, m->Enabled, false});
            m->Enabled = false;
        } else if (cls == "TDBGrid") {
            auto* g = static_cast<TDBGrid*>(c);
            saved.push_back({c, cls, true, g->ReadOnly});
            g->ReadOnly = true;
        }
    }
    return saved;
}

// The saved list holds plain pointers, so the components must still exist when this runs. It must
// get the list and the handler that MakeReadOnly produced for the same form.
void GiveBack(TForm& form, const std::vector<Saved>& saved, const TNotifyEvent& parkedShow) {
    form.OnShow = parkedShow;
    for (const Saved& s : saved) {
        if (s.cls == "TSpeedButton") static_cast<TSpeedButton*>(s.object)->SetEnabled(s.enabled);
        if (s.cls == "TMenuItem") static_cast<TMenuItem*>(s.object)->Enabled = s.enabled;
        if (s.cls == "TDBGrid") static_cast<TDBGrid*>(s.object)->ReadOnly = s.readOnly;
    }
}

TEST(ReadOnlyMode, EveryButtonButSairAndEveryGridIsChangedByClassNameAndGivenBack) {
    auto form = MakeOwned<TF_Record>();
    TNotifyEvent parked;
    std::vector<Saved> saved = MakeReadOnly(*form, parked);

    EXPECT_EQ(saved.size(), 4u); // B_Novo, B_Grava, DBGrid1, Novo1
    EXPECT_FALSE(form->B_Novo->Enabled());
    EXPECT_TRUE(form->B_Sair->Enabled());
    EXPECT_FALSE(form->Novo1->Enabled);
    EXPECT_TRUE(form->Sair1->Enabled);
    EXPECT_TRUE(form->DBGrid1->ReadOnly);
    EXPECT_TRUE(form->Edit1->Enabled()); // edits are left alone
    EXPECT_FALSE(form->OnShow);          // the show handler is parked
    // With the handler parked, showing the window must not count. After GiveBack the same call
    // brings the counter to 1.
    form->Show();
    EXPECT_EQ(form->shows, 0);
    form->Hide();

    GiveBack(*form, saved, parked);
    EXPECT_TRUE(form->B_Novo->Enabled());
    EXPECT_FALSE(form->B_Grava->Enabled()); // it was disabled before
    EXPECT_TRUE(form->Novo1->Enabled);
    EXPECT_FALSE(form->DBGrid1->ReadOnly);
    form->Show();
    EXPECT_EQ(form->shows, 1);
}

TEST(ReadOnlyMode, ClassNamesAreExactNotInherited) {
    auto form = MakeOwned<TForm>();
    auto* bit = new TBitBtn(form.get());
    auto* speed = new TSpeedButton(form.get());
    // The dynamic_cast below shows that a TBitBtn is a TButton, yet it does not report that class
    // name. A walk by name, like the one in MakeReadOnly, therefore catches only the exact class
    // and not its descendants.
    EXPECT_NE(bit->ClassName(), "TButton");
    EXPECT_EQ(speed->ClassName(), "TSpeedButton");
    EXPECT_NE(dynamic_cast<TButton*>(bit), nullptr);
}

} // namespace
