// TF_HistoricoTransacaoPagamento: the card-transaction history of one order, read-only, one line
// per recorded event, opened from the order header's payment-situation panel.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_HistoricoTransacaoPagamento : public TF_Single_Form5 {
public:
    explicit TF_HistoricoTransacaoPagamento(rtl::TComponent* owner);
    ~TF_HistoricoTransacaoPagamento() override;
    std::string ClassName() const override { return "TF_HistoricoTransacaoPagamento"; }

    std::unique_ptr<rtl::TQuery> Q_HistoricoTransacaoPagamento;
    std::unique_ptr<rtl::TDataSource> DS_HistoricoTransacaoPagamento;
    rtl::TcxGrid* cxGridTransacao;
    rtl::TcxGridDBTableView* cxGridTransacaoDBTV;
    rtl::TcxGridColumn* cxGridTransacaoDBTVOPERACAO;
    rtl::TcxGridColumn* cxGridTransacaoDBTVDATA;
    rtl::TcxGridColumn* cxGridTransacaoDBTVDATA_EVENTO;
    rtl::TcxGridColumn* cxGridTransacaoDBTVVIGENCIA_AUTORIZACAO;
    rtl::TcxGridColumn* cxGridTransacaoDBTVVALOR;
    rtl::TcxGridColumn* cxGridTransacaoDBTVSTATUS;
    rtl::TcxGridColumn* cxGridTransacaoDBTVMOTIVO;

    // Stores the order whose history is listed; call it before the window is shown.
    void SetSequencialPedido(double ASequencialPedido);
    void FormShow(rtl::TObject* Sender) override;
    void Q_HistoricoTransacaoPagamentoAfterOpen(rtl::TDataSet* DataSet);

private:
    double VSequencialPedido = 0;
};

extern TF_HistoricoTransacaoPagamento* F_HistoricoTransacaoPagamento;

// The history statement: letters and status codes as texts, the answer code's meaning joined.
std::string TextoHistoricoTransacaoPagamento();

} // namespace kortavo
