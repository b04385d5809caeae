// Captions of the order windows against their controls: each row names a control of a window and
// the caption it carries, or that a label on the same panel carries beside it; likewise the hints,
// menu items, choice lists and grid column headers the windows show.
#include "kortavo/items/C_LiberacaoPreco.h"
#include "kortavo/items/ItemPedidoExpedicao.h"
#include "kortavo/items/U_DigitacaoPedidoCorteProduto.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheProdutoExportacao.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "kortavo/items/U_DigitacaoPedidoDetalheReservaPallet.h"
#include "kortavo/items/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "kortavo/items/U_DigitacaoPedidoListaCortesProdutos.h"
#include "kortavo/items/U_LiberacaoPreco.h"
#include "kortavo/items/U_LiberacaoPrecoProduto.h"
#include "kortavo/items/U_LiberacaoPrecoProdutoPadrao.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito.h"
#include "kortavo/items/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"
#include "kortavo/orders/U_DigitacaoPedidoCancelamento.h"
#include "kortavo/orders/U_DigitacaoPedidoConsultaSaldo.h"
#include "kortavo/orders/U_DigitacaoPedidoMover.h"
#include "kortavo/orders/U_DigitacaoPedidoParametroRelatorio.h"
#include "kortavo/orders/U_Login_Confirmacao.h"
#include "kortavo/orders/U_MotivoSintegra.h"
#include "tests/kortavo/items/produto_fixture.h"

namespace kortavo::testing {
namespace {

// One expected text and the name to look it up by. The name is usually that of a component, but
// the order window's test also uses these rows with the field names of grid columns.
struct Legenda {
    const char* controle;
    const char* texto;
};

// The control's own caption, or a label's on the control's parent.
void ConfereLegendas(rtl::TComponent& janela, const std::vector<Legenda>& linhas) {
    // Texts are compared exactly, including the ampersand of the shortcut key and any blanks at
    // the ends. The helpers return void because ASSERT needs that, and a failed ASSERT leaves only
    // the helper: the remaining rows are skipped while the calling test goes on.
    for (const Legenda& l : linhas) {
        SCOPED_TRACE(std::string(janela.Name()) + "." + l.controle);
        // The cast gives null both when the name is unknown and when the component is not a
        // control, so either case ends at the assertion below.
        auto* c = dynamic_cast<rtl::TControl*>(janela.FindComponent(l.controle));
        ASSERT_NE(c, nullptr) << "no control " << l.controle;
        // The control's own caption is tried first. Edits and similar fields, whose text is data,
        // fall through to the search for a label.
        if (c->Caption() == l.texto) continue;
        bool ao_lado = false;
        // Only labels that belong to this window and share the control's parent count. Their
        // position is not compared, so a match says that the label is on the same panel, not how
        // near it is. A control may therefore appear in two rows with two different labels.
        for (int k = 0; k < janela.ComponentCount() && !ao_lado; ++k) {
            auto* rotulo = dynamic_cast<rtl::TLabel*>(janela.Components(k));
            ao_lado = rotulo != nullptr && rotulo != c && rotulo->Parent() == c->Parent() && rotulo->Caption() == l.texto;
        }
        EXPECT_TRUE(ao_lado) << "\"" << l.texto << "\" is not beside " << l.controle;
    }
}

// The hints the window's buttons show.
void ConfereDicas(rtl::TComponent& janela, const std::vector<Legenda>& linhas) {
    // A hint is read from the control alone. Unlike a caption, it cannot be supplied by a label
    // beside it.
    for (const Legenda& l : linhas) {
        SCOPED_TRACE(std::string(janela.Name()) + "." + l.controle);
        auto* c = dynamic_cast<rtl::TControl*>(janela.FindComponent(l.controle));
        ASSERT_NE(c, nullptr) << "no control " << l.controle;
        EXPECT_EQ(c->Hint(), l.texto);
    }
}

// The captions of the window's menu items.
void ConfereMenus(rtl::TComponent& janela, const std::vector<Legenda>& linhas) {
    // Menu items are looked up as their own type, and their caption is a plain field, so the
    // caption check for controls does not serve them.
    for (const Legenda& l : linhas) {
        SCOPED_TRACE(std::string(janela.Name()) + "." + l.controle);
        auto* m = dynamic_cast<rtl::TMenuItem*>(janela.FindComponent(l.controle));
        ASSERT_NE(m, nullptr) << "no menu item " << l.controle;
        EXPECT_EQ(m->Caption, l.texto);
    }
}

// The choices a combo box or radio group offers, in their order.
void ConfereItens(const rtl::TStringList& itens, const std::vector<std::string>& esperados) {
    // Copied into a vector so that a single comparison covers the count, the order and the texts,
    // and a failure prints both lists in full.
    std::vector<std::string> lidos;
    for (int i = 0; i < itens.Count(); ++i)
        lidos.push_back(itens[i]);
    EXPECT_EQ(lidos, esperados);
}

// Column headers of a grid view, the visible ones in the order they show.
std::vector<std::string> Cabecalhos(const rtl::TcxCustomGridTableView& v) {
    // Hidden columns are left out, while a visible column without a caption stays in as an empty
    // string. The expected lists therefore contain "" where a tick box column stands.
    std::vector<std::string> r;
    for (const rtl::TcxGridColumn* c : v.VisibleColumns())
        r.push_back(c->Caption);
    return r;
}
// This overload takes the columns in the grid's own order and does not look at visibility.
std::vector<std::string> Cabecalhos(const rtl::TDBGrid& g) {
    std::vector<std::string> r;
    for (int i = 0; i < g.Columns().Count(); ++i)
        r.push_back(g.Columns()[i].Title.Caption);
    return r;
}

// Adds nothing to the item fixture and only gives these tests a suite of their own.
class LegendasJanelasTest : public ProdutoFixture {};

TEST_F(LegendasJanelasTest, OrderHeaderWindow) {
    Lista();
    // The checks run inside the callback, because the detail window of order 1003 is at hand only
    // there.
    Altera(1003, [&](DetalheEspiao& d) {
        // The rows mix buttons, tabs, group boxes, tick boxes and labels, which all pass through
        // the same caption check. Some group captions begin and end with a blank, and those blanks
        // are part of the expected text.
        ConfereLegendas(d, {{"gbConsultaSefaz", "Situação Cliente Sefaz"},
                            {"btnHabilitaPedido", "&Habilitar Pedido"},
                            {"gbSituacaoCliente", "Situação do Cliente"},
                            {"gbQtdeNegociadaMixProduto", "Quantidade Negociada Por Pedido (Mix de Produtos)"},
                            {"btnCalcular", "&Calcular"},
                            {"TabSheet1", "&Descontos"},
                            {"B_FecharPedido", "&Fechar"},
                            {"CheckBox1", "Data Entrega"},
                            {"Tab_Produto", "&Produtos"},
                            {"Tab_LocalEntrega", "&Entrega"},
                            {"TabFretes", "&Fretes"},
                            {"Tab_Exp", "E&xportação"},
                            {"tabRemessaContaOrdem", "Remessa por Conta e Ordem"},
                            {"tabDistribuicaoRede", "Distribuição Rede"},
                            {"tabComissao", "Comissão"},
                            {"gbObservacaoPedido", " Observações do Pedido "},
                            {"gbObservacaoExpedicao", " Observações de Expedição "},
                            {"Label14", "Desconto Promocional"},
                            {"Label15", "Desconto Especial"},
                            {"Label16", "Desconto Financeiro"},
                            {"Label34", "* Desconto referênte ao Suframa"},
                            {"check_enderecoprincipal", "Endereço Principal"},
                            {"check_outro", "Outro"},
                            {"chkCobrarFrete", "Cobrar Frete do Cliente"},
                            {"ckbDistribuicaoRede", "Distribuição Rede"},
                            {"btnDestinos", "Destinos"},
                            {"pnlMensagemGrid", "* Preço unitário venda menor que o preço mínimo permitido"}});
        EXPECT_EQ(d.Caption(), "Detalhe Pedido");
        ConfereDicas(d, {{"btnCalcular", "Calcula Preço Mínimo para os itens do pedido"}});
        ConfereMenus(d, {{"Adiciona2", "&Adiciona"},
                         {"Modifica2", "&Modifica"},
                         {"Exclui2", "Exclui"},
                         {"ListadeCortesdeProdutos1", "Lista de Cortes de Produtos"},
                         {"CortarProduto1", "Cortar Produto"}});
        // This header is read through the column's component name, so the check does not depend on
        // the column's position in the grid.
        auto* itens = dynamic_cast<rtl::TcxGridColumn*>(d.FindComponent("cxGridItensDBTVUNIDADES_VENDIDAS"));
        ASSERT_NE(itens, nullptr);
        EXPECT_EQ(itens->Caption, "Nº Itens");
        // The pointer is checked before it is dereferenced, and the band count before the second
        // band is read. A failed ASSERT here returns from the lambda, not from the test.
        ASSERT_NE(d.cxGridDistribuicaoRedeDBBTV, nullptr);
        rtl::TcxGridDBBandedTableView& rede = *d.cxGridDistribuicaoRedeDBBTV;
        ASSERT_GE(rede.Bands().size(), 2u);
        EXPECT_EQ(rede.Bands()[1].Caption, "Distribuição");
        // Here the first member is a field name. Looking columns up by field keeps the check
        // independent of their order, and the blanks inside "Total   Distribuido" count too.
        for (const Legenda& l : std::vector<Legenda>{{"CODIGO_PRODUTO", "Produto"},
                                                     {"DESCRICAO", "Descrição"},
                                                     {"QUANTIDADE_ITEM", "Qtde"},
                                                     {"PESO_ITEM", "Peso"},
                                                     {"TIPO_UNIDADE_MEDIDA", "Und."},
                                                     {"TOTAL_DISTRIBUIDO", "Total   Distribuido"}}) {
            SCOPED_TRACE(l.controle);
            rtl::TcxGridColumn* c = rede.GetColumnByFieldName(l.controle);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->Caption, l.texto);
        }
        // The window is left through the handler of its own exit button once all checks are done.
        d.B_SairClick(d.B_Sair);
    });
}

TEST_F(LegendasJanelasTest, ItemWindowAndItsExportWindow) {
    // The callback receives both the order window and the item window. Only the item window is
    // needed here, so the first parameter has no name.
    Item(4, [&](DetalheEspiao&, Produto& j) {
        EXPECT_EQ(j.Caption(), "Detalhe Itens");
        ConfereLegendas(j, {{"gbEstoqueVirtual", "Estoque Comercial"},
                            {"gbEstoqueDisponibilidade", "Estoque Vendas (Cota)"},
                            {"B_Novo", "&Novo"},
                            {"B_Grava", "&Grava"},
                            {"B_Sair", "&Sair"},
                            {"TabSheet1", "Geral"},
                            {"TabSheet2", "Critério Expedição"},
                            {"TabSheet3", "Critério Faturamento"},
                            {"tabObs", "Observação"},
                            {"TabSheetExport", "Exportação"},
                            {"DBCheckBox1", "Permite Carregar Produção Dia"},
                            {"DBCheckBox2", "Desativar Validação da Ordem de Venda"},
                            {"dbedtDestinoAbate", "Mercado Destino"}});
        {
            // The braces end the trace together with the block, so a failure names the group it
            // belongs to and not a previous one.
            SCOPED_TRACE("dbRgTipoUnidadeMedida");
            ConfereItens(j.dbRgTipoUnidadeMedida->Items(), {"Unidade", "Quilos"});
        }
        {
            SCOPED_TRACE("AdrockDBRadioGroup2");
            ConfereItens(j.AdrockDBRadioGroup2->Items(), {"Leitor", "Manual"});
        }
        // Built with the item window as owner and working on its shipping part, so it is freed
        // before the callback returns. It is not shown: the captions are already there after
        // construction.
        auto* exportacao = rtl::New<TF_DigitacaoPedidoDetalheProdutoExportacao>(&j, *j.ItemExpedicao);
        ConfereLegendas(*exportacao, {{"DBEditRE", "Número R.E."},
                                      {"DBEditnota", "Chave Nota de Entrada"},
                                      {"DBEditqtd", "Quantidade Exportada"}});
        rtl::Free(exportacao);
    });
}

TEST_F(LegendasJanelasTest, PriceReleaseDetail) {
    // The second argument is null because this test only reads captions. The window is neither
    // shown nor given a release to edit.
    auto* detalhe = rtl::New<TCF_LiberacaoPrecoDetalhe>(&app.App(), nullptr);
    // The number in a control's name says nothing about its label: DBText8 goes with the previous
    // cost price and DBEdit8 with the released one. This table records which text belongs to which
    // control.
    ConfereLegendas(*detalhe, {{"DBText8", "Preço Custo Anterior"},
                               {"DBEdit8", "Preço Custo Liberado"},
                               {"DBEdit9", "Quantidade Prevista"},
                               {"DBEdit4", "Preço Liberado"},
                               {"AdrockDBCheckBox1", "Altera Comissão"},
                               {"cxDBCheckBox1", "Altera Preço Custo"},
                               {"DBChk_VendaLiberada", "Forçar Venda Liberada"},
                               {"ckhLiberarRede", "Liberar Rede"}});
    EXPECT_EQ(detalhe->Caption(), "Detalhes da Liberação de Preço");
    rtl::Free(detalhe);
}

TEST_F(LegendasJanelasTest, SecondUserAndReasonDialogs) {
    auto* login = rtl::New<TF_Login_Confirmacao>(&app.App());
    EXPECT_EQ(login->Caption(), "Login");
    // Usuario and Senha are the names of the controls, while the expected texts carry the accent
    // or wording shown to the user. A row passes through the control's own caption or a label on
    // its panel.
    ConfereLegendas(*login, {{"Label1", "Digite o nome do usuário e a senha"},
                             {"Usuario", "Usuário"},
                             {"Senha", "Senha"},
                             {"B_OK", "&OK"},
                             {"B_Cancela", "&Cancela"}});
    rtl::Free(login);
    auto* motivo = rtl::New<TF_MotivoSintegra>(&app.App());
    EXPECT_EQ(motivo->Caption(), "Motivo para Liberação do Pedido");
    // In this dialog B_Sair carries the confirming caption and SpeedButton1 the cancelling one.
    // The comparison is case-sensitive, so "&Ok" here and "&OK" in the login dialog are different
    // texts.
    ConfereLegendas(*motivo, {{"B_Sair", "&Ok"}, {"SpeedButton1", "&Cancelar"}});
    rtl::Free(motivo);
}

TEST_F(LegendasJanelasTest, OrderList) {
    // Opens the list first, since janela is dereferenced on the next line.
    Lista();
    TF_DigitacaoPedido& l = *janela;
    EXPECT_EQ(l.Caption(), "Digitação Pedido Venda");
    // The ampersand may stand inside a word, as in "Est&oque" and "li&beração", so the rows fix
    // the shortcut letter as well as the wording.
    ConfereLegendas(l, {{"B_Pesquisa_Principal", "Est&oque"},
                        {"B_Carregamento", "&Gerar Romaneio"},
                        {"B_Cancela", "&Cancela"},
                        {"B_MoverPedido", "&Mover"},
                        {"cbIncompletos", "Incompletos"},
                        {"cbPendentes", "Pendentes"},
                        {"cbAprovados", "Aprovados"},
                        {"cbEmExpedicao", "Em Expedição"},
                        {"cbFaturados", "Faturados"},
                        {"cbCancelados", "Cancelados"},
                        {"cbReprovados", "Reprovados"},
                        {"cbExpedidos", "Expedidos"},
                        {"cbTodasSituacoes", "Todas Situações"},
                        {"cb_somente_aguardando_liberacao", "Somente Pedidos aguardando li&beração de preço"}});
    ConfereMenus(l, {{"Localiza1", "Localiza"}, {"Estoque1", "Estoque"}});
    {
        // Choice lists are checked in order. Moving an entry fails the test even when all the
        // texts are still present, which matters wherever an entry is chosen by its index.
        SCOPED_TRACE("ComboTipoData");
        ConfereItens(l.ComboTipoData->Items(), {"Emitidos", "Faturados"});
    }
    {
        SCOPED_TRACE("ComboPeriodo");
        ConfereItens(l.ComboPeriodo->Items(), {"Hoje", "Ontem", "Esta Semana", "Semana Passada", "Este Mês",
                                               "Mês Passado", "Periodo Personalizado"});
    }
    {
        SCOPED_TRACE("ComboCampo");
        ConfereItens(l.ComboCampo->Items(), {"Número Pedido", "Categoria", "Romaneio", "Cliente", "CNPJ/CPF Cliente",
                                             "Equipe de Venda", "Região de Venda"});
    }
    {
        // Three text operators come first, followed by the six comparisons. The symbols are the
        // texts the user sees and are compared like any other entry.
        SCOPED_TRACE("ComboOperador");
        ConfereItens(l.ComboOperador->Items(), {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
    }
}

TEST_F(LegendasJanelasTest, CutDialogAndCutsList) {
    Lista();
    // Both windows are built while order 1003 is open for editing, although the detail window
    // itself is not used. Each is freed inside the callback, the first before the second is
    // created.
    Altera(1003, [&](DetalheEspiao&) {
        auto* corte = rtl::New<TF_DigitacaoPedidoCorteProduto>(&app.App());
        EXPECT_EQ(corte->Caption(), "Cortar Produto do Pedido");
        // Apart from the button, the names here are those of fields, so these rows mostly depend
        // on the labels that share a panel with them.
        ConfereLegendas(*corte, {{"txtCodigoProduto", "Produto"},
                                 {"txtQuantidade", "Quantidade"},
                                 {"txtValorUnitario", "Valor Unitário"},
                                 {"txtQuantidadeOriginal", "Quantidade Original"},
                                 {"txtQuantidadeCortada", "Quantidade Já Cortada"},
                                 {"nedtQtdeCortar", "Quantidade à Cortar"},
                                 {"mmJustificativa", "Justificativa"},
                                 {"btnCortarProduto", "&Cortar Produto"}});
        ConfereMenus(*corte, {{"CortarProduto1", "Cortar Produto"}});
        rtl::Free(corte);

        auto* cortes = rtl::New<TF_DigitacaoPedidoListaCortesProdutos>(&app.App());
        EXPECT_EQ(cortes->Caption(), "Lista de Cortes de Produtos");
        ConfereLegendas(*cortes, {{"tabPendentes", "Pendentes"},
                                  {"tabDescartados", "Descartados"},
                                  {"btnRecuperar", "&Recuperar"},
                                  {"btnDescartar", "&Descartar"}});
        ConfereDicas(*cortes, {{"btnRecuperar", "Recuperar Produto"},
                               {"btnDescartar", "Descartar Produto"},
                               {"btnSelecionarTodos", "Selecionar Todos"},
                               {"btnDesmarcarTodos", "Desmarcar Todos"},
                               {"btnInverterSelecao", "Inverter Seleção"}});
        // The first menu caption ends in a blank, which is compared as well. The button of the
        // same action has a shortcut letter and no blank, so the two texts are not
        // interchangeable.
        ConfereMenus(*cortes, {{"Recuperar1", "Recuperar "}, {"Descartar1", "Descartar"}});
        ConfereItens(cortes->rdgTipoFiltro->Items(), {"Todos", "Meu Pedido"});
        // "Qtde" and "KG" each appear twice. The list keeps both, in the order shown, and the band
        // captions checked next are what separates such groups for the user.
        EXPECT_EQ(Cabecalhos(*cortes->cxGridPendentesDBBTV),
                  (std::vector<std::string>{"...", "Código", "Descrição", "Pedido", "Qtde", "KG", "Unid.",
                                            "Vlr. Unit.", "Vlr. Total Item", "Qtde", "KG", "Data Corte",
                                            "Usuário Corte", "Justificativa Corte"}));
        // Bands without a caption are skipped, so the expected list holds just the titled ones and
        // an added untitled band would not fail the test.
        std::vector<std::string> bandas;
        for (const rtl::TcxGridBand& b : cortes->cxGridPendentesDBBTV->Bands())
            if (!b.Caption.empty()) bandas.push_back(b.Caption);
        EXPECT_EQ(bandas, (std::vector<std::string>{"Corte", "Estoque Diponível"}));
        // The discarded cuts have a grid of their own with fewer columns: one pair of quantity and
        // weight, and the discard's date and user in place of the cut's.
        EXPECT_EQ(Cabecalhos(*cortes->cxGridDescartadosDBTV),
                  (std::vector<std::string>{"Código", "Descrição", "Pedido", "Qtde", "KG", "Unid.", "Vlr. Unit.",
                                            "Data Descarte", "Usuário Descarte"}));
        rtl::Free(cortes);
    });
}

TEST_F(LegendasJanelasTest, PriceReleaseListSheetAndDefaultProducts) {
    auto* lista = rtl::New<TF_LiberacaoPreco>(&app.App());
    EXPECT_EQ(lista->Caption(), "Liberação de Preço");
    ConfereLegendas(*lista, {{"DBLookupComboBox1", "Empresa"}, {"SpeedButton1", "Planilha de Liberação"}});
    EXPECT_EQ(Cabecalhos(*lista->DBGrid1),
              (std::vector<std::string>{"Data", "Cliente", "Produto", "Anterior", "Liberado", "Representante"}));
    // Set inside the callback and checked after the click. Without it, a sheet that failed to open
    // would leave all the expectations in the callback unrun and unnoticed.
    bool planilha = false;
    modals.Expect("F_LiberacaoPrecoProduto", [&](rtl::TCustomForm& f) {
        planilha = true;
        // Casting to a reference throws std::bad_cast if the form is of another type, so a wrong
        // window cannot pass for the sheet.
        auto& p = dynamic_cast<TF_LiberacaoPrecoProduto&>(f);
        EXPECT_EQ(p.Caption(), "Planilha de Liberação");
        ConfereLegendas(p, {{"CheckBox1", "Rede"}});
        ConfereDicas(p, {{"b_produtos", "Produtos Padrão"}});
        ConfereMenus(p, {{"Execute1", "Execute"},
                         {"Incluir1", "&Incluir"},
                         {"Excluir1", "&Excluir"},
                         {"ProdutosPadrao1", "&Produtos Padrão"}});
        // The level's caption has a blank on each side, and both belong to the text.
        EXPECT_EQ(p.cxGrid1->Levels().Items(0)->Caption, " Produtos ");
        EXPECT_EQ(p.DTVProduto->OptionsView.NewItemRow.InfoText, "Clique aqui para incluir um novo registro");
        // The empty entry is a visible column without a header, between the forced sale and the
        // commission. Leaving it out of the list would make the comparison fail.
        EXPECT_EQ(Cabecalhos(*p.DTVProduto),
                  (std::vector<std::string>{"Código", "Descrição", "Peso Mínimo", "Preço Tabela", "Preço Liberado",
                                            "Forçar Venda Liberada", "", "Comissão"}));
        bool padrao = false;
        // The second window is expected from within the first one's callback, because its button
        // is clicked while the sheet is still open. padrao is captured by reference, so the click
        // has to run the inner callback before the outer one returns.
        modals.Expect("F_LiberacaoPrecoProdutoPadrao", [&](rtl::TCustomForm& g) {
            padrao = true;
            auto& w = dynamic_cast<TF_LiberacaoPrecoProdutoPadrao&>(g);
            EXPECT_EQ(w.Caption(), "Produtos Padrão");
            EXPECT_EQ(Cabecalhos(*w.DBGrid1), (std::vector<std::string>{"Produto", "Descrição"}));
            w.SetModalResult(rtl::mrCancel);
        });
        testsupport::Click(*p.b_produtos);
        EXPECT_TRUE(padrao);
        // The sheet is closed with cancel only if nothing has given it a result yet, so a result
        // that is already set is kept.
        if (p.ModalResult() == rtl::mrNone) p.SetModalResult(rtl::mrCancel);
    });
    lista->Show();
    // The company is chosen after the list is shown and before the button is clicked, so the sheet
    // opens with company 1 selected.
    lista->SelecionaEmpresa(1);
    testsupport::Click(*lista->SpeedButton1);
    EXPECT_TRUE(planilha);
    rtl::Free(lista);
}

TEST_F(LegendasJanelasTest, CreditLimitRequestWindows) {
    auto* lista = rtl::New<TF_Solicita_Alteracao_Limite_Credito>(&app.App());
    EXPECT_EQ(lista->Caption(), "Solicitação de Limite de Crédito");
    ConfereLegendas(*lista, {{"lblCliente", "< Todos >"}});
    ConfereMenus(*lista, {{"Localiza1", "&Localiza"}});
    // "Data", "Usuário" and "Valor" each occur twice, since a request and its approval have their
    // own. Comparing the whole sequence keeps a swapped or dropped column from going unnoticed.
    EXPECT_EQ(Cabecalhos(*lista->gridManutencaoCreditoDBBandedTableView1),
              (std::vector<std::string>{"ID", "Origem", "Código Cliente", "Razão Social", "Data", "Usuário", "Motivo",
                                        "Valor", "Valor", "Data", "Usuário", "Situação"}));
    // Unlike in the list of cuts, all bands are collected here, so an untitled band would show up
    // as an empty string and fail the test.
    std::vector<std::string> bandas;
    for (const rtl::TcxGridBand& b : lista->gridManutencaoCreditoDBBandedTableView1->Bands())
        bandas.push_back(b.Caption);
    EXPECT_EQ(bandas, (std::vector<std::string>{"Solicitação", "Aprovação"}));

    // The detail window is reached through its global pointer. The test does nothing but create
    // the list, so the pointer must already be set by then.
    ASSERT_NE(F_Solicita_Alteracao_Limite_Credito_Detalhe, nullptr);
    TF_Solicita_Alteracao_Limite_Credito_Detalhe& d = *F_Solicita_Alteracao_Limite_Credito_Detalhe;
    EXPECT_EQ(d.Caption(), "Detalhes Solicitação de Limite de Crédito");
    // DBT_LimiteCreditoC is listed twice, once with the name of its line and once with the heading
    // "Cliente". The control has one caption, so at least one of the two rows must be met by a
    // label. DBT_LimiteCreditoR is checked against the heading "Rede" alone.
    ConfereLegendas(d, {{"DBT_CNPJ", "CNPJ "},
                        {"DBT_RazaoSocial", "Razão Social "},
                        {"DBE_LimiteSolicitado", "Limite Solicitado"},
                        {"DBM_Motivo", "Motivo"},
                        {"GBX_EstaSolicitacao", "Esta Solicitação"},
                        {"DBT_Situacao", "Situação"},
                        {"DBT_User", "Solicitado Por"},
                        {"DBT_AprovadoPor", "Aprovado Por"},
                        {"DBT_Origem", "Origem"},
                        {"GBX_SituacaoCliente", "Situação do Cliente"},
                        {"DBT_LimiteCreditoC", "Limite Crédito"},
                        {"DBT_ToleranciaC", "Tolerância Categ."},
                        {"DBT_DebitoC", "Débito"},
                        {"DBT_PedidosPendentesC", "Pedidos Pendentes"},
                        {"DBT_SaldoC", "Saldo"},
                        {"DBT_LimitePedidoC", "Limite p/ Pedido"},
                        {"DBT_LimiteCreditoC", "Cliente"},
                        {"DBT_LimiteCreditoR", "Rede"}});
    // Freeing the list must also release the detail window and clear its global pointer. The
    // reference d is not to be used after this line.
    rtl::Free(lista);
    EXPECT_EQ(F_Solicita_Alteracao_Limite_Credito_Detalhe, nullptr);
}

TEST_F(LegendasJanelasTest, MoveAndCancelDialogs) {
    Lista();
    // Order 1001 is made the current one before the button is clicked, so the dialog has an order
    // to move.
    Vai(1001);
    bool mover = false;
    // The expectation is registered before the click, which opens the dialog. The callback cancels
    // at the end, so the move is not confirmed, and the flag proves that the checks inside were
    // reached.
    modals.Expect("F_DigitacaoPedidoMover", [&](rtl::TCustomForm& f) {
        mover = true;
        EXPECT_EQ(f.Caption(), "Mover Pedido");
        ConfereLegendas(f, {{"gbPedidoOrigem", "Pedido Origem"},
                            {"txtEmpresa", "Empresa"},
                            {"txtPedido", "Pedido"},
                            {"txtAgente", "Agente"},
                            {"txtCliente", "Cliente"},
                            {"txtCategoria", "Categoria"},
                            {"txtTotalPedido", "Total Pedido"},
                            {"ComboEmpresa", "Empresa Destino"},
                            {"B_Confirmar", "&Confirmar"}});
        f.SetModalResult(rtl::mrCancel);
    });
    testsupport::Click(*janela->B_MoverPedido);
    EXPECT_TRUE(mover);

    // Built directly instead of through the list's cancel button. It is not shown or confirmed, so
    // the test reads its texts without cancelling an order.
    auto* cancela = rtl::New<TF_DigitacaoPedidoCancelamento>(&app.App());
    EXPECT_EQ(cancela->Caption(), "Motivo Cancelamento Pedido");
    ConfereLegendas(*cancela, {{"cmbMotivo", "Motivo"}, {"btnConfirmar", "&Confirmar"}});
    ConfereDicas(*cancela, {{"btnConfirmar", "Confirmar o Cancelamento"}, {"B_Sair", "Fechar tela"}});
    rtl::Free(cancela);
}

TEST_F(LegendasJanelasTest, ChainStoresDialog) {
    Lista();
    // The stores window is created while order 1003 is open, and is freed before the callback
    // ends. As with the cut dialogs, the order's own window is not used.
    Altera(1003, [&](DetalheEspiao&) {
        auto* lojas = rtl::New<TF_DigitacaoPedidoDetalhesRedeLojas>(&app.App());
        EXPECT_EQ(lojas->Caption(), "Redes Lojas");
        ConfereLegendas(*lojas, {{"B_Adicionar", "&Confirmar"}});
        ConfereDicas(*lojas, {{"B_Adicionar", "Adicionar Lojas Selecionadas"}});
        // The tick box column first, without a header.
        EXPECT_EQ(Cabecalhos(*lojas->cxGridRedesLojasDBTV),
                  (std::vector<std::string>{"", "Código", "CNPJ", "Fantasia", "Razão Social", "Situação"}));
        rtl::Free(lojas);
    });
}

TEST_F(LegendasJanelasTest, ItemShippingTabCriterionAndReservationWindows) {
    Item(4, [&](DetalheEspiao&, Produto& j) {
        // The shipping part is a component container of its own. The rows below are looked up in
        // it and not in the item window, and the labels searched are its own as well.
        TItemPedidoExpedicao& e = *j.ItemExpedicao;
        ConfereLegendas(e, {{"RBDataProducao", "Data de Produção"},
                            {"RbDataValidade", "Data de Validade"},
                            {"gbReservas", "Reservas"},
                            {"lblTotalDoITemValor", "Total do Ítem:"},
                            {"lblFaltamValor", "Faltam:"}});
        // The three grids of the shipping part are checked by their full header lists: date ranges
        // with a quantity, reserved pallets and reserved boxes.
        EXPECT_EQ(Cabecalhos(*e.DBGrid1), (std::vector<std::string>{"Data Inicial", "Data Final", "Quantidade"}));
        EXPECT_EQ(Cabecalhos(*e.grdReservaPallet),
                  (std::vector<std::string>{"Pallet", "Câmara", "Endereço", "Qtde.", "Reserva"}));
        EXPECT_EQ(Cabecalhos(*e.grdReservaCaixa),
                  (std::vector<std::string>{"Número Caixa", "Pallet", "Câmara", "Endereço"}));

        // This window and the two that follow have the item window as owner and take the same
        // shipping part. Each is freed before the next is built, so only one exists at a time.
        auto* criterio = rtl::New<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(&j, e);
        EXPECT_EQ(criterio->Caption(), "Detalhes Critério Expedição");
        rtl::Free(criterio);

        auto* caixas = rtl::New<TF_DigitacaoPedidoDetalheReservaCaixa>(&j, e);
        EXPECT_EQ(caixas->Caption(), "Detalhe - Seleção de Caixas");
        // The names mix B_ and b_ as prefixes, and they are written here as the window declares
        // them. The pallet window below repeats the same names with its own search caption, so
        // each window needs its own table.
        ConfereLegendas(*caixas, {{"B_Grava", "&Reservar"},
                                  {"B_Pesquisa", "&Pesquisar Caixa"},
                                  {"b_SelecionarTodos", "Selecionar Todos"},
                                  {"b_DesmarcarTodos", "Desmarcar Todos"}});
        // The selection column first, without a header.
        EXPECT_EQ(Cabecalhos(*caixas->cxGridSelecaoDBTV),
                  (std::vector<std::string>{"", "Caixa", "Pallet", "Câmara", "Endereço", "Data Produção",
                                            " Data Validade"}));
        rtl::Free(caixas);

        auto* pallets = rtl::New<TF_DigitacaoPedidoDetalheReservaPallet>(&j, e);
        EXPECT_EQ(pallets->Caption(), "Detalhe - Seleção de Pallet");
        ConfereLegendas(*pallets, {{"B_Grava", "&Reservar"},
                                   {"B_Pesquisa", "&Pesquisar Pallet"},
                                   {"b_SelecionarTodos", "Selecionar Todos"},
                                   {"b_DesmarcarTodos", "Desmarcar Todos"}});
        // As in the box selection, the first visible column has no header. The dates here are the
        // earliest ones of a pallet, so their headers differ from those for single boxes.
        EXPECT_EQ(Cabecalhos(*pallets->cxGridSelecaoDBTV),
                  (std::vector<std::string>{"", "Pallet", "Câmara", "Endereço", "Menor Data Produção",
                                            "Menor Data Validade", "Disponível"}));
        rtl::Free(pallets);
    });
}

TEST_F(LegendasJanelasTest, ReportOptionsAndStockBalance) {
    Lista();
    // The list owns the dialog here, and no orders are handed over and no query is changed,
    // because only the texts are read. It is freed explicitly, ahead of its owner.
    auto* opcoes = rtl::New<TF_DigitacaoPedidoParametroRelatorio>(janela);
    EXPECT_EQ(opcoes->Caption(), "Impressão de Pedidos");
    ConfereLegendas(*opcoes, {{"Label2", "Empresa"},
                              {"RadioGroup1", "Layout"},
                              {"RadioGroup2", "Formato Página"},
                              {"CheckBox2", "Somente Pedidos não Impressos"}});
    {
        SCOPED_TRACE("RadioGroup1");
        // The print tests choose these entries by index through the dialog's constants, so the
        // order of the layouts matters as much as their texts. The same holds for the page formats
        // below.
        ConfereItens(opcoes->RadioGroup1->Items(), {"Venda", "Venda (Matricial)", "Distribuição"});
    }
    {
        SCOPED_TRACE("RadioGroup2");
        ConfereItens(opcoes->RadioGroup2->Items(), {"Contínuo", "Um por Página", "Dois por Página"});
    }
    rtl::Free(opcoes);

    auto* saldo = rtl::New<TF_DigitacaoPedidoConsultaSaldo>(janela);
    EXPECT_EQ(saldo->Caption(), "Consulta Saldo Estoque");
    ConfereLegendas(*saldo, {{"SpeedButton1", "&Imprime"}});
    // The trailing blank in "Alocado " is part of the header. The window is freed right after this
    // check, while the list that owns it is still open.
    EXPECT_EQ(Cabecalhos(*saldo->DBGrid1),
              (std::vector<std::string>{"Descrição Produto", "Alocado ", "Vendidos", "Saldo p/ Venda"}));
    rtl::Free(saldo);
}

} // namespace
} // namespace kortavo::testing
