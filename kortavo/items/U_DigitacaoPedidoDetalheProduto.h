// TF_DigitacaoPedidoDetalheProduto: the record window in which one item of the order the header
// window has open is typed, priced and saved. It has no dataset of its own: it edits the header
// window's item dataset, and the header window's item checks read its public state.
#pragma once

#include "kortavo/framework/C_DetailGrid5.h"
#include "kortavo/items/ItemPedidoExpedicao.h"
#include "platform/data/DBTables.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <memory>
#include <string>

namespace kortavo {

class TF_DigitacaoPedidoDetalhe;

class TF_DigitacaoPedidoDetalheProduto : public TF_DetailGrid5, public IItemPedidoJanela {
public:
    explicit TF_DigitacaoPedidoDetalheProduto(rtl::TComponent* owner);
    ~TF_DigitacaoPedidoDetalheProduto() override;
    std::string ClassName() const override { return "TF_DigitacaoPedidoDetalheProduto"; }

    // ---- layout ----
    rtl::TPageControl* PageControl1;
    rtl::TTabSheet* TabSheet1;
    rtl::TTabSheet* TabSheet2;
    rtl::TTabSheet* TabSheet3;
    rtl::TTabSheet* tabObs;
    rtl::TTabSheet* TabSheetExport;
    // General tab.
    rtl::TDBEdit* Codigo_Produto;
    rtl::TSpeedButton* B_Produto;
    rtl::TDBText* DBText1;
    rtl::TDBEdit* DBEdit2;
    rtl::TDBText* DBText5;
    rtl::TDBRadioGroup* dbRgTipoUnidadeMedida;
    rtl::TDBRadioGroup* AdrockDBRadioGroup2;
    rtl::TPanel* pnlRefaturamento;
    rtl::TDBEdit* edtQtdeExpedido;
    rtl::TGroupBox* gbEstoqueVirtual;
    rtl::TDBText* txtEstoqueCaixa;
    rtl::TDBText* txtEstoquePeso;
    rtl::TSpeedButton* btnAtualizaEstoque;
    rtl::TGroupBox* gbEstoqueDisponibilidade;
    rtl::TDBText* txtCotaDisponivel;
    rtl::TDBText* txtCotaPeso;
    rtl::TSpeedButton* SpeedButton1;
    rtl::TDBEdit* DBEdit3;
    rtl::TDBEdit* DBEdit5;
    rtl::TDBEdit* DBEdit1;
    rtl::TLabel* Label9;
    rtl::TLabel* Label12;
    rtl::TDBText* DBText3;
    rtl::TDBText* DBText4;
    rtl::TLabel* lbDescMedia;
    rtl::TLabel* lbMedia;
    rtl::TLabel* lb_descricao_preco;
    rtl::TPanel* pnlItemPedidoQtdeAuxiliar;
    rtl::TDBEdit* DBEdit10;
    rtl::TDBText* DBText12;
    rtl::TPanel* PnlItemPedidoCampanhaFIFO;
    rtl::TDBEdit* edtI_CamanhaFIFO;
    rtl::TSpeedButton* B_Campanha;
    rtl::TDBText* DBText13;
    rtl::TPanel* pnlProdutoCliente;
    rtl::TDBEdit* edtItemPedidoCliente;
    rtl::TDBEdit* edtCodigoProdutoCliente;
    rtl::TPanel* pnlTabelaPreco;
    rtl::TDBLookupComboBox* cmbTabelaPreco;
    rtl::TPanel* pnlDesativarValidacaoOrdemVenda;
    rtl::TDBCheckBox* DBCheckBox2;
    // Shipping-criterion tab. Its criteria list, reservations and export data are the parts below;
    // the buttons and labels named here are theirs.
    rtl::TDBCheckBox* DBCheckBox1;
    rtl::TLabel* Label18;
    rtl::TDBEdit* DBEdit9;
    rtl::TSpeedButton* b_OrdemVenda;
    rtl::TDBText* DBText9;
    rtl::TLabel* Label28;
    rtl::TDBEdit* dbedtDestinoAbate;
    rtl::TSpeedButton* btnDestinoAbate;
    rtl::TDBText* DBText15;
    rtl::TSpeedButton* B_Adiciona;
    rtl::TSpeedButton* B_Altera;
    rtl::TSpeedButton* B_Exclui;
    rtl::TLabel* lblFaltamValor;
    rtl::TLabel* lblTotalDoITemValor;
    // Billing-criterion tab.
    rtl::TDBEdit* DBEdit4;
    rtl::TSpeedButton* b_DescFaturamento;
    rtl::TDBEdit* DBEdit6;
    rtl::TSpeedButton* btnUnidade;
    rtl::TDBEdit* DBEdit7;
    rtl::TDBEdit* DBEdit8;
    // Observation and export tabs.
    rtl::TDBMemo* DBMemo1;
    rtl::TGroupBox* GroupBoxExp;
    rtl::TPanel* Panel5expindireta;
    // The criteria, reservation and export parts of the two tabs, owned by this window.
    TItemPedidoExpedicao* ItemExpedicao;

    // ---- queries ----
    std::unique_ptr<rtl::TQuery> Q_Disponibilidade;
    std::unique_ptr<rtl::TDataSource> DSQ_Disponibilidade;
    std::unique_ptr<rtl::TQuery> Q_Estoque_venda;
    std::unique_ptr<rtl::TDataSource> DSQ_Estoque_venda;
    std::unique_ptr<rtl::TQuery> Q_TabelaPreco;
    std::unique_ptr<rtl::TDataSource> dsTabelaPreco;
    std::unique_ptr<rtl::TQuery> Q_Parametro_Funcionario;
    std::unique_ptr<rtl::TQuery> Q_Comissao;

    // ---- state ----
    double sequencial_produto = 0;
    double vSequencialTabelaPreco = 0;
    bool vMultiTabelaAppPedido = false;
    double Codigo_Almoxarifado = 0;
    std::string Old_produto, New_produto;
    double Old_quantidade = 0, New_quantidade = 0;
    double quantidade_pedido = 0;
    int situacao_alteracao = 0;
    bool AlteraPreco = false;
    bool Gravou = false;
    rtl::TDBRadioGroup* ChkFormaExpedicaoOLD = nullptr;
    double xPeso = 0;
    int MediaQuantidade = 0;
    double MediaPeso = 0;
    double Quantidade = 0;
    int peso_anterior = 0;
    double v_preco_tabela = 0;
    std::string vUnidadeMedida;
    int vVisualizaCriterioFat = 0;
    double OldComissao = 0;

    // ---- life cycle ----
    void FormCreate(rtl::TObject* Sender) override;
    void FormShow(rtl::TObject* Sender) override;
    void FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) override;
    void FormKeyPress(rtl::TObject* Sender, char& Key) override;
    void B_NovoClick(rtl::TObject* Sender) override;
    void B_GravaClick(rtl::TObject* Sender) override;
    void B_SairClick(rtl::TObject* Sender) override;
    void Novo1Click(rtl::TObject* Sender) override;
    void Grava1Click(rtl::TObject* Sender) override;
    void AvancaProximoItem(bool avanca);
    void HabilitaEdicaoItem();
    void Codigo_ProdutoKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void DBEdit3Exit(rtl::TObject* Sender);
    void DBEdit5Exit(rtl::TObject* Sender);
    void DBEdit5KeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void DBEdit1Exit(rtl::TObject* Sender);

    // ---- public operations ----
    void VerificaExpedicao();
    void validaQuantidadeExpIndireta();
    void FocaEditAposMensagem();
    double RetornaSequencialProduto(double ACod);
    void AtualizaDadosReserva();
    bool ValidaPermissaoUsuario(double Value);
    bool validaTabelaPrecoItem();
    void TrocaTabelaPreco(bool saidaProduto);
    void CalculaValorFaturamento();
    void Estoque_Vendas(double Codigo_Produto);
    void Valor_Total();
    double Trunca(double valor);
    double Truncar(double valor);

    // ---- product, unit, quantity, totals and stock ----
    void Codigo_ProdutoEnter(rtl::TObject* Sender);
    void Codigo_ProdutoExit(rtl::TObject* Sender);
    void B_ProdutoClick(rtl::TObject* Sender);
    void dbRgTipoUnidadeMedidaClick(rtl::TObject* Sender);
    void dbRgTipoUnidadeMedidaExit(rtl::TObject* Sender);
    void AdrockDBRadioGroup2Click(rtl::TObject* Sender);
    void DBEdit2Enter(rtl::TObject* Sender);
    void DBEdit2Exit(rtl::TObject* Sender);
    void btnAtualizaEstoqueClick(rtl::TObject* Sender);
    void SpeedButton1Click(rtl::TObject* Sender);
    void CalculaMedia();
    bool PermiteAlterarFormaExpedicao();
    void HabilitaFormaExpedicao();

    // ---- pricing, commission, campaign, billing ----
    double CalculaPrecoUnitario();
    static double ArredondaValor(int casas, double valor);
    bool PermiteAlterarPreco(double tabela);
    bool CampanhaVigente(const std::string& produto);
    void CarregaTabelaPrecoItem();
    void Comissao(bool aposProduto);
    void OfereceCampanha();
    void cmbTabelaPrecoCloseUp(rtl::TObject* Sender);
    void cmbTabelaPrecoExit(rtl::TObject* Sender);
    void B_CampanhaClick(rtl::TObject* Sender);
    void edtI_CamanhaFIFOExit(rtl::TObject* Sender);
    void b_DescFaturamentoClick(rtl::TObject* Sender);
    void DBEdit4Exit(rtl::TObject* Sender);
    void btnUnidadeClick(rtl::TObject* Sender);
    void DBEdit6Exit(rtl::TObject* Sender);

    // ---- sales order and slaughter destination of the shipping tab ----
    void b_OrdemVendaClick(rtl::TObject* Sender);
    void DBEdit9Exit(rtl::TObject* Sender);
    void DBEdit9KeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);
    void DBCheckBox2Click(rtl::TObject* Sender);
    void btnDestinoAbateClick(rtl::TObject* Sender);
    void dbedtDestinoAbateExit(rtl::TObject* Sender);
    void dbedtDestinoAbateKeyDown(rtl::TObject* Sender, rtl::Word& Key, rtl::TShiftState Shift);

    // ---- the criterion, reservation and export parts ----
    void CarregaCriteriosExpedicao();
    void AtualizaCriterioExpedicao();
    void ConfiguraExportacao();

    // What the parts borrow: this window, the header's item, its order and the base save.
    rtl::TForm& JanelaItem() override { return *this; }
    rtl::TQuery& ItemPedido() override { return Item(); }
    rtl::TDataSet& PedidoDoItem() override;
    void GravaItemAntes() override;

    // Opening values of the user's flags, read by FormShow.
    int PermiteVisualizarComissao() const { return permiteVisualizarComissao_; }
    int ModoAlteracaoComissao() const { return modoAlteracaoComissao_; }

protected:
    TF_DigitacaoPedidoDetalhe& Detalhe() const;
    rtl::TQuery& Item() const;
    rtl::TQuery& Pedido() const;
    bool Inserindo() const;
    bool Alterando() const;
    double LeMedia() const;
    void AbreDisponibilidade();
    void PoeFoco(rtl::TWinControl* c);
    void LigaOrdemVendaDestino();

    int permiteVisualizarComissao_ = 0;
    int modoAlteracaoComissao_ = 0;
    int permiteDesativarValidacao_ = 0;
    double unidadeProdutoTexto_ = 0;
    std::string unidadeProduto_;
    bool tabelaEscolhida_ = false;
    // A save in progress: the exits the save runs do not start another.
    bool gravando_ = false;
    // The show steps under way: the focus they place leaves no edit the user typed in.
    bool mostrando_ = false;
};

extern TF_DigitacaoPedidoDetalheProduto* F_DigitacaoPedidoDetalheProduto;

} // namespace kortavo
