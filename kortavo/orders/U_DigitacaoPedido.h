// TF_DigitacaoPedido: the order list the host opens. It holds the sales order record of the whole
// library (MainTable), searches a company's orders by period, field and displayed situation,
// shows the items under each order and keeps the print marks.
#pragma once

#include "kortavo/framework/C_EntryGrid5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kortavo {

class IConsultaCadastro;
class TF_DigitacaoPedidoDetalhe;

// ---- The list's commands and public operations (DigitacaoPedidoComandos.cpp) -------------------
// The route-planner return of an order; both 0 when there is none.
struct TRetornoPedido {
    int idRoteirizador = 0;
    int idRoteirizadorPedido = 0;
};
// The view-only switch the header window reads when it shows: no saving and no new order.
bool PedidoSomenteVisualizacao();
// ---- end of the commands' block ------------------------------------------------------------------

class TF_DigitacaoPedido : public TF_EntryGrid5 {
public:
    explicit TF_DigitacaoPedido(rtl::TComponent* owner);
    ~TF_DigitacaoPedido() override;
    std::string ClassName() const override { return "TF_DigitacaoPedido"; }

    // Datasets other windows reach through F_DigitacaoPedido.
    std::unique_ptr<rtl::TQuery> Q_Empresa;
    std::unique_ptr<rtl::TDataSource> DS_Empresa;
    std::unique_ptr<rtl::TQuery> Q_Parametros;
    std::unique_ptr<rtl::TQuery> Q_VerificaPermissao;
    std::unique_ptr<rtl::TQuery> Q_Funcionario;
    std::unique_ptr<rtl::TUpdateSQL> UPD_Observacoes;
    std::unique_ptr<rtl::TQuery> Q_Observacoes;
    std::unique_ptr<rtl::TDataSource> DS_Observacoes;
    std::unique_ptr<rtl::TQuery> Q_ItemPedido;
    std::unique_ptr<rtl::TDataSource> DS_ItemPedido;
    std::unique_ptr<rtl::TQuery> Q_Nota_Saida;
    std::unique_ptr<rtl::TQuery> Q_VerificaBoletimOcorrencia;
    // The save checks' species rules of a region and commercial agreements.
    std::unique_ptr<rtl::TQuery> Q_EspecieCobranca;
    std::unique_ptr<rtl::TQuery> Q_AcordoComercial;

    // Bottom bar and extra pop-up items.
    rtl::TPanel* pnBotoes;
    rtl::TSpeedButton* B_Carregamento;
    rtl::TSpeedButton* B_Cancela;
    rtl::TSpeedButton* B_MoverPedido;
    rtl::TMenuItem* Localiza1;
    rtl::TMenuItem* Estoque1;

    // Filter panel.
    rtl::TPanel* pnFiltro;
    rtl::TDBLookupComboBox* ComboEmpresa;
    rtl::TLabel* lbPeriodo;
    rtl::TComboBox* ComboTipoData;
    rtl::TComboBox* ComboPeriodo;
    rtl::TPanel* pnData;
    rtl::TDateTimePicker* Data;
    rtl::TLabel* lbA;
    rtl::TDateTimePicker* DataFinal;
    rtl::TComboBox* ComboCampo;
    rtl::TComboBox* ComboOperador;
    rtl::TEdit* Word_Search;
    rtl::TPanel* pnCliente;
    rtl::TSpeedButton* B_Cliente;
    rtl::TLabel* lbNomeCliente;
    rtl::TPanel* pnEquipe;
    rtl::TSpeedButton* B_Equipe;
    rtl::TLabel* lbNomeEquipe;
    rtl::TPanel* pnRegiao;
    rtl::TSpeedButton* B_Regiao;
    rtl::TLabel* lbNomeRegiao;
    rtl::TGroupBox* gbSituacao;
    rtl::TCheckBox* cbIncompletos;
    rtl::TCheckBox* cbPendentes;
    rtl::TCheckBox* cbAprovados;
    rtl::TCheckBox* cbEmExpedicao;
    rtl::TCheckBox* cbFaturados;
    rtl::TCheckBox* cbCancelados;
    rtl::TCheckBox* cbReprovados;
    rtl::TCheckBox* cbExpedidos;
    rtl::TCheckBox* cbTodasSituacoes;
    rtl::TPanel* pnAguardandoLiberacao;
    rtl::TCheckBox* cb_somente_aguardando_liberacao;

    // Grid and the buttons under it.
    rtl::TcxGrid* grd_Pedido;
    rtl::TcxGridDBBandedTableView* view_Pedido;
    rtl::TcxGridDBTableView* view_ItemPedido;
    rtl::TButton* B_SelecionarTodos;
    rtl::TButton* B_DesmarcarTodos;
    rtl::TButton* B_InverterSelecao;
    rtl::TButton* B_Exportar;
    rtl::TButton* B_Expandir;
    rtl::TButton* B_Recolher;

    // Public fields of the order windows.
    std::string origem;
    bool novo = false;
    bool altera = false;
    bool ChamadaTelaDetalhe = false;
    bool validarGravacaoPedido = false;
    int vGerarRomaneioPedido = 0;
    std::string vCalculoFaturamento;
    bool vExibirQtdeNegociadaMixProduto = false;
    bool vQtdeNegociadaPorItem = false;
    bool ProcessoSimplificadoExpedicaoManual = false;
    std::string usuarioInclusaoRomaneio;
    rtl::TDateTime dataInclusaoRomaneio;
    double CODIGO_CLIENTE_REFATURAMENTO = 0;
    std::string MainTableOriginal;

    std::string EqpVenda() const;
    std::string RegVenda() const;
    void BuscaPermissaoUsuario();
    // The load-list checks the load-list windows call, and the reserved-number record.
    virtual bool ValidaTipoFretePedidoRomaneio(double pSequencialRomaneio);
    virtual bool validaClienteInadimplenteRomaneio(double codigoCliente, double codigoEmpresa);
    virtual void geraRegistroNumeroReservado();
    // The taxpayer registry's letter for the customer of the order being saved: "H", "B" or "N".
    virtual std::string ConsultaSituacaoSintegra(double CodigoEmpresa, double CodigoCliente);
    // The list's own registry client, made with the list (tests put a double in its place).
    void TrocaConsultaSefaz(std::unique_ptr<IConsultaCadastro> consulta);

    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormDestroy(rtl::TObject* Sender) override;
    void B_LocalizaClick(rtl::TObject* Sender) override;
    void B_NovoClick(rtl::TObject* Sender) override;
    void B_AlteraClick(rtl::TObject* Sender) override;
    void MainTableAfterOpen(rtl::TDataSet* DataSet) override;
    void MainTableAfterPost(rtl::TDataSet* DataSet) override;

    void SituacaoClick(rtl::TObject* Sender);
    void cbTodasSituacoesClick(rtl::TObject* Sender);
    void ComboCampoCloseUp(rtl::TObject* Sender);
    void Word_SearchChange(rtl::TObject* Sender);
    void Word_SearchEnter(rtl::TObject* Sender);
    void Word_SearchExit(rtl::TObject* Sender);
    void Word_SearchKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void ComboPeriodoCloseUp(rtl::TObject* Sender);
    void ComboEmpresaCloseUp(rtl::TObject* Sender);
    void B_ClienteClick(rtl::TObject* Sender);
    void B_EquipeClick(rtl::TObject* Sender);
    void B_RegiaoClick(rtl::TObject* Sender);
    void view_PedidoFocusedRecordChanged();
    void view_PedidoDblClick(rtl::TObject* Sender);
    void view_PedidoCustomDrawCell(rtl::TcxCanvas* ACanvas, rtl::TcxGridTableDataCellViewInfo* AViewInfo);
    void B_SelecionarTodosClick(rtl::TObject* Sender);
    void B_DesmarcarTodosClick(rtl::TObject* Sender);
    void B_InverterSelecaoClick(rtl::TObject* Sender);
    void B_ExportarClick(rtl::TObject* Sender);

    // Print options and stock balance of the listed orders (DigitacaoPedidoImpressao.cpp).
    void B_PrintClick(rtl::TObject* Sender) override;
    virtual void B_Pesquisa_PrincipalClick(rtl::TObject* Sender);

    // The order record's handlers: new-order defaults, save checks, after-save limits.
    void MainTableAfterInsert(rtl::TDataSet* DataSet);
    void MainTableBeforePost(rtl::TDataSet* DataSet);
    void MainTableNewRecord(rtl::TDataSet* DataSet);
    void MainTableBeforeEdit(rtl::TDataSet* DataSet);
    void MainTableAfterCancel(rtl::TDataSet* DataSet);
    void Q_ObservacoesAfterPost(rtl::TDataSet* DataSet);
    void verificaPedidoPedentes();
    void verificaPedidoEntregaFutura();
    rtl::TDateTime SomaDiasUteis(int dias, rtl::TDateTime data);

    // The names of the checks a saved order runs, in their order.
    static std::vector<std::string> NomesVerificacoesGravacao();
    // Runs the one named on the header window's current input; false when there is no such check.
    bool ExecutaVerificacaoGravacao(const std::string& nome);

    // ---- cancelling and moving orders (DigitacaoPedidoCancelaMove.cpp) ----
    void B_CancelaClick(rtl::TObject* Sender);
    void B_MoverPedidoClick(rtl::TObject* Sender);
    void Cancela_Pedido(double pedido);
    TRetornoPedido verificaPedidoTemRoteirizador(int codigoEmpresa, int pedido);
    void excluiPedidoRoteirizador(int codigoEmpresa, int idRoteirizadorPedido);
    // ---- end of cancelling and moving orders ----

    // The eight situation boxes in the order the search reads them.
    std::array<rtl::TCheckBox*, 8> CaixasSituacao() const;

    // ---- The list's commands and public operations (DigitacaoPedidoComandos.cpp) ---------------
    void B_CarregamentoClick(rtl::TObject* Sender);
    void excluiPedido(int codigoEmpresa, int sequencialPedido);
    void excluiIntegracao(int codigoEmpresa, int sequencialPedido);
    void setFiltroDigitacaoPedido(const std::string& tipo);
    void visualizaPedido(bool ativa);
    // Reopens the list with the same statement and goes back to the order it was on.
    void AtualizaListaPedidos();
    const std::string& FiltroDigitacaoPedido() const { return vFiltro_digitacao_pedido; }

private:
    // Creates the header window for one command, runs abre on it, searches again and releases it.
    void ComandoDetalhe(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& abre);
    // Searches again with ChamadaTelaDetalhe set and returns to the order that was current.
    void ProcuraDeNovo();
    // The warning that refuses altering the current order; empty when it may be altered.
    std::string RecusaAlteracao() const;
    // The keys of the order rows the grid shows, marked or not.
    std::vector<double> PedidosMostrados();
    void LigaComandos();
    // ---- end of the commands' block --------------------------------------------------------------

    friend class VerificacoesGravacaoPedido;
    void LigaEventosPedido();
    void CriaConsultasGravacao();
    void MainTableAfterPostPedido();
    void EmpresaMudou();
    void HabilitaFiltros();
    void AjustaBotoesPedido();
    bool PedidoCancelado() const;
    // Sets SELECIONA on every shown order row: 1, 0, or -1 to flip it.
    void MarcaPedidos(int marca);

    std::string SqlItemPedido;
    std::string vFiltro_digitacao_pedido;
    int v_controla_numeracao_pedido = 0;
    bool vSelecao = false;
    // A mark edited in the "Imprime" cell, and whether other changes were waiting before it.
    bool marcaDaCelula_ = false;
    bool pendentesAntes_ = false;
    std::unique_ptr<IConsultaCadastro> _F_SEFAZ;
};

extern TF_DigitacaoPedido* F_DigitacaoPedido;

// The list query's design-time text, the item query's and the update statements of MainTable.
std::string TextoListaPedidos();
std::string TextoItensPedido();
const char* TextoInsercaoPedido();
const char* TextoAlteracaoPedido();
const char* TextoExclusaoPedido();

} // namespace kortavo
