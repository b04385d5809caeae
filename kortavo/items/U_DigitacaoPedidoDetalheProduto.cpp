// TF_DigitacaoPedidoDetalheProduto: layout, opening, the save, new-item, leave and close commands,
// the Enter rules, the edit rights and the public checks the header window calls.
#include "kortavo/items/U_DigitacaoPedidoDetalheProduto.h"

#include "components/Sinalizador.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/ProdutoConsulta.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/cxGrid.h"

#include <cmath>

namespace kortavo {

// Runs the entry of one order item on the header window's item dataset, to which the controls are
// bound, so typing changes that row directly. FormShow sets fields, tabs and rights for the
// current row; B_NovoClick saves the row, starts the next one and calls FormShow again. The exit
// handlers of the price, discount and commission boxes press the same buttons, so items can be
// entered with Enter alone. gravando_ stops a save from starting inside another, and Gravou tells
// that the row is already saved. The export quantity check shows its message and then aborts,
// which FormClose turns into a refusal to close.
TF_DigitacaoPedidoDetalheProduto* F_DigitacaoPedidoDetalheProduto = nullptr;

namespace {

using detalhe::Le;
using detalhe::Num;
using montagem::Cria;
using produto::Abre;
using produto::Primeiro;

rtl::TDBEdit* Edit(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                   rtl::TDataSource* fonte, const std::string& campo) {
    return CriaLigado<rtl::TDBEdit>(dono, pai, nome, fonte, campo);
}

rtl::TDBText* Texto(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                    rtl::TDataSource* fonte, const std::string& campo) {
    return CriaLigado<rtl::TDBText>(dono, pai, nome, fonte, campo);
}

rtl::TSpeedButton* Botao(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                         const std::string& legenda = "") {
    return CriaComLegenda<rtl::TSpeedButton>(dono, pai, nome, legenda);
}

rtl::TTabSheet* Pagina(rtl::TComponent* dono, rtl::TPageControl* pc, const std::string& nome,
                       const std::string& legenda) {
    // Created without a parent: SetPageControl is what puts the sheet on the page control.
    auto* t = Cria<rtl::TTabSheet>(dono, nome, nullptr);
    t->SetPageControl(pc);
    t->SetCaption(legenda);
    return t;
}

// Items and Values run in parallel: the first of each pair is shown and the second is what the
// field stores, so the pair Quilos and P shows Quilos and writes P.
rtl::TDBRadioGroup* Grupo(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                          const std::string& legenda, rtl::TDataSource* fonte, const std::string& campo,
                          std::initializer_list<std::pair<const char*, const char*>> opcoes) {
    auto* g = CriaLigado<rtl::TDBRadioGroup>(dono, pai, nome, fonte, campo);
    g->SetCaption(legenda);
    for (const auto& [item, valor] : opcoes) {
        g->Items().Add(item);
        g->Values().Add(valor);
    }
    return g;
}

std::unique_ptr<rtl::TQuery> Consulta(const std::string& nome, const std::string& sql) {
    auto q = std::make_unique<rtl::TQuery>(nome);
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    return q;
}

std::unique_ptr<rtl::TDataSource> Fonte(const std::string& nome, rtl::TDataSet* d) {
    auto s = std::make_unique<rtl::TDataSource>(nome);
    s->SetDataSet(d);
    return s;
}

bool EmEdicao(rtl::TDataSet& d) {
    return d.State() == rtl::dsInsert || d.State() == rtl::dsEdit;
}

} // namespace

TF_DigitacaoPedidoDetalheProduto::TF_DigitacaoPedidoDetalheProduto(rtl::TComponent* owner)
    : TF_DetailGrid5(owner) {
    SetName("F_DigitacaoPedidoDetalheProduto");
    SetCaption("Detalhe Itens");
    KeyPreview = true;
    // Prefers the owner, as Detalhe() does, and falls back on the global header window. With
    // neither, the controls are created unbound.
    auto* detalhe = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(owner);
    if (detalhe == nullptr) detalhe = F_DigitacaoPedidoDetalhe;
    rtl::TDataSource* item = detalhe != nullptr ? detalhe->DSQ_Item_Pedido.get() : nullptr;

    // The quota comes from the package function, and the weight is that figure times the product's
    // net weight: 12 at 2.5 gives 30, and a null net weight gives 0. An unknown product yields no
    // row at all, because the outer filter is on PRODUTO.
    Q_Disponibilidade = Consulta(
        "Q_Disponibilidade",
        "/*PRG#271*/ SELECT D.DISPONIVEL, D.DISPONIVEL * NVL(P.PESO_LIQUIDO, 0) DISPONIVEL_PESO,\n"
        " NVL(P.CODIGO_UNIDADE_PESO, P.CODIGO_UNIDADE_MEDIDA) UNIDADE_MEDIDA\n"
        "FROM (SELECT morva_ven.pkg_disponibilidade_produto.estoque_disponivel_cota(:p_codigo_empresa,\n"
        " :p_sequencial_produto, :p_sequencial_regiao_venda, :p_sequencial_setor_venda, :p_data,\n"
        " :p_id_campanha_fifo) DISPONIVEL FROM DUAL) D, MORVA_VEN.PRODUTO P\n"
        "WHERE P.SEQUENCIAL_PRODUTO = :p_sequencial_produto");
    Q_Disponibilidade->AfterOpen = [this](rtl::TDataSet*) {
        Q_Disponibilidade->FieldByName("DISPONIVEL_PESO")->DisplayFormat = ",0.000";
        Q_Disponibilidade->FieldByName("DISPONIVEL")->DisplayFormat = ",0.000";
    };
    DSQ_Disponibilidade = Fonte("DSQ_Disponibilidade", Q_Disponibilidade.get());
    // Constant columns with the two names the stock texts are bound to, so the query can open
    // without a product.
    Q_Estoque_venda = Consulta("Q_Estoque_venda", "SELECT 0 DISPONIVEL_CAIXA, 0 DISPONIVEL_PESO FROM DUAL");
    Q_Estoque_venda->AfterOpen = [this](rtl::TDataSet*) {
        Q_Estoque_venda->FieldByName("DISPONIVEL_PESO")->DisplayFormat = ",0.000";
        Q_Estoque_venda->FieldByName("DISPONIVEL_CAIXA")->DisplayFormat = ",0.000";
    };
    DSQ_Estoque_venda = Fonte("DSQ_Estoque_venda", Q_Estoque_venda.get());
    Q_TabelaPreco = Consulta("Q_TabelaPreco", "SELECT 0 SEQUENCIAL_TABELA_PRECO FROM DUAL");
    dsTabelaPreco = Fonte("dsTabelaPreco", Q_TabelaPreco.get());
    // Looks the rights up by database user, whatever the letter case. Null rights become 0 here; a
    // user with no row is treated as 0 in FormShow.
    Q_Parametro_Funcionario = Consulta(
        "Q_Parametro_Funcionario",
        "/*PRG#271*/ SELECT NVL(F.PERMITE_VISUALIZAR_COMISSAO, 0) PERMITE_VISUALIZAR_COMISSAO,\n"
        " NVL(F.MODO_ALTERACAO_COMISSAO, 0) MODO_ALTERACAO_COMISSAO,\n"
        " NVL(F.PERMITE_DESATIVAR_VALIDACAO, 0) PERMITE_DESATIVAR_VALIDACAO\n"
        "FROM MORVA_RH.FUNCIONARIO F WHERE UPPER(F.USERNAME) = UPPER(USER)");
    // The join on 1 = 1 adds the general configuration to the order's row, and the left joins keep
    // that row when the representative, its commission type or the company's parameters are
    // missing.
    Q_Comissao = Consulta(
        "Q_Comissao",
        "/*PRG#271*/ SELECT CM.UTILIZA_COMISSAO_PEDIDO, R.ID_TIPO_COMISSAO, TC.COMPOSICAO,\n"
        " PA.ALTERA_COMISSAO_ITEM_PEDIDO\n"
        "FROM MORVA_VEN.PEDIDO P\n"
        " JOIN MORVA.CONFIG_MORVA CM ON 1 = 1\n"
        " LEFT JOIN MORVA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
        " LEFT JOIN MORVA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = R.ID_TIPO_COMISSAO\n"
        " LEFT JOIN MORVA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "WHERE P.SEQUENCIAL_PEDIDO = :sequencial_pedido");

    PageControl1 = Cria<rtl::TPageControl>(this, "PageControl1", this);
    TabSheet1 = Pagina(this, PageControl1, "TabSheet1", "Geral");
    TabSheet2 = Pagina(this, PageControl1, "TabSheet2", "Critério Expedição");
    TabSheet3 = Pagina(this, PageControl1, "TabSheet3", "Critério Faturamento");
    tabObs = Pagina(this, PageControl1, "tabObs", "Observação");
    TabSheetExport = Pagina(this, PageControl1, "TabSheetExport", "Exportação");

    // General tab, in typing order.
    Codigo_Produto = Edit(this, TabSheet1, "Codigo_Produto", item, "CODIGO_PRODUTO");
    B_Produto = Botao(this, TabSheet1, "B_Produto");
    DBText1 = Texto(this, TabSheet1, "DBText1", item, "NOME");
    pnlTabelaPreco = Cria<rtl::TPanel>(this, "pnlTabelaPreco", TabSheet1);
    cmbTabelaPreco = CriaLigado<rtl::TDBLookupComboBox>(this, pnlTabelaPreco, "cmbTabelaPreco", item,
                                                        "SEQUENCIAL_TABELA_PRECO");
    cmbTabelaPreco->ListSource = dsTabelaPreco.get();
    cmbTabelaPreco->KeyField = "SEQUENCIAL_TABELA_PRECO";
    cmbTabelaPreco->ListField = "DESCRICAO";
    // The group knows only U and P, so FormShow turns UN and KG into them when an item is altered;
    // otherwise neither option would be marked.
    dbRgTipoUnidadeMedida = Grupo(this, TabSheet1, "dbRgTipoUnidadeMedida", "Tipo de Medida", item,
                                  "TIPO_UNIDADE_MEDIDA", {{"Unidade", "U"}, {"Quilos", "P"}});
    AdrockDBRadioGroup2 = Grupo(this, TabSheet1, "AdrockDBRadioGroup2", "Forma de Expedição", item,
                                "MODO_EMBARQUE", {{"Leitor", "L"}, {"Manual", "B"}});
    DBEdit2 = Edit(this, TabSheet1, "DBEdit2", item, "QUANTIDADE");
    DBText5 = Texto(this, TabSheet1, "DBText5", item, "DESC_UNIDADE");
    pnlRefaturamento = Cria<rtl::TPanel>(this, "pnlRefaturamento", TabSheet1);
    pnlRefaturamento->SetVisible(false);
    edtQtdeExpedido = Edit(this, pnlRefaturamento, "edtQtdeExpedido", item, "QUANTIDADE_EXPEDIDO");
    pnlItemPedidoQtdeAuxiliar = Cria<rtl::TPanel>(this, "pnlItemPedidoQtdeAuxiliar", TabSheet1);
    DBEdit10 = Edit(this, pnlItemPedidoQtdeAuxiliar, "DBEdit10", item, "QUANTIDADE_AUXILIAR");
    DBText12 = Texto(this, pnlItemPedidoQtdeAuxiliar, "DBText12", item, "DESC_UNIDADE_PRODUTO");
    PnlItemPedidoCampanhaFIFO = Cria<rtl::TPanel>(this, "PnlItemPedidoCampanhaFIFO", TabSheet1);
    edtI_CamanhaFIFO = Edit(this, PnlItemPedidoCampanhaFIFO, "edtI_CamanhaFIFO", item, "ID_CAMPANHA_FIFO");
    B_Campanha = Botao(this, PnlItemPedidoCampanhaFIFO, "B_Campanha");
    DBText13 = Texto(this, PnlItemPedidoCampanhaFIFO, "DBText13", item, "DESCRICAO_CAMPANHA");
    DBEdit3 = Edit(this, TabSheet1, "DBEdit3", item, "VALOR_UNITARIO");
    DBEdit5 = Edit(this, TabSheet1, "DBEdit5", item, "DESCONTO");
    DBEdit5->SetVisible(false);
    Label9 = CriaComLegenda<rtl::TLabel>(this, TabSheet1, "Label9", "Comissão");
    DBEdit1 = Edit(this, TabSheet1, "DBEdit1", item, "COMISSAO");
    Label12 = CriaComLegenda<rtl::TLabel>(this, TabSheet1, "Label12", "%");
    DBText3 = Texto(this, TabSheet1, "DBText3", item, "VALOR_TOTAL");
    DBText4 = Texto(this, TabSheet1, "DBText4", item, "VALOR_TOTAL_GERAL_PEDIDO");
    lbDescMedia = CriaComLegenda<rtl::TLabel>(this, TabSheet1, "lbDescMedia", "Peso Médio :");
    lbMedia = CriaComLegenda<rtl::TLabel>(this, TabSheet1, "lbMedia", "0");
    lb_descricao_preco = CriaComLegenda<rtl::TLabel>(this, TabSheet1, "lb_descricao_preco", "-");
    pnlProdutoCliente = Cria<rtl::TPanel>(this, "pnlProdutoCliente", TabSheet1);
    edtItemPedidoCliente = Edit(this, pnlProdutoCliente, "edtItemPedidoCliente", item, "CODIGO_ITEM_PEDIDO_CLIENTE");
    edtCodigoProdutoCliente =
        Edit(this, pnlProdutoCliente, "edtCodigoProdutoCliente", item, "CODIGO_PRODUTO_CLIENTE");
    gbEstoqueVirtual = CriaComLegenda<rtl::TGroupBox>(this, TabSheet1, "gbEstoqueVirtual", "Estoque Comercial");
    txtEstoqueCaixa = Texto(this, gbEstoqueVirtual, "txtEstoqueCaixa", DSQ_Estoque_venda.get(), "DISPONIVEL_CAIXA");
    txtEstoquePeso = Texto(this, gbEstoqueVirtual, "txtEstoquePeso", DSQ_Estoque_venda.get(), "DISPONIVEL_PESO");
    btnAtualizaEstoque = Botao(this, gbEstoqueVirtual, "btnAtualizaEstoque");
    gbEstoqueDisponibilidade =
        CriaComLegenda<rtl::TGroupBox>(this, TabSheet1, "gbEstoqueDisponibilidade", "Estoque Vendas (Cota)");
    txtCotaDisponivel =
        Texto(this, gbEstoqueDisponibilidade, "txtCotaDisponivel", DSQ_Disponibilidade.get(), "DISPONIVEL");
    txtCotaPeso = Texto(this, gbEstoqueDisponibilidade, "txtCotaPeso", DSQ_Disponibilidade.get(), "DISPONIVEL_PESO");
    SpeedButton1 = Botao(this, gbEstoqueDisponibilidade, "SpeedButton1");

    // Shipping-criterion tab.
    DBCheckBox1 = CriaLigado<rtl::TDBCheckBox>(this, TabSheet2, "DBCheckBox1", item, "PERMITE_CARREGAR_PRODUCAO_DIA");
    DBCheckBox1->SetCaption("Permite Carregar Produção Dia");
    DBCheckBox1->ValueChecked = "1";
    DBCheckBox1->ValueUnchecked = "0";
    Label18 = CriaComLegenda<rtl::TLabel>(this, TabSheet2, "Label18", "Ordem de Venda");
    DBEdit9 = Edit(this, TabSheet2, "DBEdit9", item, "ID_ORDEM_VENDA");
    b_OrdemVenda = Botao(this, TabSheet2, "b_OrdemVenda");
    DBText9 = Texto(this, TabSheet2, "DBText9", item, "DESC_ORDEM_VENDA");
    pnlDesativarValidacaoOrdemVenda = Cria<rtl::TPanel>(this, "pnlDesativarValidacaoOrdemVenda", TabSheet2);
    DBCheckBox2 = CriaLigado<rtl::TDBCheckBox>(this, pnlDesativarValidacaoOrdemVenda, "DBCheckBox2", item,
                                               "DESATIVAR_CONTRATO");
    DBCheckBox2->SetCaption("Desativar Validação da Ordem de Venda");
    DBCheckBox2->ValueChecked = "1";
    DBCheckBox2->ValueUnchecked = "0";
    Label28 = CriaComLegenda<rtl::TLabel>(this, TabSheet2, "Label28", "Mercado Destino");
    dbedtDestinoAbate = Edit(this, TabSheet2, "dbedtDestinoAbate", item, "ID_DESTINO_ABATE");
    btnDestinoAbate = Botao(this, TabSheet2, "btnDestinoAbate");
    DBText15 = Texto(this, TabSheet2, "DBText15", item, "DESCRICAO_DESTINO_ABATE");
    // The criteria list and the reservations on this tab, the export data on the export tab.
    ItemExpedicao = new TItemPedidoExpedicao(this, *this, TabSheet2, TabSheetExport);
    // The same buttons and labels that ItemExpedicao created, held here as well so FormShow can
    // enable them with the rest; they must be taken after it is built.
    B_Adiciona = ItemExpedicao->B_Adiciona;
    B_Altera = ItemExpedicao->B_Altera;
    B_Exclui = ItemExpedicao->B_Exclui;
    lblFaltamValor = ItemExpedicao->lblFaltamValor;
    lblTotalDoITemValor = ItemExpedicao->lblTotalDoITemValor;

    // Billing-criterion tab.
    DBEdit4 = Edit(this, TabSheet3, "DBEdit4", item, "CODIGO_PRODUTO_FATURAMENTO");
    b_DescFaturamento = Botao(this, TabSheet3, "b_DescFaturamento");
    DBEdit6 = Edit(this, TabSheet3, "DBEdit6", item, "UNIDADE_MEDIDA_FATURAMENTO");
    btnUnidade = Botao(this, TabSheet3, "btnUnidade");
    DBEdit7 = Edit(this, TabSheet3, "DBEdit7", item, "QUANTIDADE_FATURAMENTO");
    DBEdit8 = Edit(this, TabSheet3, "DBEdit8", item, "VALOR_UNITARIO_FATURAMENTO");

    DBMemo1 = CriaLigado<rtl::TDBMemo>(this, tabObs, "DBMemo1", item, "OBSERVACAO");
    GroupBoxExp = ItemExpedicao->GroupBoxExp;
    GroupBoxExp->SetVisible(false);
    Panel5expindireta = ItemExpedicao->Panel5expindireta;
    PageControl1->OnChange = [this](rtl::TObject* s) { ItemExpedicao->PageControl1Change(s); };

    // Handlers.
    Codigo_Produto->OnEnter = [this](rtl::TObject* s) { Codigo_ProdutoEnter(s); };
    Codigo_Produto->OnExit = [this](rtl::TObject* s) { Codigo_ProdutoExit(s); };
    Codigo_Produto->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) {
        Codigo_ProdutoKeyDown(s, k, sh);
    };
    B_Produto->OnClick = [this](rtl::TObject* s) { B_ProdutoClick(s); };
    dbRgTipoUnidadeMedida->OnClick = [this](rtl::TObject* s) { dbRgTipoUnidadeMedidaClick(s); };
    dbRgTipoUnidadeMedida->OnExit = [this](rtl::TObject* s) { dbRgTipoUnidadeMedidaExit(s); };
    AdrockDBRadioGroup2->OnClick = [this](rtl::TObject* s) { AdrockDBRadioGroup2Click(s); };
    for (rtl::TDBEdit* e : {DBEdit2, edtQtdeExpedido, DBEdit10}) {
        e->OnEnter = [this](rtl::TObject* s) { DBEdit2Enter(s); };
        e->OnExit = [this](rtl::TObject* s) { DBEdit2Exit(s); };
    }
    DBEdit3->OnExit = [this](rtl::TObject* s) { DBEdit3Exit(s); };
    DBEdit5->OnExit = [this](rtl::TObject* s) { DBEdit5Exit(s); };
    DBEdit5->OnKeyDown = [this](rtl::TObject* s, rtl::Word& k, rtl::TShiftState sh) { DBEdit5KeyDown(s, k, sh); };
    DBEdit1->OnExit = [this](rtl::TObject* s) { DBEdit1Exit(s); };
    btnAtualizaEstoque->OnClick = [this](rtl::TObject* s) { btnAtualizaEstoqueClick(s); };
    SpeedButton1->OnClick = [this](rtl::TObject* s) { SpeedButton1Click(s); };
    cmbTabelaPreco->OnCloseUp = [this](rtl::TObject* s) { cmbTabelaPrecoCloseUp(s); };
    cmbTabelaPreco->OnExit = [this](rtl::TObject* s) { cmbTabelaPrecoExit(s); };
    B_Campanha->OnClick = [this](rtl::TObject* s) { B_CampanhaClick(s); };
    edtI_CamanhaFIFO->OnExit = [this](rtl::TObject* s) { edtI_CamanhaFIFOExit(s); };
    edtI_CamanhaFIFO->OnKeyDown = [this](rtl::TObject*, rtl::Word& k, rtl::TShiftState) {
        if (k == rtl::VK_F3) B_Campanha->Click();
    };
    b_DescFaturamento->OnClick = [this](rtl::TObject* s) { b_DescFaturamentoClick(s); };
    DBEdit4->OnKeyDown = [this](rtl::TObject*, rtl::Word& k, rtl::TShiftState) {
        if (k == rtl::VK_F3) b_DescFaturamento->Click();
    };
    DBEdit4->OnExit = [this](rtl::TObject* s) { DBEdit4Exit(s); };
    btnUnidade->OnClick = [this](rtl::TObject* s) { btnUnidadeClick(s); };
    DBEdit6->OnKeyDown = [this](rtl::TObject*, rtl::Word& k, rtl::TShiftState) {
        if (k == rtl::VK_F3) btnUnidade->Click();
    };
    DBEdit6->OnExit = [this](rtl::TObject* s) { DBEdit6Exit(s); };
    DBEdit7->OnExit = [this](rtl::TObject*) { CalculaValorFaturamento(); };
    DBEdit8->OnExit = [this](rtl::TObject*) { CalculaValorFaturamento(); };
    LigaOrdemVendaDestino();
    FirstTabField = Codigo_Produto;
}

TF_DigitacaoPedidoDetalheProduto::~TF_DigitacaoPedidoDetalheProduto() {
    // The controls are bound to the header window's source: unbind them before either goes.
    for (int k = 0; k < ComponentCount(); ++k)
        if (auto* b = dynamic_cast<rtl::TDBBinding*>(Components(k))) b->SetDataSource(nullptr);
}

// The global window is dereferenced unchecked, so without a header window as owner one must
// already exist.
TF_DigitacaoPedidoDetalhe& TF_DigitacaoPedidoDetalheProduto::Detalhe() const {
    if (auto* d = dynamic_cast<TF_DigitacaoPedidoDetalhe*>(Owner())) return *d;
    return *F_DigitacaoPedidoDetalhe;
}

rtl::TQuery& TF_DigitacaoPedidoDetalheProduto::Item() const {
    return *Detalhe().Q_Item_Pedido;
}

// The order row belongs to the order window, not to the header window that holds the items.
rtl::TQuery& TF_DigitacaoPedidoDetalheProduto::Pedido() const {
    return *F_DigitacaoPedido->MainTable;
}

bool TF_DigitacaoPedidoDetalheProduto::Inserindo() const {
    return Item().State() == rtl::dsInsert;
}

bool TF_DigitacaoPedidoDetalheProduto::Alterando() const {
    return Item().State() == rtl::dsEdit;
}

// A caller cannot tell whether the focus moved, and any exception raised by the move is dropped
// here, so a command that uses it goes on either way.
void TF_DigitacaoPedidoDetalheProduto::PoeFoco(rtl::TWinControl* c) {
    try {
        if (c != nullptr && c->CanFocus()) c->SetFocus();
    } catch (...) {
        // A refused exit elsewhere keeps the focus where it was.
    }
}

void TF_DigitacaoPedidoDetalheProduto::FormCreate(rtl::TObject* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    // The export window came with the export part, created with this window; the export tab shows
    // only for an order that exports.
    PnlItemPedidoCampanhaFIFO->SetVisible(false);
    TabSheetExport->SetTabVisible(false);
}

// Runs on opening and again from B_NovoClick for the next item. What an earlier item left enabled
// or visible stays so unless a step sets it again, and later steps override earlier ones, so their
// order decides the result.
void TF_DigitacaoPedidoDetalheProduto::FormShow(rtl::TObject* Sender) {
    rtl::TQuery& i = Item();
    rtl::TQuery& p = Pedido();
    TF_DigitacaoPedidoDetalhe& d = Detalhe();
    const bool simplificado = F_DigitacaoPedido->ProcessoSimplificadoExpedicaoManual;
    const morva::Sinalizador mostrando(mostrando_);
    // 1-2.
    TF_DetailGrid5::FormShow(Sender);
    CarregaTabelaPrecoItem();
    // 3. Default warehouse of the company, when it exists for it.
    Codigo_Almoxarifado = produto::Numero(Primeiro(
        "/*PRG#271*/ SELECT PA.ALMOXARIFADO_PADRAO FROM MORVA_VEN.PARAMETROS PA, MORVA_MAT.V_ALMOXARIFADO A\n"
        "WHERE PA.CODIGO_EMPRESA = :EMPRESA AND A.CODIGO_ALMOXARIFADO = PA.ALMOXARIFADO_PADRAO\n"
        " AND A.CODIGO_EMPRESA = PA.CODIGO_EMPRESA",
        {{"EMPRESA", Le(p, "CODIGO_EMPRESA")}}));
    // 4-6.
    Old_produto = rtl::VarToStr(Le(i, "CODIGO_PRODUTO"));
    // Closed first, so a new item does not show the quota of the previous product; it is opened
    // again only for a row that already has a product.
    Q_Disponibilidade->Close();
    if (!Inserindo() && Num(i, "SEQUENCIAL_PRODUTO") > 0) {
        sequencial_produto = Num(i, "SEQUENCIAL_PRODUTO");
        AbreDisponibilidade();
    }
    d.old_sequencial_produto = Num(i, "SEQUENCIAL_PRODUTO");
    sequencial_produto = Num(i, "SEQUENCIAL_PRODUTO");
    // 7.
    PageControl1->SetActivePage(TabSheet1);
    AlteraPreco = PermiteAlterarPreco(vSequencialTabelaPreco);
    // For an altered item this does not last: step 22 disables the box and step 28 moves to the
    // quantity when that is enabled.
    if (Codigo_Produto->Enabled()) PoeFoco(Codigo_Produto);
    // 8.
    if (Alterando()) {
        // The later steps compare with U and P, so they count on this conversion when an item is
        // altered. It needs the edit state, since it assigns to the field.
        const std::string tipo = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA"));
        if (tipo == "UN") i.FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("U");
        if (tipo == "KG") i.FieldByName("TIPO_UNIDADE_MEDIDA")->SetAsString("P");
    }
    // 9.
    CalculaMedia();
    // 10. Enabling by the state of the order.
    const bool fechado = Num(p, "FECHADO") == 1 || !Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty();
    // An order with SEQUENCIAL_PEDIDO_ORIGEM filled is locked like a closed one, even when its own
    // FECHADO is 0.
    if (fechado) {
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{
                 Codigo_Produto, dbRgTipoUnidadeMedida, AdrockDBRadioGroup2, B_Produto, DBEdit2, DBEdit3})
            c->SetEnabled(false);
        pnlRefaturamento->SetVisible(false);
        Panel5expindireta->SetEnabled(false);
    } else if (produto::Numero(Primeiro("/*PRG#271*/ SELECT COUNT(*) FROM morva_ven.devolucao_pedido_refaturado R,\n"
                                        " morva_ven.devolucao_pedido D WHERE D.ID_DEVOLUCAO_PEDIDO = "
                                        "R.ID_DEVOLUCAO_PEDIDO\n AND R.SEQUENCIAL_PEDIDO = :PEDIDO",
                                        {{"PEDIDO", Le(p, "SEQUENCIAL_PEDIDO")}})) > 0) {
        // The order appears in the return tables: product, unit and shipping mode stay fixed, and
        // the quantities depend on the item's own lock.
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{Codigo_Produto, B_Produto,
                                                                      dbRgTipoUnidadeMedida, AdrockDBRadioGroup2})
            c->SetEnabled(false);
        // The second quantity box is for kilo items; for a unit item it stays hidden and its
        // enabled state is left alone.
        pnlRefaturamento->SetVisible(rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "P");
        const bool trava = Num(i, "TRAVA_QTDE_ITEM_REFATURADO") == 1;
        DBEdit2->SetEnabled(!trava);
        if (pnlRefaturamento->Visible()) edtQtdeExpedido->SetEnabled(!trava);
    } else {
        for (rtl::TControl* c :
             std::initializer_list<rtl::TControl*>{Codigo_Produto, dbRgTipoUnidadeMedida, B_Produto, DBEdit2})
            c->SetEnabled(true);
        AdrockDBRadioGroup2->SetEnabled(!simplificado);
        pnlRefaturamento->SetVisible(false);
        Panel5expindireta->SetEnabled(true);
    }
    // 11.
    if (Alterando()) Quantidade = Num(i, "QUANTIDADE");
    // 12-13. The user's flags.
    DBEdit1->SetVisible(false);
    Label9->SetVisible(false);
    Label12->SetVisible(false);
    Q_Parametro_Funcionario->Close();
    Q_Parametro_Funcionario->Open();
    // A user without a row has none of the three rights.
    permiteVisualizarComissao_ = Q_Parametro_Funcionario->IsEmpty()
                                     ? 0
                                     : static_cast<int>(Num(*Q_Parametro_Funcionario, "PERMITE_VISUALIZAR_COMISSAO"));
    modoAlteracaoComissao_ = Q_Parametro_Funcionario->IsEmpty()
                                 ? 0
                                 : static_cast<int>(Num(*Q_Parametro_Funcionario, "MODO_ALTERACAO_COMISSAO"));
    permiteDesativarValidacao_ =
        Q_Parametro_Funcionario->IsEmpty()
            ? 0
            : static_cast<int>(Num(*Q_Parametro_Funcionario, "PERMITE_DESATIVAR_VALIDACAO"));
    if (Alterando()) {
        Comissao(false);
        // No product exit runs for an altered item: the rights compare with the commission it has.
        OldComissao = Num(i, "COMISSAO");
    }
    pnlDesativarValidacaoOrdemVenda->SetVisible(permiteDesativarValidacao_ == 1);
    // 14.
    TabSheet2->SetTabVisible(produto::Numero(Primeiro("/*PRG#271*/ SELECT NVL(VISUALIZA_CRITERIO_EXPEDICAO, 0) FROM "
                                                      "MORVA_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(USER)")) ==
                             1);
    TabSheet1->SetTabVisible(true);
    // 15.
    CarregaCriteriosExpedicao();
    AtualizaDadosReserva();
    situacao_alteracao = 0;
    // 16-18.
    vVisualizaCriterioFat = static_cast<int>(
        produto::Numero(Primeiro("/*PRG#271*/ SELECT NVL(HABILITA_CRITERIO_FATURAMENTO, 0) FROM MORVA_VEN.PARAMETROS "
                                 "WHERE CODIGO_EMPRESA = :EMPRESA",
                                 {{"EMPRESA", Le(p, "CODIGO_EMPRESA")}})));
    TabSheet3->SetTabVisible(vVisualizaCriterioFat == 1);
    lb_descricao_preco->SetCaption("");
    // A new item starts in units. In edit, step 8 has already made the type U or P, so whatever is
    // not U is taken as KG.
    if (Inserindo())
        vUnidadeMedida = "UN";
    else
        vUnidadeMedida = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "U" ? "UN" : "KG";
    // 19-20. Stock boxes.
    if (!Inserindo() && rtl::VarToStr(Le(i, "MODO_EMBARQUE")) != "L") {
        gbEstoqueVirtual->SetVisible(false);
        gbEstoqueDisponibilidade->SetVisible(false);
    } else {
        // New items and stored ones in mode L show exactly one of the two stock boxes: the quota
        // when the header window validates it, the commercial stock otherwise.
        gbEstoqueDisponibilidade->SetVisible(d.vValidarCotaEstoqueComercial);
        gbEstoqueVirtual->SetVisible(!d.vValidarCotaEstoqueComercial);
    }
    // A new item has no product yet, so its stock figures are emptied instead of keeping those of
    // the item before.
    if (Inserindo()) {
        Q_Estoque_venda->Close();
    } else {
        Estoque_Vendas(Num(i, "CODIGO_PRODUTO"));
        i.FieldByName("QUANTIDADE")->DisplayFormat = "###,###,##0.000";
    }
    // 21.
    const bool cco = rtl::VarToStr(Le(i, "TIPO_CLASSIFICACAO")) == "CCO";
    for (rtl::TControl* c :
         std::initializer_list<rtl::TControl*>{Label28, dbedtDestinoAbate, btnDestinoAbate, DBText15})
        c->SetVisible(cco);
    // 22.
    if (Alterando()) {
        // Overrides step 10: an item being altered keeps its product, unit and shipping mode, even
        // in an open order.
        for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{AdrockDBRadioGroup2, dbRgTipoUnidadeMedida,
                                                                      Codigo_Produto, B_Produto})
            c->SetEnabled(false);
    } else {
        for (rtl::TControl* c :
             std::initializer_list<rtl::TControl*>{dbRgTipoUnidadeMedida, Codigo_Produto, B_Produto})
            c->SetEnabled(true);
        AdrockDBRadioGroup2->SetEnabled(!simplificado);
    }
    // 23.
    const bool livre = Num(i, "EXPEDIDO") <= 0;
    // Any EXPEDIDO above 0 locks the shipping criteria, sales order and destination together.
    for (rtl::TControl* c : std::initializer_list<rtl::TControl*>{
             DBCheckBox1, Label18, DBEdit9, b_OrdemVenda, DBText9, Label28, dbedtDestinoAbate, btnDestinoAbate,
             DBText15, B_Adiciona, B_Altera, B_Exclui})
        c->SetEnabled(livre);
    // 24.
    Gravou = false;
    pnlProdutoCliente->SetVisible(d.vExigeInfPedidoCompraXML == 1);
    pnlItemPedidoQtdeAuxiliar->SetVisible(d.vExigeInfQtdeAuxiliar == 1 &&
                                          rtl::VarToStr(Le(i, "MODO_EMBARQUE")) == "B");
    // 25.
    HabilitaEdicaoItem();
    AtualizaCriterioExpedicao();
    ConfiguraExportacao();
    // 26.
    if (Num(i, "ID_CAMPANHA_FIFO") > 0) {
        // A campaign item keeps its campaign and its unit price. The panel is shown here because
        // FormCreate hides it and B_NovoClick hides it again after an item without a campaign.
        edtI_CamanhaFIFO->SetEnabled(false);
        B_Campanha->SetEnabled(false);
        DBEdit3->SetEnabled(false);
        if (Num(p, "FECHADO") == 1) DBEdit2->SetEnabled(false);
        PnlItemPedidoCampanhaFIFO->SetVisible(true);
    }
    // 27.
    ChkFormaExpedicaoOLD = AdrockDBRadioGroup2;
    HabilitaFormaExpedicao();
    // Comes after HabilitaFormaExpedicao so that the simplified manual process has the last word
    // on the shipping mode.
    if (simplificado) AdrockDBRadioGroup2->SetEnabled(false);
    // 28.
    if (Alterando() && DBEdit2->Enabled()) PoeFoco(DBEdit2);
}

// Applies the right to change the order to the two criteria tabs, the toolbar and the observation
// as whole containers. The leave button is turned on again afterwards, so a user without that
// right can still get out.
void TF_DigitacaoPedidoDetalheProduto::HabilitaEdicaoItem() {
    TF_DigitacaoPedidoDetalhe& d = Detalhe();
    for (rtl::TWinControl* c : std::initializer_list<rtl::TWinControl*>{TabSheet2, TabSheet3, Panel_ToolBar, tabObs})
        HabilitaControles(c, d.alterarPedido());
    B_Sair->SetEnabled(true);
    if (d.pnlNotaDevolucao->Visible()) AdrockDBRadioGroup2->SetEnabled(false);
}

void TF_DigitacaoPedidoDetalheProduto::B_NovoClick(rtl::TObject*) {
    // The price, discount and commission exits press this button, and they can run while a save is
    // under way; without this test the same item could be saved a second time.
    if (gravando_) return;
    if (rtl::Trim(Codigo_Produto->Text()).empty()) {
        // An empty code is no error here: the focus goes to it without a message, unlike in
        // B_GravaClick.
        PoeFoco(Codigo_Produto);
        return;
    }
    // Outside the try, so its abort goes straight to the caller, before anything is saved.
    validaQuantidadeExpIndireta();
    if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
    Valor_Total();
    if (Num(Item(), "ID_CAMPANHA_FIFO") == 0) PnlItemPedidoCampanhaFIFO->SetVisible(false);
    try {
        const morva::Sinalizador g(gravando_);
        // The order matters: pending exit handling first, so its results are saved; then the save,
        // because Novo leaves the row; then the setup for the new one.
        ExecutaOnExit();
        Grava();
        Novo();
        Gravou = true;
        // Sets everything up for the new row and clears Gravou, so the mark set just above does
        // not block saving the new item.
        FormShow(this);
    } catch (const rtl::EAbort&) {
        // The checks have shown their own messages; the window stays on the item.
        if (!rtl::Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Num(Item(), "CODIGO_PRODUTO"));
        Gravou = false;
    } catch (...) {
        // Anything else (a database error) no check has shown: the error window tells it.
        Gravou = false;
        rtl::HandleEventException(this);
    }
}

void TF_DigitacaoPedidoDetalheProduto::B_GravaClick(rtl::TObject* Sender) {
    if (gravando_) return;
    // Leaving the box being typed in runs its exit handler, so the last value is on the item
    // before the checks read it. When the code box is disabled, as for an altered item, the focus
    // stays.
    PoeFoco(Codigo_Produto);
    // Set by a save that succeeded and cleared by FormShow, so pressing the button again does not
    // save the row twice.
    if (Gravou) return;
    if (rtl::Trim(Codigo_Produto->Text()).empty()) {
        rtl::MessageDlg("Informe os dados antes de gravar !", rtl::mtWarning, {rtl::mbOK});
        FocaEditAposMensagem();
        rtl::Abort();
    }
    validaQuantidadeExpIndireta();
    Valor_Total();
    // Set before the save and taken back in the catch, so after a failure the button works again.
    Gravou = true;
    try {
        const morva::Sinalizador g(gravando_);
        TF_DetailGrid5::B_GravaClick(Sender);
    } catch (...) {
        if (!rtl::Trim(Codigo_Produto->Text()).empty()) Estoque_Vendas(Num(Item(), "CODIGO_PRODUTO"));
        Gravou = false;
        // Unlike in B_NovoClick, the exception goes on, so whatever called the save learns that it
        // failed.
        throw;
    }
}

void TF_DigitacaoPedidoDetalheProduto::B_SairClick(rtl::TObject* Sender) {
    TF_DetailGrid5::B_SairClick(Sender);
    // Still visible with no modal result means the base refused to leave: the typed row must then
    // survive.
    if (Visible() && ModalResult() == rtl::mrNone) return;
    rtl::TQuery& i = Item();
    // Cancel drops the row being typed; CancelUpdates then drops changes posted to the cache but
    // not yet applied, which would otherwise stay in the header window's dataset.
    if (EmEdicao(i)) i.Cancel();
    if (i.UpdatesPending()) i.CancelUpdates();
}

void TF_DigitacaoPedidoDetalheProduto::Novo1Click(rtl::TObject* Sender) {
    // The menu entry follows the button, so it does nothing while the toolbar is disabled for this
    // user.
    if (B_Novo->Enabled()) TF_DetailGrid5::Novo1Click(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::Grava1Click(rtl::TObject* Sender) {
    if (B_Grava->Enabled()) TF_DetailGrid5::Grava1Click(Sender);
}

void TF_DigitacaoPedidoDetalheProduto::FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) {
    try {
        // An export total that does not match the item keeps the window open; the check has
        // already shown why.
        validaQuantidadeExpIndireta();
    } catch (const rtl::EAbort&) {
        Action = rtl::caNone;
        return;
    }
    TF_DetailGrid5::FormClose(Sender, Action);
    if (Action == rtl::caNone) return;
    TF_DigitacaoPedidoDetalhe& d = Detalhe();
    rtl::TQuery& i = Item();
    if (rtl::TField* f = i.FindField("QUANTIDADE")) f->DisplayFormat = "###,###,##0.000";
    d.inseriu = true;
    // The focus returns to the first of these that can take it; the others are fallbacks in this
    // order.
    for (rtl::TWinControl* c : std::initializer_list<rtl::TWinControl*>{d.DBEdit1, d.dbEquipeVenda,
                                                                         d.Panel_AgenteCliente, d.PageControl1})
        if (c->CanFocus()) {
            PoeFoco(c);
            break;
        }
    // A row still being typed is left alone; opening the items again would lose it.
    if (!EmEdicao(i)) d.AbreItens();
}

// Saves and moves on only for a new item with a code in an enabled box; an altered item or an
// empty code ends here. The callers therefore enable the code box first.
void TF_DigitacaoPedidoDetalheProduto::AvancaProximoItem(bool) {
    if (!rtl::Trim(Codigo_Produto->Text()).empty() && Codigo_Produto->Enabled() && Inserindo()) B_Novo->Click();
}

void TF_DigitacaoPedidoDetalheProduto::Codigo_ProdutoKeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_F3) {
        B_Produto->Click();
    } else if (Key == rtl::VK_RETURN && rtl::Trim(Codigo_Produto->Text()).empty()) {
        // Enter on an empty code means the typing is over. With KeyPreview off the form does not
        // handle the same Enter in FormKeyPress, which would move the focus while the window is
        // leaving.
        KeyPreview = false;
        Key = 0;
        B_Sair->Click();
    }
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit3Exit(rtl::TObject*) {
    Valor_Total();
    DBEdit5->SetVisible(false);
    DBEdit1->SetVisible(false);
    rtl::TQuery& i = Item();
    // A line with price and quantity is complete, so leaving the price finishes it. With the
    // export tab visible it does not, because the export rows still have to agree with the item.
    if (Num(i, "VALOR_UNITARIO") > 0 && Num(i, "QUANTIDADE") > 0 && !TabSheetExport->TabVisible()) {
        // Follows the search button, so a locked product stays locked while a new item's code box
        // is enabled, as AvancaProximoItem requires.
        Codigo_Produto->SetEnabled(B_Produto->Enabled());
        if (Alterando())
            B_Grava->Click();
        else
            AvancaProximoItem(true);
    }
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5Exit(rtl::TObject*) {
    Valor_Total();
    DBEdit1->SetVisible(false);
    if (Num(Item(), "VALOR_UNITARIO") > 0) {
        if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
        AvancaProximoItem(true);
    }
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit5KeyDown(rtl::TObject*, rtl::Word& Key, rtl::TShiftState) {
    if (Key == rtl::VK_RETURN) AvancaProximoItem(true);
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit1Exit(rtl::TObject*) {
    Valor_Total();
    if (!Codigo_Produto->Enabled()) Codigo_Produto->SetEnabled(true);
    AvancaProximoItem(true);
}

void TF_DigitacaoPedidoDetalheProduto::FormKeyPress(rtl::TObject*, char& Key) {
    if (Key == '\r') {
        rtl::TWinControl* ativo = ActiveControl();
        if (dynamic_cast<rtl::TDBMemo*>(ativo) != nullptr) {
            // Enter breaks the line in a memo.
        } else if (auto* grade = dynamic_cast<rtl::TDBGrid*>(ativo)) {
            Key = 0;
            rtl::TDataSet* ds = grade->DataSource() != nullptr ? grade->DataSource()->DataSet() : nullptr;
            // Enter walks the grid cell by cell: with three columns it goes from index 0 to 2,
            // then back to 0 on the next row.
            if (grade->SelectedIndex() + 1 < grade->Columns().Count()) {
                grade->SetSelectedIndex(grade->SelectedIndex() + 1);
            } else {
                grade->SetSelectedIndex(0);
                if (ds != nullptr) ds->Next();
            }
        } else {
            Key = 0;
            SelectNext(ativo, true, true);
            rtl::TWinControl* novo = ActiveControl();
            if (auto* g = dynamic_cast<rtl::TDBGrid*>(novo)) {
                rtl::TDataSet* ds = g->DataSource() != nullptr ? g->DataSource()->DataSet() : nullptr;
                // A grid standing at its end, as an empty one does, has nothing to walk through
                // and is passed over; a radio group is passed over too, so Enter goes from one
                // typing box to the next.
                if (ds != nullptr && ds->Eof()) SelectNext(novo, true, true);
            } else if (dynamic_cast<rtl::TCustomRadioGroup*>(novo) != nullptr) {
                SelectNext(novo, true, true);
            }
        }
    }
    // Runs for every key, not just Enter, so messages already waiting are handled before the
    // method returns.
    if (rtl::TApplication* app = rtl::FindApplication(this)) app->ProcessMessages();
}

// ---- public operations ----

void TF_DigitacaoPedidoDetalheProduto::VerificaExpedicao() {
    rtl::TQuery& i = Item();
    // Both spellings count, since the type is U after step 8 of FormShow and UN as the dataset
    // brings it.
    const bool unidade = rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "U" ||
                         rtl::VarToStr(Le(i, "TIPO_UNIDADE_MEDIDA")) == "UN";
    // The shipped amount is compared in the item's own measure: one column for units, another for
    // kilos. Only the column name is joined to the text, and it is one of two literals; the key is
    // bound.
    const double expedido = produto::Numero(
        Primeiro(std::string("/*PRG#271*/ SELECT SUM(NVL(") + (unidade ? "QUANTIDADE_EXPEDIDO" : "QUANTIDADE_PESO") +
                     ", 0)) FROM MORVA_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_ITEM_PEDIDO = :chave",
                 {{"chave", Le(i, "SEQUENCIAL_ITEM_PEDIDO")}}));
    // With 8 shipped, 8 or more passes and 5 is refused. With nothing shipped any quantity passes.
    // The exception carries the message itself; no dialog is shown here.
    if (expedido > 0 && Num(i, "QUANTIDADE") < expedido)
        throw rtl::Exception("Este Item está Expedido. Somente quantidades maiores do que a expedida (" +
                             rtl::FormatFloat("###,###,##0.000", expedido) + ") serão aceitas.");
}

void TF_DigitacaoPedidoDetalheProduto::validaQuantidadeExpIndireta() {
    // Only an open order with the export part on screen is checked; anywhere else the method
    // returns without reading the stored rows.
    if (!TabSheetExport->TabVisible() || !GroupBoxExp->Visible() || Num(Pedido(), "FECHADO") != 0) return;
    rtl::TQuery& i = Item();
    const bool unidade = dbRgTipoUnidadeMedida->ItemIndex() == 0;
    double peso = Num(i, "PESO_MEDIO");
    // A unit item is compared by weight, so it needs an average: the row's own, else the stored
    // stock average, else the product's net weight. Ten units at 2.5 give 25 to be exported.
    if (unidade && peso == 0) {
        peso = produto::Numero(Primeiro("/*PRG#271*/ SELECT PESO_MEDIO_ESTOQUE FROM MORVA_VEN.ITEM_PEDIDO WHERE "
                                        "SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                                        {{"ITEM", Le(i, "SEQUENCIAL_ITEM_PEDIDO")}}));
        if (peso == 0)
            peso = produto::Numero(Primeiro(
                "/*PRG#271*/ SELECT PESO_LIQUIDO FROM MORVA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :PRODUTO",
                {{"PRODUTO", rtl::Variant(sequencial_produto)}}));
    }
    // Both sides at three decimals: an unrounded product (7 x 1,1) never equals a stored sum.
    const double quantidade =
        std::round((unidade ? Num(i, "QUANTIDADE_ITEM") * peso : Num(i, "QUANTIDADE")) * 1000) / 1000;
    // Sums the rows already stored, not those still being typed. With no rows the sum is null and
    // Numero makes it 0, so a positive item quantity counts as not exported at all.
    const double exportado = std::round(produto::Numero(Primeiro(
                                            "/*PRG#271*/ SELECT ROUND(SUM(QUANTIDADE_EXPORTADA), 3) FROM "
                                            "MORVA_VEN.ITEM_PEDIDO_EXPORTACAO WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                                            {{"ITEM", Le(i, "SEQUENCIAL_ITEM_PEDIDO")}})) *
                                        1000) /
                             1000;
    if (exportado == quantidade) return;
    const std::string texto = std::string("Atenção! Na aba exportação, a quantidade informada que será exportada está ") +
                              (exportado > quantidade ? "maior" : "menor") +
                              " que a quantidade do item do Pedido! Quantidade exportada:" +
                              rtl::FloatToStr(exportado) + ", Quantidade do pedido:" + rtl::FloatToStr(quantidade) +
                              ".  Por Favor verifique!";
    rtl::MessageDlg(texto, rtl::mtError, {rtl::mbOK});
    FocaEditAposMensagem();
    // The message is already out, so the silent abort only stops the caller: FormClose keeps the
    // window open, and the save commands do not start.
    rtl::Abort();
}

void TF_DigitacaoPedidoDetalheProduto::FocaEditAposMensagem() {
    // In browse state the focus is left where it is.
    if (Inserindo())
        PoeFoco(Codigo_Produto);
    else if (Alterando())
        PoeFoco(DBEdit2);
}

double TF_DigitacaoPedidoDetalheProduto::RetornaSequencialProduto(double ACod) {
    // An unknown code gives 0: Primeiro returns null for no row and Numero turns that into 0.
    return produto::Numero(
        Primeiro("/*PRG#271*/ SELECT SEQUENCIAL_PRODUTO FROM MORVA_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO",
                 {{"CODIGO", rtl::Variant(ACod)}}));
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaDadosReserva() {
    ItemExpedicao->AtualizaDadosReserva();
}

// ---- the criterion, reservation and export parts ----

void TF_DigitacaoPedidoDetalheProduto::CarregaCriteriosExpedicao() {
    ItemExpedicao->AbreCriterioExpedicao();
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaCriterioExpedicao() {
    ItemExpedicao->AtualizaCriterioExpedicao();
}

void TF_DigitacaoPedidoDetalheProduto::ConfiguraExportacao() {
    // Runs first because it decides whether the export group is visible, which the test below
    // reads.
    ItemExpedicao->ConfiguraExportacao();
    // An indirect export ships by hand.
    if (GroupBoxExp->Visible()) AdrockDBRadioGroup2->SetEnabled(false);
}

rtl::TDataSet& TF_DigitacaoPedidoDetalheProduto::PedidoDoItem() {
    return Pedido();
}

void TF_DigitacaoPedidoDetalheProduto::GravaItemAntes() {
    // With no row being typed there is nothing to save first, and the row is not put in edit. If
    // Grava fails, its exception skips Altera and reaches the caller.
    if (!EmEdicao(Item())) return;
    Grava();
    Altera();
}

double TF_DigitacaoPedidoDetalheProduto::Trunca(double valor) {
    // Cuts at the third decimal. The tiny step away from zero makes up for binary fractions: 1.005
    // times 1000 comes out just under 1005 and would be cut to 1.004, while 1.2349 still gives
    // 1.234.
    return std::trunc(valor * 1000 + (valor >= 0 ? 1e-9 : -1e-9)) / 1000;
}

// Works in cents and rounds by the third decimal alone: 10.126 gives 12 cents with a rest of 0.6,
// so the result is 10.13, while 10.124 gives 10.12.
double TF_DigitacaoPedidoDetalheProduto::Truncar(double valor) {
    const double inteiro = std::trunc(valor);
    // 0.29 times 100 is a hair below 29 in binary; the added 0.0001 keeps that cent.
    const double centavos = std::trunc((valor - inteiro) * 100 + 0.0001);
    const double resto = (valor - inteiro) * 100 - centavos;
    // Looks only at the first digit of the rest: for 10.1249 it is 4, so the cent stays.
    const bool sobe = std::trunc(resto * 10 + 1e-9) >= 5;
    // Both settings have to match. A value that would round up is then returned whole, so 10.126
    // stays 10.126, while 10.124 is still cut to 10.12.
    const bool moeda = produto::Numero(LeConfiguracao("CODIGO_PAIS_EMPRESA")) == 5860 &&
                       produto::Numero(LeConfiguracao("MOEDA_ESTRANGEIRA1")) == vIndiceDolar;
    if (sobe && moeda) return valor;
    return inteiro + (centavos + (sobe ? 1 : 0)) / 100;
}

} // namespace kortavo
