// The base of the library's single windows and consultations: a close button and its Esc menu
// item, key preview with Enter navigation.
#pragma once

#include "kortavo/framework/C_Global_Form5.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Menus.h"

namespace kortavo {

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Single_Form5"; }

    rtl::TSpeedButton* B_Sair;
    rtl::TPopupMenu* PopupMenu3;
    rtl::TMenuItem* Sair1;

    // Descendants call these first.
    virtual void FormCreate(rtl::TObject* Sender);
    virtual void FormShow(rtl::TObject* Sender);
    virtual void FormDestroy(rtl::TObject* Sender);
    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);
    virtual void B_SairClick(rtl::TObject* Sender);
    virtual void Sair1Click(rtl::TObject* Sender);
};

} // namespace kortavo
