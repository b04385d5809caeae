// The window bases' tool-bar panel.
#include "components/BarraFerramentas.h"

#include "components/Montagem.h"

namespace morva {

using montagem::Cria;

// Builds the tool-bar panel from the outside in and returns pointers to its four controls.
// Panel_ToolBar is created first because the bevel, the strip and the tool bar each receive it as
// their last argument to Cria. Where feitio.Plana is false, the bevel styles, the heights and the
// strip's colour stay as the controls' constructors set them. The tool bar comes back without
// buttons, for the caller to fill.
TBarraFerramentas MontaBarraFerramentas(rtl::TForm& form, const TFeitioBarra& feitio) {
    TBarraFerramentas b;
    b.Panel_ToolBar = Cria<rtl::TPanel>(&form, "Panel_ToolBar", &form);
    b.Panel_ToolBar->SetAlign(rtl::alTop);
    b.Panel_ToolBar->SetColor(rtl::clWhite);
    b.Panel_ToolBar->SetCaption("");
    if (feitio.Plana) {
        b.Panel_ToolBar->BevelOuter = rtl::bvNone;
        b.Panel_ToolBar->SetHeight(47);
    }

    b.Bevel_Panel = Cria<rtl::TBevel>(&form, "Bevel_Panel", b.Panel_ToolBar);
    b.Bevel_Panel->SetAlign(rtl::alBottom);
    if (feitio.Plana) b.Bevel_Panel->Shape = rtl::bsBottomLine;

    b.Panel_TopToolBar = Cria<rtl::TPanel>(&form, "Panel_TopToolBar", b.Panel_ToolBar);
    b.Panel_TopToolBar->SetAlign(rtl::alTop);
    if (feitio.Plana) b.Panel_TopToolBar->SetColor(rtl::clWhite);
    b.Panel_TopToolBar->SetCaption("");
    if (feitio.Plana) {
        b.Panel_TopToolBar->BevelOuter = rtl::bvNone;
        b.Panel_TopToolBar->SetHeight(4);
    }

    b.ToolBar1 = Cria<rtl::TToolBar>(&form, "ToolBar1", b.Panel_ToolBar);
    b.ToolBar1->ButtonWidth = 70;
    b.ToolBar1->ButtonHeight = 26;
    b.ToolBar1->ShowCaptions = true;
    b.ToolBar1->SetColor(rtl::clWhite);
    return b;
}

} // namespace morva
