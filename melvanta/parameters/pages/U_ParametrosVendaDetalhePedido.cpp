// The order page: its top panel, the price-table, cost, Sintegra and cancellation sub-pages, the
// duplicate price-table check the rule book also calls, and the agents' cancellation exceptions.
#include "melvanta/Melvanta.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta {

namespace paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// The page is described as data: each row gives a control's kind, name, column, caption, parent
// and options, and CamposDetalhe joins the rows to the other pages'. The names are more than
// labels. The click handlers below find their controls by them, and MembrosPedido pairs edits with
// buttons by them, so a renamed control has to be renamed there as well.
std::vector<TCampoPagina> CamposPedido() {
    // Containers stand before the controls that name them as parent: TabSheet33, then
    // pgTabelaPreco, then tsGeral, then its check boxes. Labels, buttons, tabs and groups have a
    // null column because they hold no value. Radio options are split by "|", each as
    // caption=stored value, so choosing "Equipe de Venda" in cxRgFiltroPedido stores E in
    // FILTRO_DIGITACAO_PEDIDO.
    return {
        {T::Painel, "Panel5", nullptr, nullptr, "TabSheet7", nullptr},
        {T::Radio, "rgOrigem", "MODO_ESTOQUE_COMERCIAL", "Validação Estoque Comercial", "Panel5",
         "Desativado=0|Travar no Pedido=1|Submeter Aprovação=2|Utilizar Liberação=3"},
        {T::Radio, "cxRgFiltroPedido", "FILTRO_DIGITACAO_PEDIDO", "Filtrar Digitação de Pedidos por",
         "Panel5", "Região de Venda=R|Equipe de Venda=E"},
        {T::Radio, "cxRgFiltroCategoriaPed", "FILTRO_CATEGORIA_PEDIDO", "Filtrar Categoria de Venda por",
         "Panel5", "Agente=0|Cliente=1|Ambas=2|Prevalece a do Cliente=3"},
        {T::Radio, "cxDBRadioGroup3", "TIPO_NOME_CLIENTE", "Nome do cliente por", "Panel5",
         "Razão Social=R|Nome Fantasia=F"},
        {T::Radio, "rdModeloImpressao", "MODELO_IMPRESSAO_PEDIDO", "Modelo Impressão (Desktop)", "Panel5",
         "Modelo \"A\"=A|Modelo \" B \"=B"},
        {T::Check, "chkEspecieCobranca", "BUSCA_ESPECIE_COBRANCA_VENDA",
         "Buscar Espécie de Cobrança da Última Venda Faturada", "Panel5", nullptr},
        {T::Rotulo, "Lbl_EspecieCobranca", nullptr, "Espécie Cobrança Padrão", "Panel5", nullptr},
        {T::Edit, "edt_EspecieCobranca", "ID_ESPECIE_COBRANCA_PADRAO", nullptr, "Panel5", nullptr},
        {T::Botao, "B_EspecieCobranca", nullptr, nullptr, "Panel5", nullptr},
        {T::Texto, "DBTextEspecieCobranca", "DESC_ESPECIE_COBRANCA_PADRAO", nullptr, "Panel5", nullptr},
        {T::Check, "DBCheckBox14", "PERCENTUAL_FRETE_PEDIDO", "Informar Percentual Frete no Pedido", "Panel5",
         nullptr},
        {T::Check, "DBCheckBox27", "HABILITA_CRITERIO_FATURAMENTO",
         "Habilitar Critérios de Faturamento na Digitação do Pedido", "Panel5", nullptr},
        {T::Check, "DBCheckBox36", "VALIDAR_GRUPO_ICMS_PEDIDO", "Validar Grupo de ICMS no pedido", "Panel5",
         nullptr},
        {T::Check, "DBCheckBox50", "UTILIZA_LIMITE_CREDITO_RPL",
         "Utilizar Limite de Crédito do Cliente Centralizado na Matriz (Utiliza Replicação de Dados)",
         "Panel5", nullptr},
        {T::Check, "DBTipoFrete", "VALIDAR_TIPO_FRETE_ROMANEIO", "Validar Tipo Frete ao Gerar Romaneio",
         "Panel5", nullptr},
        {T::Check, "DBCheckBox66", "VALIDA_CLIENTE_DEV_ROMANEIO",
         "Validar Cliente Inadimplente na Montagem de Romaneio", "Panel5", nullptr},
        {T::Check, "ckUtilizaCorteAutomaticoPedido", "CORTE_AUTOMATICO_PEDIDO",
         "Utiliza Corte Automático de Pedidos", "Panel5", nullptr},
        {T::Check, "chkAlertaPedidosPendentes", "EMITIR_ALERTA_PEDIDO_PENDENTE",
         "Emitir Alerta de Pedidos \"Pendentes\" digitados nos dias Anteriores", "Panel5", nullptr},
        {T::Check, "chkAlertaPedidosDataFutura", "EMITIR_ALERT_PEDIDO_DT_FUTURA",
         "Emitir Alerta de Pedidos Digitados com Data de Entrega Futura", "Panel5", nullptr},
        {T::Check, "ckbExibirObsCorpo", "PED_EXIBIR_OBS_CORPO",
         "Exibir o Campo \"Observação do Corpo da Nota\"", "Panel5", nullptr},
        {T::Check, "DBCheckBox8", "PED_EXIBIR_OBS_FATURAMENTO", "Exibir o Campo \"Observação Faturamento\"",
         "Panel5", nullptr},
        {T::Paginas, "pgPedidos", nullptr, nullptr, "TabSheet7", nullptr},
        {T::Aba, "tabPedWeb", nullptr, "Pedido WEB", "pgPedidos", nullptr},
        {T::Check, "DBCheckBoxClientesBloqueadosWeb", "CLIENTES_BLOQUEADOS_PEDIDOWEB",
         "Exibir Clientes Bloqueados no Pedido Web", "tabPedWeb", nullptr},
        {T::Check, "DBCheckBoxOcultaValorWeb", "OCULTA_VALOR_FATURAMENTO_WEB",
         "Ocultar Valor de Faturamento nos Relatórios", "tabPedWeb", nullptr},
        {T::Check, "DBCheckBoxPopupItens", "VISUALIZA_POPUP_ITENS",
         "Visualizar tela popup na inclusão dos itens", "tabPedWeb", nullptr},
        {T::Check, "DBCheckBoxBloqUnidadeWeb", "BLOQ_ALTERACAO_UND_PEDIDOWEB",
         "Bloquear Alteração do Tipo de Unidade", "tabPedWeb", nullptr},
        {T::Check, "DBCheckBoxLinhaProdWeb", "VALIDA_LINHA_PROD_PEDIDO_WEB",
         "Validar Linha de Produto das preferências do Agente", "tabPedWeb", nullptr},
        {T::Aba, "TabSheet33", nullptr, "Tabela de Preço", "pgPedidos", nullptr},
        {T::Paginas, "pgTabelaPreco", nullptr, nullptr, "TabSheet33", nullptr},
        {T::Aba, "tsGeral", nullptr, "Geral", "pgTabelaPreco", nullptr},
        {T::Check, "chkTabelaPrecoDescentralizada", "TABELA_PRECO_DESCENTRALIZADA",
         "Filtrar Tabelas de Preço por Empresa", "tsGeral", nullptr},
        {T::Check, "DBCheckBoxPrecoLiberado", "GRAVA_PRECO_LIBERADO_TABELA",
         "Considerar Preço Liberado como Valor de Tabela", "tsGeral", nullptr},
        {T::Check, "DBCheckBoxEstoqueTabela", "RELACIONAR_ESTOQUE_TABELA",
         "Relacionar Coluna Estoque Comercial", "tsGeral", nullptr},
        {T::Check, "DBCheckBoxPrecoQtdeNeg", "LIBERAR_PRECO_ACORDO_QTDE_NEG",
         "Liberar Preço de Acordo com a Quantidade Negociada (Não se Aplica a Redes)", "tsGeral", nullptr},
        {T::Check, "DBCheckBoxWorkflowTabela", "UTILIZA_WORKFLOW_TABELA_PRECO",
         "Utiliza Workflow para Aprovação de Tabela de Preços", "tsGeral", nullptr},
        {T::Check, "DBCheckBoxItemAbaixoTabela", "ITEM_PEDIDO_ABAIXO_TABELA",
         "Permite incluir Item de Pedido com Preço menor que o Valor Mínimo (Para posterior Aprovação)",
         "tsGeral", nullptr},
        {T::Aba, "tsAtualizacaoTabelaFilha", nullptr, "Atualização Tabela Filha", "pgTabelaPreco", nullptr},
        {T::Grupo, "GroupBoxTabelaFilha", nullptr,
         "Propagar a atualização dos campos selecionados abaixo nas tabelas filhas:",
         "tsAtualizacaoTabelaFilha", nullptr},
        {T::Check, "DBCheckBoxPermiteDesconto", "PERMITE_DESCONTO", "Permite Desconto", "GroupBoxTabelaFilha",
         nullptr},
        {T::Check, "DBCheckBoxVendaLiberada", "VENDA_LIBERADA", "Venda Liberada", "GroupBoxTabelaFilha",
         nullptr},
        {T::Check, "DBCheckBoxAlterarPreco", "PERMITE_ALTERAR_PRECO_VENDA", "Permite Alterar Preço na Venda",
         "GroupBoxTabelaFilha", nullptr},
        {T::Check, "DBCheckBoxSobConsulta", "SOBCONSULTA", "Sob Consulta", "GroupBoxTabelaFilha", nullptr},
        {T::Check, "DBCheckBoxApuracaoVolume", "FORMA_APURACAO_VOLUME_VENDIDO",
         "Forma Apuração Volume Vendido", "GroupBoxTabelaFilha", nullptr},
        {T::Check, "DBCheckBoxInsereProdutoBase", "INSERE_PRODUTO_BASE",
         "Inserir produtos que existem na tabela Base e que não existem nas tabelas atualizadas",
         "tsAtualizacaoTabelaFilha", nullptr},
        {T::Check, "DBCheckBoxExcluiProdutoBase", "EXCLUI_PRODUTO_BASE",
         "Excluir produtos nas tabelas atualizadas que não existem na tabela Base",
         "tsAtualizacaoTabelaFilha", nullptr},
        {T::Aba, "TabSheet34", nullptr, "Custo Produto", "pgPedidos", nullptr},
        {T::Rotulo, "LabelIndiceTaxa", nullptr, "Índice Taxa Financeira", "TabSheet34", nullptr},
        {T::Edit, "DBEdit20", "CODIGO_INDICE_TAXA_CUSTO", nullptr, "TabSheet34", nullptr},
        {T::Botao, "b_indice_taxa", nullptr, nullptr, "TabSheet34", nullptr},
        {T::Texto, "DBTextIndiceTaxa", "DESCRICAO_INDICE_TAXA_CUSTO", nullptr, "TabSheet34", nullptr},
        {T::Aba, "TabSheet35", nullptr, "Sintegra", "pgPedidos", nullptr},
        {T::Check, "DBCheckBoxSintegra", "CONSULTA_SINTEGRA", "Realiza Consulta de Clientes Normais",
         "TabSheet35", nullptr},
        {T::Check, "DBCheckBoxSintegraMarchant", "CONSULTA_SINTEGRA_MARCHANT",
         "Realiza Consulta de Clientes Marchant", "TabSheet35", nullptr},
        {T::Aba, "TabSheet36", nullptr, "Cancelamento Pedido", "pgPedidos", nullptr},
        {T::Grupo, "GroupBox6", nullptr, nullptr, "TabSheet36", nullptr},
        {T::Check, "chkCancelarAutPedidos", "CANCELAR_AUT_PEDIDOS",
         "Cancelar Automaticamente Pedidos não Adicionados em Romaneio", "GroupBox6", nullptr},
        {T::Edit, "edtDiasCancelamento", "DIAS_CANCELAMENTO_PEDIDO", "Após", "GroupBox6", nullptr},
        {T::Rotulo, "lblDiasCancelamento", nullptr, "Dias da Data de Entrega/Emissão", "GroupBox6", nullptr},
        {T::Hora, "edtHorarioCancelamentoPedido", "HR_EXECUCAO_JOB_CANCEL_PEDIDO", "Horário da Execução",
         "GroupBox6", nullptr},
        {T::Grupo, "grbExcecaoAgentes", nullptr, "Exceção por Agente de Venda", "GroupBox6", nullptr},
        {T::Botao, "btnAdicionarExcecaoAgente", nullptr, nullptr, "grbExcecaoAgentes", nullptr},
        {T::Botao, "btnExcluirExcecaoAgente", nullptr, nullptr, "grbExcecaoAgentes", nullptr},
    };
}

// The two lookups of the page, each tying an edit and its button to a code column and a
// description column. MembrosFamilia joins them to the other pages', and MembroPorEdit and
// MembroPorBotao then find them by control name.
std::vector<TMembroFamilia> MembrosPedido() {
    // The values are positional. Edit, button and both columns must match the rows of
    // CamposPedido: DBEdit20 and b_indice_taxa go with CODIGO_INDICE_TAXA_CUSTO, and the text
    // control shows DESCRICAO_INDICE_TAXA_CUSTO. The table, description column and key column
    // further on name the same source as the search's SELECT, so a change to one needs the other.
    return {
        {"edt_EspecieCobranca", "B_EspecieCobranca", "ID_ESPECIE_COBRANCA_PADRAO",
         "DESC_ESPECIE_COBRANCA_PADRAO",
         "SELECT /*PRG#4512*/ ID_ESPECIE_COBRANCA \"Espécie Cobrança\", descricao \"Descrição\" FROM "
         "MORVA_FIN.ESPECIE_COBRANCA ",
         1, 1, 2, F::Descricao, "MORVA_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", nullptr,
         false, true, true},
        {"DBEdit20", "b_indice_taxa", "CODIGO_INDICE_TAXA_CUSTO", "DESCRICAO_INDICE_TAXA_CUSTO",
         "SELECT /*PRG#4512*/ codigo_indice \"Código\", descricao \"Descrição\" FROM morva_fin.indice ", 1, 1,
         2, F::Descricao, "MORVA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", nullptr, false, true, true},
    };
}

} // namespace paginas

namespace {

// The windowed COUNT keeps one row per table, so the message can name each duplicate, and the
// outer query is needed because WHERE cannot test a windowed count. With :descentralizada 1 the
// decode compares with the given company; otherwise the column is compared with itself and all
// companies count together. If companies 1 and 2 each have a table 10, company 1 with the flag at
// 1 counts one and finds nothing, while 0 counts two and lists both.
const char* const kTabelasIdenticas =
    "SELECT /*PRG#4512*/ tabela, qtd_tabelas FROM (\n"
    "SELECT (tb.numero_tabela||' - '||tb.descricao) tabela,\n"
    "       COUNT(tb.numero_tabela) over(PARTITION BY tb.numero_tabela) qtd_tabelas\n"
    "  FROM MORVA_VEN.TABELA_PRECO tb\n"
    " WHERE tb.codigo_empresa = decode(:descentralizada,1,:codigo_empresa,tb.codigo_empresa))\n"
    " WHERE qtd_tabelas > 1\n"
    " ORDER BY tabela";

} // namespace

// Looks for price tables sharing a number under the setting given, which need not be saved yet.
// False lets the caller go on. When duplicates exist the method does not return: it shows them and
// leaves through Abort, so whatever the caller meant to do next is not done.
bool TF_ParametrosVendaDetalhe::ExisteInconsistenciaNumeroTabela(bool Descentralizada,
                                                                 double codigo_empresa) {
    // A row that is merely being viewed is not checked, and no query is run for it.
    if (!Editando()) return false;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText(kTabelasIdenticas);
    // The SQL's decode tests for exactly 1, so the flag is passed as a number.
    q.ParamByName("descentralizada").SetAsInteger(Descentralizada ? 1 : 0);
    // Bound in both cases, since the statement contains the parameter even when decode does not
    // pick it.
    q.ParamByName("codigo_empresa").SetAsFloat(codigo_empresa);
    q.Open();
    if (q.IsEmpty()) return false;
    std::string texto = "As Tabelas à seguir estão com número idênticos:";
    // Adds one line per table, so two tables numbered 10 give two lines that both begin with "->
    // 10 - ".
    for (q.First(); !q.Eof(); q.Next())
        texto += "\r-> " + q.FieldByName("tabela")->AsString();
    texto += "\r\r";
    // The text follows the setting being tested: on, numbers must be unique within the company;
    // off, they must be unique across all companies.
    texto += Descentralizada
                 ? "Você não pode ter \"Tabelas de Preço\" com mesmo número na mesma Empresa marcando a "
                   "opção \"Filtrar Tabela de Preço por Empresa\"."
                 : "Você não pode ter \"Tabelas de Preço\" com mesmo número desmarcando a opção "
                   "\"Filtrar Tabela de Preço por Empresa\".";
    // Has to come before Abort, whose exception is silent: without this box the user would see the
    // action stop with no reason.
    Application->MessageBox(texto, ".:: Advertência ::.", rtl::MB_ICONWARNING);
    // Raises the exception that stops the caller too; the local query is released as the stack
    // unwinds.
    rtl::Abort();
}

// Runs the duplicate check as soon as the option is switched, with the value the box has now,
// instead of waiting for the save.
void TF_ParametrosVendaDetalhe::chkTabelaPrecoDescentralizadaClick(rtl::TObject*) {
    auto* caixa = Controle<rtl::TDBCheckBox>("chkTabelaPrecoDescentralizada");
    // Only the user's click checks: the row loading or the show step ticking it does not.
    if (MainTable == nullptr || caixa == nullptr || !caixa->Focused()) return;
    // The result is not needed: a conflict leaves through the exception, and a normal return means
    // none was found.
    ExisteInconsistenciaNumeroTabela(caixa->Checked(), Numero("CODIGO_EMPRESA"));
}

// The default collection kind can be typed or searched for only while the option is on.
void TF_ParametrosVendaDetalhe::chkEspecieCobrancaClick(rtl::TObject*) {
    auto* caixa = Controle<rtl::TDBCheckBox>("chkEspecieCobranca");
    // A missing check box counts as off, so the dependent controls are then disabled.
    const bool ligado = caixa != nullptr && caixa->Checked();
    // The label is switched along with the edit and its button, and clBtnFace is the colour passed
    // for the disabled state.
    Habilita({"edt_EspecieCobranca", "B_EspecieCobranca", "Lbl_EspecieCobranca"}, ligado, rtl::clBtnFace);
}

// The hour, the days and the agent exceptions matter only while automatic cancellation is on, so
// they follow the check box.
void TF_ParametrosVendaDetalhe::chkCancelarAutPedidosClick(rtl::TObject*) {
    auto* caixa = Controle<rtl::TDBCheckBox>("chkCancelarAutPedidos");
    const bool ligado = caixa != nullptr && caixa->Checked();
    // GroupBox6 itself must stay out of this list: the check box sits inside it, and disabling the
    // group would leave no way to tick the box again. The two buttons are named besides their
    // group because disabling a parent blocks its children without making them look disabled.
    Habilita({"edtHorarioCancelamentoPedido", "edtDiasCancelamento", "grbExcecaoAgentes",
              "btnAdicionarExcecaoAgente", "btnExcluirExcecaoAgente"},
             ligado, rtl::clBtnFace);
}

// Adds a sales agent to the company's cancellation exceptions in three steps: store the parent row
// if it is new, let the user pick an agent, then append the pick to the child list.
void TF_ParametrosVendaDetalhe::btnAdicionarExcecaoAgenteClick(rtl::TObject*) {
    if (NO_Update || MainTable == nullptr) return;
    // A child of a row never stored would belong to no company's row: the row is saved first.
    if (MainTable->State() == rtl::dsInsert) {
        // When a check refuses the row, the method ends before the search opens and no child is
        // added.
        if (!PreparaGravacao()) return;
        ExecutaOnExit();
        Grava();
        // Puts the stored row back in edit, so that the user can go on changing the page after the
        // agent is added.
        Altera();
    }
    // Read after the save above. The cast gives whole digits to join into the SQL text: company 3
    // becomes "3", not "3.000000".
    const std::string empresa = std::to_string(static_cast<long long>(Numero("CODIGO_EMPRESA")));
    // The NOT EXISTS leaves out agents already stored as exceptions of this company, so the search
    // does not offer them twice; an agent excepted in another company is still offered. The join
    // also drops representatives that have no entity in the view.
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT /*PRG#4512*/ r.codigo_representante \"Código\", r.nome_fantasia \"Nome\"\n"
        "  FROM MORVA_FIN.REPRESENTANTE r, MORVA_VEN.V_ENTIDADE e\n"
        " WHERE e.id_entidade = r.id_entidade\n"
        "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.PARAMETROS_EXCECAO_AGENTE_CAN x\n"
        "                    WHERE x.codigo_representante = r.codigo_representante\n"
        "                      AND x.codigo_empresa = " +
            empresa + ")\n ORDER BY r.codigo_representante",
        1, 2, 1, morva::pgWordSearch, "");
    // Null means that nothing was picked. The list stays as it was, but a new parent row saved
    // above remains saved.
    if (escolhido.IsNull()) return;
    rtl::TFDQuery& q = *Q_ExcecaoPorAgenteVendas;
    // Append needs an active dataset, so a list still closed goes through this step first.
    if (!q.Active()) Passo14FilhosDaEmpresa();
    q.Append();
    q.FieldByName("CODIGO_REPRESENTANTE")->SetValue(escolhido);
    // The search hands back a single value, the code, so the name shown beside it is looked up by
    // that code.
    q.FieldByName("NOME_FANTASIA")
        ->SetValue(
            BuscaValor("MORVA_FIN.REPRESENTANTE", "NOME_FANTASIA", "CODIGO_REPRESENTANTE", "", escolhido));
    // Ends the insert, so the agent stands in the list as a finished row.
    q.Post();
}

// Removes the current exception and writes the removal at once, without waiting for the window's
// save.
void TF_ParametrosVendaDetalhe::btnExcluirExcecaoAgenteClick(rtl::TObject*) {
    rtl::TFDQuery& q = *Q_ExcecaoPorAgenteVendas;
    // In read-only mode, or with no current row, it ends before asking anything.
    if (NO_Update || !q.Active() || q.IsEmpty()) return;
    // Any answer other than Yes, including closing the box, keeps the row.
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    q.Delete();
    // Delete has taken the row out of the list; this sends the removal to the database.
    q.ApplyUpdates();
    // Must follow ApplyUpdates: it clears the change log, and clearing it earlier would lose the
    // pending removal.
    q.CommitUpdates();
}

} // namespace melvanta
