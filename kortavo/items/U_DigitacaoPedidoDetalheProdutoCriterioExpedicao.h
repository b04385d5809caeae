// TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao: the small record window in which one shipping
// criterion of an order item is typed: a date range or a lot, and the units it covers. Its dataset
// is the item window's criteria query.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"

#include <string>

namespace kortavo {

class TItemPedidoExpedicao;

class TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao : public TF_DetailGrid5 {
public:
    TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao(rtl::TComponent* owner, TItemPedidoExpedicao& item);
    ~TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao"; }

    rtl::TPanel* pnlData;
    rtl::TDBDateEdit* AdrockDBDateTimeEdit1;
    rtl::TDBDateEdit* AdrockDBDateTimeEdit2;
    rtl::TPanel* pnlNumeroLote;
    rtl::TDBEdit* DBEdit1;
    rtl::TDBEdit* DBEdit4;

    void FormShow(rtl::TObject* Sender) override;
    void B_GravaClick(rtl::TObject* Sender) override;

private:
    TItemPedidoExpedicao& item_;
};

extern TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao* F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;

} // namespace kortavo
