// TF_DigitacaoPedidoCorteProduto: cuts a quantity of the header window's current item, with the
// justification, keeping the cut on the item until it is rescued or discarded.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "kortavo/framework/NumEdit.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <map>
#include <string>

namespace kortavo {

class TF_DigitacaoPedidoCorteProduto : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoCorteProduto(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoCorteProduto() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoCorteProduto"; }

    rtl::TPanel* pnlItem;
    rtl::TDBText* txtCodigoProduto;
    rtl::TDBText* txtNomeProduto;
    rtl::TDBText* txtQuantidade;
    rtl::TDBText* txtUnidadeQuantidade;
    rtl::TDBText* txtValorUnitario;
    rtl::TDBText* txtQuantidadeOriginal;
    rtl::TDBText* txtUnidadeOriginal;
    rtl::TDBText* txtQuantidadeCortada;
    rtl::TDBText* txtUnidadeCortada;
    TNumEdit* nedtQtdeCortar;
    rtl::TMemo* mmJustificativa;
    rtl::TSpeedButton* btnCortarProduto;
    rtl::TMenuItem* CortarProduto1;

    void FormShow(rtl::TObject* Sender) override;
    void btnCortarProdutoClick(rtl::TObject* Sender);
    void FormKeyUp(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);

private:
    // The item's quantity masks as they were before the dialog set its own; put back on release.
    std::map<std::string, std::string> mascaras_;
};

extern TF_DigitacaoPedidoCorteProduto* F_DigitacaoPedidoCorteProduto;

} // namespace kortavo
