// TCF_Single_FormXE: the base of the plain dialogs: a "&Sair" button and a small pop-up menu.
#pragma once

#include "melvanta/framework/C_Global_FormXE.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"

namespace melvanta {

class TCF_Single_FormXE : public TCF_Global_FormXE {
public:
    explicit TCF_Single_FormXE(rtl::TComponent* owner);
    std::string ClassName() const override { return "TCF_Single_FormXE"; }

    rtl::TSpeedButton* B_Sair;
    rtl::TPopupMenu* Main_PopupMenu;
    rtl::TMenuItem* Localizar;
    rtl::TMenuItem* LimparFiltro;
    rtl::TMenuItem* N1;
    rtl::TMenuItem* Sair1;

    virtual void FormCreate(rtl::TObject* Sender);
    virtual void B_SairClick(rtl::TObject* Sender);
    virtual void Sair1Click(rtl::TObject* Sender);

private:
    bool LocalizaFiltro();
};

} // namespace melvanta
