// The layout root of the "5" window family: a white tool-bar panel on top of a centred window,
// and the Enter navigation every window base of the family shares.
#pragma once

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace kortavo {

// The tool-bar panel of the family's windows, built on a window of its own.
struct TBarraFerramentas5 {
    rtl::TPanel* Panel_ToolBar = nullptr;
    rtl::TBevel* Bevel_Panel = nullptr;
    rtl::TPanel* Panel_TopToolBar = nullptr;
    rtl::TToolBar* ToolBar1 = nullptr;
    rtl::TPanel* Panel_Separator_1 = nullptr;
};
TBarraFerramentas5 MontaBarraFerramentas5(rtl::TForm& form);

// The same panel on a window that keeps all five as members of those names.
template <class Janela> void MontaBarraFerramentas5Em(Janela& janela) {
    const TBarraFerramentas5 b = MontaBarraFerramentas5(janela);
    janela.Panel_ToolBar = b.Panel_ToolBar;
    janela.Bevel_Panel = b.Bevel_Panel;
    janela.Panel_TopToolBar = b.Panel_TopToolBar;
    janela.ToolBar1 = b.ToolBar1;
    janela.Panel_Separator_1 = b.Panel_Separator_1;
}

// Enter moves to the next control; in a data grid it moves to the next column (from the last back
// to the first) and in a memo it makes a new line. Other keys are left alone.
void NavegacaoEnter(rtl::TCustomForm& form, char& key);

class TF_Global_Form5 : public rtl::TForm {
public:
    explicit TF_Global_Form5(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Global_Form5"; }

    rtl::TPanel* Panel_ToolBar;
    rtl::TBevel* Bevel_Panel;
    rtl::TPanel* Panel_TopToolBar;
    rtl::TToolBar* ToolBar1;
    rtl::TPanel* Panel_Separator_1;
};

} // namespace kortavo
