// TFilter: the OK/Cancel dialog base with the family's tool-bar panel and Enter navigation.
#include "kortavo/framework/C_Filter.h"

#include "kortavo/framework/Montagem.h"

namespace kortavo {

using montagem::BotaoBarra;

// Builds a fixed-size dialog whose button clicks and key presses go through virtual methods, so a
// descendant's override takes effect without rewiring. The tool bar must be built first: both
// buttons are placed on ToolBar1, and B_Cancela is positioned from its ButtonWidth.
TFilter::TFilter(rtl::TComponent* owner) : rtl::TForm(owner) {
    SetCaption("Filter");
    BorderStyle = rtl::bsSingle;
    Position = rtl::poScreenCenter;
    // Lets OnKeyPress see keys typed in a focused control.
    KeyPreview = true;
    MontaBarraFerramentas5Em(*this);
    B_OK = BotaoBarra(this, ToolBar1, "B_OK", "&OK", 0);
    B_Cancela = BotaoBarra(this, ToolBar1, "B_Cancela", "&Cancela", ToolBar1->ButtonWidth);

    B_OK->OnClick = [this](rtl::TObject* s) { B_OKClick(s); };
    B_Cancela->OnClick = [this](rtl::TObject* s) { B_CancelaClick(s); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
}

void TFilter::B_OKClick(rtl::TObject*) {
    Close();
}

void TFilter::B_CancelaClick(rtl::TObject*) {
    Close();
}

void TFilter::FormKeyPress(rtl::TObject*, char& Key) {
    NavegacaoEnter(*this, Key);
}

} // namespace kortavo
