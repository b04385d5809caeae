// The white tool-bar panel on top of the window bases of both libraries: the panel, its bevel, its
// top strip and the tool bar whose buttons show their captions. Each library adds its own last item.
#pragma once

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace morva {

struct TBarraFerramentas {
    rtl::TPanel* Panel_ToolBar = nullptr;
    rtl::TBevel* Bevel_Panel = nullptr;
    rtl::TPanel* Panel_TopToolBar = nullptr;
    rtl::TToolBar* ToolBar1 = nullptr;
};

// How the panel looks beyond what both libraries share.
struct TFeitioBarra {
    // Flat: the panels without a bevel, the bevel a bottom line, the panel 47 high and its top strip
    // white and 4 high.
    bool Plana = false;
};

TBarraFerramentas MontaBarraFerramentas(rtl::TForm& form, const TFeitioBarra& feitio);

// Hands the four to a window that keeps them as members of those names.
template <class Janela> void GuardaBarraFerramentas(const TBarraFerramentas& b, Janela& janela) {
    janela.Panel_ToolBar = b.Panel_ToolBar;
    janela.Bevel_Panel = b.Bevel_Panel;
    janela.Panel_TopToolBar = b.Panel_TopToolBar;
    janela.ToolBar1 = b.ToolBar1;
}

} // namespace morva
