// TF_DigitacaoPedidoSelecionaRomaneio: the picker of an existing load list to add orders to, among
// the unsealed lists of the last 90 days of the user's sales team or region.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "kortavo/framework/NumEdit.h"
#include "platform/vcl/StdCtrls.h"

#include <string>

namespace kortavo {

class TF_DigitacaoPedidoSelecionaRomaneio : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoSelecionaRomaneio(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoSelecionaRomaneio() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoSelecionaRomaneio"; }

    rtl::TLabel* Label1;
    TNumEdit* NumEdit1;
    rtl::TSpeedButton* SpeedButton1;
    rtl::TSpeedButton* SpeedButton3;

    std::string vFiltroDigitacaoPedido;
    bool cancela = false;
    // The key confirmed by OK; 0 while none was (Cancel, or the window closed by its border).
    double Escolhido = 0;

    void FormCreate(rtl::TObject* Sender) override;
    void SpeedButton1Click(rtl::TObject* Sender);
    void B_SairClick(rtl::TObject* Sender) override;
    void SpeedButton3Click(rtl::TObject* Sender);

    // The candidate lists of the filter; restricted to :sequencial_romaneio when asked.
    std::string Candidatos(bool restrito) const;
};

extern TF_DigitacaoPedidoSelecionaRomaneio* F_DigitacaoPedidoSelecionaRomaneio;

} // namespace kortavo
