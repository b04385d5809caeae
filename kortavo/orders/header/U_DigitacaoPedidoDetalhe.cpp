// TF_DigitacaoPedidoDetalhe: layout, datasets, creation, showing and activation, the save, new,
// leave and close commands, the page change and the commit hook that writes the observations.
#include "kortavo/orders/header/U_DigitacaoPedidoDetalhe.h"

#include "components/Sinalizador.h"
#include "kortavo/framework/Montagem.h"
#include "kortavo/framework/U_MORVA.h"
#include "kortavo/items/U_LiberacaoPreco.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito.h"
#include "kortavo/loading/U_HistoricoTransacaoPagamento.h"
#include "kortavo/orders/CamposDetalhe.h"
#include "kortavo/orders/U_DigitacaoPedido.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace kortavo {

// Runs the order detail window: the constructor builds the controls and queries in code, FormShow
// fits them to the current order, and the button handlers validate and hand over to
// TF_DetailGrid5. The order row is not held here: Pedido() returns the inherited main table or the
// one of the list window F_DigitacaoPedido, whose parameters, observations and flags are shared
// with this window. The constructor tolerates a missing list window, but FormShow dereferences it.
// Saving goes through the checks, an optional closing of the order, then the base save, whose
// OnCommit hook posts the observations. GravandoPedido, salvando_ and sair carry the state of a
// save or an exit between handlers.
double vIndiceDolar = 0;
TF_DigitacaoPedidoDetalhe* F_DigitacaoPedidoDetalhe = nullptr;

namespace {

using montagem::Cria;

// The menu colour of a control that cannot be typed in.
constexpr rtl::TColor clMenu = static_cast<rtl::TColor>(0xFF000004);

// Fills the owning pointer and returns the same query without ownership. Replacing a query
// destroys the previous one, so this must not be called again on a member after a data source, an
// event or a grid has been tied to it.
rtl::TQuery* Consulta(std::unique_ptr<rtl::TQuery>& q, const std::string& nome, const std::string& sql) {
    q = std::make_unique<rtl::TQuery>(nome);
    q->DatabaseName = "Data_Base";
    q->SQL.SetText(sql);
    return q.get();
}

// The source keeps a plain pointer to the dataset and does not own it. That is why the dataset has
// to be built first, and why the destructor detaches the sources before the members are destroyed.
std::unique_ptr<rtl::TDataSource> Fonte(const std::string& nome, rtl::TDataSet* d) {
    auto s = std::make_unique<rtl::TDataSource>(nome);
    s->SetDataSet(d);
    return s;
}

rtl::TSpeedButton* Botao(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                         const std::string& legenda = "") {
    return CriaComLegenda<rtl::TSpeedButton>(dono, pai, nome, legenda);
}

rtl::TDBEdit* Edit(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                   rtl::TDataSource* fonte, const std::string& campo) {
    return CriaLigado<rtl::TDBEdit>(dono, pai, nome, fonte, campo);
}

rtl::TDBText* Texto(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                    rtl::TDataSource* fonte, const std::string& campo) {
    return CriaLigado<rtl::TDBText>(dono, pai, nome, fonte, campo);
}

// The sheet is created without a parent and gets its place through SetPageControl, so tabs appear
// in the order of these calls. An ampersand in the caption marks the accelerator letter.
rtl::TTabSheet* Pagina(rtl::TComponent* dono, rtl::TPageControl* pc, const std::string& nome,
                       const std::string& legenda) {
    auto* t = Cria<rtl::TTabSheet>(dono, nome, nullptr);
    t->SetPageControl(pc);
    t->SetCaption(legenda);
    return t;
}

rtl::TGroupBox* Grupo(rtl::TComponent* dono, rtl::TWinControl* pai, const std::string& nome,
                      const std::string& legenda) {
    return CriaComLegenda<rtl::TGroupBox>(dono, pai, nome, legenda);
}

// The component name is the view name followed by the field, for example cxGridItensDBTV and NOME
// give cxGridItensDBTVNOME, so a field can be added once per view. FormShow finds columns again by
// field name and uses the result without a null test: renaming or dropping a column here means
// changing it there too.
rtl::TcxGridColumn* Coluna(rtl::TcxGridDBTableView* v, const std::string& campo, const std::string& titulo,
                           const std::string& formato = "") {
    rtl::TcxGridColumn* c = v->CreateColumn();
    c->SetName(v->Name() + campo);
    c->DataBinding.FieldName = campo;
    c->Caption = titulo;
    c->Properties.DisplayFormat = formato;
    c->Options.Editing = false;
    return c;
}

// Changes the enabled state and the colour together, so that a locked edit also looks locked. Code
// that touches just one of the two leaves the edit looking different from how it behaves.
void Trava(rtl::TDBEdit* e, bool livre) {
    e->SetEnabled(livre);
    e->SetColor(livre ? rtl::clWindow : clMenu);
}

// Blank or unparsable text becomes 0 instead of an exception: " 12 " gives 12 and "" gives 0.
// Callers cannot tell a typed zero from an empty edit.
double Numero(const std::string& texto) {
    double v = 0;
    return rtl::TryStrToFloat(rtl::Trim(texto), v) ? v : 0;
}

using detalhe::Le;

// Shares its name with the control factory above and is told apart by its arguments: a dataset and
// a field name here, an owner, a parent and a source there.
std::string Texto(rtl::TDataSet& d, const std::string& campo) {
    return rtl::VarToStr(Le(d, campo));
}

using detalhe::Num;

// Null and empty both count as 0, which lets a setting that has no value behave like one switched
// off in the comparisons with 1 further down.
double NumVar(const rtl::Variant& v) {
    return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

} // namespace

// Order matters throughout: queries come before their data sources, sources before the controls
// and views bound to them, and parents before children. The controls get this window as owner,
// while queries, update object and data sources are held by unique_ptr members. The destructor has
// to reconcile those two lifetimes.
TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(rtl::TComponent* owner) : TF_DetailGrid5(owner) {
    SetName("F_DigitacaoPedidoDetalhe");
    SetCaption("Detalhe Pedido");
    // These three sources belong to the list window. Without it they are null and the controls are
    // built unbound, so the window can be constructed, though not shown, on its own.
    rtl::TDataSource* pedido = F_DigitacaoPedido != nullptr ? F_DigitacaoPedido->DS_MainTable.get() : nullptr;
    rtl::TDataSource* obs = F_DigitacaoPedido != nullptr ? F_DigitacaoPedido->DS_Observacoes.get() : nullptr;
    rtl::TDataSource* empresa = F_DigitacaoPedido != nullptr ? F_DigitacaoPedido->DS_Empresa.get() : nullptr;

    B_FecharPedido = montagem::BotaoBarra(this, ToolBar1, "B_FecharPedido", "&Fechar", 226);

    // Header.
    Panel_Abaixo_DbEdits = Cria<rtl::TPanel>(this, "Panel_Abaixo_DbEdits", this);
    DBTextNumeroPedido = Texto(this, Panel_Abaixo_DbEdits, "DBTextNumeroPedido", pedido, "NUMERO_PEDIDO");
    txtSituacaoPedido = Texto(this, Panel_Abaixo_DbEdits, "txtSituacaoPedido", pedido, "SITUACAO_PED");
    DBTextEmpresa = Texto(this, Panel_Abaixo_DbEdits, "DBTextEmpresa", empresa, "RAZAO_SOCIAL");
    DBTextEmissao = Texto(this, Panel_Abaixo_DbEdits, "DBTextEmissao", pedido, "DATA_EMISSAO");
    DBTextRegiao = Texto(this, Panel_Abaixo_DbEdits, "DBTextRegiao", pedido, "REGIAO_VENDA");
    DBTextCriacao = Texto(this, Panel_Abaixo_DbEdits, "DBTextCriacao", pedido, "CRIACAO");
    Panel_Secao = Cria<rtl::TPanel>(this, "Panel_Secao", this);
    DBEdit9 = Edit(this, Panel_Secao, "DBEdit9", pedido, "ID_SECAO_COMERCIAL");
    b_secao = Botao(this, Panel_Secao, "b_secao");
    Panel_Categoria_Tabela_Condi_Esp = Cria<rtl::TPanel>(this, "Panel_Categoria_Tabela_Condi_Esp", this);
    pnlNotaDevolucao = Cria<rtl::TPanel>(this, "pnlNotaDevolucao", Panel_Categoria_Tabela_Condi_Esp);
    DBNotaDevolucao = Edit(this, pnlNotaDevolucao, "DBNotaDevolucao", pedido, "NOTA_DEVOLUCAO");
    b_nota_dev = Botao(this, pnlNotaDevolucao, "b_nota_dev");
    pnlDataEntrega = Cria<rtl::TPanel>(this, "pnlDataEntrega", Panel_Categoria_Tabela_Condi_Esp);
    CheckBox1 = Cria<rtl::TCheckBox>(this, "CheckBox1", pnlDataEntrega);
    CheckBox1->SetCaption("Data Entrega");
    AdrockDBDateTimeEdit1 = Cria<rtl::TDBDateEdit>(this, "AdrockDBDateTimeEdit1", pnlDataEntrega);
    AdrockDBDateTimeEdit1->SetDataSource(pedido);
    AdrockDBDateTimeEdit1->SetDataField("DATA_ENTREGA");
    Panel4 = Cria<rtl::TPanel>(this, "Panel4", Panel_Categoria_Tabela_Condi_Esp);
    DBEdit3 = Edit(this, Panel4, "DBEdit3", pedido, "SEQUENCIAL_CATEGORIA_PEDIDO");
    B_Categoria = Botao(this, Panel4, "B_Categoria");
    DBEdit5 = Edit(this, Panel4, "DBEdit5", pedido, "NUMERO_TABELA");
    B_TabelaPreco = Botao(this, Panel4, "B_TabelaPreco");
    DBEdit6 = Edit(this, Panel4, "DBEdit6", pedido, "CODIGO_CONDICAO_PAGAMENTO");
    B_CondicaoPagamento = Botao(this, Panel4, "B_CondicaoPagamento");
    DBEdit11 = Edit(this, Panel4, "DBEdit11", pedido, "ID_ESPECIE_COBRANCA");
    B_EspeciePagamento = Botao(this, Panel4, "B_EspeciePagamento");
    Panel_AgenteCliente = Cria<rtl::TPanel>(this, "Panel_AgenteCliente", this);
    DBEdit4 = Edit(this, Panel_AgenteCliente, "DBEdit4", pedido, "CODIGO_ENTIDADE_CLIENTE");
    B_Cliente = Botao(this, Panel_AgenteCliente, "B_Cliente");
    DBEdit1 = Edit(this, Panel_AgenteCliente, "DBEdit1", pedido, "CODIGO_ENTIDADE_REPRESENTANTE");
    b_representante = Botao(this, Panel_AgenteCliente, "b_representante");
    Panel_EquipeVenda = Cria<rtl::TPanel>(this, "Panel_EquipeVenda", this);
    dbEquipeVenda = Edit(this, Panel_EquipeVenda, "dbEquipeVenda", pedido, "CODIGO_EQUIPE_VENDA");
    b_EquipeVenda = Botao(this, Panel_EquipeVenda, "b_EquipeVenda");

    // Pages.
    PageControl1 = Cria<rtl::TPageControl>(this, "PageControl1", this);
    Tab_Produto = Pagina(this, PageControl1, "Tab_Produto", "&Produtos");
    TabSheet1 = Pagina(this, PageControl1, "TabSheet1", "&Descontos");
    Tab_LocalEntrega = Pagina(this, PageControl1, "Tab_LocalEntrega", "&Entrega");
    TabFretes = Pagina(this, PageControl1, "TabFretes", "&Fretes");
    Tab_Exp = Pagina(this, PageControl1, "Tab_Exp", "E&xportação");
    tabRemessaContaOrdem = Pagina(this, PageControl1, "tabRemessaContaOrdem", "Remessa por Conta e Ordem");
    tabDistribuicaoRede = Pagina(this, PageControl1, "tabDistribuicaoRede", "Distribuição Rede");
    tabComissao = Pagina(this, PageControl1, "tabComissao", "Comissão");
    PageControl1->OnChange = [this](rtl::TObject* s) { PageControl1Change(s); };

    // Datasets.
    Consulta(Q_Item_Pedido, "Q_Item_Pedido", TextoItemPedido());
    // Holds the insert, update and delete statements that the item query uses when its cached rows
    // are applied. FormShow replaces the update statement according to a parameter, so the text
    // set here is a default.
    UpdQ_Item_Pedido = std::make_unique<rtl::TUpdateSQL>("UpdQ_Item_Pedido");
    UpdQ_Item_Pedido->InsertSQL.SetText(TextoInsercaoItem());
    UpdQ_Item_Pedido->ModifySQL.SetText(TextoAlteracaoItem());
    UpdQ_Item_Pedido->DeleteSQL.SetText(TextoExclusaoItem());
    // With cached updates a posted item stays in memory until the updates are applied, so Post
    // alone does not write it to the database. UpdateObject then supplies the statement for each
    // kind of change.
    Q_Item_Pedido->SetCachedUpdates(true);
    Q_Item_Pedido->UpdateObject = UpdQ_Item_Pedido.get();
    // The handlers capture this window and the dataset outlives the destructor body, so each event
    // hooked here must also be cleared in the destructor.
    Q_Item_Pedido->BeforeOpen = [this](rtl::TDataSet* d) { Q_Item_PedidoBeforeOpen(d); };
    Q_Item_Pedido->AfterOpen = [this](rtl::TDataSet* d) { Q_Item_PedidoAfterOpen(d); };
    Q_Item_Pedido->BeforeInsert = [this](rtl::TDataSet* d) { Q_Item_PedidoBeforeInsert(d); };
    Q_Item_Pedido->AfterInsert = [this](rtl::TDataSet* d) { Q_Item_PedidoAfterInsert(d); };
    Q_Item_Pedido->BeforePost = [this](rtl::TDataSet* d) { Q_Item_PedidoBeforePost(d); };
    Q_Item_Pedido->AfterPost = [this](rtl::TDataSet* d) { Q_Item_PedidoAfterPost(d); };
    Q_Item_Pedido->BeforeDelete = [this](rtl::TDataSet* d) { Q_Item_PedidoBeforeDelete(d); };
    Q_Item_Pedido->AfterDelete = [this](rtl::TDataSet* d) { Q_Item_PedidoAfterDelete(d); };
    Q_Item_Pedido->AfterScroll = [this](rtl::TDataSet* d) { Q_Item_PedidoAfterScroll(d); };
    DSQ_Item_Pedido = Fonte("DSQ_Item_Pedido", Q_Item_Pedido.get());
    Consulta(Q_UpdateItemPedido, "Q_UpdateItemPedido", TextoAlteracaoItemComissao());
    // Cancelled items weigh 0, and items sold by unit type P count their quantity as the weight.
    // Products kept in KG give quantity times PESO_LIQUIDO, the others divide that by the package
    // size: 10 x 24 / 12 = 20. NULLIF turns a package size of 0 into null, which SUM skips instead
    // of failing on the division, and the outer NVL gives 0 for an order without items.
    Consulta(
        Q_Peso, "Q_Peso",
        "/*PRG#270*/ SELECT NVL(SUM(CASE WHEN NVL(IT.ROTULO, ' ') = 'CANCELADO' THEN 0\n"
        " WHEN NVL(IT.TIPO_UNIDADE_MEDIDA, PR.TIPO_UNIDADE_MEDIDA) = 'P' THEN NVL(IT.QUANTIDADE, 0)\n"
        " WHEN NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' THEN IT.QUANTIDADE * "
        "PR.PESO_LIQUIDO\n"
        " ELSE IT.QUANTIDADE * PR.PESO_LIQUIDO / NULLIF(PR.QUANTIDADE_EMBALAGEM, 0) END), 0) PESO_BRUTO\n"
        "FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.PRODUTO PR\n"
        "WHERE PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND IT.SEQUENCIAL_PEDIDO = "
        ":sequencial_pedido");
    // The field objects are created anew when the query opens, so a format set once at
    // construction would be lost. Setting it after each opening keeps the three decimals.
    Q_Peso->AfterOpen = [this](rtl::TDataSet*) {
        Q_Peso->FieldByName("PESO_BRUTO")->DisplayFormat = "#,###,###,##0.000";
    };
    DSQ_Peso = Fonte("DSQ_Peso", Q_Peso.get());
    Consulta(
        Q_PPL_TABELA_PRECO, "Q_PPL_TABELA_PRECO",
        "/*PRG#270*/ SELECT * FROM TABLE(MORVA_VEN.PKG_TABELA_PRECO.PPL_TABELA_PRECO(:SEQ_TABELA_PRECO,\n"
        " :SEQ_PRODUTO, :CODIGO_EMPRESA, :CODIGO_CLIENTE, :SEQ_CONDICAO_PAGAMENTO, :DATA, "
        ":SEQUENCIAL_LINHA,\n"
        " :SEQUENCIAL_REGIAO_VENDA, :CODIGO_REPRESENTANTE, :SEQ_ESPECIE_COBRANCA, :ID_SECAO_COMERCIAL, "
        ":PESO,\n"
        " :QUANTIDADE_PREVISTA, :SEQUENCIAL_ITEM_PEDIDO, :ID_CAMPANHA_FIFO))");
    // The window sum repeats the signed total on every row: operation C adds and anything else
    // subtracts. A C of 100 and another operation of 30 give two rows that both carry 70 in
    // VALOR_COMISSAO_TOTAL, which is what the grid footer relies on.
    Consulta(Q_ItemComissao, "Q_ItemComissao",
             "/*PRG#270*/ SELECT CC.DATA_CRIACAO, CC.DATA, EC.NOME ESPECIE, CC.OPERACAO, CC.DOCUMENTO, "
             "CC.TITULO,\n"
             " CC.VALOR_BASE, CC.TAXA, CC.VALOR,\n"
             " SUM(DECODE(CC.OPERACAO, 'C', 1, -1) * NVL(CC.VALOR, 0)) OVER () VALOR_COMISSAO_TOTAL\n"
             "FROM MORVA_FIN.CONTA_CORRENTE_AGENTE CC, MORVA_FIN.ESPECIE_COMISSAO EC\n"
             "WHERE EC.SEQUENCIAL_ESPECIE_COMISSAO = CC.ID_ESPECIE_COMISSAO AND CC.SEQUENCIAL_PEDIDO = "
             ":sequencial_pedido\n"
             "ORDER BY CC.DATA_CRIACAO");
    Q_ItemComissao->SetCachedUpdates(true);
    DS_ItemComissao = Fonte("DS_ItemComissao", Q_ItemComissao.get());
    // The company parameter filters nothing by value, but a null company makes the condition false
    // and the query comes back empty. Both parameters must therefore be set before opening.
    Consulta(Q_Cliente, "Q_Cliente",
             "/*PRG#270*/ SELECT C.CODIGO_CLIENTE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO,\n"
             " NVL(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ, C.UF\n"
             "FROM MORVA_FIN.CLIENTE C, MORVA_VEN.ENTIDADE E\n"
             "WHERE E.ID_ENTIDADE = C.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE\n"
             " AND :CODIGO_EMPRESA IS NOT NULL");
    Consulta(
        Q_Categoria, "Q_Categoria",
        "/*PRG#270*/ SELECT BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO, GERAR_NOTA_REMESSA,\n"
        " INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE, TOLERANCIA\n"
        "FROM MORVA_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = "
        ":SEQUENCIAL_CATEGORIA_PEDIDO");
    // LOCAL_ENTREGA selects the half of the union that returns rows: 1 reads the delivery
    // addresses, 0 reads the address in the customer record under key 0. Within the first half, a
    // SEQUENCIAL_LOCAL_ENTREGA of 0 lists the customer's whole set and another value narrows it to
    // one address.
    Consulta(Q_LocalEntrega, "Q_LocalEntrega",
             "/*PRG#270*/ SELECT L.SEQUENCIAL_LOCAL_ENTREGA, L.ENDERECO, L.BAIRRO BAIRRO_LOCAL_ENTREGA,\n"
             " CID.NOME CIDADE_LOCAL_ENTREGA, L.CEP CEP_LOCAL_ENTREGA, CID.UF UF_LOCAL_ENTREGA\n"
             "FROM MORVA_FIN.LOCAL_ENTREGA L, MORVA_FIN.CIDADE CID\n"
             "WHERE CID.CODIGO_CIDADE(+) = L.CODIGO_CIDADE AND L.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
             " AND :LOCAL_ENTREGA = 1 AND (:SEQUENCIAL_LOCAL_ENTREGA = 0 OR L.SEQUENCIAL_LOCAL_ENTREGA = "
             ":SEQUENCIAL_LOCAL_ENTREGA)\n"
             "UNION ALL\n"
             "SELECT 0, C.ENDERECO, NULL, CID.NOME, C.CEP, CID.UF FROM MORVA_FIN.CLIENTE C, MORVA_FIN.CIDADE "
             "CID\n"
             "WHERE CID.CODIGO_CIDADE(+) = C.CODIGO_CIDADE AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND "
             ":LOCAL_ENTREGA = 0");
    DS_LocalEntrega = Fonte("DS_LocalEntrega", Q_LocalEntrega.get());
    Consulta(Q_HistoricoReentrega, "Q_HistoricoReentrega",
             "/*PRG#270*/ SELECT DATA, MOTIVO, USUARIO FROM MORVA_VEN.HISTORICO_REENTREGA\n"
             "WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido ORDER BY DATA");
    DS_HistoricoReentrega = Fonte("DS_HistoricoReentrega", Q_HistoricoReentrega.get());
    // MAX over no permission rows is null, which the outer NVL turns into 0, so a user without a
    // row for the company counts as not allowed to request credit.
    Consulta(Q_ValidaBotaoSolicitaCredito, "Q_ValidaBotaoSolicitaCredito",
             "/*PRG#270*/ SELECT NVL(P.ATIVAR_CONTROLE_ANALI_CREDITO, 0) ATIVAR_CONTROLE_ANALI_CREDITO,\n"
             " NVL((SELECT MAX(PA.SOLICITAR_CREDITO) FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO PA\n"
             "   WHERE PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND PA.USUARIO = USER), 0) SOLICITAR_CREDITO\n"
             "FROM MORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // USER is the connected database user, so the query takes no parameters. An empty result means
    // that the person typing is not a representative, and FormShow branches on that.
    Consulta(Q_RepresentanteConectado, "Q_RepresentanteConectado",
             "/*PRG#270*/ SELECT E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, R.NOME_FANTASIA "
             "FANTASIA,\n"
             " R.VENDA_PADRAO\n"
             "FROM MORVA_FIN.REPRESENTANTE R, MORVA_VEN.ENTIDADE E, MORVA_RH.FUNCIONARIO F\n"
             "WHERE E.ID_ENTIDADE = R.ID_ENTIDADE AND F.ID_ENTIDADE = E.ID_ENTIDADE AND F.USERNAME = USER");
    Consulta(Q_ItemDistribuicaoRede, "Q_ItemDistribuicaoRede", TextoItemDistribuicaoRede());
    DS_ItemDistribuicaoRede = Fonte("DS_ItemDistribuicaoRede", Q_ItemDistribuicaoRede.get());
    // Has to run before the customer box is built further down, because that part reads the credit
    // and logo sources as raw pointers to bind its controls.
    CriaCredito();

    // Products page.
    cxGridItens = Cria<rtl::TcxGrid>(this, "cxGridItens", Tab_Produto);
    // A grid view is not a child control, so it gets no parent here. It becomes visible when it is
    // assigned to a level of the grid, after its columns and source are in place.
    cxGridItensDBTV = Cria<rtl::TcxGridDBTableView>(this, "cxGridItensDBTV", nullptr);
    Coluna(cxGridItensDBTV, "CODIGO_PRODUTO", "Produto");
    Coluna(cxGridItensDBTV, "NOME", "Descrição");
    Coluna(cxGridItensDBTV, "NUMERO_TABELA", "Tabela");
    Coluna(cxGridItensDBTV, "DESCRICAO_TABELA", "Descrição Tabela");
    Coluna(cxGridItensDBTV, "QUANTIDADE", "Quantidade", "###,###0.000");
    Coluna(cxGridItensDBTV, "TIPO_UNIDADE_MEDIDA", "Und.");
    Coluna(cxGridItensDBTV, "UNIDADES_VENDIDAS", "Nº Itens");
    Coluna(cxGridItensDBTV, "QUANTIDADE_ITEM", "Peças");
    Coluna(cxGridItensDBTV, "VALOR_UNITARIO", "Unitário");
    Coluna(cxGridItensDBTV, "PRECO_MINIMO", "Preço Mínimo");
    Coluna(cxGridItensDBTV, "VALOR_TOTAL", "Total");
    Coluna(cxGridItensDBTV, "QUANTIDADE_EXPEDIDO", "Qtde Expedida");
    cxGridItensDBTV->OptionsData.Editing = false;
    // The item key lets the grid match its rows to dataset records, so the SELECT of the item
    // query has to keep returning SEQUENCIAL_ITEM_PEDIDO.
    cxGridItensDBTV->DataController().KeyFieldNames = "SEQUENCIAL_ITEM_PEDIDO";
    cxGridItensDBTV->DataController().SetDataSource(DSQ_Item_Pedido.get());
    cxGridItens->Levels().Add()->SetGridView(cxGridItensDBTV);
    pnlMensagemGrid = Cria<rtl::TPanel>(this, "pnlMensagemGrid", Tab_Produto);
    DBTextPeso = Texto(this, Tab_Produto, "DBTextPeso", DSQ_Peso.get(), "PESO_BRUTO");
    Panel2 = Cria<rtl::TPanel>(this, "Panel2", Tab_Produto);
    B_Adiciona = Botao(this, Panel2, "B_Adiciona", "&Adiciona");
    B_Altera = Botao(this, Panel2, "B_Altera", "A&ltera");
    B_Exclui = Botao(this, Panel2, "B_Exclui", "&Exclui");
    btnListaCortesProdutos = Botao(this, Panel2, "btnListaCortesProdutos", "Lista de Cortes");
    btnCortarProdutoPedido = Botao(this, Panel2, "btnCortarProdutoPedido", "Cortar Produto");
    btnLiberarPrecoVenda = Botao(this, Panel2, "btnLiberarPrecoVenda", "Liberar Preço");
    PopupMenu5 = Cria<rtl::TPopupMenu>(this, "PopupMenu5", nullptr);
    Adiciona2 = rtl::NewItem(this, PopupMenu5->Items(), "&Adiciona", rtl::TextToShortCut("Ins"), nullptr,
                             "Adiciona2");
    Modifica2 = rtl::NewItem(this, PopupMenu5->Items(), "&Modifica", 0, nullptr, "Modifica2");
    Exclui2 = rtl::NewItem(this, PopupMenu5->Items(), "Exclui", rtl::TextToShortCut("Ctrl+Del"), nullptr,
                           "Exclui2");
    ListadeCortesdeProdutos1 = rtl::NewItem(this, PopupMenu5->Items(), "Lista de Cortes de Produtos", 0,
                                            nullptr, "ListadeCortesdeProdutos1");
    CortarProduto1 = rtl::NewItem(this, PopupMenu5->Items(), "Cortar Produto", 0, nullptr, "CortarProduto1");
    IncluirProdutoBoletimOcorrencia1 =
        rtl::NewItem(this, PopupMenu5->Items(), "Incluir Produto do Boletim Ocorrência", 0, nullptr,
                     "IncluirProdutoBoletimOcorrencia1");
    IncluirProdutoComposicao1 = rtl::NewItem(this, PopupMenu5->Items(), "Incluir Produto Composição", 0,
                                             nullptr, "IncluirProdutoComposicao1");
    gbAdicionaItensBO = Grupo(this, Tab_Produto, "gbAdicionaItensBO", "Itens do Boletim");

    // The other pages.
    DBEdit2 = Edit(this, TabSheet1, "DBEdit2", pedido, "DESCONTO_PROMOCIONAL");
    DBEdit7 = Edit(this, TabSheet1, "DBEdit7", pedido, "DESCONTO_ESPECIAL");
    DBEdit8 = Edit(this, TabSheet1, "DBEdit8", pedido, "DESCONTO_DUPLICATA");
    pnlOrdem = Cria<rtl::TPanel>(this, "pnlOrdem", Tab_LocalEntrega);
    Edit(this, pnlOrdem, "DBEditOrdem", pedido, "ORDEM_CARREGAMENTO");
    DBEdit12 = Edit(this, Tab_LocalEntrega, "DBEdit12", pedido, "PEDIDO_CLIENTE");
    Edit(this, Tab_LocalEntrega, "DBEditFilial", pedido, "OBS_CONT");
    pnlNumeroReservado = Cria<rtl::TPanel>(this, "pnlNumeroReservado", Tab_LocalEntrega);
    Edit(this, pnlNumeroReservado, "DBEditNumeroReservado", pedido, "NUMERO_RESERVADO_NOTA");
    Edit(this, pnlNumeroReservado, "DBEditSerieReservado", pedido, "SERIE_RESERVADO_NOTA");
    PageControl2 = Cria<rtl::TPageControl>(this, "PageControl2", Tab_LocalEntrega);
    TbS_Local = Pagina(this, PageControl2, "TbS_Local", "Local de Entrega");
    TbS_HistoricoReentrega = Pagina(this, PageControl2, "TbS_HistoricoReentrega", "Histórico Reentrega");
    check_enderecoprincipal = Cria<rtl::TCheckBox>(this, "check_enderecoprincipal", TbS_Local);
    check_enderecoprincipal->SetCaption("Endereço Principal");
    check_outro = Cria<rtl::TCheckBox>(this, "check_outro", TbS_Local);
    check_outro->SetCaption("Outro");
    DBLookupComboBox2 = Cria<rtl::TDBLookupComboBox>(this, "DBLookupComboBox2", TbS_Local);
    DBLookupComboBox2->ListSource = DS_LocalEntrega.get();
    DBLookupComboBox2->KeyField = "SEQUENCIAL_LOCAL_ENTREGA";
    DBLookupComboBox2->ListField = "ENDERECO";
    lb_bairro_local_entrega = Cria<rtl::TLabel>(this, "lb_bairro_local_entrega", TbS_Local);
    lb_cidade_local_entrega = Cria<rtl::TLabel>(this, "lb_cidade_local_entrega", TbS_Local);
    lb_cep_local_entrega = Cria<rtl::TLabel>(this, "lb_cep_local_entrega", TbS_Local);
    lb_uf_local_entrega = Cria<rtl::TLabel>(this, "lb_uf_local_entrega", TbS_Local);
    grdHistoricoReentrega = Cria<rtl::TcxGrid>(this, "grdHistoricoReentrega", TbS_HistoricoReentrega);
    grdHistoricoReentregaDBTV = Cria<rtl::TcxGridDBTableView>(this, "grdHistoricoReentregaDBTV", nullptr);
    Coluna(grdHistoricoReentregaDBTV, "DATA", "Data", "dd/mm/yyyy");
    Coluna(grdHistoricoReentregaDBTV, "MOTIVO", "Motivo");
    Coluna(grdHistoricoReentregaDBTV, "USUARIO", "Usuário");
    grdHistoricoReentregaDBTV->DataController().SetDataSource(DS_HistoricoReentrega.get());
    grdHistoricoReentrega->Levels().Add()->SetGridView(grdHistoricoReentregaDBTV);
    chkCobrarFrete = Cria<rtl::TCheckBox>(this, "chkCobrarFrete", TabFretes);
    chkCobrarFrete->SetCaption("Cobrar Frete do Cliente");
    lblValorFrete = Cria<rtl::TLabel>(this, "lblValorFrete", TabFretes);
    lblValorFrete->SetCaption("Valor Frete");
    edtValorFrete = Edit(this, TabFretes, "edtValorFrete", pedido, "VALOR_FRETE");
    dblkModalidadeFrete = Cria<rtl::TDBLookupComboBox>(this, "dblkModalidadeFrete", TabFretes);
    DBEdit14 = Edit(this, Tab_Exp, "DBEdit14", pedido, "SEQUENCIAL_PORTO");
    Edit(this, tabRemessaContaOrdem, "DBEditClienteRemessa", pedido, "CODIGO_CLIENTE_REMESSA");
    DBMemo6 = Cria<rtl::TDBMemo>(this, "DBMemo6", tabRemessaContaOrdem);
    DBMemo6->SetDataSource(obs);
    DBMemo6->SetDataField("OBSERVACAO_NOTA_REMESSA");
    grdComissao = Cria<rtl::TcxGrid>(this, "grdComissao", tabComissao);
    grdComissaoDBTV = Cria<rtl::TcxGridDBTableView>(this, "grdComissaoDBTV", nullptr);
    Coluna(grdComissaoDBTV, "DATA_CRIACAO", "Data Criação", "dd/mm/yyyy");
    Coluna(grdComissaoDBTV, "DATA", "Data Liberação", "dd/mm/yyyy");
    Coluna(grdComissaoDBTV, "ESPECIE", "Espécie");
    Coluna(grdComissaoDBTV, "OPERACAO", "Operação");
    Coluna(grdComissaoDBTV, "DOCUMENTO", "Documento");
    Coluna(grdComissaoDBTV, "TITULO", "Título Liberação");
    Coluna(grdComissaoDBTV, "VALOR_BASE", "Valor Base", "###,##0.00");
    Coluna(grdComissaoDBTV, "TAXA", "Aliquota (%)", "###,##0.00");
    // The column is kept because the footer total is placed under it, although the total is read
    // from another field.
    rtl::TcxGridColumn* valorComissao = Coluna(grdComissaoDBTV, "VALOR", "Valor Comissão", "###,##0.00");
    grdComissaoDBTV->OptionsView.Footer = true;
    // The maximum is taken, not the sum, because the query already repeats the finished total on
    // each row. With two rows carrying 70 the maximum shows 70, while a sum would show 140.
    auto& total = grdComissaoDBTV->DataController().FooterSummaryItems.emplace_back();
    total.Kind = rtl::skMax;
    total.FieldName = "VALOR_COMISSAO_TOTAL";
    total.Column = valorComissao;
    total.Format = "###,##0.00";
    grdComissaoDBTV->DataController().SetDataSource(DS_ItemComissao.get());
    grdComissao->Levels().Add()->SetGridView(grdComissaoDBTV);

    // Customer situation, registry and observations.
    gbSituacaoCliente = Grupo(this, this, "gbSituacaoCliente", "Situação do Cliente");
    Label20 = Cria<rtl::TLabel>(this, "Label20", gbSituacaoCliente);
    Label20->SetCaption("Limite p/ Pedido");
    // Ten of the texts below read this one credit source. The R and C variants partly share
    // fields, such as VALOR_CREDITO_TOTAL, so reopening the credit query refreshes both sets at
    // once.
    rtl::TDataSource* credito = DsQ_Credito_Cliente.get();
    dbLimitePedidoR = Texto(this, gbSituacaoCliente, "dbLimitePedidoR", credito, "VALOR_LIMITE_PEDIDO_REDE");
    dbLimiteCreditoR = Texto(this, gbSituacaoCliente, "dbLimiteCreditoR", credito, "VALOR_CREDITO_TOTAL");
    dbTolLimiteCreditoR =
        Texto(this, gbSituacaoCliente, "dbTolLimiteCreditoR", credito, "VALOR_TOLERANCIA_CTG");
    dbDebitoR = Texto(this, gbSituacaoCliente, "dbDebitoR", credito, "VALOR_DEBITO_TOTAL");
    dbSaldoR = Texto(this, gbSituacaoCliente, "dbSaldoR", credito, "VALOR_DISPONIVEL_EXIBICAO");
    dbPedPendenteR = Texto(this, gbSituacaoCliente, "dbPedPendenteR", credito, "VALOR_DEBITO_PED_EXIBICAO");
    dbLimiteCreditoC = Texto(this, gbSituacaoCliente, "dbLimiteCreditoC", credito, "VALOR_CREDITO_TOTAL");
    dbTolLimiteCreditoC =
        Texto(this, gbSituacaoCliente, "dbTolLimiteCreditoC", credito, "VALOR_TOLERANCIA_CTG");
    dbSaldoC = Texto(this, gbSituacaoCliente, "dbSaldoC", credito, "VALOR_DISPONIVEL_EXIBICAO");
    dbLimitePedidoC = Texto(this, gbSituacaoCliente, "dbLimitePedidoC", credito, "VALOR_LIMITE_PEDIDO");
    dbPedPendenteC = Texto(this, gbSituacaoCliente, "dbPedPendenteC", credito, "VALOR_DEBITO_PED_EXIBICAO");
    dbObsAtualizacaoLimiteCredito =
        Texto(this, gbSituacaoCliente, "dbObsAtualizacaoLimiteCredito", credito, "OBSERVACAO_ATUALIZACAO");
    btnAtualizaLimiteCredito =
        Botao(this, gbSituacaoCliente, "btnAtualizaLimiteCredito", "Atualizar Situação do Cliente");
    btnAtualizaLimiteCredito->OnClick = [this](rtl::TObject* s) { btnAtualizaLimiteCreditoClick(s); };
    B_SolicitaCredito = Botao(this, gbSituacaoCliente, "B_SolicitaCredito", "Solicitar Crédito");
    B_SolicitaCredito->OnClick = [this](rtl::TObject* s) { B_SolicitaCreditoClick(s); };
    pnlLogoAnaliseCredito = Cria<rtl::TPanel>(this, "pnlLogoAnaliseCredito", gbSituacaoCliente);
    imgLogoAnaliseCredito = Cria<rtl::TDBImage>(this, "imgLogoAnaliseCredito", pnlLogoAnaliseCredito);
    imgLogoAnaliseCredito->SetDataSource(DsLogoAnaliseCredito.get());
    imgLogoAnaliseCredito->SetDataField("LOGO");
    ckbDistribuicaoRede = Cria<rtl::TCheckBox>(this, "ckbDistribuicaoRede", gbSituacaoCliente);
    ckbDistribuicaoRede->SetCaption("Distribuição Rede");
    pnlSituacaoPagamento = Cria<rtl::TPanel>(this, "pnlSituacaoPagamento", this);
    Texto(this, pnlSituacaoPagamento, "DBTextCartaoSituacao", pedido, "DESCRICAO_CARTAO_SITUACAO");
    btnSituacaoPagamento = Botao(this, pnlSituacaoPagamento, "btnSituacaoPagamento");
    btnSituacaoPagamento->SetHint("Consultar Histórico das Transações de Pagamento");
    btnSituacaoPagamento->OnClick = [this](rtl::TObject* s) { btnSituacaoPagamentoClick(s); };
    gbConsultaSefaz = Grupo(this, this, "gbConsultaSefaz", "Situação Cliente Sefaz");
    txtSituacaoConsultaSefaz = Cria<rtl::TLabel>(this, "txtSituacaoConsultaSefaz", gbConsultaSefaz);
    btnHabilitaPedido = Cria<rtl::TButton>(this, "btnHabilitaPedido", gbConsultaSefaz);
    btnHabilitaPedido->SetCaption("&Habilitar Pedido");
    btnHabilitaPedido->OnClick = [this](rtl::TObject* s) { btnHabilitaPedidoClick(s); };

    pnObervacao = Cria<rtl::TPanel>(this, "pnObervacao", this);
    // FormShow divides this width among the observation boxes, so it is the figure to change when
    // they should become wider or narrower together.
    pnObervacao->SetWidth(960);
    // The box and the memo are passed as references to pointer members, so the lambda fills the
    // members themselves. It captures local variables by reference and must not be kept beyond the
    // constructor.
    auto memo = [&](rtl::TGroupBox*& g, rtl::TDBMemo*& m, const std::string& grupo,
                    const std::string& legenda, const std::string& nome, const std::string& campo) {
        g = Grupo(this, pnObervacao, grupo, legenda);
        m = Cria<rtl::TDBMemo>(this, nome, g);
        m->SetDataSource(obs);
        m->SetDataField(campo);
    };
    memo(gbObservacaoPedido, DBMemo5, "gbObservacaoPedido", " Observações do Pedido ", "DBMemo5",
         "OBSERVACAO_PEDIDO");
    memo(gbObservacaoExpedicao, DBMemo1, "gbObservacaoExpedicao", " Observações de Expedição ", "DBMemo1",
         "OBSERVACAO");
    memo(gbObservacaoCorpoNota, DBMemo2, "gbObservacaoCorpoNota", " Observações do Corpo da Nota ", "DBMemo2",
         "OBSERVACAO_CORPO_NOTA");
    memo(gbObservacaoFaturamento, DBMemo3, "gbObservacaoFaturamento", " Observações de Faturamento ",
         "DBMemo3", "OBSERVACAO_NOTA");

    CriaCabecalho();
    CriaCartao();
    CriaSituacaoCliente();
    CriaDescontos();
    CriaFechamento();
    CriaDistribuicao();
    LigaBotoesItens();
    // Blocks the calling thread for the given milliseconds. On the window's thread no messages are
    // handled meanwhile, so long waits freeze the screen. As a callable member it can be replaced
    // without touching its callers.
    Pausa = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    OnDestroy = [this](rtl::TObject* s) { FormDestroy(s); };
    // A starting value: FormShow chooses again between this edit and the sales team edit once the
    // company's filter is known.
    SetActiveControl(DBEdit1);
    // Published as the last step, so an exception earlier in the constructor does not leave the
    // global pointing to a window that was never completed.
    F_DigitacaoPedidoDetalhe = this;
}

// The members are destroyed after this body ends, and closing a dataset or a source can still
// raise events. The body therefore first cuts the callbacks that would enter a window being torn
// down, then the links between sources and datasets.
TF_DigitacaoPedidoDetalhe::~TF_DigitacaoPedidoDetalhe() {
    // Clears the global only when it still names this window. If a second instance has been
    // created since, its pointer stays in place.
    if (F_DigitacaoPedidoDetalhe == this) F_DigitacaoPedidoDetalhe = nullptr;
    for (rtl::TDataSet* d :
         {static_cast<rtl::TDataSet*>(Q_Item_Pedido.get()), static_cast<rtl::TDataSet*>(Q_Peso.get())}) {
        d->BeforeOpen = nullptr;
        d->AfterOpen = nullptr;
    }
    Q_Item_Pedido->BeforeInsert = nullptr;
    Q_Item_Pedido->AfterInsert = nullptr;
    Q_Item_Pedido->BeforePost = nullptr;
    Q_Item_Pedido->AfterPost = nullptr;
    Q_Item_Pedido->BeforeDelete = nullptr;
    Q_Item_Pedido->AfterDelete = nullptr;
    Q_Item_Pedido->AfterScroll = nullptr;
    Q_Credito_Cliente->AfterOpen = nullptr;
    // The views went with the window's components; the sources are ours.
    for (rtl::TDataSource* s :
         {DSQ_Item_Pedido.get(), DSQ_Peso.get(), DsQ_Credito_Cliente.get(), DS_LocalEntrega.get(),
          DS_HistoricoReentrega.get(), DsLogoAnaliseCredito.get(), DS_ItemDistribuicaoRede.get(),
          DS_ItemComissao.get()})
        s->SetDataSet(nullptr);
}

// The inherited main table wins and the list window's table is the fallback. When MainTable is
// null the list window must exist, as its pointer is not tested here.
rtl::TQuery& TF_DigitacaoPedidoDetalhe::Pedido() const {
    return MainTable != nullptr ? *MainTable : *F_DigitacaoPedido->MainTable;
}

// True while the order row is a new one that has not been posted. FormShow asks this repeatedly to
// skip lookups that need an existing order and to unlock the representative and customer edits.
bool TF_DigitacaoPedidoDetalhe::Inserindo() const {
    return Pedido().State() == rtl::dsInsert;
}

// ---- creation, showing, activation ---------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::FormCreate(rtl::TObject* Sender) {
    // These two flags are set before the inherited creation runs, so anything it triggers already
    // finds them false. The discount limits below are cleared after it.
    FEdicaoDoRomaneio = false;
    v_gerado_automatico_ordem_transferencia = false;
    TF_DetailGrid5::FormCreate(Sender);
    promocional_ate = 0;
    especial_ate = 0;
    financeiro_ate = 0;
    // Owned by this window and also freed explicitly in FormDestroy, which resets the pointer so
    // that it does not dangle afterwards.
    F_LiberacaoPreco = rtl::New<TF_LiberacaoPreco>(this);
}

// Brings the window into line with the order, in numbered steps whose order counts: later steps
// override visibility and locks set by earlier ones, and several read data that an earlier step
// opened. It also resets flags left from a previous showing. The list window must exist, and on a
// new order its row must accept edits, since the representative fields are written into it here.
void TF_DigitacaoPedidoDetalhe::FormShow(rtl::TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender); // 1
    // The hook is assigned again at each showing and reaches the observations through the list
    // window, so typed observations are posted as part of the commit rather than by the save
    // button itself.
    OnCommit = [this](bool exclusao) { GravaObservacoesPedido(exclusao); };
    rtl::TQuery& p = Pedido();
    TF_DigitacaoPedido& lista = *F_DigitacaoPedido;
    rtl::TQuery& par = *lista.Q_Parametros;
    if (!par.Active()) par.Open();
    auto parametro = [&par](const std::string& c) { return Num(par, c); };

    // 2
    const bool multiTabela = NumVar(LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    // Both price table columns appear only when the setting is exactly 1. Automatic width is the
    // opposite: it is switched off when they show, so the columns keep their own widths instead of
    // being squeezed into the grid.
    for (const char* c : {"NUMERO_TABELA", "DESCRICAO_TABELA"})
        cxGridItensDBTV->GetColumnByFieldName(c)->Visible = multiTabela;
    cxGridItensDBTV->OptionsView.ColumnAutoWidth = !multiTabela;
    // 3
    Q_Credito_Cliente->SQL.SetText(Q_CreditoCliente->SQL.Text());
    // 4
    rtl::TQuery& obs = *lista.Q_Observacoes;
    // The query has to be closed before the parameter changes, because opening an active dataset
    // does nothing and the observations of the order shown before would stay on screen.
    obs.Close();
    obs.ParamByName("SEQUENCIAL_PEDIDO").SetValue(p.FieldByName("SEQUENCIAL_PEDIDO")->Value());
    obs.Open();
    // The dataset is kept in edit state so that the memos accept typing at once.
    // GravaObservacoesPedido checks for that same state before it posts.
    if (obs.State() != rtl::dsEdit) obs.Edit();
    // 5, 6
    ValidaIndiceDolar();
    vExigeInfPedidoCompraXML = 0;
    vExigeInfQtdeAuxiliar = 0;
    GravandoPedido = false;
    permiteFechar = true;
    exibeMensagem = true;
    // 7
    const std::string tipoQtde = Texto(p, "TIPO_QTDE_NEGOCIADA");
    const bool variacao = Num(p, "VARIACAO_UNIDADE_VENDIDA") == 1;
    lista.vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao;
    lista.vQtdeNegociadaPorItem = tipoQtde == "I" && variacao;
    // 8
    if (!Inserindo()) {
        rtl::TQuery uf("Q_UfCliente");
        uf.SQL.SetText("/*PRG#270*/ SELECT UF FROM MORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
        uf.ParamByName("CODIGO_CLIENTE").SetAsFloat(Numero(DBEdit4->Text()));
        uf.Open();
        // A customer that is not found gives an empty state code, which hides the export page just
        // like any code other than EX.
        vUf_Cliente = uf.IsEmpty() ? "" : uf.FieldByName("UF")->AsString();
        Tab_Exp->SetTabVisible(vUf_Cliente == "EX");
    }
    // 9, 10
    ConfiguraAbasCategoria();
    // The update statement is kept before it is cleared, because step 13 needs it: that step
    // installs either this text or the one of Q_UpdateItemPedido, depending on
    // ALTERA_COMISSAO_ITEM_PEDIDO. Between the two steps the item query has no update statement,
    // so nothing there may apply changed items.
    vUpdateItemPedido = UpdQ_Item_Pedido->ModifySQL.Text();
    UpdQ_Item_Pedido->ModifySQL.Clear();
    // 11
    const bool cortes = parametro("CORTE_AUTOMATICO_PEDIDO") != 0;
    // The two buttons and their menu twins below follow the same parameter and must be kept in
    // step, or a command removed from the toolbar would still be reachable from the popup menu.
    for (rtl::TSpeedButton* b : {btnListaCortesProdutos, btnCortarProdutoPedido}) {
        b->SetEnabled(cortes);
        b->SetVisible(cortes);
    }
    for (rtl::TMenuItem* m : {ListadeCortesdeProdutos1, CortarProduto1}) {
        m->Enabled = cortes;
        m->Visible = cortes;
    }
    // 12
    const int corpo = static_cast<int>(parametro("PED_EXIBIR_OBS_CORPO"));
    const int faturamento = static_cast<int>(parametro("PED_EXIBIR_OBS_FATURAMENTO"));
    gbObservacaoCorpoNota->SetVisible(corpo == 1);
    gbObservacaoFaturamento->SetVisible(faturamento == 1);
    // The order and expedition boxes are the fixed 2, and each optional box adds 1 when its
    // parameter is 1. With a panel of 960 that gives 480 for two boxes, 320 for three and 240 for
    // four, by integer division.
    const int largura = pnObervacao->Width() / (corpo + faturamento + 2);
    for (rtl::TGroupBox* g :
         {gbObservacaoPedido, gbObservacaoExpedicao, gbObservacaoCorpoNota, gbObservacaoFaturamento})
        g->SetWidth(largura);
    // 13
    UpdQ_Item_Pedido->ModifySQL.SetText(
        parametro("ALTERA_COMISSAO_ITEM_PEDIDO") != 0 ? Q_UpdateItemPedido->SQL.Text() : vUpdateItemPedido);
    // 14
    const rtl::Variant empresa = p.FieldByName("CODIGO_EMPRESA")->Value();
    // A parameter without a value becomes 0 here and an empty string in the two reads below, so
    // the later comparisons never meet a null.
    vFiltroCategoriaVenda = static_cast<int>(
        NumVar(BuscaValor("MORVA_VEN.PARAMETROS", "FILTRO_CATEGORIA_PEDIDO", "CODIGO_EMPRESA", "", empresa)));
    vFiltro_digitacao_pedido = rtl::VarToStr(
        BuscaValor("MORVA_VEN.PARAMETROS", "FILTRO_DIGITACAO_PEDIDO", "CODIGO_EMPRESA", "", empresa));
    vCota_Estoque_Segmentar = rtl::VarToStr(
        BuscaValor("MORVA_VEN.PARAMETROS", "COTA_ESTOQUE_SEGMENTAR", "CODIGO_EMPRESA", "", empresa));
    // 15
    Panel_EquipeVenda->SetVisible(vFiltro_digitacao_pedido == "E");
    // The panel is made visible just before this, since a control on a hidden panel cannot take
    // the focus.
    SetActiveControl(vFiltro_digitacao_pedido == "E" ? static_cast<rtl::TWinControl*>(dbEquipeVenda)
                                                     : DBEdit1);
    // 16
    limite_itens_pedido = static_cast<int>(NumVar(LeConfiguracao("limite_itens_pedido")));
    pnlNumeroReservado->SetVisible(false);
    const rtl::Variant replicacao = LeConfiguracao("utiliza_replicacao_dados");
    // Null is replaced by a 0 so that later readers get a number. The next setting is stored as
    // read and may still be null.
    vUtilizaReplicacaoDados = replicacao.IsNullOrEmpty() ? rtl::Variant(0) : replicacao;
    vUtilizaLimiteCreditoRpl = Le(par, "UTILIZA_LIMITE_CREDITO_RPL");
    // Keeps the customer entity code as it was when the window opened, before any typing can
    // change the field.
    vcodClienteAntigo = Num(p, "CODIGO_ENTIDADE_CLIENTE");
    // 17, 18
    pnlOrdem->SetVisible(lista.vGerarRomaneioPedido == 0);
    modifica_item = inseriu = false;
    // The lookups start as not yet validated. The return note and the expected quantity start as
    // accepted, and the delivery date does too unless LAYOUT_EXPORTACAO_DADOS is 3. Step 35 sets
    // NotaDevolucao_Ok again, so its value here is provisional.
    Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK = EspeciePagamento_OK =
        Secao_OK = false;
    NotaDevolucao_Ok = QuantidadePrevista_OK = true;
    DataEntrega_OK = parametro("LAYOUT_EXPORTACAO_DADOS") != 3;
    // 19, 20
    const bool categoriaLivre =
        Texto(p, "SITUACAO") != "F" && Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty();
    // The category can be changed only while the situation is not F and the order does not come
    // from another one. The search button has to follow the edit, as it would otherwise offer a
    // way around the lock.
    Trava(DBEdit3, categoriaLivre);
    B_Categoria->SetEnabled(categoriaLivre);
    Panel_Secao->SetVisible(false);
    // 21
    if (!Inserindo()) {
        Visualiza_Descontos();
        vExigeInfQtdeAuxiliar = static_cast<int>(Num(p, "INFORMAR_QTDE_AUX_MOV_ESTOQUE"));
        ExibeNumeroReservado();
        Q_Cliente->Close();
        Q_Cliente->ParamByName("CODIGO_ENTIDADE").SetValue(Le(p, "CODIGO_ENTIDADE_CLIENTE"));
        Q_Cliente->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        Q_Cliente->Open();
        // Type D changes the caption to a limit per day. Any other value, including that of a
        // customer not found, keeps the limit per order.
        Label20->SetCaption(Q_Cliente->FieldByName("TIPO_LIMITE_PEDIDO")->AsString() == "D"
                                ? "Limite p/ Dia"
                                : "Limite p/ Pedido");
        ConfiguraPainelCreditoRede();
    } else {
        // A new order has no discount or remittance data to show yet, so both pages stay hidden.
        TabSheet1->SetTabVisible(false);
        tabRemessaContaOrdem->SetTabVisible(false);
    }
    // 22
    PreencheLocalEntrega();
    // 23, 24
    vExecutouAtualizacaoLimiteCredCliente = false;
    // The flag is cleared just before the credit is refreshed, so the refresh starts as if none
    // had been made for this customer.
    AtualizaCreditoCliente();
    // The items must be opened before step 29, which reads EXPEDIDO from the current item to
    // decide on deletion.
    AbreItens();
    sair = false;
    // 25
    if (!Inserindo()) {
        rtl::TQuery esp("Q_EspeciesCliente");
        esp.SQL.SetText("/*PRG#270*/ SELECT COUNT(*) QTDE FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE E\n"
                        "WHERE E.CODIGO_CLIENTE = :CODIGO_CLIENTE AND\n"
                        " MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, "
                        ":CONDICAO) = 1");
        esp.ParamByName("CODIGO_CLIENTE").SetAsFloat(Num(p, "CODIGO_CLIENTE"));
        esp.ParamByName("CONDICAO").SetAsFloat(Num(p, "SEQUENCIAL_CONDICAO_PAGAMENTO"));
        esp.Open();
        // The count is reduced to a yes or no: 3 permitted kinds give 1 and none gives 0. The
        // package function in the query decides what is permitted for the order's payment
        // condition.
        especie_pagamento_cliente = esp.FieldByName("QTDE")->AsFloat() > 0 ? 1 : 0;
    }
    // 26, 27
    CheckBox1->SetChecked(!Le(p, "DATA_ENTREGA").IsNullOrEmpty());
    // Runs after the check box has been set from DATA_ENTREGA, so that it finds the box already
    // matching the order.
    HabilitaDataEntrega();
    btnHabilitaPedido->SetEnabled(Texto(p, "SITUACAO_SINTEGRA") == "N");
    txtSituacaoConsultaSefaz->SetCaption(Texto(p, "DESCRICAO_SITUACAO_SINTEGRA"));
    // 28
    for (rtl::TControl* c :
         std::initializer_list<rtl::TControl*>{chkCobrarFrete, lblValorFrete, edtValorFrete})
        c->SetVisible(false);
    // Freight needs two permissions: the company parameter and the user's own setting, both equal
    // to 1. The controls were hidden just before, so failing either test leaves them hidden, and
    // the user lookup is skipped when the parameter is off.
    if (parametro("UTILIZA_FRETE_PEDIDO") == 1 &&
        NumVar(BuscaValor("MORVA_RH.FUNCIONARIO", "NVL(VISUALIZA_FRETE_PEDIDO, 0)", "USERNAME", "",
                          UsuarioBanco())) == 1)
        for (rtl::TControl* c :
             std::initializer_list<rtl::TControl*>{chkCobrarFrete, lblValorFrete, edtValorFrete})
            c->SetVisible(true);
    // 29
    if (rtl::VarToStr(LeConfiguracao("CALCULO_FATURAMENTO")) != "METODO_C") {
        // Deletion is allowed when there are no items or the current item has nothing shipped.
        // Only the current row is examined here, not the whole list.
        const bool expedivel =
            Q_Item_Pedido->IsEmpty() || Q_Item_Pedido->FieldByName("EXPEDIDO")->AsFloat() <= 0;
        const std::string condicao = Texto(p, "CONDICAO_PEDIDO");
        const bool refaturado = Num(p, "PEDIDO_REFATURADO") == 1;
        // Outside mode R, the items are open unless the order is invoiced or reinvoiced. In mode
        // R, an order without a seal number is open. With a seal it needs an embarkation mode
        // above 0, a situation other than Faturado and no reinvoicing: seal filled, mode 1 and not
        // reinvoiced is open, mode 0 is closed.
        bool livre;
        if (rtl::VarToStr(LeConfiguracao("forma_faturamento")) != "R")
            livre = !(condicao == "FATURADO" || refaturado);
        else
            livre = Le(p, "NUMERO_LACRE").IsNullOrEmpty() ||
                    (Num(p, "MODO_EMBARQUE") > 0 && Texto(p, "SITUACAO_PED") != "Faturado" && !refaturado);
        if (livre) {
            B_Adiciona->SetEnabled(true);
            B_Altera->SetEnabled(true);
            B_Exclui->SetEnabled(expedivel);
        } else {
            // The change button is left out of this branch because step 32 enables it in either
            // case.
            B_Adiciona->SetEnabled(false);
            B_Exclui->SetEnabled(false);
        }
    }
    // 30
    const std::string condicao = Texto(p, "CONDICAO_PEDIDO");
    // An order counts as open when it is neither invoiced, cancelled nor reinvoiced. Below, this
    // decides whether the representative edit is adjusted at all.
    const bool aberto = condicao != "FATURADO" && condicao != "CANCELADO" && Num(p, "PEDIDO_REFATURADO") != 1;
    Q_RepresentanteConectado->Close();
    Q_RepresentanteConectado->Open();
    vRepresentanteDigitando = !Q_RepresentanteConectado->IsEmpty();
    // Code and type are cleared first, so that values of an earlier showing do not survive when
    // the user is not a representative. An empty type also fails the S and G tests in step 31.
    vCodigoRepresentanteConectado = 0;
    vTipoRepresentante.clear();
    if (vRepresentanteDigitando) {
        rtl::TQuery& r = *Q_RepresentanteConectado;
        vCodigoRepresentanteConectado = r.FieldByName("CODIGO_ENTIDADE")->AsFloat();
        vTipoRepresentante = r.FieldByName("TIPO_AGENTE")->AsString();
        // On a new order the connected representative is filled in directly. The entity code and
        // the representative code are different fields and both are needed: the first feeds the
        // edit, the second the team lookup just below.
        if (Inserindo()) {
            p.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")
                ->SetValue(r.FieldByName("CODIGO_ENTIDADE")->Value());
            p.FieldByName("CODIGO_REPRESENTANTE")->SetValue(r.FieldByName("CODIGO_REPRESENTANTE")->Value());
            p.FieldByName("NOME_REPRESENTANTE")->SetValue(r.FieldByName("FANTASIA")->Value());
            p.FieldByName("FORMA_PEDIDO")->SetValue(r.FieldByName("VENDA_PADRAO")->Value());
            // A team already present is kept. Otherwise the default is looked up by
            // CODIGO_REPRESENTANTE, which is why that field is written first. The exit handler is
            // called by hand because assigning the field does not make the control lose focus.
            if (Le(p, "CODIGO_EQUIPE_VENDA").IsNullOrEmpty() && vFiltro_digitacao_pedido == "E") {
                p.FieldByName("CODIGO_EQUIPE_VENDA")
                    ->SetValue(BuscaEquipeVendaPadrao(Num(p, "CODIGO_REPRESENTANTE")));
                dbEquipeVendaExit(dbEquipeVenda);
            }
        }
        // With filter E, a connected representative may choose another one only when the type is S
        // or G. For other types the edit is read only and its search button is off.
        if (vFiltro_digitacao_pedido == "E" && aberto) {
            const bool escolhe = vTipoRepresentante == "S" || vTipoRepresentante == "G";
            DBEdit1->SetReadOnly(!escolhe);
            DBEdit1->SetColor(escolhe ? rtl::clWindow : clMenu);
            b_representante->SetEnabled(escolhe);
        }
    } else {
        // Without a connected representative a new order starts with these fields blank, so
        // nothing carried into the new row is taken for a choice.
        if (Inserindo()) {
            p.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")->Clear();
            p.FieldByName("NOME_REPRESENTANTE")->SetAsString("");
            p.FieldByName("CODIGO_REPRESENTANTE")->Clear();
            p.FieldByName("FORMA_PEDIDO")->SetAsString("");
        }
        if (aberto) {
            DBEdit1->SetReadOnly(false);
            DBEdit1->SetColor(rtl::clWindow);
            b_representante->SetEnabled(true);
        }
    }
    // 31
    TabFretes->SetTabVisible(true);
    // Representative and customer can be chosen only while the order is new. This comes after step
    // 30 and overrides the button state set there, so an existing order stays locked even for
    // types S and G.
    if (!Inserindo()) {
        Trava(DBEdit1, false);
        Trava(DBEdit4, false);
        b_representante->SetEnabled(false);
        B_Cliente->SetEnabled(false);
    } else {
        Trava(DBEdit1, true);
        Trava(DBEdit4, true);
        B_Cliente->SetEnabled(true);
        // The button is off in just one case: filter E, a connected representative and a type
        // other than S or G. With another filter, or with no representative connected, it is on.
        b_representante->SetEnabled(!(vFiltro_digitacao_pedido == "E" && vRepresentanteDigitando) ||
                                    vTipoRepresentante == "S" || vTipoRepresentante == "G");
    }
    // 32
    B_Altera->SetEnabled(true);
    gbAdicionaItensBO->SetVisible(false);
    IncluirProdutoBoletimOcorrencia1->Visible = false;
    IncluirProdutoComposicao1->Visible = false;
    HabilitaControles(gbAdicionaItensBO, false);
    cxGridItensDBTV->GetColumnByFieldName("QUANTIDADE_EXPEDIDO")->Visible = false;
    // 33: a registry switch that fails hides the box.
    try {
        gbConsultaSefaz->SetVisible(ativaConsultaSEFAZ(Num(p, "SEQUENCIAL_CATEGORIA_PEDIDO")));
    } catch (const std::exception&) {
        gbConsultaSefaz->SetVisible(false);
    }
    // 34
    AjustaPainelSituacaoCliente();
    // Returns to the first item after the steps that worked on the list, so the window opens with
    // the grid at the top. Moving the cursor also runs the item query's scroll handler.
    Q_Item_Pedido->First();
    v_codigo_pais_empresa = NumVar(LeConfiguracao("codigo_pais_empresa"));
    v_total_itens_nota = NumVar(LeConfiguracao("total_itens_nota"));
    // 35
    const bool notaDevolucao = !Inserindo() && !Le(p, "NOTA_DEVOLUCAO").IsNullOrEmpty();
    pnlNotaDevolucao->SetVisible(notaDevolucao);
    // Replaces the initial true: an existing order that carries a return note starts with the note
    // still to be validated, and one without a note needs no validation.
    NotaDevolucao_Ok = !notaDevolucao;
    // 36, 37
    VerificaOrdemTransferencia(Num(p, "SEQUENCIAL_PEDIDO"));
    BloqueiaPedidoOrdemTransferencia();
    // The discounts are shown a second time because the transfer order check and its lock have run
    // since the first call.
    if (!Inserindo()) Visualiza_Descontos();
    ConfiguraQuantidadePrevista();
    vPERMITE_LIBERAR_PRECO_VENDA =
        NumVar(BuscaValor("MORVA_RH.FUNCIONARIO", "NVL(PERMITE_LIBERAR_PRECO_VENDA,0)", "USERNAME", "",
                          UsuarioBanco())) == 1;
    // 38, 39, 40
    const bool unidades = Num(p, "VARIACAO_UNIDADE_VENDIDA") > 0;
    for (const char* c : {"UNIDADES_VENDIDAS", "PRECO_MINIMO"})
        cxGridItensDBTV->GetColumnByFieldName(c)->Visible = unidades;
    // The button caption doubles as state here: the comparison is with the exact text, accelerator
    // included, that the constructor assigned. Changing that caption in one place alone would
    // disable the price release. An order derived from another one also disables it.
    btnLiberarPrecoVenda->SetEnabled(B_FecharPedido->Caption() == "&Fechar" &&
                                     Le(p, "SEQUENCIAL_PEDIDO_ORIGEM").IsNullOrEmpty());
    btnLiberarPrecoVenda->SetVisible(vPERMITE_LIBERAR_PRECO_VENDA);
    AtualizaPrecoMinimoGrade();
    // 41
    const bool distribuicao = Num(p, "DISTRIBUICAO_REDE") == 1;
    ckbDistribuicaoRede->SetChecked(distribuicao);
    if (distribuicao) {
        // The query is opened only for orders distributed over the network. Closing it first makes
        // the new order number take effect.
        Q_ItemDistribuicaoRede->Close();
        Q_ItemDistribuicaoRede->ParamByName("sequencial_pedido")
            .SetValue(p.FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Q_ItemDistribuicaoRede->Open();
    }
    tabDistribuicaoRede->SetTabVisible(distribuicao);
    // 42
    AplicaSituacaoEdicao();
    atualizaCorSituacaoPedido();
    CarregaModalidadeFrete();
    chkCobrarFrete->Alignment = rtl::taLeftJustify;
    // The list of freight modes has to be loaded before the key is assigned. Setting the key in
    // code does not raise the close-up event, so the handler is called directly to let the
    // dependent controls follow.
    dblkModalidadeFrete->SetKeyValue(Le(p, "CODIGO_MODALIDADE_FRETE"));
    dblkModalidadeFreteCloseUp(dblkModalidadeFrete);
    AjustaAlturaCabecalho();
    // 43: the hint follows the state the button is left in.
    Q_ValidaBotaoSolicitaCredito->Close();
    Q_ValidaBotaoSolicitaCredito->ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito->Open();
    B_SolicitaCredito->SetShowHint(true);
    B_SolicitaCredito->SetVisible(
        Q_ValidaBotaoSolicitaCredito->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO")->AsFloat() == 1);
    // The parameter decides whether the button is seen and the user's permission whether it works,
    // so a user without the right sees it disabled with the hint explaining why.
    B_SolicitaCredito->SetEnabled(Q_ValidaBotaoSolicitaCredito->FieldByName("SOLICITAR_CREDITO")->AsFloat() ==
                                  1);
    B_SolicitaCredito->SetHint(B_SolicitaCredito->Enabled()
                                   ? "Criar Solicitação de Crédito"
                                   : "Você não possui permissão para Solicitar Crédito!");
    // 44, 45
    if (parametro("BUSCA_ESPECIE_COBRANCA_VENDA") == 1) {
        // With the parameter at 1 the collection kind is not typed by hand. FormActivate skips its
        // own check for the same parameter, and so does not unlock what is locked here.
        Trava(DBEdit11, false);
        B_EspeciePagamento->SetEnabled(false);
    }
    if (PedidoOrigemSemNotaAutorizada()) {
        DBEdit12->SetReadOnly(false);
        DBEdit12->SetEnabled(true);
    }
    // 46
    if (Tab_LocalEntrega->TabVisible()) PageControl1->SetActivePage(Tab_LocalEntrega);
    // Whatever page was passed through just before, the window is left on the products page.
    PageControl1->SetActivePage(Tab_Produto);
    pnlSituacaoPagamento->SetVisible(Texto(p, "TIPO_ESPECIE_COBRANCA") == "CT");
    // A second call, needed because the payment panel may have been shown or hidden since the
    // first one.
    AjustaPainelSituacaoCliente();
    vValidarCotaEstoqueComercial = Num(p, "UTILIZA_COTA_ESTOQUE") == 1;
    // 47
    TbS_Local->SetTabVisible(true);
    TbS_HistoricoReentrega->SetTabVisible(false);
    // The redelivery page was hidden just above and returns only when the order is marked as a
    // redelivery and the history has at least one row.
    if (Num(p, "REENTREGA") == 1) {
        Q_HistoricoReentrega->Close();
        Q_HistoricoReentrega->ParamByName("sequencial_pedido")
            .SetValue(p.FieldByName("SEQUENCIAL_PEDIDO")->Value());
        Q_HistoricoReentrega->Open();
        if (!Q_HistoricoReentrega->IsEmpty()) {
            TbS_HistoricoReentrega->SetTabVisible(true);
            grdHistoricoReentrega->SetEnabled(true);
        }
    }
    // The list's view-only switch: the order is shown, never saved nor followed by a new one.
    if (PedidoSomenteVisualizacao()) {
        // Placed at the end so that no earlier step can enable the buttons again. The menu items
        // are switched off with them, since they lead to the same commands.
        B_Grava->SetEnabled(false);
        B_Novo->SetEnabled(false);
        Grava1->Enabled = false;
        Novo1->Enabled = false;
    }
}

// Chooses between the customer's main address and a registered delivery address, opens the
// matching query and copies the row it stands on into the labels.
void TF_DigitacaoPedidoDetalhe::PreencheLocalEntrega() {
    rtl::TQuery& p = Pedido();
    // A missing delivery address means the main one is used: LOCAL_ENTREGA is then 0 and the query
    // reads the customer record. Otherwise it is 1 and reads the address table.
    const bool principal = Le(p, "SEQUENCIAL_LOCAL_ENTREGA").IsNullOrEmpty();
    Q_LocalEntrega->Close();
    Q_LocalEntrega->ParamByName("CODIGO_CLIENTE").SetAsFloat(Num(p, "CODIGO_CLIENTE"));
    Q_LocalEntrega->ParamByName("SEQUENCIAL_LOCAL_ENTREGA").SetAsFloat(0);
    Q_LocalEntrega->ParamByName("LOCAL_ENTREGA").SetAsFloat(principal ? 0 : 1);
    (principal ? check_enderecoprincipal : check_outro)->SetChecked(true);
    Q_LocalEntrega->Open();
    const bool vazio = Q_LocalEntrega->IsEmpty();
    // With no row the labels are emptied, so the address of an order shown before does not stay on
    // screen.
    auto poe = [&](rtl::TLabel* l, const char* c) {
        l->SetCaption(vazio ? "" : Q_LocalEntrega->FieldByName(c)->AsString());
    };
    poe(lb_bairro_local_entrega, "BAIRRO_LOCAL_ENTREGA");
    poe(lb_cidade_local_entrega, "CIDADE_LOCAL_ENTREGA");
    poe(lb_cep_local_entrega, "CEP_LOCAL_ENTREGA");
    poe(lb_uf_local_entrega, "UF_LOCAL_ENTREGA");
}

// Each activation checks again that the collection kind is authorized, so returning from another
// window repeats the question until the kind is accepted.
void TF_DigitacaoPedidoDetalhe::FormActivate(rtl::TObject* Sender) {
    TF_DetailGrid5::FormActivate(Sender);
    // New orders are skipped because their kind may not have been chosen yet. A nonzero parameter
    // skips the check as well.
    if (Inserindo() || Num(*F_DigitacaoPedido->Q_Parametros, "BUSCA_ESPECIE_COBRANCA_VENDA") != 0) return;
    const double especie = Numero(DBEdit11->Text());
    const double cliente = Numero(DBEdit4->Text());
    rtl::TQuery q("Q_EspecieAutorizada");
    q.SQL.SetText("/*PRG#270*/ SELECT (SELECT COUNT(*) FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE\n"
                  "  WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE) DO_CLIENTE,\n"
                  " (SELECT COUNT(*) FROM MORVA_FIN.ESPECIE_COBRANCA_CLIENTE\n"
                  "  WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND ID_ESPECIE_COBRANCA = :ESPECIE) CLIENTE_OK,\n"
                  " (SELECT COUNT(*) FROM MORVA_FIN.ESPECIE_COBRANCA_REPRES\n"
                  "  WHERE CODIGO_REPRESENTANTE = :REPRESENTANTE AND ID_ESPECIE_COBRANCA = :ESPECIE) "
                  "REPRES_OK\n"
                  "FROM DUAL");
    q.ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
    q.ParamByName("ESPECIE").SetAsFloat(especie);
    q.ParamByName("REPRESENTANTE").SetAsFloat(Numero(DBEdit1->Text()));
    q.Open();
    // A customer with kinds of its own is judged by that list alone, and the representative's list
    // counts only when the customer has none. With 2 kinds registered for the customer and the
    // typed one not among them, the result is a refusal even if the representative has it.
    const bool ok = q.FieldByName("DO_CLIENTE")->AsFloat() > 0 ? q.FieldByName("CLIENTE_OK")->AsFloat() > 0
                                                               : q.FieldByName("REPRES_OK")->AsFloat() > 0;
    if (ok) return;
    rtl::MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente!", rtl::mtError, {rtl::mbOK});
    // The edit is unlocked before it gets the focus, because a disabled control cannot receive it
    // and the user must be able to correct the kind.
    DBEdit11->SetEnabled(true);
    DBEdit11->SetColor(rtl::clWindow);
    DBEdit11->SetFocus();
    B_EspeciePagamento->SetEnabled(true);
    // Ends the activation with the silent exception: the message has already been shown, so no
    // second one appears and the code that follows in the caller is skipped.
    rtl::Abort();
}

// ---- save, new, leave, close -------------------------------------------------------------------

void TF_DigitacaoPedidoDetalhe::B_GravaClick(rtl::TObject* Sender) {
    // A second click that arrives while a save is running, for instance while a dialog is open, is
    // ignored. The test must come before the next line takes the same flag.
    if (salvando_) return;
    const morva::Sinalizador salvando(salvando_);
    // The pending distribution is posted before GravandoPedido is raised, and before the checks,
    // so that they see what was last typed there.
    PostaDistribuicaoPendente();
    const morva::Sinalizador gravando(GravandoPedido);
    // The checks refuse by raising an exception, so a failing one leaves before the closing
    // question and before the inherited save.
    ValidaPedidoMinimo();
    ValidaPedidoCliente();
    ValidaFecharAutomatico();
    // The question is asked only when the order is not yet on a loading list, as the test comes
    // first in the condition. Answering no skips the closing and the order is still saved.
    if (Le(Pedido(), "SEQUENCIAL_ROMANEIO").IsNullOrEmpty() &&
        rtl::MessageDlg("Fechar o pedido?", rtl::mtConfirmation, rtl::mbYesNo) == rtl::mrYes) {
        FechaComLinkCartao([this] { FechaPedido(); });
    }
    // Comes last, so that the data written includes what closing the order changed. An exception
    // in any step above prevents the write.
    TF_DetailGrid5::B_GravaClick(Sender);
}

// Validates the current order like the save does, offers to close it, and then lets the base class
// start the next one. The customer and representative controls are enabled first, because they
// were locked if the current order already existed.
void TF_DigitacaoPedidoDetalhe::B_NovoClick(rtl::TObject* Sender) {
    if (salvando_) return;
    const morva::Sinalizador salvando(salvando_);
    for (rtl::TControl* c :
         std::initializer_list<rtl::TControl*>{DBEdit1, b_representante, DBEdit4, B_Cliente})
        c->SetEnabled(true);
    const morva::Sinalizador gravando(GravandoPedido);
    ValidaPedidoMinimo();
    ValidaPedidoCliente();
    F_DigitacaoPedido->altera = false;
    if (vFiltro_digitacao_pedido != "R")
        dbEquipeVenda->SetFocus();
    else
        DBEdit1->SetFocus();
    // The value is 0 when the current order has items and 1 when the list is closed or empty. It
    // is set before the expected quantity is configured, and goes back to 1 once the new order has
    // been started.
    realiza_consulta = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty() ? 0 : 1;
    ConfiguraQuantidadePrevista();
    ValidaFecharAutomatico();
    if (Le(Pedido(), "SEQUENCIAL_ROMANEIO").IsNullOrEmpty() &&
        rtl::MessageDlg("Fechar o pedido?", rtl::mtConfirmation, rtl::mbYesNo) == rtl::mrYes) {
        FechaComLinkCartao([this] { FechaPedido(); });
    }
    // The flags after this call describe the new order, so they must not be set earlier: if the
    // base class fails, the window still stands on the old order.
    TF_DetailGrid5::B_NovoClick(Sender);
    realiza_consulta = 1;
    F_DigitacaoPedido->novo = true;
    F_DigitacaoPedido->altera = false;
    vExecutouAtualizacaoLimiteCredCliente = false;
}

// Ignored during a save, so the window cannot be left halfway through one. The flags are set
// before the inherited handler, which may close the window and so reach FormClose.
void TF_DigitacaoPedidoDetalhe::B_SairClick(rtl::TObject* Sender) {
    if (salvando_) return;
    GravandoPedido = false;
    sair = true;
    TF_DetailGrid5::B_SairClick(Sender);
}

// The inherited close, which can ask about saving, is skipped when messages are turned off or the
// order is only being viewed. The remaining steps run in either case.
void TF_DigitacaoPedidoDetalhe::FormClose(rtl::TObject* Sender, rtl::TCloseAction& Action) {
    // Viewing only, leaving never offers to save what was typed.
    if (exibeMensagem && !PedidoSomenteVisualizacao()) TF_DetailGrid5::FormClose(Sender, Action);
    ValidaFecharAutomatico();
    sair = true;
    // Undoes the lock that FormShow puts on an existing order, so a window used again does not
    // start with these controls disabled.
    for (rtl::TControl* c :
         std::initializer_list<rtl::TControl*>{DBEdit1, b_representante, DBEdit4, B_Cliente})
        c->SetEnabled(true);
}

void TF_DigitacaoPedidoDetalhe::FormDestroy(rtl::TObject*) {
    rtl::FreeAndNil(F_LiberacaoPreco);
}

// Refreshes what depends on the page chosen. The distribution grid and the commission query are
// loaded when their pages are opened, so the commission figures are read again at each visit.
void TF_DigitacaoPedidoDetalhe::PageControl1Change(rtl::TObject*) {
    // Taking the focus away from the edit in use makes it hand over its typed value first. The
    // test is needed because focusing a control that cannot receive it raises an exception.
    if (PageControl1->CanFocus()) PageControl1->SetFocus();
    // Once the order has an invoice date, the order and invoice body observations can no longer be
    // typed. The other memos are not touched here.
    const bool aberto = Le(Pedido(), "DATA_FATURAMENTO").IsNullOrEmpty();
    DBMemo5->SetEnabled(aberto);
    DBMemo2->SetEnabled(aberto);
    if (PageControl1->ActivePage() == tabDistribuicaoRede) AtualizaGradeDistribuicao();
    if (PageControl1->ActivePage() == tabComissao) {
        Q_ItemComissao->Close();
        // Despite its name, this holds the order number, read from the current item. Without items
        // it is null, and since no row equals null the commission grid comes up empty.
        const rtl::Variant item = Q_Item_Pedido->Active() && !Q_Item_Pedido->IsEmpty()
                                      ? Q_Item_Pedido->FieldByName("SEQUENCIAL_PEDIDO")->Value()
                                      : rtl::Variant::Null();
        // The type is given explicitly because a null value carries none, and the query would
        // otherwise have a parameter of unknown type when the order has no items.
        Q_ItemComissao->ParamByName("sequencial_pedido").DataType = rtl::ftFloat;
        Q_ItemComissao->ParamByName("sequencial_pedido").SetValue(item);
        Q_ItemComissao->Open();
    }
}

// Called on commit with a flag telling whether the order is being deleted, in which case there is
// nothing to write. The state test avoids posting a dataset that is not being edited, which would
// raise an exception.
void TF_DigitacaoPedidoDetalhe::GravaObservacoesPedido(bool Exclusao) {
    if (Exclusao) return;
    rtl::TQuery& obs = *F_DigitacaoPedido->Q_Observacoes;
    if (obs.State() == rtl::dsEdit) obs.Post();
}

// The history window is modal and lives only for this call. It is freed on both paths, after
// closing normally and when an exception passes through, and the exception is then raised again
// for the caller.
void TF_DigitacaoPedidoDetalhe::btnSituacaoPagamentoClick(rtl::TObject*) {
    auto* janela = rtl::New<TF_HistoricoTransacaoPagamento>(this);
    try {
        janela->SetSequencialPedido(Num(Pedido(), "SEQUENCIAL_PEDIDO"));
        janela->ShowModal();
    } catch (...) {
        rtl::Free(janela);
        throw;
    }
    rtl::Free(janela);
}

} // namespace kortavo
