// TF_DigitacaoPedidoDetalhesRedeLojas: the stores of the order customer's retail chain, ticked to
// share the current order's items among them; confirming writes the choice into the order's
// distribution rows.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_DigitacaoPedidoDetalhesRedeLojas : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoDetalhesRedeLojas(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoDetalhesRedeLojas() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoDetalhesRedeLojas"; }

    rtl::TToolButton* ToolButton1;
    rtl::TSpeedButton* B_Adicionar;
    rtl::TcxGrid* cxGridRedesLojas;
    rtl::TcxGridDBTableView* cxGridRedesLojasDBTV;
    rtl::TcxGridColumn* cxGridRedesLojasDBTVSELECIONADO;
    std::unique_ptr<rtl::TQuery> Q_RedesLojas;
    std::unique_ptr<rtl::TUpdateSQL> UPD_RedesLojas;
    std::unique_ptr<rtl::TDataSource> DS_RedesLojas;
    std::unique_ptr<rtl::TQuery> Q_LocalizaColuna;

    void FormShow(rtl::TObject* Sender) override;
    void cxGridRedesLojasDBTVSELECIONADOPropertiesChange(rtl::TObject* Sender);
    void B_AdicionarClick(rtl::TObject* Sender);
    void cxGridRedesLojasDBTVCustomDrawCell(rtl::TcxCustomGridTableView* Sender, rtl::TcxCanvas* ACanvas,
                                            rtl::TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
    // The number of stores ticked now.
    int QtdeAdicionada() const { return qtdeAdicionada; }

private:
    void GravaLojasDistribuicao();
    double pedido_ = 0;
    int qtdeAdicionada = 0;
};

extern TF_DigitacaoPedidoDetalhesRedeLojas* F_DigitacaoPedidoDetalhesRedeLojas;

// The store columns in use on an order's distribution rows: at most one row (CODIGO_CLIENTE,
// COLUNA) per column 1 to 50, for the order bound as :SEQUENCIAL_PEDIDO.
std::string TextoLocalizaColunaDistribuicao();
// The store columns of the order's distribution rows: "CODIGO_CLIENTE_<coluna>".
std::string ColunaLojaDistribuicao(int coluna);

// One block on an order's distribution rows with its own query; order and store bound as numbers.
void ExecutaBlocoDistribuicao(const std::string& sql, double pedido, const rtl::Variant& loja = rtl::Variant());

} // namespace kortavo
