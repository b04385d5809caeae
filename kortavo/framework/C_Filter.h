// The base of the library's OK/Cancel dialogs. Both buttons only close the window: a descendant
// records the outcome in a field of its own before calling the inherited handler.
#pragma once

#include "kortavo/framework/C_Global_Form5.h"
#include "platform/vcl/Buttons.h"

namespace kortavo {

class TFilter : public rtl::TForm {
public:
    explicit TFilter(rtl::TComponent* owner);
    std::string ClassName() const override { return "TFilter"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TBevel* Bevel_Panel;
    rtl::TPanel* Panel_TopToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TPanel* Panel_Separator_1;
    rtl::TSpeedButton* B_OK;
    rtl::TSpeedButton* B_Cancela;

    virtual void B_OKClick(rtl::TObject* Sender);
    virtual void B_CancelaClick(rtl::TObject* Sender);
    virtual void FormKeyPress(rtl::TObject* Sender, char& Key);
};

} // namespace kortavo
