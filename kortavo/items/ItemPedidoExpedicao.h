// The item window's shipping-criteria, export and reservation parts: the datasets, controls and
// handlers of its "Critério Expedição" and "Exportação" tabs, and the small interface through
// which they reach the item being typed and save it before a sub-window writes rows of it.
#pragma once

#include "platform/data/DBTables.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

// What the item window lends its tab parts and sub-windows.
class IItemPedidoJanela {
public:
    virtual ~IItemPedidoJanela() = default;
    // The window that owns the sub-windows.
    virtual rtl::TForm& JanelaItem() = 0;
    // The header window's item dataset, on the item being typed.
    virtual rtl::TQuery& ItemPedido() = 0;
    // The order row of the item.
    virtual rtl::TDataSet& PedidoDoItem() = 0;
    // When the item is being inserted or edited: the item window's base save (post with the header
    // window's checks, apply, commit), then the item back in edit.
    virtual void GravaItemAntes() = 0;
};

class TF_DigitacaoPedidoDetalheProdutoExportacao;

class TItemPedidoExpedicao : public rtl::TComponent {
public:
    // Controls go on the two tabs given (either may be null: they then have no parent).
    TItemPedidoExpedicao(rtl::TComponent* owner, IItemPedidoJanela& item, rtl::TWinControl* abaCriterio,
                         rtl::TWinControl* abaExportacao);
    ~TItemPedidoExpedicao() override;
    std::string ClassName() const override { return "TItemPedidoExpedicao"; }

    IItemPedidoJanela& Item() { return item_; }

    // ---- shipping criteria ----
    std::unique_ptr<rtl::TQuery> Q_CriterioExpedicao;
    std::unique_ptr<rtl::TUpdateSQL> Upd_CriterioExpedicao;
    std::unique_ptr<rtl::TDataSource> DS_CriterioExpedicao;
    // The stored item's quantity in units (0 for a kilo item).
    std::unique_ptr<rtl::TQuery> Q_Peso;
    rtl::TRadioButton* RBDataProducao;
    rtl::TRadioButton* RbDataValidade;
    rtl::TDBGrid* DBGrid1;
    rtl::TSpeedButton* B_Adiciona;
    rtl::TSpeedButton* B_Altera;
    rtl::TSpeedButton* B_Exclui;
    double quantidade_pedido = 0;
    int situacao_alteracao = 0;
    int peso_anterior = 0;

    void b_adicionaClick(rtl::TObject* Sender);
    void b_alteraClick(rtl::TObject* Sender);
    void B_ExcluiClick(rtl::TObject* Sender);
    void DBGrid1DblClick(rtl::TObject* Sender);
    void Q_CriterioExpedicaoAfterInsert(rtl::TDataSet* DataSet);
    void Q_CriterioExpedicaoBeforePost(rtl::TDataSet* DataSet);
    void RBDataProducaoClick(rtl::TObject* Sender);
    void RbDataValidadeClick(rtl::TObject* Sender);
    void AbreCriterioExpedicao();
    void AtualizaCriterioExpedicao();
    void AjustaColunasCriterio();

    // ---- export data ----
    std::unique_ptr<rtl::TQuery> Q_ItemPedidoExportacao;
    std::unique_ptr<rtl::TUpdateSQL> Upd_ItemPedidoExportacao;
    std::unique_ptr<rtl::TDataSource> DS_ItemPedidoExportacao;
    rtl::TTabSheet* TabSheetExport = nullptr; // the item window's export tab, when it is one
    rtl::TGroupBox* GroupBoxExp;
    rtl::TcxGrid* cxGridExportacao;
    rtl::TcxGridDBTableView* cxGridExportacaoDBTV;
    rtl::TLabel* lblQuantExpt;
    rtl::TLabel* lblpesoexpr;
    rtl::TDBEdit* DBEditdrAWN;
    rtl::TPanel* Panel5expindireta;
    rtl::TSpeedButton* btnincluiNEEXP;
    rtl::TSpeedButton* btnAlteraItemExp;
    rtl::TSpeedButton* btnexcluiItemExp;
    TF_DigitacaoPedidoDetalheProdutoExportacao* F_DigitacaoPedidoDetalheProdutoExportacao = nullptr;

    void ConfiguraExportacao();
    void btnincluiNEEXPClick(rtl::TObject* Sender);
    void btnAlteraItemExpClick(rtl::TObject* Sender);
    void btnexcluiItemExpClick(rtl::TObject* Sender);
    void Q_ItemPedidoExportacaoAfterInsert(rtl::TDataSet* DataSet);
    void Q_ItemPedidoExportacaoAfterOpen(rtl::TDataSet* DataSet);
    void Q_ItemPedidoExportacaoBeforePost(rtl::TDataSet* DataSet);
    // The quantity label of the export tab, on every change of the active tab.
    void PageControl1Change(rtl::TObject* Sender);
    void AbreItemPedidoExportacao();

    // ---- box and pallet reservations ----
    std::unique_ptr<rtl::TQuery> Q_ReservaPallet;
    std::unique_ptr<rtl::TDataSource> DS_ReservaPallet;
    std::unique_ptr<rtl::TQuery> Q_ReservaCaixa;
    std::unique_ptr<rtl::TDataSource> DS_ReservaCaixa;
    std::unique_ptr<rtl::TQuery> Q_Reserva;
    rtl::TGroupBox* gbReservas;
    rtl::TDBGrid* grdReservaPallet;
    rtl::TDBGrid* grdReservaCaixa;
    rtl::TLabel* lblTotalDoITemValor;
    rtl::TLabel* lblFaltamValor;
    rtl::TSpeedButton* btnReservaCaixa;
    rtl::TSpeedButton* btnExcluiReservaCaixa;
    rtl::TSpeedButton* btnReservaPallet;
    rtl::TSpeedButton* btnExcluiReservaPallet;

    void btnReservaCaixaClick(rtl::TObject* Sender);
    void btnExcluiReservaCaixaClick(rtl::TObject* Sender);
    void btnReservaPalletClick(rtl::TObject* Sender);
    void btnExcluiReservaPalletClick(rtl::TObject* Sender);
    void AtualizaDadosReserva();
    // TOTAL_RESERVA of the item: reserved pallet quantities plus reserved boxes.
    double TotalReserva() const;

protected:
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

private:
    double SequencialItem();
    void CriaCriterios(rtl::TWinControl* aba);
    void CriaExportacao(rtl::TWinControl* aba);
    void CriaReservas(rtl::TWinControl* aba);
    IItemPedidoJanela& item_;
};

} // namespace kortavo
