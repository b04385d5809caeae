// The "5" family's layout root and its shared tool-bar panel and Enter navigation.
#include "kortavo/framework/C_Global_Form5.h"

#include "components/BarraFerramentas.h"
#include "components/JanelaBase.h"
#include "kortavo/framework/Montagem.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/StdCtrls.h"

namespace kortavo {

using montagem::Cria;

// Adds the family's separator panel to the tool bar built by the shared morva helper, which also
// handles Enter. The helper must run first, because its Panel_ToolBar becomes the separator's
// parent.
TBarraFerramentas5 MontaBarraFerramentas5(rtl::TForm& form) {
    TBarraFerramentas5 b{morva::MontaBarraFerramentas(form, morva::TFeitioBarra{true})};
    b.Panel_Separator_1 = Cria<rtl::TPanel>(&form, "Panel_Separator_1", b.Panel_ToolBar);
    b.Panel_Separator_1->SetCaption("");
    b.Panel_Separator_1->BevelOuter = rtl::bvNone;
    return b;
}

void NavegacaoEnter(rtl::TCustomForm& form, char& key) {
    morva::NavegacaoEnter(form, key, true);
}

TF_Global_Form5::TF_Global_Form5(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetCaption("<Inserir um Título>");
    // Only a default: TF_Single_Form5 makes the border sizeable after this constructor has run.
    BorderStyle = rtl::bsSingle;
    Position = rtl::poScreenCenter;
    MontaBarraFerramentas5Em(*this);
}

} // namespace kortavo
