// TF_DigitacaoPedidoConsultaSaldo: what of each product was allocated for sale to the order list's
// sales region or sales team on its date, what is sold of it and what is left, with its printout.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/print/DataSetSource.h"
#include "platform/print/Report.h"
#include "platform/vcl/DBGrids.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_DigitacaoPedidoConsultaSaldo : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoConsultaSaldo(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoConsultaSaldo() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoConsultaSaldo"; }

    // The light grey of every other printed line (RGB 219, 219, 219), as a TColor.
    static constexpr std::int32_t kCinzaClaro = 0xDBDBDB;
    static constexpr std::int32_t kBranco = 0xFFFFFF;

    rtl::TSpeedButton* SpeedButton1;
    rtl::TDBGrid* DBGrid1;
    std::unique_ptr<rtl::TQuery> Q_ConsultaEstoqueR;
    std::unique_ptr<rtl::TQuery> Q_ConsultaEstoqueE;
    std::unique_ptr<rtl::TDataSource> DS_ConsultaEstoque;
    std::unique_ptr<rtl::DataSetReportSource> ppConsultaEstoqueR;
    std::unique_ptr<rtl::DataSetReportSource> ppConsultaEstoqueE;
    rtl::TReport RB_RelatorioR;
    rtl::TReport RB_RelatorioE;

    void FormShow(rtl::TObject* Sender) override;
    void SpeedButton1Click(rtl::TObject* Sender);
    void RB_RelatorioRBeforePrint(rtl::TReport& Sender);
    void RB_RelatorioEBeforePrint(rtl::TReport& Sender);
    void ppDetailBand1BeforePrint(rtl::TReportBand& Sender);
    void ppDetailBand2BeforePrint(rtl::TReportBand& Sender);

    const std::string& FiltroDigitacaoPedido() const { return vFiltro_digitacao_pedido; }

private:
    void MontaRelatorio(rtl::TReport& relatorio, rtl::ReportDataSource* fonte, const std::string& rotulo,
                        const std::string& campo, rtl::TReportShape*& fundo);
    static void CarregaLogotipo(rtl::TReport& relatorio);
    static void AlternaFundo(rtl::TReportShape& fundo);

    std::string vFiltro_digitacao_pedido;
    rtl::TReportShape* fundoR_ = nullptr;
    rtl::TReportShape* fundoE_ = nullptr;
};

extern TF_DigitacaoPedidoConsultaSaldo* F_DigitacaoPedidoConsultaSaldo;

} // namespace kortavo
