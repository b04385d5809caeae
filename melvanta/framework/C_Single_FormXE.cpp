// The plain dialog base: its button, its menu and the hidden filter items.
#include "melvanta/framework/C_Single_FormXE.h"

#include "components/Montagem.h"

namespace melvanta {

using morva::montagem::BotaoBarra;
using morva::montagem::Cria;

// Builds the plain dialog on top of the tool-bar window and wires its events. The button and the
// menu item share one way out: Sair1Click presses B_Sair, whose handler closes the window. The
// filter items are created visible, and FormCreate hides them when LocalizaFiltro finds no filter.
TCF_Single_FormXE::TCF_Single_FormXE(rtl::TComponent* owner) : TCF_Global_FormXE(owner) {
    B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a janela", 0);
    Main_PopupMenu = Cria<rtl::TPopupMenu>(this, "Main_PopupMenu", nullptr);
    SetPopupMenu(Main_PopupMenu);
    rtl::TMenuItem& itens = Main_PopupMenu->Items();
    Localizar = rtl::NewItem(this, itens, "Localizar", rtl::TextToShortCut("F9"), nullptr, "Localizar");
    LimparFiltro =
        rtl::NewItem(this, itens, "Limpar Filtro", rtl::TextToShortCut("F10"), nullptr, "LimparFiltro");
    N1 = rtl::NewItem(this, itens, "-", 0, nullptr, "N1");
    Sair1 = rtl::NewItem(this, itens, "&Sair", rtl::TextToShortCut("Ctrl+F4"), nullptr, "Sair1");
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    Sair1->OnClick = [this](rtl::TObject* s) { Sair1Click(s); };
    // The lambda calls the virtual FormCreate when the event fires, so a derived dialog's override
    // runs; one that does not call this version leaves the filter items showing.
    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
}

bool TCF_Single_FormXE::LocalizaFiltro() {
    // No dialog of this library owns a filter component.
    return false;
}

void TCF_Single_FormXE::FormCreate(rtl::TObject*) {
    if (!LocalizaFiltro()) {
        Localizar->Visible = false;
        LimparFiltro->Visible = false;
    }
}

void TCF_Single_FormXE::B_SairClick(rtl::TObject*) {
    Close();
}

void TCF_Single_FormXE::Sair1Click(rtl::TObject*) {
    // Going through the button means a handler put on B_Sair later also serves the menu and its
    // shortcut.
    B_Sair->Click();
}

} // namespace melvanta
