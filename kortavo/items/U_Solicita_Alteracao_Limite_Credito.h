// TF_Solicita_Alteracao_Limite_Credito: the credit-limit requests of a period and a customer,
// open only with the credit-analysis switch and the user's right to request; its detail window
// types a request, also for the order header window's customer.
#pragma once

#include "kortavo/framework/C_EntryGrid5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_Solicita_Alteracao_Limite_Credito : public TF_EntryGrid5 {
public:
    explicit TF_Solicita_Alteracao_Limite_Credito(rtl::TComponent* owner);
    ~TF_Solicita_Alteracao_Limite_Credito() override;
    std::string ClassName() const override { return "TF_Solicita_Alteracao_Limite_Credito"; }

    rtl::TPanel* pnFiltro;
    rtl::TLabel* Label1;
    rtl::TEdit* edtCliente;
    rtl::TSpeedButton* B_ClienteSolicitaLimite;
    rtl::TLabel* lblCliente;
    rtl::TDateTimePicker* edtDataInicial;
    rtl::TDateTimePicker* edtDataFinal;
    rtl::TMenuItem* Localiza1;
    rtl::TcxGrid* gridManutencaoCredito;
    rtl::TcxGridDBBandedTableView* gridManutencaoCreditoDBBandedTableView1;
    std::unique_ptr<rtl::TQuery> Q_ValidaUsuario;

    void FormCreate(rtl::TObject* Sender) override;
    void FormDestroy(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) override;
    void B_LocalizaClick(rtl::TObject* Sender) override;
    void B_NovoClick(rtl::TObject* Sender) override;
    void B_AlteraClick(rtl::TObject* Sender) override;
    void B_ExcluiClick(rtl::TObject* Sender) override;
    void B_PrintClick(rtl::TObject* Sender) override;
    void MainTableAfterInsert(rtl::TDataSet* DataSet);
    void MainTableAfterOpen(rtl::TDataSet* DataSet) override;
    void B_ClienteSolicitaLimiteClick(rtl::TObject* Sender);
    void edtClienteExit(rtl::TObject* Sender);
    void edtClienteKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void gridManutencaoCreditoCustomDrawCell(rtl::TcxCanvas* ACanvas, rtl::TcxGridTableDataCellViewInfo* AViewInfo);

    // Reopens the requests with the filters as they stand.
    void AbreSolicitacoes();
    // The customer lookup of the filter: the chosen code, or Null.
    static rtl::Variant PesquisaCliente();

private:
    void ValidaPermissaoSolicitacao();
};

extern TF_Solicita_Alteracao_Limite_Credito* F_Solicita_Alteracao_Limite_Credito;

// The order header window's credit request: a hidden list for the order's customer with origin
// "PD", released afterwards also when the request fails.
void SolicitaLimiteCreditoPedido(rtl::TComponent* Aplicacao, double CodigoCliente);

} // namespace kortavo
