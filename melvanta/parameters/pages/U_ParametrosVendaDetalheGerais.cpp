// The general page: the top panel's switches and carriers, the transfer and pre-registration
// sub-pages and the two lists of users who may cancel load lists or remove orders from them.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheGerais.h"

#include "melvanta/framework/U_MORVA7.h"
#include "platform/vcl/Dialogs.h"

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Containers stand before the controls that name them as parent: Panel1 before its edits,
// PGC_Bottom before its tabs, each group box before its panel. TabSheet2 is not in the list and
// has to come from elsewhere. The two user grids are not here either, as the constructor makes
// them inside the group boxes. Radio choices read caption=stored value, so "Detalhado" stores D in
// CONDICAO_DESCONTO.
std::vector<TCampoPagina> CamposGerais() {
    return {
        {T::Painel, "Panel1", nullptr, nullptr, "TabSheet2", nullptr},
        {T::Edit, "DBEdit4", "PERCENTUAL_LIMITE_TROCA", "Limite Troca", "Panel1", nullptr},
        {T::Rotulo, "LabelTransportadora", nullptr, "Transportadora", "Panel1", nullptr},
        {T::Edit, "DBEdit5", "SEQUENCIAL_TRANSPORTADORA", nullptr, "Panel1", nullptr},
        {T::Botao, "SpeedButton1", nullptr, nullptr, "Panel1", nullptr},
        {T::Texto, "DBTextTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA", nullptr, "Panel1", nullptr},
        {T::Rotulo, "LabelAlmoxarifado", nullptr, "Almoxarifado Padrão Venda", "Panel1", nullptr},
        {T::Edit, "DBEdit9", "ALMOXARIFADO_PADRAO", nullptr, "Panel1", nullptr},
        {T::Botao, "b_almoxarifado", nullptr, nullptr, "Panel1", nullptr},
        {T::Texto, "DBTextAlmoxarifado", "DESCRICAO_ALMOXARIFADO", nullptr, "Panel1", nullptr},
        {T::Radio, "AdrockDBRadioGroup2", "ALTERA_COMISSAO_ITEM_PEDIDO",
         "Alteração da comissão no item do Pedido", "Panel1", "Sim=1|Não=0"},
        {T::Rotulo, "LabelTabelaEstoque", nullptr, "Tabela de Preço do Estoque", "Panel1", nullptr},
        {T::Edit, "DBEdit46", "NUMERO_TABELA", nullptr, "Panel1", nullptr},
        {T::Botao, "SpeedButton24", nullptr, nullptr, "Panel1", nullptr},
        {T::Texto, "DBTextTabelaEstoque", "DESC_TABELA_PRECO", nullptr, "Panel1", nullptr},
        {T::Radio, "DBRG_CondicaoDesconto", "CONDICAO_DESCONTO", "Condição Desconto", "Panel1",
         "Detalhado=D|Por Cliente=C"},
        {T::Check, "DBCHK_LimitarDias", "LIMITA_DATA_ROMANEIO", nullptr, "Panel1", nullptr},
        {T::Rotulo, "LabelLimitarDias", nullptr, "Limitar Data do Romaneio até", "Panel1", nullptr},
        {T::Edit, "DBEDT_DiasLimiteRomaneio", "DIAS_DATA_ROMANEIO", nullptr, "Panel1", nullptr},
        {T::Rotulo, "LabelDias", nullptr, "Dias", "Panel1", nullptr},
        {T::Check, "DBCheckBox5", "PEDIDO_TROCA_ROMANEIO", "Disponibilizar Pedidos de Troca no Romaneio",
         "Panel1", nullptr},
        {T::Check, "DBCheckBox7", "UTILIZA_PESO_MINIMO", "Verifica Peso Mínimo na Expedição", "Panel1",
         nullptr},
        {T::Check, "AdrockDBCheckBox1", "UTILIZA_CUSTO_TABELA", "Utiliza Custo da Tabela de Preço", "Panel1",
         nullptr},
        {T::Check, "AdrockDBCheckBox4", "EXIBE_OBS_DO_CLIENTE_PEDIDO",
         "Exibir Observações do Cliente na Digitação do Pedido", "Panel1", nullptr},
        {T::Check, "DBCheckBox33", "DESCONTO_ABATIMENTO_BOLETO",
         "Imprime Desconto/Abatimento nos Boletos Bancários", "Panel1", nullptr},
        {T::Check, "DBCheckBox35", "ATUALIZA_PRECO_MARGEM_COMISSAO", "Atualizar Preço da Tabela", "Panel1",
         nullptr},
        {T::Check, "DBCheckBox39", "BLOQUEIO_TABELA_PRECO", "Bloqueia Tabela de Preço na Alteração", "Panel1",
         nullptr},
        {T::Check, "DBCHK_UtilizaContaCorrente", "UTILIZA_CONTA_CORRENTE_ACORDO",
         "Utiliza Conta Corrente de Acordo Comercial", "Panel1", nullptr},
        {T::Check, "DBCheckBox1", "OBRIGA_INF_HORARIO_RECEBIMENTO",
         "Obrigatório informar Horário Recebimento nas Preferências do Cliente", "Panel1", nullptr},
        {T::Check, "chkControleLogsEtiquetas", "ATIVA_CONTROLE_LOG_ETIQUETA",
         "Ativar Controle de Log de Leitura de Etiquetas", "Panel1", nullptr},
        {T::Paginas, "PGC_Bottom", nullptr, nullptr, "TabSheet2", nullptr},
        {T::Aba, "TBS_Transferencia", nullptr, "Transferência", "PGC_Bottom", nullptr},
        {T::Rotulo, "LabelCategoriaSaida", nullptr, "Categoria Saída", "TBS_Transferencia", nullptr},
        {T::Edit, "DBEdit57", "CATEGORIA_TRANSFERENCIA", nullptr, "TBS_Transferencia", nullptr},
        {T::Botao, "SpeedButton27", nullptr, nullptr, "TBS_Transferencia", nullptr},
        {T::Texto, "DBTextCategoriaSaida", "DESC_CATEGORIA_TRANSF", nullptr, "TBS_Transferencia", nullptr},
        {T::Rotulo, "LabelCategoriaEntrada", nullptr, "Categoria Entrada", "TBS_Transferencia", nullptr},
        {T::Edit, "DBEdit10", "CATEGORIA_ENTRADA", nullptr, "TBS_Transferencia", nullptr},
        {T::Botao, "b_CategoriaEntrada", nullptr, nullptr, "TBS_Transferencia", nullptr},
        {T::Texto, "DBTextCategoriaEntrada", "DESCRICAO_CATEGORIA_ENTRADA", nullptr, "TBS_Transferencia",
         nullptr},
        {T::Rotulo, "LabelTransportadoraTransf", nullptr, "Transportadora", "TBS_Transferencia", nullptr},
        {T::Edit, "DBEdit16", "TRANSPORTADORA_TRANSFERENCIA", nullptr, "TBS_Transferencia", nullptr},
        {T::Botao, "SpeedButton11", nullptr, nullptr, "TBS_Transferencia", nullptr},
        {T::Texto, "DBTextTransportadoraTransf", "DESC_TRANSPORTADORA_TRANSF", nullptr, "TBS_Transferencia",
         nullptr},
        {T::Aba, "TBS_PreCad", nullptr, "Pré-Cadastro de Cliente", "PGC_Bottom", nullptr},
        {T::Check, "chkInformacoesObrigatoriasPrecadastro", "OBRIG_INF_ADIC_PRE_CADASTRO",
         "Informações Comerciais Obrigatórias no Pré Cadastro de Cliente", "TBS_PreCad", nullptr},
        {T::Check, "CHK_EmailObrigatorio", "OBRIGA_EMAIL_PRECADASTRO",
         "Cadastro do e-mail de Faturamento Obrigatório", "TBS_PreCad", nullptr},
        {T::Aba, "TBS_Permissoes", nullptr, "Permissões", "PGC_Bottom", nullptr},
        {T::Grupo, "GBX_CancelRomaneio", nullptr, "Cancelamento de Romaneio", "TBS_Permissoes", nullptr},
        {T::Painel, "PNL_CancelRomaneio", nullptr, nullptr, "GBX_CancelRomaneio", nullptr},
        {T::Botao, "B_AddUserCancelRomaneio", nullptr, nullptr, "PNL_CancelRomaneio", nullptr},
        {T::Botao, "B_ExcluiUserCancelRomaneio", nullptr, nullptr, "PNL_CancelRomaneio", nullptr},
        {T::Grupo, "GBX_RemocaoPedidos", nullptr, "Remoção Pedidos Romaneio", "TBS_Permissoes", nullptr},
        {T::Painel, "PNL_RemocaoPedidos", nullptr, nullptr, "GBX_RemocaoPedidos", nullptr},
        {T::Botao, "B_AddUserRemovePedido", nullptr, nullptr, "PNL_RemocaoPedidos", nullptr},
        {T::Botao, "B_ExcluiUserRemovePedido", nullptr, nullptr, "PNL_RemocaoPedidos", nullptr},
    };
}

namespace {

// The join drops carriers without a row in v_entidade. The code is the first column, which is the
// position the member using this statement gives for its result.
const char* const kTransportadoras =
    "SELECT t.sequencial_transportadora \"Código\", t.Razao_Social \"Descrição\"  FROM "
    "morva_ven.Transportadora t, "
    "morva_ven.v_entidade e where t.id_entidade = e.id_entidade order by razao_social";
// Lists the same carriers in the same order as the statement above, for the carrier of the
// transfer sub-page.
const char* const kTransportadorasTransf =
    "SELECT t.sequencial_transportadora \"Código\", t.Razao_Social \"Descrição\"FROM "
    "morva_ven.Transportadora t, "
    "morva_ven.v_entidade e where t.id_entidade = e.id_entidade order by razao_social";

} // namespace

// Ties an edit and its button to the key column, the description column, the lookup statement and
// the way a typed key is checked. The 1 after each statement is the position of the key in its
// SELECT. The F::EntidadeAtiva and F::Existe members carry a message, while the F::Descricao ones
// have none. The price table is F::Propria with null validator entries because DBEdit46Exit does
// its check. %EMPRESA% marks where the company code goes and must be replaced before the statement
// can run.
std::vector<TMembroFamilia> MembrosGerais() {
    return {
        {"DBEdit5", "SpeedButton1", "SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL_TRANSPORTADORA",
         kTransportadoras, 1, 2, 1, F::EntidadeAtiva, "MORVA_VEN.transportadora", "Razao_social",
         "Sequencial_Transportadora", "",
         "Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. Verificar "
         "o "
         "Cadastro de Entidades! ",
         false, false, true},
        {"DBEdit9", "b_almoxarifado", "ALMOXARIFADO_PADRAO", "DESCRICAO_ALMOXARIFADO",
         "SELECT codigo_almoxarifado \"Código\", nome \"Descrição\"  FROM morva_mat.v_almoxarifado  WHERE "
         "codigo_empresa = %EMPRESA%",
         1, 2, 1, F::Existe, "morva_mat.v_almoxarifado", "Nome", "Codigo_Almoxarifado", "",
         "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", false, false, true},
        {"DBEdit46", "SpeedButton24", "NUMERO_TABELA", "DESC_TABELA_PRECO",
         "SELECT t.numero_tabela \"Tabela\", t.descricao \"Nome\"   FROM morva_ven.tabela_preco t WHERE "
         "t.codigo_empresa = %EMPRESA%",
         1, 2, 1, F::Propria, nullptr, nullptr, nullptr, nullptr, nullptr, false, true, true},
        {"DBEdit57", "SpeedButton27", "CATEGORIA_TRANSFERENCIA", "DESC_CATEGORIA_TRANSF",
         "SELECT /*PRG#4512*/ c.sequencial_categoria_pedido \"Código\", c.descricao \"Categoria\" FROM "
         "morva_ven.categoria_pedido c where c.operacao = 'R' and c.ativa = 1",
         1, 2, 2, F::Descricao, "MORVA_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO",
         "ativa = 1", nullptr, false, true, true},
        {"DBEdit10", "b_CategoriaEntrada", "CATEGORIA_ENTRADA", "DESCRICAO_CATEGORIA_ENTRADA",
         "SELECT Sequencial_Categoria_Entrada \"Código\", Descricao \"Descrição\"  FROM "
         "morva_mat.Categoria_Nota_Entrada  WHERE ativa = 1  ORDER BY Descricao",
         1, 2, 1, F::Descricao, "MORVA_MAT.categoria_nota_entrada", "Descricao",
         "Sequencial_Categoria_Entrada", "", nullptr, false, false, true},
        {"DBEdit16", "SpeedButton11", "TRANSPORTADORA_TRANSFERENCIA", "DESC_TRANSPORTADORA_TRANSF",
         kTransportadorasTransf, 1, 2, 1, F::EntidadeAtiva, "MORVA_VEN.transportadora", "Razao_social",
         "Sequencial_Transportadora", "",
         "Atenção! Essa Transportadora (Guia Parametros Gerais / Transferencia) encontra-se inativada no "
         "Sistema. "
         "Verificar o Cadastro de Entidades! ",
         false, false, true},
    };
}

// Builds the two permission lists with one recipe and wires the buttons. From a click,
// AdicionaUsuario or ExcluiUsuario changes the query, applies the change and reopens it; Passo
// reopens both lists when the window reaches the matching step. The handlers dereference the two
// queries, so both lists must be made before a button can be pressed.
TPaginaGerais::TPaginaGerais(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    auto lista = [this](std::unique_ptr<rtl::TFDQuery>& q, std::unique_ptr<rtl::TDataSource>& ds,
                        const char* nome, const char* tabela, const char* chave, const char* sequencia,
                        const char* grade, const char* pai) {
        // The key must stay the first column, since ExcluiUsuario reads it as Fields[0]. The join
        // with PARAMETROS leaves the list empty for a company that has no parameter row. Consulta
        // fills q and ds, which are used right after it.
        Consulta(q, ds, nome,
                 std::string("SELECT X.") + chave + ", X.CODIGO_EMPRESA, X.USUARIO\n  FROM " + tabela +
                     " X, MORVA_VEN.PARAMETROS P\n WHERE P.CODIGO_EMPRESA = X.CODIGO_EMPRESA\n   AND "
                     "X.CODIGO_EMPRESA "
                     "= :CODIGO_EMPRESA\n ORDER BY X.USUARIO");
        // With cached updates a Post or Delete changes only memory, and the database sees nothing
        // until the updates are applied. AdicionaUsuario and ExcluiUsuario therefore call AplicaJa
        // straight afterwards.
        q->SetCachedUpdates(true);
        // The SELECT reads two tables, so the one to write is named here, together with the key
        // that finds the row to change.
        q->UpdateOptions.UpdateTableName = tabela;
        q->UpdateOptions.KeyFields = chave;
        LigaEmpresa(*q);
        // Copied into strings that the handler keeps, because the lambda's parameters are gone by
        // the time a row is inserted.
        const std::string k = chave, s = sequencia;
        // Runs as soon as a row is appended, before the user name is set, so a new row has its
        // sequence number and company by the time it is posted. The company is that of the
        // parameter row open in the window.
        q->AfterInsert = [this, k, s](rtl::TDataSet* d) {
            d->FieldByName(k)->SetValue(rtl::Variant(ProximoSequencial(s)));
            d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
        };
        Grade(grade, pai, ds.get(), {"USUARIO=Usuário"});
    };
    lista(Q_CancelamentoRomaneio, DS_CancelamentoRomaneio, "Q_CancelamentoRomaneio",
          "MORVA_VEN.PERMISSAO_CANCELAR_ROMANEIO", "ID_PERMISSAO_CANCELAR_ROMANEIO",
          "MORVA_VEN.SQ_PERMISSAO_CANCELAR_ROMANEIO", "DBG_CancelRomaneio", "GBX_CancelRomaneio");
    lista(Q_RemocaoPedido, DS_RemocaoPedido, "Q_RemocaoPedido", "MORVA_VEN.PERMISSAO_REMOVER_PEDIDO_ROM",
          "ID_PERMISSAO_REMOV_PEDIDO_ROM", "MORVA_VEN.SQ_PERMISSAO_REMOV_PEDIDO_ROM", "DBG_RemocaoPedidos",
          "GBX_RemocaoPedidos");

    Clique("DBCHK_LimitarDias", [this] { DBCHK_LimitarDiasClick(); });
    Saida("DBEdit46", [this] { DBEdit46Exit(); });
    // The statement is left open on purpose: AdicionaUsuario appends the company and the closing
    // parenthesis, so company 3 ends it as "PC.CODIGO_EMPRESA = 3)". NOT EXISTS keeps out users
    // who already have the permission in that company, which avoids offering a duplicate.
    Clique("B_AddUserCancelRomaneio", [this] {
        AdicionaUsuario(*Q_CancelamentoRomaneio,
                        "SELECT F.USERNAME \"Usuário\" FROM MORVA_RH.FUNCIONARIO F WHERE "
                        "F.USERNAME IS NOT NULL   AND NOT EXISTS(SELECT 1 FROM "
                        "MORVA_VEN.PERMISSAO_CANCELAR_ROMANEIO PC WHERE PC.USUARIO = "
                        "F.USERNAME AND PC.CODIGO_EMPRESA = ");
    });
    Clique("B_AddUserRemovePedido", [this] { btnAddUsuarioRecep(); });
    Clique("B_ExcluiUserCancelRomaneio", [this] { ExcluiUsuario(*Q_CancelamentoRomaneio); });
    Clique("B_ExcluiUserRemovePedido", [this] { ExcluiUsuario(*Q_RemocaoPedido); });
}

// Each data source is destroyed before the query it points to, so that it does not outlive its
// dataset.
TPaginaGerais::~TPaginaGerais() {
    DS_CancelamentoRomaneio.reset();
    Q_CancelamentoRomaneio.reset();
    DS_RemocaoPedido.reset();
    Q_RemocaoPedido.reset();
}

// The window announces its loading steps by name and the page acts on four of them; other names
// pass through without effect. The strings must match the window's exactly.
void TPaginaGerais::Passo(const std::string& passo) {
    if (passo == "EstadoDaLinha") DBCHK_LimitarDiasClick();
    if (passo == "FilhosDaEmpresa" && janela.Q_Permissao_Agente != nullptr) {
        rtl::TFDQuery& q = *janela.Q_Permissao_Agente;
        // The query belongs to the window and is only refreshed here. It is closed before the
        // parameter changes, because an open dataset would go on showing the former company's
        // rows.
        q.Close();
        q.ParamByName("id_parametro").SetAsFloat(janela.Numero("CODIGO_EMPRESA"));
        q.Open();
    }
    if (passo == "ModalidadesFrete") {
        Reabre(*Q_CancelamentoRomaneio);
        Reabre(*Q_RemocaoPedido);
    }
    if (passo == "PaginasInferiores") {
        auto* pg = C<rtl::TPageControl>("PGC_Bottom");
        if (pg == nullptr) return;
        pg->SetActivePage(C<rtl::TTabSheet>("TBS_Transferencia"));
        // Splits the height between the two group boxes and rounds halves up: 300 gives 150, and
        // 301 gives 150.5 + 0.5, that is 151.
        const int metade = static_cast<int>(pg->Height() / 2.0 + 0.5);
        for (const char* g : {"GBX_CancelRomaneio", "GBX_RemocaoPedidos"})
            if (auto* c = C<rtl::TControl>(g)) c->SetHeight(metade);
    }
}

// Takes away the four list buttons. AdicionaUsuario and ExcluiUsuario test the read-only state
// again themselves, so a click that still arrives changes nothing.
void TPaginaGerais::SomenteLeitura() {
    Habilita({"B_AddUserCancelRomaneio", "B_ExcluiUserCancelRomaneio", "B_AddUserRemovePedido",
              "B_ExcluiUserRemovePedido"},
             false, rtl::clBtnFace);
}

// The day limit can be typed only while its check box is marked; an absent box counts as unmarked.
// Passo calls this too, so that the edit matches a row just loaded and not only a click.
void TPaginaGerais::DBCHK_LimitarDiasClick() {
    auto* caixa = C<rtl::TDBCheckBox>("DBCHK_LimitarDias");
    Habilita({"DBEDT_DiasLimiteRomaneio"}, caixa != nullptr && caixa->Checked(), rtl::clBtnFace);
}

// The table number is unique only inside a company: the row's company picks the table.
void TPaginaGerais::DBEdit46Exit() {
    if (SomenteLeituraAtivo()) return;
    rtl::TField* numero = Campo("NUMERO_TABELA");
    if (numero == nullptr || numero->IsNull()) return;
    // The same condition serves both lookups, so the description and the sequential number come
    // from the same company's table.
    const std::string condicao = "codigo_empresa = " + Empresa();
    const rtl::Variant chave(numero->AsString());
    Poe("DESC_TABELA_PRECO",
        BuscaValor("MORVA_VEN.tabela_preco", "descricao", "numero_tabela", condicao, chave));
    // The user types the table number, but the row also keeps the table's sequential key. Both are
    // written on the same exit so that they do not drift apart.
    Poe("TABELA_PRECO_ESTOQUE",
        BuscaValor("MORVA_VEN.tabela_preco", "SEQUENCIAL_TABELA_PRECO", "numero_tabela", condicao, chave));
}

// Differs from the cancellation button only in the table searched for existing permissions. This
// text is also left open for AdicionaUsuario to finish.
void TPaginaGerais::btnAddUsuarioRecep() {
    AdicionaUsuario(*Q_RemocaoPedido,
                    "SELECT F.USERNAME \"Usuário\" FROM MORVA_RH.FUNCIONARIO F WHERE F.USERNAME IS "
                    "NOT NULL  AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.PERMISSAO_REMOVER_PEDIDO_ROM "
                    "PR WHERE PR.USUARIO = F.USERNAME AND PR.CODIGO_EMPRESA = ");
}

// sql must end just after "CODIGO_EMPRESA = " inside an open parenthesis, and q must be one of the
// two lists made in the constructor, since the key and the company of the new row come from its
// AfterInsert handler.
void TPaginaGerais::AdicionaUsuario(rtl::TFDQuery& q, const std::string& sql) {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    const rtl::Variant escolhido =
        F_PesquisaGlobalXE->Open(sql + Empresa() + ")", 1, 1, 1, morva::pgWordSearch, "");
    // A null result means nobody was chosen, so the list is left as it was.
    if (escolhido.IsNull()) return;
    if (!q.Active()) q.Open();
    // Append comes first because it fires AfterInsert, which fills the key and the company; the
    // user name completes the row. Post, AplicaJa and Reabre must keep this order: the row has to
    // be posted before it can be applied, and applied before the reopened query can find it, now
    // in its place by user name.
    q.Append();
    q.FieldByName("USUARIO")->SetValue(rtl::Variant(escolhido.AsString()));
    q.Post();
    AplicaJa(&q);
    Reabre(q);
}

// Removes the row the grid's cursor is on. A closed or empty list, or a row whose key is null, is
// left alone without a message, as there is nothing to identify for deletion.
void TPaginaGerais::ExcluiUsuario(rtl::TFDQuery& q) {
    if (SomenteLeituraAtivo() || !q.Active() || q.IsEmpty()) return;
    if (q.Fields[0]->IsNull()) return;
    // Any answer but Yes raises EAbort, which the VCL swallows without a message, so the click
    // ends before Delete.
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtWarning, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        rtl::Abort();
    // Delete acts on the cached rows alone; AplicaJa sends it to the database before Reabre reads
    // the list again. Reopening first would bring the row back.
    q.Delete();
    AplicaJa(&q);
    Reabre(q);
}

// The caller becomes the page's sole owner; the window passed in has to outlive it.
std::unique_ptr<TPaginaDetalhe> CriaPaginaGerais(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaGerais>(janela);
}

} // namespace melvanta::paginas
