// The layout root of the "5" window family: a white tool-bar panel on top of a centred window,
// and the Enter navigation every window base of the family shares.
#pragma once

#include "components/BarraFerramentas.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace kortavo {

// The tool-bar panel of the family's windows, built on a window of its own: the shared panel, flat,
// with a separator panel after the tool bar.
struct TBarraFerramentas5 : morva::TBarraFerramentas {
    rtl::TPanel* Panel_Separator_1 = nullptr;
};
TBarraFerramentas5 MontaBarraFerramentas5(rtl::TForm& form);

// The same panel on a window that keeps all five as members of those names.
template <class Janela> void MontaBarraFerramentas5Em(Janela& janela) {
    const TBarraFerramentas5 b = MontaBarraFerramentas5(janela);
    morva::GuardaBarraFerramentas(b, janela);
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
