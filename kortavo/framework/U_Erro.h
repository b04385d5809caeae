// The error window: every exception that escapes a window of the library ends here, shown with the
// text the database chooses for it; on-line accounting errors go to their own list instead.
#pragma once

#include "platform/core/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

#include <string>

namespace kortavo {

class TF_Erro : public rtl::TForm {
public:
    explicit TF_Erro(rtl::TComponent* owner);
    std::string ClassName() const override { return "TF_Erro"; }

    rtl::TImage* Image1 = nullptr;
    rtl::TImage* Image2 = nullptr;
    rtl::TMemo* Memo1 = nullptr;
    rtl::TSpeedButton* SpeedButton1 = nullptr;
    rtl::TPopupMenu* PopupMenu1 = nullptr;
    rtl::TMenuItem* Copiarinformaestcnicas1 = nullptr;
    rtl::TMenuItem* Fechar1 = nullptr;

    // The application's handler of unhandled exceptions.
    void Translate(rtl::TObject* Sender, const rtl::Exception& E);
    void SpeedButton1Click(rtl::TObject* Sender);
    void Copiarinformaestcnicas1Click(rtl::TObject* Sender);

private:
    void MostraErro(const std::string& mensagem);
    void ProcessaContabilizacaoOnline();

    std::string sMensagemTecnica;
};

extern TF_Erro* F_Erro;

} // namespace kortavo
