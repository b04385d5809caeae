// TF_Single_Form5: closing through B_Sair (also from Esc) and Enter moving on.
#include "kortavo/framework/C_Form5.h"

#include "kortavo/framework/Montagem.h"
#include "platform/vcl/Application.h"

namespace kortavo {

TF_Single_Form5::TF_Single_Form5(rtl::TComponent* owner) : TF_Global_Form5(owner) {
    BorderStyle = rtl::bsSizeable;
    BorderIcons = rtl::TBorderIcons{rtl::biSystemMenu, rtl::biMinimize};
    KeyPreview = true;

    B_Sair = montagem::BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela", 0);

    PopupMenu3 = new rtl::TPopupMenu(this);
    PopupMenu3->SetName("PopupMenu3");
    SetPopupMenu(PopupMenu3);
    Sair1 = rtl::NewItem(this, PopupMenu3->Items(), "&Sair", rtl::TextToShortCut("Esc"), nullptr, "Sair1");

    OnCreate = [this](rtl::TObject* s) { FormCreate(s); };
    OnShow = [this](rtl::TObject* s) { FormShow(s); };
    OnDestroy = [this](rtl::TObject* s) { FormDestroy(s); };
    OnKeyPress = [this](rtl::TObject* s, char& k) { FormKeyPress(s, k); };
    B_Sair->OnClick = [this](rtl::TObject* s) { B_SairClick(s); };
    Sair1->OnClick = [this](rtl::TObject* s) { Sair1Click(s); };
}

void TF_Single_Form5::FormCreate(rtl::TObject*) {
    // Lets windows still being set up settle before the descendant goes on.
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
}

void TF_Single_Form5::FormShow(rtl::TObject*) {}

void TF_Single_Form5::FormDestroy(rtl::TObject*) {}

void TF_Single_Form5::FormKeyPress(rtl::TObject*, char& Key) {
    NavegacaoEnter(*this, Key);
}

void TF_Single_Form5::B_SairClick(rtl::TObject*) {
    Close();
}

// Through the button, so a descendant that changes the button's action gets it from Esc too.
void TF_Single_Form5::Sair1Click(rtl::TObject*) {
    B_Sair->Click();
}

} // namespace kortavo
