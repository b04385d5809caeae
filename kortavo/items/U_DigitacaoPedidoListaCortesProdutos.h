// TF_DigitacaoPedidoListaCortesProdutos: the pending and the discarded cuts of the order's
// customer; ticked cuts are rescued into the current order or discarded.
#pragma once

#include "kortavo/framework/C_Form5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/cxGrid.h"
#include "platform/vcl/cxStyles.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_DigitacaoPedidoListaCortesProdutos : public TF_Single_Form5 {
public:
    explicit TF_DigitacaoPedidoListaCortesProdutos(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoListaCortesProdutos() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoListaCortesProdutos"; }

    std::unique_ptr<rtl::TQuery> Q_Pendentes;
    std::unique_ptr<rtl::TUpdateSQL> UpdQ_Pendentes; // no statements: the tick stays in memory
    std::unique_ptr<rtl::TDataSource> DS_Pendentes;
    std::unique_ptr<rtl::TQuery> Q_Descartados;
    std::unique_ptr<rtl::TDataSource> DS_Descartados;

    rtl::TSpeedButton* btnRecuperar;
    rtl::TSpeedButton* btnDescartar;
    rtl::TMenuItem* Recuperar1;
    rtl::TMenuItem* Descartar1;
    rtl::TRadioGroup* rdgTipoFiltro;
    rtl::TPageControl* pgcCortes;
    rtl::TTabSheet* tabPendentes;
    rtl::TTabSheet* tabDescartados;
    rtl::TPanel* pnlSelecao;
    rtl::TSpeedButton* btnSelecionarTodos;
    rtl::TSpeedButton* btnDesmarcarTodos;
    rtl::TSpeedButton* btnInverterSelecao;
    rtl::TcxGrid* cxGridPendentes;
    rtl::TcxGridDBBandedTableView* cxGridPendentesDBBTV;
    rtl::TcxGrid* cxGridDescartados;
    rtl::TcxGridDBTableView* cxGridDescartadosDBTV;
    rtl::TcxStyleRepository* cxStyleRepository1;
    rtl::TcxGridTableViewStyleSheet* GridBandedTableViewStyleSheetWindowsStandard;
    rtl::TcxGridTableViewStyleSheet* GridTableViewStyleSheetWindowsStandard;
    // The style sheet each grid took on opening.
    rtl::TcxGridTableViewStyleSheet* EstiloPendentes = nullptr;
    rtl::TcxGridTableViewStyleSheet* EstiloDescartados = nullptr;

    void FormShow(rtl::TObject* Sender) override;
    void Q_PendentesBeforeOpen(rtl::TDataSet* DataSet);
    void Q_PendentesAfterOpen(rtl::TDataSet* DataSet);
    void Q_DescartadosBeforeOpen(rtl::TDataSet* DataSet);
    void Q_DescartadosAfterOpen(rtl::TDataSet* DataSet);
    void rdgTipoFiltroClick(rtl::TObject* Sender);
    void btnSelecionarTodosClick(rtl::TObject* Sender);
    void btnDesmarcarTodosClick(rtl::TObject* Sender);
    void btnInverterSelecaoClick(rtl::TObject* Sender);
    void btnDescartarClick(rtl::TObject* Sender);
    void btnRecuperarClick(rtl::TObject* Sender);

private:
    void AbreConsultas();
    void Parametros(rtl::TQuery& q);
    // -1 inverts; 0 or 1 is the tick wanted on every row the grid shows.
    void Marca(int valor);
    // Lists the ticked rows under key 19 (those with stock only, when asked) with the current row
    // kept; the number of ticked rows and the value of those listed.
    int ListaMarcados(bool soComEstoque, double& valor);
};

extern TF_DigitacaoPedidoListaCortesProdutos* F_DigitacaoPedidoListaCortesProdutos;

} // namespace kortavo
