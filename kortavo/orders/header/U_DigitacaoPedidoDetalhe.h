// TF_DigitacaoPedidoDetalhe: the record window in which one sales order is typed or changed. It
// edits the order list's current MainTable row and observations, holds the order's items and the
// customer's credit position, and saves through the record-window base.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/cxGrid.h"
#include "platform/vcl/cxHint.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kortavo {

// The currency index of the order's price table, shared by the header and item windows.
extern double vIndiceDolar;

class TF_DigitacaoPedidoDetalhe : public TF_DetailGrid5 {
public:
    explicit TF_DigitacaoPedidoDetalhe(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoDetalhe() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoDetalhe"; }

    // ---- layout ----
    rtl::TSpeedButton* B_FecharPedido;
    rtl::TPanel* Panel_Abaixo_DbEdits;
    rtl::TDBText* DBTextNumeroPedido;
    rtl::TDBText* txtSituacaoPedido;
    rtl::TDBText* DBTextEmpresa;
    rtl::TDBText* DBTextEmissao;
    rtl::TDBText* DBTextRegiao;
    rtl::TDBText* DBTextCriacao;
    rtl::TPanel* Panel_Secao;
    rtl::TDBEdit* DBEdit9;
    rtl::TSpeedButton* b_secao;
    rtl::TPanel* Panel_Categoria_Tabela_Condi_Esp;
    rtl::TPanel* pnlNotaDevolucao;
    rtl::TDBEdit* DBNotaDevolucao;
    rtl::TSpeedButton* b_nota_dev;
    rtl::TPanel* pnlDataEntrega;
    rtl::TCheckBox* CheckBox1;
    rtl::TDBDateEdit* AdrockDBDateTimeEdit1;
    rtl::TPanel* Panel4;
    rtl::TDBEdit* DBEdit3;
    rtl::TSpeedButton* B_Categoria;
    rtl::TDBEdit* DBEdit5;
    rtl::TSpeedButton* B_TabelaPreco;
    rtl::TDBEdit* DBEdit6;
    rtl::TSpeedButton* B_CondicaoPagamento;
    rtl::TDBEdit* DBEdit11;
    rtl::TSpeedButton* B_EspeciePagamento;
    rtl::TPanel* Panel_AgenteCliente;
    rtl::TDBEdit* DBEdit4;
    rtl::TSpeedButton* B_Cliente;
    rtl::TDBEdit* DBEdit1;
    rtl::TSpeedButton* b_representante;
    rtl::TPanel* Panel_EquipeVenda;
    rtl::TDBEdit* dbEquipeVenda;
    rtl::TSpeedButton* b_EquipeVenda;

    rtl::TPageControl* PageControl1;
    rtl::TTabSheet* Tab_Produto;
    rtl::TTabSheet* TabSheet1;
    rtl::TTabSheet* Tab_LocalEntrega;
    rtl::TTabSheet* TabFretes;
    rtl::TTabSheet* Tab_Exp;
    rtl::TTabSheet* tabRemessaContaOrdem;
    rtl::TTabSheet* tabDistribuicaoRede;
    rtl::TTabSheet* tabComissao;

    // Products page.
    rtl::TcxGrid* cxGridItens;
    rtl::TcxGridDBTableView* cxGridItensDBTV;
    rtl::TPanel* pnlMensagemGrid;
    rtl::TPanel* Panel2;
    rtl::TSpeedButton* B_Adiciona;
    rtl::TSpeedButton* B_Altera;
    rtl::TSpeedButton* B_Exclui;
    rtl::TSpeedButton* btnListaCortesProdutos;
    rtl::TSpeedButton* btnCortarProdutoPedido;
    rtl::TSpeedButton* btnLiberarPrecoVenda;
    rtl::TPopupMenu* PopupMenu5;
    rtl::TMenuItem* Adiciona2;
    rtl::TMenuItem* Modifica2;
    rtl::TMenuItem* Exclui2;
    rtl::TMenuItem* ListadeCortesdeProdutos1;
    rtl::TMenuItem* CortarProduto1;
    rtl::TMenuItem* IncluirProdutoBoletimOcorrencia1;
    rtl::TMenuItem* IncluirProdutoComposicao1;
    rtl::TGroupBox* gbAdicionaItensBO;
    rtl::TDBText* DBTextPeso;

    // Discounts, delivery, freight, export, remittance, distribution and commission pages.
    rtl::TDBEdit* DBEdit2; // promotional discount
    rtl::TDBEdit* DBEdit7; // special discount
    rtl::TDBEdit* DBEdit8; // financial discount
    rtl::TPanel* pnlOrdem;
    rtl::TDBEdit* DBEdit12;
    rtl::TPanel* pnlNumeroReservado;
    rtl::TPageControl* PageControl2;
    rtl::TTabSheet* TbS_Local;
    rtl::TTabSheet* TbS_HistoricoReentrega;
    rtl::TCheckBox* check_enderecoprincipal;
    rtl::TCheckBox* check_outro;
    rtl::TDBLookupComboBox* DBLookupComboBox2;
    rtl::TLabel* lb_bairro_local_entrega;
    rtl::TLabel* lb_cidade_local_entrega;
    rtl::TLabel* lb_cep_local_entrega;
    rtl::TLabel* lb_uf_local_entrega;
    rtl::TcxGrid* grdHistoricoReentrega;
    rtl::TcxGridDBTableView* grdHistoricoReentregaDBTV;
    rtl::TCheckBox* chkCobrarFrete;
    rtl::TLabel* lblValorFrete;
    rtl::TDBEdit* edtValorFrete;
    rtl::TDBLookupComboBox* dblkModalidadeFrete;
    rtl::TDBEdit* DBEdit14;
    rtl::TDBMemo* DBMemo6;
    rtl::TCheckBox* ckbDistribuicaoRede;
    rtl::TcxGrid* grdComissao;
    rtl::TcxGridDBTableView* grdComissaoDBTV;

    // Customer situation and registry boxes.
    rtl::TGroupBox* gbSituacaoCliente;
    rtl::TLabel* Label20;
    rtl::TDBText* dbLimitePedidoR;
    rtl::TDBText* dbLimiteCreditoR;
    rtl::TDBText* dbTolLimiteCreditoR;
    rtl::TDBText* dbDebitoR;
    rtl::TDBText* dbSaldoR;
    rtl::TDBText* dbPedPendenteR;
    rtl::TDBText* dbLimiteCreditoC;
    rtl::TDBText* dbTolLimiteCreditoC;
    rtl::TDBText* dbSaldoC;
    rtl::TDBText* dbLimitePedidoC;
    rtl::TDBText* dbPedPendenteC;
    rtl::TDBText* dbObsAtualizacaoLimiteCredito;
    rtl::TSpeedButton* btnAtualizaLimiteCredito;
    rtl::TSpeedButton* B_SolicitaCredito;
    rtl::TPanel* pnlLogoAnaliseCredito;
    rtl::TDBImage* imgLogoAnaliseCredito;
    rtl::TPanel* pnlSituacaoPagamento;
    rtl::TSpeedButton* btnSituacaoPagamento;
    rtl::TGroupBox* gbConsultaSefaz;
    rtl::TLabel* txtSituacaoConsultaSefaz;
    rtl::TButton* btnHabilitaPedido;

    // Observations.
    rtl::TPanel* pnObervacao;
    rtl::TGroupBox* gbObservacaoPedido;
    rtl::TDBMemo* DBMemo5;
    rtl::TGroupBox* gbObservacaoExpedicao;
    rtl::TDBMemo* DBMemo1;
    rtl::TGroupBox* gbObservacaoCorpoNota;
    rtl::TDBMemo* DBMemo2;
    rtl::TGroupBox* gbObservacaoFaturamento;
    rtl::TDBMemo* DBMemo3;

    // ---- datasets ----
    std::unique_ptr<rtl::TQuery> Q_Item_Pedido;
    std::unique_ptr<rtl::TUpdateSQL> UpdQ_Item_Pedido;
    std::unique_ptr<rtl::TDataSource> DSQ_Item_Pedido;
    std::unique_ptr<rtl::TQuery> Q_Peso;
    std::unique_ptr<rtl::TDataSource> DSQ_Peso;
    std::unique_ptr<rtl::TQuery> Q_Credito_Cliente;
    std::unique_ptr<rtl::TDataSource> DsQ_Credito_Cliente;
    std::unique_ptr<rtl::TQuery> Q_CreditoCliente;
    std::unique_ptr<rtl::TQuery> Q_CreditoClienteRPL;
    std::unique_ptr<rtl::TStoredProc> prcAtualizaHistCreditoCliente;
    std::unique_ptr<rtl::TQuery> Q_Cliente;
    std::unique_ptr<rtl::TQuery> Q_Categoria;
    std::unique_ptr<rtl::TQuery> Q_LocalEntrega;
    std::unique_ptr<rtl::TDataSource> DS_LocalEntrega;
    std::unique_ptr<rtl::TQuery> Q_HistoricoReentrega;
    std::unique_ptr<rtl::TDataSource> DS_HistoricoReentrega;
    std::unique_ptr<rtl::TQuery> Q_ValidaBotaoSolicitaCredito;
    std::unique_ptr<rtl::TQuery> Q_LogoAnaliseCredito;
    std::unique_ptr<rtl::TDataSource> DsLogoAnaliseCredito;
    std::unique_ptr<rtl::TQuery> Q_Pedidos_Dia;
    std::unique_ptr<rtl::TQuery> Q_PPL_TABELA_PRECO;
    std::unique_ptr<rtl::TQuery> Q_ItemDistribuicaoRede;
    std::unique_ptr<rtl::TDataSource> DS_ItemDistribuicaoRede;
    std::unique_ptr<rtl::TQuery> Q_UpdateItemPedido;
    std::unique_ptr<rtl::TQuery> Q_ItemComissao;
    std::unique_ptr<rtl::TDataSource> DS_ItemComissao;
    std::unique_ptr<rtl::TQuery> Q_RepresentanteConectado;

    // ---- working fields ----
    bool Categoria_OK = false;
    bool GravandoPedido = false;
    bool FechandoPedido = false;
    int limite_itens_pedido = 0;
    int especie_pagamento_cliente = 0;
    int especie_pagamento_cliente_padrao = 0;
    double sequencial_linha = 0;
    double old_sequencial_produto = 0;
    double qtd_item_expedido = 0;
    bool modifica_item = false;
    bool inseriu = false;
    int realiza_consulta = 1;
    double promocional_ate = 0, especial_ate = 0, financeiro_ate = 0;
    double vcodClienteAntigo = 0, vcodClienteNovo = 0;
    bool vExecutouAtualizacaoLimiteCredCliente = false;
    bool permiteFechar = true;
    bool exibeMensagem = true;
    bool necessitaAprovacao = false;
    bool FEdicaoDoRomaneio = false;
    int vFiltroCategoriaVenda = 0;
    std::string vFiltro_digitacao_pedido;
    std::string vCota_Estoque_Segmentar;
    rtl::Variant vUtilizaReplicacaoDados;
    rtl::Variant vUtilizaLimiteCreditoRpl;
    int vExigeInfPedidoCompraXML = 0;
    int vExigeInfQtdeAuxiliar = 0;
    bool v_gerado_automatico_ordem_transferencia = false;
    bool vPERMITE_LIBERAR_PRECO_VENDA = false;
    bool vValidarCotaEstoqueComercial = false;
    // The price-release list, created with the window and freed with it.
    rtl::TForm* F_LiberacaoPreco = nullptr;

    // ---- life cycle ----
    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormActivate(rtl::TObject* Sender) override;
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) override;
    void FormDestroy(rtl::TObject* Sender);
    void B_NovoClick(rtl::TObject* Sender) override;
    void B_GravaClick(rtl::TObject* Sender) override;
    void B_SairClick(rtl::TObject* Sender) override;
    void PageControl1Change(rtl::TObject* Sender);
    void GravaObservacoesPedido(bool Exclusao);

    // ---- items ----
    double QuantidadeItensPedido(double seqPedido);
    bool alterarPedido();
    void Q_Item_PedidoBeforeOpen(rtl::TDataSet* DataSet);
    void Q_Item_PedidoAfterOpen(rtl::TDataSet* DataSet);
    void Q_Item_PedidoBeforeInsert(rtl::TDataSet* DataSet);
    void Q_Item_PedidoAfterInsert(rtl::TDataSet* DataSet);
    void Q_Item_PedidoAfterPost(rtl::TDataSet* DataSet);
    void AvisaEstoqueInsuficiente(const rtl::Variant& quantidadeAntiga);
    void Q_Item_PedidoBeforeDelete(rtl::TDataSet* DataSet);
    void Q_Item_PedidoAfterDelete(rtl::TDataSet* DataSet);
    void AbreItens();
    // The minimum price the grid shows for an item ("" before the grid was filled).
    std::string PrecoMinimoExibido(double item) const;
    // The statement texts the window swaps into the item update object.
    std::string vUpdateItemPedidoTexto() const { return vUpdateItemPedido; }
    // Item buttons and menu, the grid's drawing and hint, cuts and the price release.
    void B_AdicionaClick(rtl::TObject* Sender);
    void B_AlteraClick(rtl::TObject* Sender);
    void B_ExcluiClick(rtl::TObject* Sender);
    void btnListaCortesProdutosClick(rtl::TObject* Sender);
    void btnCortarProdutoPedidoClick(rtl::TObject* Sender);
    void btnLiberarPrecoVendaClick(rtl::TObject* Sender);
    void cxGridItensDBTVCustomDrawCell(rtl::TcxCustomGridTableView* Sender, rtl::TcxCanvas* ACanvas,
                                       rtl::TcxGridTableDataCellViewInfo* AViewInfo, bool& ADone);
    void cxGridItensDBTVMouseMove(rtl::TObject* Sender, rtl::TShiftState Shift, int X, int Y);
    void cxGridItensDBTVMouseLeave(rtl::TObject* Sender);
    void cxGridItensDBTVDblClick(rtl::TObject* Sender);
    void Q_HistoricoReentregaBeforeOpen(rtl::TDataSet* DataSet);
    void Q_ItemComissaoAfterOpen(rtl::TDataSet* DataSet);
    std::unique_ptr<rtl::TQuery> Q_LiberacaoPreco;
    rtl::TcxHintStyleController* cxHintStyleController1 = nullptr;

    // ---- credit ----
    virtual bool UltrapassouLimiteCredito(double valorPendente, bool atualizaItem);
    virtual bool UltrapassouLimitePedido(double valorPendente);
    virtual bool UltrapassouLimiteDia(double valorPendente);
    void btnAtualizaLimiteCreditoClick(rtl::TObject* Sender);
    void btnSituacaoPagamentoClick(rtl::TObject* Sender);
    // The pause between attempts of the credit-history refresh; tests put a clock of their own.
    std::function<void(int ms)> Pausa;

    // ---- routines the other header and item routines fill ----
    virtual void ValidaIndiceDolar();
    virtual void ConfiguraAbasCategoria();
    virtual void Visualiza_Descontos();
    virtual void ExibeNumeroReservado();
    virtual void HabilitaDataEntrega();
    // The user's only team with the representative; Null when none or several.
    virtual rtl::Variant BuscaEquipeVendaPadrao(double codigoRepresentante);
    virtual void dbEquipeVendaExit(rtl::TObject* Sender);
    virtual void AjustaPainelSituacaoCliente();
    virtual void VerificaOrdemTransferencia(double sequencialPedido);
    virtual void BloqueiaPedidoOrdemTransferencia();
    virtual void ConfiguraQuantidadePrevista();
    virtual void AplicaSituacaoEdicao();
    virtual void atualizaCorSituacaoPedido();
    virtual void CarregaModalidadeFrete();
    virtual void dblkModalidadeFreteCloseUp(rtl::TObject* Sender);
    virtual void AjustaAlturaCabecalho();
    virtual bool PedidoOrigemSemNotaAutorizada();
    virtual bool ativaConsultaSEFAZ(double categoriaPedido);
    virtual void ValidaPedidoMinimo();
    virtual void ValidaPedidoCliente();
    virtual void ValidaFecharAutomatico();
    // Saves the order and creates its payment link, or updates the one it keeps; true when this
    // call made a new link.
    virtual bool GeraSuperLinkCartao();
    virtual void FechaPedido();
    virtual void AtualizaGradeDistribuicao();
    virtual void HabilitaCondicaoPagamento();
    virtual void Q_Item_PedidoBeforePost(rtl::TDataSet* DataSet);
    virtual void Q_Item_PedidoAfterScroll(rtl::TDataSet* DataSet);
    // ---- product cuts (DigitacaoPedidoDetalheCortes.cpp) ----
    // The cuts list and the cut dialog, owned by this window, shown modally and freed however
    // they end.
    virtual void MostraListaCortesProdutos();
    virtual void MostraCorteProduto();

    // ---- card payment link ----
    std::unique_ptr<rtl::TQuery> Q_EspecieCobranca;
    // One checkout client for the call: a new link, or the kept one updated; true when new.
    bool CriarLinkPagamento();
    // Deletes the order's payment link (its ID_LINK cleared); false in every case that returns.
    bool ExcluiSuperLinkCartao();
    // A close with its card link: the link first, then the close; when the close fails, a link
    // this attempt made is deleted, the close's error shown first and the deletion's after it.
    void FechaComLinkCartao(const std::function<void()>& fecha);

    // ---- store distribution of a chain order (DigitacaoPedidoDetalheDistribuicao.cpp) ----
    rtl::TPanel* pnlDistribuicaoRede = nullptr;
    rtl::TSpeedButton* btnDestinos = nullptr;
    rtl::TcxGrid* cxGridDistribuicaoRede = nullptr;
    rtl::TcxGridDBBandedTableView* cxGridDistribuicaoRedeDBBTV = nullptr;
    // The quantity columns of stores 1 to 50, index 0 for column 1.
    std::vector<rtl::TcxGridColumn*> colunasDistribuicao;
    std::unique_ptr<rtl::TUpdateSQL> UPD_ItemDistribuicaoRede;
    std::unique_ptr<rtl::TQuery> Q_LocalizaColuna;
    void ckbDistribuicaoRedeClick(rtl::TObject* Sender);
    void btnDestinosClick(rtl::TObject* Sender);
    void CompletaDistribuicaoRede();
    // The current grid row's distributed total with column `coluna` (1 to 50) taking novoValor.
    double calculaTotalDistribuido(const rtl::Variant& novoValor, int coluna);
    // The check of a typed quantity, bound to each quantity column with its number.
    void ValidaQuantidadeDistribuida(int coluna, rtl::Variant& DisplayValue, std::string& ErrorText,
                                     bool& Error);
    void Q_ItemDistribuicaoRedeBeforePost(rtl::TDataSet* DataSet);
    void Q_ItemDistribuicaoRedeAfterPost(rtl::TDataSet* DataSet);
    void Q_ItemDistribuicaoRedeAfterOpen(rtl::TDataSet* DataSet);
    void cxGridDistribuicaoRedeExit(rtl::TObject* Sender);
    // Posts a distribution row being typed, before the order is saved or closed.
    void PostaDistribuicaoPendente();
    // The key of the order the window shows.
    double SequencialPedidoAtual() const;
    void CriaDistribuicao();
    static std::string TextoItemDistribuicaoRede();

    // ---- registry enabling, credit request, situation box ----
    rtl::TPanel* pnlSituacao = nullptr;
    rtl::TPanel* pnlVencimentos = nullptr;
    rtl::TPanel* Panel7 = nullptr;
    rtl::TPanel* Panel_Agente_Cliente = nullptr;
    void btnHabilitaPedidoClick(rtl::TObject* Sender);
    void GravaOcorrenciaCliente(const std::string& historico, double codigoCliente);
    void B_SolicitaCreditoClick(rtl::TObject* Sender);

    // Discounts page, negotiated quantity of a mix order and the species' minimum order value.
    rtl::TLabel* Label14 = nullptr; // promotional discount
    rtl::TLabel* Label19 = nullptr;
    rtl::TLabel* Label34 = nullptr; // the Suframa note
    rtl::TLabel* Label16 = nullptr; // financial discount
    rtl::TLabel* Label22 = nullptr;
    rtl::TLabel* Label15 = nullptr; // special discount
    rtl::TLabel* Label21 = nullptr;
    rtl::TGroupBox* gbQtdeNegociadaMixProduto = nullptr;
    rtl::TDBEdit* edtQuantidadePrevista = nullptr;
    rtl::TDBText* DBText9 = nullptr;
    rtl::TSpeedButton* btnCalcular = nullptr;
    std::unique_ptr<rtl::TQuery> Q_CondicaoDesconto;
    std::unique_ptr<rtl::TQuery> Q_PedidoMinimo;
    void btnCalcularClick(rtl::TObject* Sender);
    void edtQuantidadePrevistaExit(rtl::TObject* Sender);
    // Deletes every item of the order with the rows that hang on them, committed in one block.
    void ExcluiItensPedido();

    // Closing, reopening and the displayed situation.
    std::unique_ptr<rtl::TQuery> Q_BuscaSituacao;
    std::unique_ptr<rtl::TQuery> Q_ExcluirPedido;
    void B_FecharPedidoClick(rtl::TObject* Sender);
    virtual void ReabrePedido();
    bool PossuiPedidosDistribuidos();
    virtual void atualizaSituacao();
    void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
    // The colour of a displayed situation; any other text keeps the current one.
    static rtl::TColor CorSituacao(const std::string& situacao, rtl::TColor atual);

    // ---- header fields ----
    // Category.
    void B_CategoriaClick(rtl::TObject* Sender);
    void DBEdit3Exit(rtl::TObject* Sender);
    void Q_CategoriaAfterOpen(rtl::TDataSet* DataSet);
    // Accepts an item's unit price against the ceiling of its table row, or aborts the post.
    void VerificaPrecoMaximo(double valorUnitario, double precoLiberado, double precoMaximo);
    // Price table, payment condition and charging species.
    std::string alimentaSqlTabelaPreco(const std::string& pTipo);
    bool ValidaTabelaPreco();
    double buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente, double codigoCategoria,
                                      double sequencialCondicaoPagamento);
    void B_TabelaPrecoClick(rtl::TObject* Sender);
    void DBEdit5Exit(rtl::TObject* Sender);
    void B_CondicaoPagamentoClick(rtl::TObject* Sender);
    void DBEdit6Exit(rtl::TObject* Sender);
    void B_EspeciePagamentoClick(rtl::TObject* Sender);
    void DBEdit11Exit(rtl::TObject* Sender);
    // Representative, sales team and the small header handlers.
    void b_representanteClick(rtl::TObject* Sender);
    void DBEdit1Exit(rtl::TObject* Sender);
    void b_EquipeVendaClick(rtl::TObject* Sender);
    void CheckBox1Click(rtl::TObject* Sender);
    void DBEdit12Exit(rtl::TObject* Sender);
    // F3 on a code edit clicks its lookup button while that button is enabled.
    void TeclaPesquisa(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    // Customer.
    void B_ClienteClick(rtl::TObject* Sender);
    void DBEdit4Enter(rtl::TObject* Sender);
    void DBEdit4KeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void DBEdit4Exit(rtl::TObject* Sender);
    void Q_ClienteAfterOpen(rtl::TDataSet* DataSet);
    void CarregaClienteEntidade();
    // Delivery, section, port, freight, remittance and returned invoice.
    void AdrockDBDateTimeEdit1Enter(rtl::TObject* Sender);
    void AdrockDBDateTimeEdit1Exit(rtl::TObject* Sender);
    void AdrockDBDateTimeEdit1PropertiesChange(rtl::TObject* Sender);
    void check_enderecoprincipalClick(rtl::TObject* Sender);
    void check_outroClick(rtl::TObject* Sender);
    void DBLookupComboBox2CloseUp(rtl::TObject* Sender);
    void B_Local_EntregaClick(rtl::TObject* Sender);
    void b_secaoClick(rtl::TObject* Sender);
    void DBEdit9Exit(rtl::TObject* Sender);
    void b_portoClick(rtl::TObject* Sender);
    void DBEdit14Exit(rtl::TObject* Sender);
    void cxDBCheckBox1PropertiesChange(rtl::TObject* Sender);
    void SpeedButton4Click(rtl::TObject* Sender);
    void DBEdit15Exit(rtl::TObject* Sender);
    void b_nota_devClick(rtl::TObject* Sender);
    void DBNotaDevolucaoExit(rtl::TObject* Sender);
    static double ArredondaCasasDecimais(unsigned char casas, double valor);
    static double TruncaCasasDecimais(unsigned char casas, double valor);

    // Controls and datasets of the header fields.
    rtl::TSpeedButton* B_Local_Entrega = nullptr;
    rtl::TSpeedButton* b_porto = nullptr;
    rtl::TDBEdit* DBEdit15 = nullptr;
    rtl::TSpeedButton* SpeedButton4 = nullptr;
    std::unique_ptr<rtl::TQuery> Q_Entidade;
    std::unique_ptr<rtl::TQuery> Q_VerificaTabelaPrecoCliente;
    std::unique_ptr<rtl::TQuery> Q_ModalidadePadrao;
    std::unique_ptr<rtl::TDataSource> DS_ModalidadePadrao;

protected:
    void AtualizaCreditoCliente();
    void ConfiguraPainelCreditoRede();
    void AbreTabelaPrecoProduto(const rtl::Variant& tabela, const rtl::Variant& produto, double quantidade,
                                const rtl::Variant& linha, const rtl::Variant& item,
                                const rtl::Variant& campanha);
    void AtualizaPrecoMinimoGrade();
    void Q_Credito_ClienteAfterOpen(rtl::TDataSet* DataSet);

    bool sair = false;
    bool Agente_OK = false, Cliente_OK = false, TabelaPreco_OK = false, CondicaoPagamento_OK = false,
         EspeciePagamento_OK = false, NotaDevolucao_Ok = true, Secao_OK = false, QuantidadePrevista_OK = true,
         DataEntrega_OK = true;
    bool vRepresentanteDigitando = false;
    double vCodigoRepresentanteConectado = 0;
    std::string vTipoRepresentante;
    std::string vUpdateItemPedido;
    std::string vUf_Cliente;
    double v_codigo_pais_empresa = 0, v_total_itens_nota = 0;

private:
    rtl::TQuery& Pedido() const;
    bool Inserindo() const;
    // A save or new-order command under way: the registry consultation inside it pumps messages,
    // and a command clicked meanwhile must not start a second save or close the window under it.
    bool salvando_ = false;
    void PreencheLocalEntrega();
    void CriaCredito();
    void CriaCabecalho();
    void CriaCartao();
    void CriaSituacaoCliente();
    // Enables the order after the second user's login: the reason, "F" and its occurrence, saved.
    void HabilitaComMotivo();
    void AbreEspecieCobranca();
    // The card state the order had before this attempt made its link; put back when it is deleted.
    rtl::Variant cartaoAntesDoLink_, situacaoAntesDoLink_;
    void LigaBotoesItens();
    bool PermiteCortarItem(double item);
    void TravaAgenteCliente();
    bool ItensVazios() const;
    void CriaDescontos();
    void CriaFechamento();
    // Saves the order row when it may be changed, else drops its changes; back in edit either way.
    void GravaOuDescarta();
    // The containers of the header's typed fields, enabled or disabled by the situation.
    std::vector<rtl::TWinControl*> ControlesDigitacao() const;
    // Whether every header field is ready; the customer's test also asks for the section.
    bool CabecalhoPronto(bool comSecao) const;
    void IniciaItensSePronto(bool comSecao);
    void FocaPrimeiroPendente();
    void PoeCampo(const std::string& campo, const rtl::Variant& valor);
    void AplicaTabelaCliente(rtl::TQuery& q, bool travaSeUnica);
    void AplicaEspecie(const rtl::Variant& especie, bool trava);
    bool marcandoEntrega_ = false;
    bool emCascata_ = false;
    double clienteSecoes_ = -1;

    std::map<double, std::string> precoMinimoGrade_;
    int linhaHint_ = -1;
    // The invoicing settings the button rules read, once per window.
    bool faturamentoLido_ = false;
    std::string calculoFaturamento_, formaFaturamento_;
    bool exclusaoPropria_ = false;
};

extern TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe;

// Statement texts of the item dataset.
std::string TextoItemPedido();
std::string TextoInsercaoItem();
std::string TextoAlteracaoItem();
std::string TextoAlteracaoItemComissao();
std::string TextoExclusaoItem();

} // namespace kortavo
