// The "5" family's layout root and its shared tool-bar panel and Enter navigation.
#include "kortavo/framework/C_Global_Form5.h"

#include "components/JanelaBase.h"
#include "kortavo/framework/Montagem.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/StdCtrls.h"

namespace kortavo {

using montagem::Cria;

TBarraFerramentas5 MontaBarraFerramentas5(rtl::TForm& form) {
    TBarraFerramentas5 b;
    b.Panel_ToolBar = Cria<rtl::TPanel>(&form, "Panel_ToolBar", &form);
    b.Panel_ToolBar->SetAlign(rtl::alTop);
    b.Panel_ToolBar->SetColor(rtl::clWhite);
    b.Panel_ToolBar->SetCaption("");
    b.Panel_ToolBar->BevelOuter = rtl::bvNone;
    b.Panel_ToolBar->SetHeight(47);

    b.Bevel_Panel = Cria<rtl::TBevel>(&form, "Bevel_Panel", b.Panel_ToolBar);
    b.Bevel_Panel->SetAlign(rtl::alBottom);
    b.Bevel_Panel->Shape = rtl::bsBottomLine;

    b.Panel_TopToolBar = Cria<rtl::TPanel>(&form, "Panel_TopToolBar", b.Panel_ToolBar);
    b.Panel_TopToolBar->SetAlign(rtl::alTop);
    b.Panel_TopToolBar->SetColor(rtl::clWhite);
    b.Panel_TopToolBar->SetCaption("");
    b.Panel_TopToolBar->BevelOuter = rtl::bvNone;
    b.Panel_TopToolBar->SetHeight(4);

    b.ToolBar1 = Cria<rtl::TToolBar>(&form, "ToolBar1", b.Panel_ToolBar);
    b.ToolBar1->ButtonWidth = 70;
    b.ToolBar1->ButtonHeight = 26;
    b.ToolBar1->ShowCaptions = true;
    b.ToolBar1->SetColor(rtl::clWhite);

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
    BorderStyle = rtl::bsSingle;
    Position = rtl::poScreenCenter;
    MontaBarraFerramentas5Em(*this);
}

} // namespace kortavo
