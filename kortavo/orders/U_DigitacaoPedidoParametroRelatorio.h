// TF_DigitacaoPedidoParametroRelatorio: prints the orders the order list chose, in the sales, the
// matrix text or the distribution layout, one order a page, two a page or continuous.
#pragma once

#include "kortavo/framework/C_Print_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/print/DataSetSource.h"
#include "platform/print/RDprint.h"
#include "platform/print/Report.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>
#include <vector>

namespace kortavo {

class TF_DigitacaoPedidoParametroRelatorio : public TF_Print_Form5 {
public:
    explicit TF_DigitacaoPedidoParametroRelatorio(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoParametroRelatorio() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoParametroRelatorio"; }

    // Layout and page format choices, as RadioGroup1 and RadioGroup2 number them.
    enum { rlVenda = 0, rlVendaMatricial = 1, rlDistribuicao = 2 };
    enum { fpContinuo = 0, fpUmPorPagina = 1, fpDoisPorPagina = 2 };

    rtl::TLabel* Label1;
    rtl::TLabel* Label2;
    rtl::TRadioGroup* RadioGroup1;
    rtl::TRadioGroup* RadioGroup2;
    rtl::TCheckBox* CheckBox2;

    std::unique_ptr<rtl::TQuery> Q_Pedidos;
    std::unique_ptr<rtl::TQuery> Q_ItemPedido;
    std::unique_ptr<rtl::DataSetReportSource> ppPedidos;
    std::unique_ptr<rtl::DataSetReportSource> ppItemPedido;

    rtl::TReport Report1;
    rtl::TReport Report2;
    rtl::TReport RepModeloB;
    rtl::TRDprint RDprint1;

    void FormShow(rtl::TObject* Sender) override;
    void B_ImprimeClick(rtl::TObject* Sender) override;
    void RadioGroup1Click(rtl::TObject* Sender);
    void RadioGroup2Click(rtl::TObject* Sender);

    void Report1BeforePrint(rtl::TReport& Sender);
    void Report2BeforePrint(rtl::TReport& Sender);
    void RepModeloBBeforePrint(rtl::TReport& Sender);
    void ppGroupHeaderBand1AfterPrint(rtl::TReportGroup& Grupo);
    void ppGroupHeaderBand2AfterPrint(rtl::TReportGroup& Grupo);
    void ppDBText1Print(rtl::TReportComponent& Sender);
    void ppDBText20Print(rtl::TReportComponent& Sender);
    void ppDetailBand4BeforePrint(rtl::TReportBand& Sender);

    // The order block of the text layout at start line r, over as many pages as its items need.
    void ImprimeBlocoPedido(int r);

private:
    void MontaRelatorioVenda(rtl::TReport& relatorio, bool modeloB);
    void MontaRelatorioDistribuicao();
    void MontaCabecalhoRodape(rtl::TReport& relatorio, bool modeloB);
    void AntesDoRelatorio(rtl::TReport& relatorio);
    void ReabreItens();
    void ImprimeTexto(bool visualiza);
    void ProduzRelatorio(rtl::TReport& relatorio, bool visualiza);
    // The orders the run put on paper, marked printed once it went to the printer.
    std::vector<rtl::Variant> PedidosDoRelatorio();
    void MarcaImpressos(const std::vector<rtl::Variant>& pedidos);
    bool ModeloB() const;

    int vQtdePedidos = 0;
    // The orders a run printed, collected as their groups print.
    std::vector<rtl::Variant> impressos_;
    // The unit price fields whose format follows the order's decimals, and the divergence labels.
    rtl::TReportDBText* precoVenda_ = nullptr;
    rtl::TReportDBText* precoModeloB_ = nullptr;
    std::vector<rtl::TReportLabel*> divergencias_;
    std::vector<rtl::TReportMemo*> observacoesExpedicao_;
    std::vector<rtl::TReportImage*> logotipos_;
};

extern TF_DigitacaoPedidoParametroRelatorio* F_DigitacaoPedidoParametroRelatorio;

// The order query of the print options: both branches carry "/*FILTRO*/".
std::string TextoPedidosRelatorio();
std::string TextoItensPedidoRelatorio();
// The order list's value of one item (IT, PR) rounded to cents, which the item query reuses.
std::string TextoValorItemPedido();

} // namespace kortavo
