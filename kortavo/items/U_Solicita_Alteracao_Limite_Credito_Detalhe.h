// TF_Solicita_Alteracao_Limite_Credito_Detalhe: one credit-limit request over the request list's
// dataset, beside the customer's credit situation.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

// Joins two sources of data in one window: the request, which lives in the list window's dataset,
// and the customer's credit figures, which come from a query held here. FormShow loads the figures
// and sets the locks, DBE_CodigoExit refreshes the customer's columns after a change of code, and
// FormClose releases the locks. A caller that already knows the customer goes through
// DadosCliente, which inserts, shows the window and drops whatever wasn't saved.
class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
public:
    explicit TF_Solicita_Alteracao_Limite_Credito_Detalhe(rtl::TComponent* owner);
    ~TF_Solicita_Alteracao_Limite_Credito_Detalhe() override;
    std::string ClassName() const override { return "TF_Solicita_Alteracao_Limite_Credito_Detalhe"; }

    rtl::TDBEdit* DBE_Codigo;
    rtl::TSpeedButton* B_ProcuraCliente;
    rtl::TLabel* LBL_CNPJ;
    rtl::TDBText* DBT_CNPJ;
    rtl::TLabel* LBL_RazaoSocial;
    rtl::TDBText* DBT_RazaoSocial;
    rtl::TDBText* DBT_NomeFantasia;
    rtl::TDBEdit* DBE_LimiteSolicitado;
    rtl::TDBMemo* DBM_Motivo;
    rtl::TGroupBox* GBX_EstaSolicitacao;
    rtl::TDBText* DBT_Situacao;
    rtl::TDBText* DBT_User;
    rtl::TDBText* DBT_DataUser;
    rtl::TDBText* DBT_AprovadoPor;
    rtl::TDBText* DBT_Origem;
    rtl::TGroupBox* GBX_SituacaoCliente;
    rtl::TDBText* DBT_DescricaoSituacao;
    rtl::TLabel* LBL_Rede; // header of the chain's column, shown with it
    // The six rows of the situation, the customer's column and the chain's.
    rtl::TDBText* DBT_LimiteCredito[2];
    rtl::TDBText* DBT_Tolerancia[2];
    rtl::TDBText* DBT_Debito[2];
    rtl::TDBText* DBT_PedidosPendentes[2];
    rtl::TDBText* DBT_Saldo[2];
    rtl::TDBText* DBT_LimitePedido[2];
    // Declared before its data source: members are destroyed in reverse order, so the source goes
    // before the query it points at.
    std::unique_ptr<rtl::TQuery> Q_Situacao_Cliente;
    std::unique_ptr<rtl::TDataSource> DS_Situacao_Cliente;

    // Blocks until the window is closed and needs the list window to exist.
    void DadosCliente(double ACodigoCliente, const std::string& AOrigem);
    void ConfiguraMascaraValorSolicitado();

    void FormShow(rtl::TObject* Sender) override;
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) override;
    void B_GravaClick(rtl::TObject* Sender) override;
    void B_ProcuraClienteClick(rtl::TObject* Sender);
    void DBE_CodigoExit(rtl::TObject* Sender);
    void Q_Situacao_ClienteAfterOpen(rtl::TDataSet* DataSet);

private:
    void ExibeColunasRede();
    void AjustaRotulosDocumento(const std::string& Documento, const std::string& Nome, const std::string& Mascara);
    void ConfiguraTipoPessoa(const std::string& TipoPessoa);
    // Refers to the list's dataset, so the reference is good only while the list lives.
    rtl::TQuery& Solicitacao();
};

// Set by the constructor, and null again once that instance is destroyed.
extern TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe;

} // namespace kortavo
