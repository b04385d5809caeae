// TFilter: the OK/Cancel dialog base with the family's tool-bar panel and Enter navigation.
#include "kortavo/framework/C_Filter.h"

namespace kortavo {

namespace {

rtl::TSpeedButton* Botao(TFilter& form, const char* nome, const char* texto, int esquerda) {
    auto* b = new rtl::TSpeedButton(&form);
    b->SetName(nome);
    b->SetParent(form.ToolBar1);
    b->SetCaption(texto);
    b->Layout = rtl::blGlyphTop;
    b->SetBounds(esquerda, 0, form.ToolBar1->ButtonWidth, form.ToolBar1->ButtonHeight);
    return b;
}

} // namespace

TFilter::TFilter(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetCaption("Filter");
    BorderStyle = rtl::bsSingle;
    Position = rtl::poScreenCenter;
    KeyPreview = true;
    const TBarraFerramentas5 b = MontaBarraFerramentas5(*this);
    Panel_ToolBar = b.Panel_ToolBar;
    Bevel_Panel = b.Bevel_Panel;
    Panel_TopToolBar = b.Panel_TopToolBar;
    ToolBar1 = b.ToolBar1;
    Panel_Separator_1 = b.Panel_Separator_1;
    B_OK = Botao(*this, "B_OK", "&OK", 0);
    B_Cancela = Botao(*this, "B_Cancela", "&Cancela", ToolBar1->ButtonWidth);

    B_OK->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(rtl::TObject*) { Close(); }

void TFilter::B_CancelaClick(rtl::TObject*) { Close(); }

void TFilter::FormKeyPress(rtl::TObject*, char& Key) { NavegacaoEnter(*this, Key); }

} // namespace kortavo
