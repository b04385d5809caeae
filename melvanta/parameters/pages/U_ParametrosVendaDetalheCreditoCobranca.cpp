// The credit and collection tab: its controls as binding rows, the situation and template members,
// the hour edits, the enabling rules of the blocking pages, the comment-user list, the
// accumulation and exposure dialogs, and the credit-analysis users with the global approval ranges.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheCreditoCobranca.h"

#include "components/Montagem.h"
#include "melvanta/Melvanta.h"
#include "melvanta/framework/C_Global_FormXE.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheParticipaCreditoCobranca.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheReprocessar.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <deque>
#include <exception>

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;
using morva::montagem::Cria;

namespace {

// Runs the credit and collection tab. Row tables describe the controls, their lookups and their
// hours; the constructor then attaches the click rules and builds the child queries for collection
// users, credit analysts, approval ranges and the users of a range. Passo receives the window's
// show steps in order, loads boxes and hours from the row, and applies the rules while exibindo_
// keeps them from writing. Child rows are written as soon as they are posted, apart from the
// window's own save. The users of a range depend on the current range, so the range query has to
// be opened and positioned first.
constexpr const char* kSituacoes = "SELECT codigo_situacao \"Código\", descricao \"Descrição\"\n"
                                   "  FROM MORVA_FIN.SITUACAO_CLIENTE";

// The controls of each blocking group the group's switch turns on.
const std::vector<std::string> kBloqueioInadimplencia{"dbChkBloqueioEmRede",   "DBEdit103",
                                                      "DBEdit101",             "edtHoraInadimplencia",
                                                      "chkAlterarSituacaoInadimplencia",
                                                      "chkExecutaBloqueioDiasUteis", "edtRotinaInadimplencia"};
// DBEdit56 and btnSituacaoInativo are missing here because they hang on
// chkAlterarSituacaoInatividade, not on the group's main switch.
const std::vector<std::string> kBloqueioInatividade{"chkAlterarSituacaoInatividade", "edtHoraInatividade",
                                                    "edtUltimaCompraRealizada", "edtQtdDiasDesbloqueado"};
// DBEdit8 and SpeedButton2 are left out for the same reason: chkAlterarSituacaoDesbloqueio decides
// on them. Unlike the two lists above, this one is not disabled by the constructor.
const std::vector<std::string> kDesbloqueio{"DBCheckBox10", "DBEdit7", "chkAlterarSituacaoDesbloqueio"};
// The switch chkAtivarControleAnaliseCredito is not in the list, or turning it off would leave no
// way to turn it on again. The panel around the range grids is handled by visibility in
// ExibeAlcadasAprovacao.
const std::vector<std::string> kAnaliseCredito{"btnAdicionaAnaliseCredito",
                                               "btnExcluiAnaliseCredito",
                                               "gridAnaliseCredito",
                                               "RG_AlcadaParaAprovacao",
                                               "RG_DesbloqueioManualInativos",
                                               "RG_DesbloqueioManualInadimplentes",
                                               "Grid_Alcadas",
                                               "Grid_UsuarioAutorizados",
                                               "SpB_CopiarRegrasAnaliseCredito"};

// The hour edits with the list query's text of each hour.
struct THoraCredito {
    const char* edit;
    // The column of the main row the hour belongs to, passed on by HorasCreditoCobranca.
    const char* coluna;
    // The column that holds the hour as text, read by MostraHoras to fill the edit.
    const char* texto;
};
// One table serves both HorasCreditoCobranca and MostraHoras, so an hour added here is both
// registered and shown.
const THoraCredito kHoras[] = {
    {"edtHoraPontualidade", "HR_EXECUCAO_JOB_PONTUALIDADE", "DESC_HR_EXECUCAO_PONTUALIDADE"},
    {"edtHoraInadimplencia", "HORA_BLOQUEIO_INADIMPLENCIA", "DESC_HR_EXECUCAO_INADIMPLE"},
    {"edtHoraInatividade", "HORA_BLOQUEIO_INATIVIDADE", "DESC_HR_EXECUCAO_INATIVIDADE"},
    {"edtHoraLembreteTitulo", "HORA_NOTIFICACAO_LEMBRETE_TIT", "DESC_HORA_NOTIF_LEMBRETE_TIT"},
    {"edtHrExec", "HR_EXECUCAO_MAIOR_ACUMULO", "DESC_HR_EXECUCAO_MAC"},
    {"edtHrExecMEC", "HR_EXECUCAO_MAIOR_EXPOSICAO", "DESC_HR_EXECUCAO_MEC"},
};

// One job's number and runs, shown under its hour.
void Job(std::vector<TCampoPagina>& c, const char* pai, const char* sufixo, const char* numero,
         const char* ultima, const char* proxima) {
    // A deque keeps its elements in place when more are pushed at the end, so the pointers from
    // c_str stay good. A vector would move the strings as it grows and leave earlier rows pointing
    // at freed text. Being static, the names also survive the return of this function.
    static std::deque<std::string> nomes; // the names outlive the rows that point at them
    // Joins prefix and suffix into a component name: "lblIdJob" with "Mac" gives "lblIdJobMac".
    // The suffix has to differ between calls, because component names in one window must be
    // unique.
    auto nome = [&](const char* prefixo) {
        nomes.push_back(std::string(prefixo) + sufixo);
        return nomes.back().c_str();
    };
    c.push_back({T::Rotulo, nome("lblIdJob"), nullptr, "ID Job", pai, nullptr});
    // The value rows carry a column and show it as text; the label rows beside them carry a
    // caption and no column.
    c.push_back({T::Texto, nome("txtIdJob"), numero, nullptr, pai, nullptr});
    c.push_back({T::Rotulo, nome("lblUltimaExecucao"), nullptr, "Última Execução", pai, nullptr});
    c.push_back({T::Texto, nome("txtUltimaExecucao"), ultima, nullptr, pai, nullptr});
    c.push_back({T::Rotulo, nome("lblProximaExecucao"), nullptr, "Próxima Execução", pai, nullptr});
    c.push_back({T::Texto, nome("txtProximaExecucao"), proxima, nullptr, pai, nullptr});
}

} // namespace

std::vector<TCampoPagina> CamposCreditoCobranca() {
    // Columns are kind, name, bound column, caption, parent and radio choices. The six hour edits
    // have a null column because MostraHoras fills them. A choice list pairs caption and stored
    // value, so in "Utiliza=1|Não Utiliza=0" the first button, index 0, stands for the value 1;
    // the click rule of RG_AlcadaParaAprovacao depends on that order.
    std::vector<TCampoPagina> c{
        {T::Paginas, "pgCreditoCobranca", nullptr, nullptr, "TabSheet9", nullptr},
        {T::Aba, "tabBloqueioDesbloqueio", nullptr, "Bloqueio / Desbloqueio Cliente", "pgCreditoCobranca", nullptr},
        {T::Aba, "tabMaiorAcumulo", nullptr, "Maior Acúmulo (CISP) / Maior Exposição Cliente", "pgCreditoCobranca",
         nullptr},
        {T::Aba, "tabAnaliseCredito", nullptr, "Análise Crédito", "pgCreditoCobranca", nullptr},
        {T::Aba, "tabAcompanhamentoCobranca", nullptr, "Acompanhamento de Cobrança", "pgCreditoCobranca", nullptr},
        {T::Aba, "tabLembreteVencimento", nullptr, "Lembrete Vencimento", "pgCreditoCobranca", nullptr},

        // Punctuality policy.
        {T::Grupo, "grpPontualidade", nullptr, "", "tabBloqueioDesbloqueio", nullptr},
        {T::Check, "chkAtivarControlePontualidade", "ATIVA_POLITICA_PONTUALIDADE",
         "Ativar Controle de Política Pontualidade  ", "grpPontualidade", nullptr},
        {T::Rotulo, "lblHoraPontualidade", nullptr, "Horário Execução", "grpPontualidade", nullptr},
        {T::Hora, "edtHoraPontualidade", nullptr, "Horário Execução", "grpPontualidade", nullptr},

        // Default block.
        {T::Grupo, "grpBloqueioInadimplencia", nullptr, "", "tabBloqueioDesbloqueio", nullptr},
        {T::Check, "chkAtivarBloqueioPorInadimplencia", "PROCESSA_BLOQUEIO_AUTOMATICO",
         "Ativar Bloqueio por Inadimplência", "grpBloqueioInadimplencia", nullptr},
        {T::Rotulo, "lblDiasAtraso", nullptr, "Dias Atraso ", "grpBloqueioInadimplencia", nullptr},
        {T::Edit, "DBEdit101", "LIMITE_ATRASO_BLOQUEIO", "Dias Atraso ", "grpBloqueioInadimplencia", nullptr},
        {T::Rotulo, "lblMotivoBloqueio", nullptr, "Motivo Bloqueio", "grpBloqueioInadimplencia", nullptr},
        {T::Edit, "DBEdit103", "MOTIVO_AUTO_BLOQUEIO", "Motivo Bloqueio", "grpBloqueioInadimplencia", nullptr},
        {T::Check, "dbChkBloqueioEmRede", "BLOQUEIO_REDE", "Bloqueio em Rede de Lojas", "grpBloqueioInadimplencia",
         nullptr},
        {T::Check, "chkAlterarSituacaoInadimplencia", "ALTERAR_SITUACAO_BLOQUEIO_AUT", "Alterar para",
         "grpBloqueioInadimplencia", nullptr},
        {T::Rotulo, "lblSituacaoInadimplencia", nullptr, "Situação do Cliente", "grpBloqueioInadimplencia", nullptr},
        {T::Edit, "DBEdit3", "CODIGO_SITUACAO", "Situação do Cliente", "grpBloqueioInadimplencia", nullptr},
        {T::Botao, "B_Situacao", nullptr, nullptr, "grpBloqueioInadimplencia", nullptr},
        {T::Texto, "txtDescricaoSituacao", "DESCRICAO_SITUACAO", nullptr, "grpBloqueioInadimplencia", nullptr},
        {T::Check, "chkExecutaBloqueioDiasUteis", "EXECUTA_BLOQUEIO_DIAS_UTEIS",
         "Executa Bloqueio Somente em Dias Úteis", "grpBloqueioInadimplencia", nullptr},
        {T::Rotulo, "lblRotinaInadimplencia", nullptr, "Rotina", "grpBloqueioInadimplencia", nullptr},
        {T::Edit, "edtRotinaInadimplencia", "ROTINA_BLOQUEIO_INADIMPLENCIA", "Rotina", "grpBloqueioInadimplencia",
         nullptr},
        {T::Rotulo, "lblHoraInadimplencia", nullptr, "Horário Execução", "grpBloqueioInadimplencia", nullptr},
        {T::Hora, "edtHoraInadimplencia", nullptr, "Horário Execução", "grpBloqueioInadimplencia", nullptr},

        // Inactivity block.
        {T::Grupo, "grpBloqueioInatividade", nullptr, "", "tabBloqueioDesbloqueio", nullptr},
        {T::Check, "chkAtivarBloqueioInatividade", "PROCESSA_BLOQUEIO_INATIVIDADE", "Ativar Bloqueio por Inatividade",
         "grpBloqueioInatividade", nullptr},
        {T::Rotulo, "lblUltimaCompra", nullptr, "Ultima Compra realizada a mais de", "grpBloqueioInatividade",
         nullptr},
        {T::Edit, "edtUltimaCompraRealizada", "ULTIMA_COMPRA_REALIZADA", nullptr, "grpBloqueioInatividade", nullptr},
        {T::Rotulo, "lblMeses", nullptr, "Mêses", "grpBloqueioInatividade", nullptr},
        {T::Rotulo, "lblDesbloqueadoMais", nullptr, "Desbloqueado a mais de", "grpBloqueioInatividade", nullptr},
        {T::Edit, "edtQtdDiasDesbloqueado", "QUANTIDADE_DIAS_DESBLOQUEADO", nullptr, "grpBloqueioInatividade", nullptr},
        {T::Rotulo, "lblDias", nullptr, "Dias", "grpBloqueioInatividade", nullptr},
        {T::Check, "chkAlterarSituacaoInatividade", "ALTERAR_SITUACAO_BLOQUEIO_INA", "Alterar para",
         "grpBloqueioInatividade", nullptr},
        {T::Rotulo, "lblSituacaoInativo", nullptr, "Situação do Cliente", "grpBloqueioInatividade", nullptr},
        {T::Edit, "DBEdit56", "CODIGO_SITUACAO_INATIVO", nullptr, "grpBloqueioInatividade", nullptr},
        {T::Botao, "btnSituacaoInativo", nullptr, nullptr, "grpBloqueioInatividade", nullptr},
        {T::Texto, "txtDescricaoSituacaoInativo", "DESCRICAO_SITUACAO_INATIVO", nullptr, "grpBloqueioInatividade",
         nullptr},
        {T::Rotulo, "lblHoraInatividade", nullptr, "Horário Execução", "grpBloqueioInatividade", nullptr},
        {T::Hora, "edtHoraInatividade", nullptr, "Horário Execução", "grpBloqueioInatividade", nullptr},

        // Automatic unblock.
        {T::Grupo, "grpDesbloqueio", nullptr, "", "tabBloqueioDesbloqueio", nullptr},
        {T::Check, "chkDesbloqueioPorInadimplencia", "PROCESSA_AUTO_DESBLOQUEIO",
         "Ativar Desbloqueio por Inadimplência", "grpDesbloqueio", nullptr},
        {T::Rotulo, "lblMotivoDesbloqueio", nullptr, "Motivo Desbloqueio", "grpDesbloqueio", nullptr},
        {T::Edit, "DBEdit7", "MOTIVO_AUTO_DESBLOQUEIO", nullptr, "grpDesbloqueio", nullptr},
        {T::Check, "DBCheckBox10", "DESBLOQUEIO_REDE", "Desbloqueio em Rede de Lojas", "grpDesbloqueio", nullptr},
        {T::Check, "DBChkValidarExistenciaTitulosVencidos", "VALIDAR_EXISTENCIA_TITULOS_VEN",
         "Validar Existência Títulos Vencidos", "grpDesbloqueio", nullptr},
        {T::Check, "chkAlterarSituacaoDesbloqueio", "ALTERAR_SITUACAO_DESBLOQUEIO", "Alterar para", "grpDesbloqueio",
         nullptr},
        {T::Rotulo, "lblSituacaoDesbloqueio", nullptr, "Situação Cliente", "grpDesbloqueio", nullptr},
        {T::Edit, "DBEdit8", "CODIGO_SITUACAO_DESBLOQUEIO", nullptr, "grpDesbloqueio", nullptr},
        {T::Botao, "SpeedButton2", nullptr, nullptr, "grpDesbloqueio", nullptr},
        {T::Texto, "txtDescricaoSituacaoDesbloqueio", "DESCRICAO_SITUACAO_DESBLOQUEIO", nullptr, "grpDesbloqueio",
         nullptr},

        {T::Grupo, "grpOutrosControles", nullptr, " Outros Controles ", "tabBloqueioDesbloqueio", nullptr},
        {T::Rotulo, "lblSituacaoPreCadastro", nullptr, "Situação Cliente Pré Cadastrado", "grpOutrosControles",
         nullptr},
        {T::Edit, "DBEdit83", "COD_SIT_CLI_PRECAD", nullptr, "grpOutrosControles", nullptr},
        {T::Botao, "btn_sitcliprecad", nullptr, nullptr, "grpOutrosControles", nullptr},
        {T::Texto, "txtSituacaoPreCadastro", "DESC_SIT_CLI_PRECAD", nullptr, "grpOutrosControles", nullptr},
        {T::Check, "DBCheckBox4", "BLOQUEIO_CLIENTE_ALTERA", "Bloquear Cliente na Alteração", "grpOutrosControles",
         nullptr},

        // Greatest accumulation and greatest exposure.
        {T::Grupo, "grpMaiorAcumulo", nullptr, "Maior Acúmulo (CISP)", "tabMaiorAcumulo", nullptr},
        {T::Check, "chkAtivarAcumulo", "PROCESSA_MAIOR_ACUMULO", "Ativar Processamento do Maior Acúmulo (CISP)",
         "grpMaiorAcumulo", nullptr},
        {T::Rotulo, "lblHrExec", nullptr, "Horário Execução", "grpMaiorAcumulo", nullptr},
        {T::Hora, "edtHrExec", nullptr, "Horário Execução", "grpMaiorAcumulo", nullptr},
        {T::Botao, "btn_Empresas", nullptr, "Empresas", "grpMaiorAcumulo", nullptr},
        {T::Botao, "btn_Reprocessar", nullptr, "Reprocessar", "grpMaiorAcumulo", nullptr},
        {T::Grupo, "grpServicoMac", nullptr, " Serviço ", "grpMaiorAcumulo", nullptr},
        {T::Grupo, "grpMaiorExposicao", nullptr, "Maior Exposição Cliente", "tabMaiorAcumulo", nullptr},
        {T::Check, "chkAtivarAcumuloMEC", "PROCESSA_MAIOR_EXPOSICAO",
         "Ativar Processamento do Maior Exposição Cliente", "grpMaiorExposicao", nullptr},
        {T::Rotulo, "lblHrExecMEC", nullptr, "Horário Execução", "grpMaiorExposicao", nullptr},
        {T::Hora, "edtHrExecMEC", nullptr, "Horário Execução", "grpMaiorExposicao", nullptr},
        {T::Botao, "btn_EmpresasMEC", nullptr, "Empresas", "grpMaiorExposicao", nullptr},
        {T::Botao, "btn_ReprocessarMEC", nullptr, "Reprocessar", "grpMaiorExposicao", nullptr},
        {T::Grupo, "grpServicoMec", nullptr, " Serviço ", "grpMaiorExposicao", nullptr},

        // Credit analysis.
        {T::Check, "chkAtivarControleAnaliseCredito", "ATIVAR_CONTROLE_ANALI_CREDITO",
         "Ativar Controle de Análise de Crédito", "tabAnaliseCredito", nullptr},
        {T::Grupo, "grpLimitesCredito", nullptr, "Limites de Crédito", "tabAnaliseCredito", nullptr},
        {T::Botao, "btnAdicionaAnaliseCredito", nullptr, "Adiciona", "grpLimitesCredito", nullptr},
        {T::Botao, "btnExcluiAnaliseCredito", nullptr, "Exclui", "grpLimitesCredito", nullptr},
        {T::Radio, "RG_AlcadaParaAprovacao", "ALCADA_APROVAR_AVFINANCEIRA", "Alçadas para Aprovação",
         "tabAnaliseCredito", "Utiliza=1|Não Utiliza=0"},
        {T::Radio, "RG_DesbloqueioManualInadimplentes", "APROVAR_DESBLOQ_INADIMPLENTE",
         "Desbloqueio Manual Inadimplentes", "tabAnaliseCredito",
         "Não Aprovar=0|Somente Vistar=1|Necessita Aprovação=2"},
        {T::Radio, "RG_DesbloqueioManualInativos", "APROVAR_DESBLOQUEIO_INATIVOS", "Desbloqueio Manual Inativos",
         "tabAnaliseCredito", "Não Aprovar=0|Somente Vistar=1|Necessita Aprovação=2"},
        {T::Painel, "Pn_AlcadaParaAprovacao", nullptr, nullptr, "tabAnaliseCredito", nullptr},
        {T::Grupo, "grpAlcadasParaAprovacao", nullptr, "Alçadas Para Aprovação", "Pn_AlcadaParaAprovacao", nullptr},
        {T::Botao, "SpB_CopiarRegrasAnaliseCredito", nullptr, "Copiar Regras", "tabAnaliseCredito", nullptr},

        // Collection follow-up.
        {T::Check, "DBPermiteExcluir", "BO_PERMITE_USUARIO_EXCLUIR", "Permitir exclusão pelo usuário que criou",
         "tabAcompanhamentoCobranca", nullptr},
        {T::Check, "DBPermiteOutroExcluir", "BO_PERMITE_OUTROS_EXCLUIR",
         "Permitir que outros usuários excluam comentários", "tabAcompanhamentoCobranca", nullptr},
        {T::Botao, "btn_Add_Usuario", nullptr, nullptr, "tabAcompanhamentoCobranca", nullptr},
        {T::Botao, "btn_Del_Usuario", nullptr, nullptr, "tabAcompanhamentoCobranca", nullptr},

        // Due reminder.
        {T::Check, "chkJob", "NOTIFICAR_TITULO_VENCENDO",
         "Notificar Automaticamente Clientes com Títulos Vencendo no Dia", "tabLembreteVencimento", nullptr},
        {T::Grupo, "grbLembretes", nullptr, "", "tabLembreteVencimento", nullptr},
        {T::Rotulo, "lblHoraLembreteTitulo", nullptr, "Horário Notificaçao", "grbLembretes", nullptr},
        {T::Hora, "edtHoraLembreteTitulo", nullptr, "Horário Notificaçao", "grbLembretes", nullptr},
        {T::Rotulo, "lblAutoTextoLembrete", nullptr, "Auto Texto", "grbLembretes", nullptr},
        {T::Edit, "edtAutoTextoLembrete", "ID_AUTO_TEXTO", "Auto Texto", "grbLembretes", nullptr},
        {T::Botao, "btnAutoTextoLembrete", nullptr, nullptr, "grbLembretes", nullptr},
        {T::Texto, "txtAutoTextoLembrete", "DESC_AUTO_TEXTO_TITULO", nullptr, "grbLembretes", nullptr},
    };
    // The job rows are appended after the literal list, so the groups they name as parent already
    // stand earlier in the vector.
    Job(c, "grpPontualidade", "Pontualidade", "NUMERO_JOB_PONTUALIDADE", "DESC_ULTIMA_EXEC_PONTUALIDADE",
        "DESC_PROXIMA_EXEC_PONTUALIDADE");
    Job(c, "grpBloqueioInadimplencia", "Inadimplencia", "NUMERO_JOB_INADIMPLENCIA", "DESC_ULTIMA_EXEC_INADIMPLE",
        "DESC_PROXIMA_EXEC_INADIMPLE");
    Job(c, "grpBloqueioInatividade", "Inatividade", "NUMERO_JOB_INATIVIDADE", "DESC_ULTIMA_EXEC_INATIVIDADE",
        "DESC_PROXIMA_EXEC_INATIVIDADE");
    // The two figures show their job inside a separate service group, while the blocking jobs sit
    // directly in the group of their switch.
    Job(c, "grpServicoMac", "Mac", "NUMERO_JOB_MAIOR_ACUMULO", "DESC_ULTIMA_EXEC_MAC", "DESC_PROXIMA_EXEC_MAC");
    Job(c, "grpServicoMec", "Mec", "NUMERO_JOB_MAIOR_EXPOSICAO", "DESC_ULTIMA_EXEC_MEC", "DESC_PROXIMA_EXEC_MEC");
    return c;
}

std::vector<TMembroFamilia> MembrosCreditoCobranca() {
    // Builds the member for a customer situation. The four situations share the search query, the
    // validation table and its key and description columns; they differ only in edit, button and
    // the pair of columns in the row.
    auto situacao = [](const char* edit, const char* botao, const char* coluna, const char* descricao) {
        return TMembroFamilia{edit,   botao,         coluna,     descricao, kSituacoes,    1,       2,     1,
                              F::Descricao, "morva_fin.situacao_cliente", "descricao", "codigo_situacao", "",
                              nullptr, false,  false,         true};
    };
    // The auto text is the exception: it is marked F::Propria and names no validation table, and
    // its code is checked by edtAutoTextoLembreteExit.
    return {
        situacao("DBEdit3", "B_Situacao", "CODIGO_SITUACAO", "DESCRICAO_SITUACAO"),
        situacao("DBEdit8", "SpeedButton2", "CODIGO_SITUACAO_DESBLOQUEIO", "DESCRICAO_SITUACAO_DESBLOQUEIO"),
        situacao("DBEdit56", "btnSituacaoInativo", "CODIGO_SITUACAO_INATIVO", "DESCRICAO_SITUACAO_INATIVO"),
        situacao("DBEdit83", "btn_sitcliprecad", "COD_SIT_CLI_PRECAD", "DESC_SIT_CLI_PRECAD"),
        {"edtAutoTextoLembrete", "btnAutoTextoLembrete", "ID_AUTO_TEXTO", "DESC_AUTO_TEXTO_TITULO",
         "SELECT /*PRG #4087*/ ATXT.ID_AUTO_TEXTO \"Código\", ATXT.NOME \"Descrição\", ATXT.ASSUNTO \"Assunto\"\n"
         "  FROM MORVA.AUTO_TEXTO ATXT\n WHERE ATXT.ID_PROCESSO_NOTIFICACAO = 1\n ORDER BY ATXT.ID_AUTO_TEXTO",
         1, 2, 1, F::Propria, nullptr, nullptr, nullptr, nullptr, nullptr, true, false, true},
    };
}

std::vector<TMembroHora> HorasCreditoCobranca() {
    std::vector<TMembroHora> horas;
    for (const THoraCredito& h : kHoras)
        horas.push_back({h.edit, h.coluna});
    return horas;
}

// Expects the controls of CamposCreditoCobranca to be there already, since it finds them by name;
// most lookups are tested for null and skip a missing one.
TPaginaCreditoCobranca::TPaginaCreditoCobranca(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    if (auto* rotina = C<rtl::TDBEdit>("edtRotinaInadimplencia")) rotina->SetCharCase(rtl::ecUpperCase);
    // These stay off until validarBotaoMaiorAcumulo and chkAtivarAcumuloMECClick have seen their
    // boxes.
    for (const char* b : {"btn_Empresas", "btn_Reprocessar", "btn_EmpresasMEC", "btn_ReprocessarMEC"})
        if (auto* botao = C<rtl::TControl>(b)) botao->SetEnabled(false);
    if (auto* b = C<rtl::TControl>("btn_Reprocessar")) b->SetHint("Reprocessar Maior Acúmulo");
    if (auto* b = C<rtl::TControl>("btn_ReprocessarMEC")) b->SetHint("Reprocessar Maior Exposição Cliente");
    for (const char* b : {"btn_Empresas", "btn_EmpresasMEC"})
        if (auto* botao = C<rtl::TControl>(b)) botao->SetHint("Incluir Empresas que participam do Crédito/Cobrança");
    if (auto* b = C<rtl::TControl>("btn_Add_Usuario")) b->SetHint("Inclui Usuário");
    if (auto* b = C<rtl::TControl>("btn_Del_Usuario")) b->SetHint("Exclui Usuário");
    if (auto* b = C<rtl::TControl>("SpB_CopiarRegrasAnaliseCredito"))
        b->SetHint("Copia as configurações de Análise de Crédito para todas as Empresas do Grupo Matriz/Filial");
    // Attaches the handlers and runs none of the rules. The handlers look controls up when they
    // fire, so they may refer to things built further down.
    LigaBloqueio();
    // The situations, the block parameters and their hours start disabled; the show step's rules
    // bring them back.
    std::vector<std::string> desligados{"DBEdit3", "B_Situacao", "DBEdit56", "btnSituacaoInativo", "DBEdit8",
                                        "SpeedButton2"};
    desligados.insert(desligados.end(), kBloqueioInadimplencia.begin(), kBloqueioInadimplencia.end());
    desligados.insert(desligados.end(), kBloqueioInatividade.begin(), kBloqueioInatividade.end());
    // One call covers both blocking lists and the three situation pairs. The switches themselves
    // are not among them, so they remain usable.
    Habilita(desligados, false, rtl::clBtnFace);
    MontaUsuariosCobranca();
    MontaAnaliseCredito();
}

TPaginaCreditoCobranca::~TPaginaCreditoCobranca() {
    // Each source is released before the query it shows, so no source is left with a destroyed
    // dataset.
    DS_Alcada_Limite_Credito_Usuario.reset();
    Qr_Alcada_Limite_Credito_Usuario.reset();
    DS_Alcada_Limite_Credito.reset();
    Qr_Alcada_Limite_Credito.reset();
    DS_TipoOperacao.reset();
    QR_TipoOperacao.reset();
    DS_AnaliseCredito.reset();
    Q_AnaliseCredito.reset();
    DS_ParametroUsuarioCobranca.reset();
    QParametroUsuarioCobranca.reset();
}

// Blocking, unblocking, reminder and the two figures' switches.
void TPaginaCreditoCobranca::LigaBloqueio() {
    // The hour of the punctuality job can be typed only while its control is switched on. The
    // "SafeTrace" step applies the same rule again at the end of the show sequence.
    Clique("chkAtivarControlePontualidade", [this] {
        auto* k = C<rtl::TCheckBox>("chkAtivarControlePontualidade");
        Habilita({"edtHoraPontualidade"}, k->Checked(), rtl::clBtnFace);
    });
    // RotinaPadrao runs first, so a blank routine has its default by the time the edit is enabled.
    // Switching on also turns the situation pair off, because that pair follows its own box. In
    // AplicaRegrasBloqueio that box comes right after this one and brings the pair back when it is
    // ticked.
    Clique("chkAtivarBloqueioPorInadimplencia", [this] {
        RotinaPadrao();
        const bool ligado = C<rtl::TCheckBox>("chkAtivarBloqueioPorInadimplencia")->Checked();
        Habilita(kBloqueioInadimplencia, ligado, rtl::clBtnFace);
        if (ligado) Habilita({"DBEdit3", "B_Situacao"}, false, rtl::clBtnFace);
    });
    // Makes the rule for one "Alterar para" box: its situation edit and search button follow the
    // tick. The list of names is copied into the handler because the handler outlives this call.
    auto alterarPara = [this](const char* box, std::vector<std::string> controles) {
        Clique(box, [this, box, controles] {
            Habilita(controles, C<rtl::TCheckBox>(box)->Checked(), rtl::clBtnFace);
        });
    };
    alterarPara("chkAlterarSituacaoInadimplencia", {"DBEdit3", "B_Situacao"});
    alterarPara("chkAlterarSituacaoInatividade", {"DBEdit56", "btnSituacaoInativo"});
    alterarPara("chkAlterarSituacaoDesbloqueio", {"DBEdit8", "SpeedButton2"});
    // The situation pair is switched off whichever way the box goes, so the rule of
    // chkAlterarSituacaoInatividade has to run afterwards. With both boxes ticked in the row,
    // AplicaRegrasBloqueio first disables DBEdit56 here and then enables it through the second
    // box.
    Clique("chkAtivarBloqueioInatividade", [this] {
        const bool ligado = C<rtl::TCheckBox>("chkAtivarBloqueioInatividade")->Checked();
        Habilita(kBloqueioInatividade, ligado, rtl::clBtnFace);
        Habilita({"DBEdit56", "btnSituacaoInativo"}, false, rtl::clBtnFace);
    });
    // Works like the inactivity switch: the group follows the box, and DBEdit8 with its button
    // waits for chkAlterarSituacaoDesbloqueio.
    Clique("chkDesbloqueioPorInadimplencia", [this] {
        const bool ligado = C<rtl::TCheckBox>("chkDesbloqueioPorInadimplencia")->Checked();
        Habilita(kDesbloqueio, ligado, rtl::clBtnFace);
        Habilita({"DBEdit8", "SpeedButton2"}, false, rtl::clBtnFace);
    });
    // Shared by both store-network boxes, but the result depends on DBCheckBox10 alone: the check
    // for overdue titles is visible while network unblocking is ticked.
    auto emRede = [this] {
        if (auto* v = C<rtl::TControl>("DBChkValidarExistenciaTitulosVencidos"))
            v->SetVisible(C<rtl::TCheckBox>("DBCheckBox10")->Checked());
    };
    Clique("dbChkBloqueioEmRede", emRede);
    Clique("DBCheckBox10", emRede);
    // Entering the edit while it is blank offers the default routine, in the same way as switching
    // the block on.
    if (auto* rotina = C<rtl::TWinControl>("edtRotinaInadimplencia"))
        rotina->OnEnter = [this](rtl::TObject*) { RotinaPadrao(); };
    Clique("chkJob", [this] { chkJobClick(); });
    Saida("edtAutoTextoLembrete", [this] { edtAutoTextoLembreteExit(); });
    // The user buttons follow the box as the user clicks it; during the show sequence the step
    // "UsuariosCobranca" does the same from the column.
    Clique("DBPermiteOutroExcluir", [this] {
        Habilita({"btn_Add_Usuario", "btn_Del_Usuario"}, C<rtl::TCheckBox>("DBPermiteOutroExcluir")->Checked(),
                 rtl::clBtnFace);
    });
    Clique("btn_Add_Usuario", [this] { btn_Add_UsuarioClick(); });
    Clique("btn_Del_Usuario", [this] { btn_Del_UsuarioClick(); });
    Clique("chkAtivarAcumulo", [this] { validarBotaoMaiorAcumulo(); });
    Clique("chkAtivarAcumuloMEC", [this] { chkAtivarAcumuloMECClick(); });
    Clique("btn_Reprocessar", [this] { btn_ReprocessarClick(); });
    Clique("btn_ReprocessarMEC", [this] { btn_ReprocessarMECClick(); });
    // Both company buttons open the same dialog, so the choice of participating companies is not
    // kept apart for accumulation and exposure.
    Clique("btn_Empresas", [this] { btn_EmpresasClick(); });
    Clique("btn_EmpresasMEC", [this] { btn_EmpresasClick(); });
}

// Every switch's rule once, in the page's order, with the boxes as the row has them.
void TPaginaCreditoCobranca::AplicaRegrasBloqueio() {
    // Calls each handler directly, so the rule runs even when loading the box changed nothing. The
    // order matters: each "Alterar para" box follows its group's switch, which has just disabled
    // the situation pair. A missing control or one without a handler is skipped.
    for (const char* nome : {"chkAtivarControlePontualidade", "chkAtivarBloqueioPorInadimplencia",
                             "chkAlterarSituacaoInadimplencia", "chkAtivarBloqueioInatividade",
                             "chkAlterarSituacaoInatividade", "chkDesbloqueioPorInadimplencia",
                             "chkAlterarSituacaoDesbloqueio", "DBPermiteOutroExcluir"})
        if (auto* c = C<rtl::TControl>(nome); c != nullptr && c->OnClick) c->OnClick(c);
}

// Also called by the "Monitoramento" step. Without the box it leaves the reminder controls as they
// are.
void TPaginaCreditoCobranca::chkJobClick() {
    auto* k = C<rtl::TCheckBox>("chkJob");
    if (k == nullptr) return;
    Habilita({"edtHoraLembreteTitulo", "edtAutoTextoLembrete", "btnAutoTextoLembrete"}, k->Checked(),
             rtl::clBtnFace);
}

// The routine's default, typed in as the user would; a routine already there stays. Only while
// the user works on the row: the show step's loading of the boxes writes nothing.
void TPaginaCreditoCobranca::RotinaPadrao() {
    auto* e = C<rtl::TDBEdit>("edtRotinaInadimplencia");
    // Text made of blanks alone counts as empty and receives the default. While exibindo_ is set
    // the method does nothing, so opening the window does not alter the row.
    if (e == nullptr || exibindo_ || SomenteLeituraAtivo() || !rtl::Trim(e->Text()).empty()) return;
    // The default is written only into a row already being edited or inserted; clicking around in
    // a row at rest does not start a change.
    if (!EmEdicao(janela.MainTable)) return;
    Poe("ROTINA_BLOQUEIO_INADIMPLENCIA", rtl::Variant(std::string(kRotinaInadimplenciaPadrao)));
    // The value was put into the field, not typed into the control, so the data link is reset to
    // make the edit show it.
    e->DataLink().Reset();
}

// Checks the typed auto text code on leaving the edit and keeps the name beside it in step. A
// known code brings its name, a zero clears it, and an unknown code clears it and holds the user
// back.
void TPaginaCreditoCobranca::edtAutoTextoLembreteExit() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    rtl::TField* descricao = Campo("DESC_AUTO_TEXTO_TITULO");
    const double id = janela.Numero("ID_AUTO_TEXTO");
    // Zero stands for no auto text. The name is cleared only if it holds something, so passing
    // through an empty edit does not write to the row.
    if (id == 0) {
        if (descricao != nullptr && !descricao->IsNull()) Poe("DESC_AUTO_TEXTO_TITULO", rtl::Variant());
        return;
    }
    // The condition on ID_PROCESSO_NOTIFICACAO repeats the one in the search list, so a code typed
    // by hand is accepted only if the list would offer it.
    const rtl::Variant nome = BuscaValor("MORVA.AUTO_TEXTO", "NOME", "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 1",
                                         rtl::Variant(id));
    // The old name is removed before the message, so the wrong code does not stand beside the name
    // of another text. Abort then raises a silent exception that ends the exit handling without a
    // second message.
    if (nome.IsNull()) {
        Poe("DESC_AUTO_TEXTO_TITULO", rtl::Variant());
        rtl::MessageDlg("ATENÇÃO! Auto Texto não localizado. Por favor verifique.", rtl::mtWarning, {rtl::mbOK});
        rtl::Abort();
    }
    Poe("DESC_AUTO_TEXTO_TITULO", nome);
}

// Fills the hour edits from the text columns. They have no column in the row table, so without
// this call they would not show the stored time.
void TPaginaCreditoCobranca::MostraHoras() {
    for (const THoraCredito& h : kHoras)
        if (auto* e = C<rtl::TMaskEdit>(h.edit)) {
            const std::string texto = janela.Texto(h.texto);
            // A row without a stored time shows 00:00 rather than an empty mask.
            e->SetText(texto.empty() ? "00:00" : texto);
        }
}

// Works both as click rule and as part of the show step. A missing box counts as off, so the
// buttons and the hour end up disabled.
void TPaginaCreditoCobranca::validarBotaoMaiorAcumulo() {
    auto* k = C<rtl::TCheckBox>("chkAtivarAcumulo");
    Habilita({"btn_Empresas", "btn_Reprocessar", "edtHrExec"}, k != nullptr && k->Checked(), rtl::clBtnFace);
}

// The same rule for the exposure figure, with its own buttons and hour.
void TPaginaCreditoCobranca::chkAtivarAcumuloMECClick() {
    auto* k = C<rtl::TCheckBox>("chkAtivarAcumuloMEC");
    Habilita({"btn_EmpresasMEC", "btn_ReprocessarMEC", "edtHrExecMEC"}, k != nullptr && k->Checked(),
             rtl::clBtnFace);
}

// Makes a fresh dialog for each click. The global pointer is set before ShowModal so that it names
// this instance while the dialog is up, and the unique_ptr destroys the dialog when the method
// ends, by return or by exception.
void TPaginaCreditoCobranca::btn_ReprocessarClick() {
    std::unique_ptr<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo> dialogo(
        new TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(Application));
    F_ParametrosVendaDetalheReprocessarMaiorAcumulo = dialogo.get();
    dialogo->ShowModal();
}

void TPaginaCreditoCobranca::btn_ReprocessarMECClick() {
    std::unique_ptr<TF_ParametrosVendaDetalheReprocessarMaiorExposicao> dialogo(
        new TF_ParametrosVendaDetalheReprocessarMaiorExposicao(Application));
    F_ParametrosVendaDetalheReprocessarMaiorExposicao = dialogo.get();
    dialogo->ShowModal();
}

// The read-only state is handed to the dialog when it is created, since the dialog is a window of
// its own.
void TPaginaCreditoCobranca::btn_EmpresasClick() {
    std::unique_ptr<TF_ParametrosVendaDetalheParticipaCreditoCobranca> dialogo(
        new TF_ParametrosVendaDetalheParticipaCreditoCobranca(Application, SomenteLeituraAtivo()));
    // Opened before showing, so the company list is there from the first display.
    dialogo->Q_EmpresaFilial->Open();
    dialogo->ShowModal();
}

// Collection follow-up.

void TPaginaCreditoCobranca::MontaUsuariosCobranca() {
    Consulta(QParametroUsuarioCobranca, DS_ParametroUsuarioCobranca, "QParametroUsuarioCobranca",
             "SELECT * FROM MORVA_VEN.PARAMETROS_USUARIO_COBRANCA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // The three queries of users and analysts work on the company in the window's row; this one
    // receives its code in ReabreUsuariosCobranca.
    rtl::TFDQuery& q = *QParametroUsuarioCobranca;
    // The database fills the key; company and user are unique.
    EmCache(q, "MORVA_VEN.PARAMETROS_USUARIO_COBRANCA", "CODIGO_EMPRESA;USUARIO");
    // Sends the posted user to the database straight away. Without it the new row would wait in
    // the cache, and the window's save does not cover this query.
    q.AfterPost = [](rtl::TDataSet* d) { static_cast<rtl::TFDQuery*>(d)->ApplyUpdates(); };
    DBGrid1 = Cria<rtl::TDBGrid>(&janela, "DBGrid1", C<rtl::TWinControl>("tabAcompanhamentoCobranca"));
    // The grid only lists; users come and go through the two buttons, which carry the checks.
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DS_ParametroUsuarioCobranca.get());
    rtl::TColumn& c = DBGrid1->Columns().Add();
    c.FieldName = "USUARIO";
    c.Title.Caption = "Usuário";
    c.Width = 180;
}

// Closes before setting the parameter, as the new company takes effect with the next open. The
// code is passed as an integer, so the number read from the row is cut to its whole part.
void TPaginaCreditoCobranca::ReabreUsuariosCobranca() {
    rtl::TFDQuery& q = *QParametroUsuarioCobranca;
    q.Close();
    q.ParamByName("CODIGO_EMPRESA").SetAsInteger(static_cast<int>(janela.Numero("CODIGO_EMPRESA")));
    q.Open();
}

// Adds one collection user chosen in a search window. Posting is enough to store it, because
// AfterPost applies the change.
void TPaginaCreditoCobranca::btn_Add_UsuarioClick() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& q = *QParametroUsuarioCobranca;
    if (!q.Active()) ReabreUsuariosCobranca();
    // Users already listed are not offered again: the pair is unique in the table.
    const std::string empresa = Empresa();
    // Offers open database accounts whose default tablespace is USERS. The company code is joined
    // into the text because the search window takes a finished query.
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT U.USERNAME \"Usuário\"\n  FROM DBA_USERS U\n"
        " WHERE U.ACCOUNT_STATUS = 'OPEN' AND U.DEFAULT_TABLESPACE = 'USERS'\n"
        "   AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.PARAMETROS_USUARIO_COBRANCA P\n"
        "                    WHERE P.CODIGO_EMPRESA = " +
            empresa + " AND P.USUARIO = U.USERNAME)",
        1, 1, 2, morva::pgWordSearch, "");
    // A null result means nothing was chosen; leaving before the Append keeps an empty record out
    // of the list.
    if (escolhido.IsNull()) return;
    const double lista = F_ParametrosVenda != nullptr && F_ParametrosVenda->MainTable != nullptr
                             ? janela.Numero("CODIGO_EMPRESA")
                             : 0;
    q.Append();
    q.FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(lista));
    q.FieldByName("USUARIO")->SetValue(rtl::Variant(escolhido.AsString()));
    q.Post();
}

// Removes the current user after a confirmation. An empty or closed list is left alone without a
// message.
void TPaginaCreditoCobranca::btn_Del_UsuarioClick() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& q = *QParametroUsuarioCobranca;
    if (!q.Active() || q.IsEmpty()) return;
    if (rtl::MessageDlg("Você tem certeza que deseja excluir o registro?", rtl::mtConfirmation,
                        {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    q.Delete();
    // Deleting does not raise AfterPost, so the cached change is applied by hand. The list is then
    // read again from the database.
    q.ApplyUpdates();
    ReabreUsuariosCobranca();
}

// Credit analysis.

void TPaginaCreditoCobranca::MontaAnaliseCredito() {
    // The analysts belong to one company, and the query stays closed until the step
    // "FilhosDaEmpresa" or the add button gives it a company code.
    Consulta(Q_AnaliseCredito, DS_AnaliseCredito, "Q_AnaliseCredito",
             "SELECT * FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO WHERE CODIGO_EMPRESA = :codigo_empresa");
    rtl::TFDQuery& a = *Q_AnaliseCredito;
    EmCache(a, "MORVA_VEN.PERMISSAO_ANALISE_CREDITO", "CODIGO_EMPRESA;USUARIO");
    // A new analyst starts with neither right: both flags are 0, the unticked value of the grid's
    // boxes. The user name is left for btnAdicionaAnaliseCreditoClick to fill.
    a.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_PERMISSAO_CREDITO")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_PERMISSAO_ANALISE_CREDITO")));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
        d->FieldByName("SOLICITAR_CREDITO")->SetValue(rtl::Variant(std::int64_t(0)));
        d->FieldByName("APROVAR_CREDITO")->SetValue(rtl::Variant(std::int64_t(0)));
    };
    // The grid cells are editable, so a tick can reach Post without passing a button. In read-only
    // mode Abort stops it here, silently.
    a.BeforePost = [this](rtl::TDataSet*) {
        if (SomenteLeituraAtivo()) rtl::Abort();
    };
    // Writes a tick or a new analyst as soon as it is posted instead of leaving it to the window's
    // save.
    a.AfterPost = [](rtl::TDataSet* d) { AplicaJa(d); };
    gridAnaliseCreditoDBTableView1 =
        Grade("gridAnaliseCredito", "grpLimitesCredito", DS_AnaliseCredito.get(),
              {"USUARIO=Usuário", "SOLICITAR_CREDITO=Solicitar", "APROVAR_CREDITO=Aprovar"});
    gridAnaliseCreditoDBTableView1->OptionsData.Editing = true;
    // Columns 1 and 2 are the request and approve flags. Their ticked and unticked values are the
    // integers 1 and 0, the same type and values AfterInsert writes, so a new row shows as
    // unticked rather than undefined.
    for (int i = 1; i < 3; ++i) {
        rtl::TcxGridColumn* c = gridAnaliseCreditoDBTableView1->Columns(i);
        c->Properties.ValueChecked = rtl::Variant(std::int64_t(1));
        c->Properties.ValueUnchecked = rtl::Variant(std::int64_t(0));
    }
    // The user name comes from the search and cannot be typed over; changing a user means deleting
    // the row and adding another.
    gridAnaliseCreditoDBTableView1->Columns(0)->Options.Editing = false;

    // A small table held in memory with the two operations, filled once. Code A is also what a new
    // range user receives in AfterInsert.
    QR_TipoOperacao = std::make_unique<rtl::TFDMemTable>("QR_TipoOperacao");
    QR_TipoOperacao->FieldDefs.Add("CODIGO", rtl::ftString, 2);
    QR_TipoOperacao->FieldDefs.Add("DESCRICAO", rtl::ftString, 55);
    QR_TipoOperacao->CreateDataSet();
    for (auto [codigo, descricao] : {std::pair{"A", "Aprovação"}, std::pair{"V", "Visto"}}) {
        QR_TipoOperacao->Append();
        QR_TipoOperacao->FieldByName("CODIGO")->SetValue(rtl::Variant(std::string(codigo)));
        QR_TipoOperacao->FieldByName("DESCRICAO")->SetValue(rtl::Variant(std::string(descricao)));
        QR_TipoOperacao->Post();
    }
    DS_TipoOperacao = std::make_unique<rtl::TDataSource>("DS_TipoOperacao");
    DS_TipoOperacao->SetDataSet(QR_TipoOperacao.get());

    // There is no company in this query: the approval ranges are common to the companies, and a
    // change made here shows up for each of them. They are listed by starting value.
    Consulta(Qr_Alcada_Limite_Credito, DS_Alcada_Limite_Credito, "Qr_Alcada_Limite_Credito",
             "SELECT * FROM MORVA_VEN.ALCADA_LIMITE_CREDITO ORDER BY valor_inicial");
    rtl::TFDQuery& f = *Qr_Alcada_Limite_Credito;
    EmCache(f, "MORVA_VEN.ALCADA_LIMITE_CREDITO", "ID_ALCADA_LIMITE_CREDITO");
    // Formats are set after opening, when the fields exist. They give two decimals and thousands
    // separators, and a zero still shows as 0 with its decimals.
    f.AfterOpen = [](rtl::TDataSet* d) {
        for (const char* c : {"VALOR_INICIAL", "VALOR_FINAL"})
            if (rtl::TField* campo = d->FindField(c)) campo->DisplayFormat = "##,###,##0.00";
    };
    // Users are meaningful only together with their range, so closing the ranges closes them too.
    // ExibeAlcadasAprovacao relies on this when it hides the panel.
    f.AfterClose = [this](rtl::TDataSet*) { Qr_Alcada_Limite_Credito_Usuario->Close(); };
    f.AfterInsert = [](rtl::TDataSet* d) {
        d->FieldByName("ID_ALCADA_LIMITE_CREDITO")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_ALCADA_LIMITE_CREDITO")));
    };
    // Guards a range before it is stored. The order matters: first both values must be filled,
    // then they must be in order, and only then does the overlap query make sense. Each Abort
    // stops the post and leaves the record open for correction.
    f.BeforePost = [this](rtl::TDataSet* d) {
        if (SomenteLeituraAtivo()) rtl::Abort();
        const std::string inicial = rtl::Trim(d->FieldByName("VALOR_INICIAL")->AsString());
        const std::string final_ = rtl::Trim(d->FieldByName("VALOR_FINAL")->AsString());
        if (inicial.empty()) {
            rtl::MessageDlg("Atenção! É obrigatório informar o Valor Inicial da Alçada.", rtl::mtWarning,
                            {rtl::mbOK});
            rtl::Abort();
        }
        if (final_.empty()) {
            rtl::MessageDlg("Atenção! É obrigatório informar o Valor Final da Alçada.", rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        // Equal limits are accepted, so a range from 100 to 100 passes while 200 to 100 is
        // refused.
        if (d->FieldByName("VALOR_INICIAL")->AsFloat() > d->FieldByName("VALOR_FINAL")->AsFloat()) {
            rtl::MessageDlg("Atenção! O Valor Final [ " + final_ + " ] não pode ser Menor que Valor Inicial [ " +
                                inicial + " ].",
                            rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        ValidaFaixaAlcada();
        // Last step, reached only by a range that passed the checks: the company row under edit is
        // saved and put back into edit before the range is written.
        GravaLinhaEmEdicao();
    };
    f.AfterPost = [](rtl::TDataSet* d) { AplicaJa(d); };
    // Moving to another range reloads its users. While the controls are disabled the reload is
    // skipped, which spares a query for each record a loop passes over.
    f.AfterScroll = [this](rtl::TDataSet* d) {
        if (!d->ControlsDisabled()) ReabreUsuariosFaixa();
    };

    Consulta(Qr_Alcada_Limite_Credito_Usuario, DS_Alcada_Limite_Credito_Usuario,
             "Qr_Alcada_Limite_Credito_Usuario",
             "SELECT * FROM morva_ven.alcada_limite_credito_usuario\n"
             " WHERE id_alcada_limite_credito = :id_alcada_limite_credito\n ORDER BY usuario");
    rtl::TFDQuery& u = *Qr_Alcada_Limite_Credito_Usuario;
    EmCache(u, "MORVA_VEN.ALCADA_LIMITE_CREDITO_USUARIO", "ID_ALCADA_LIMITE_CREDITO_USUAR");
    // The range is read at the moment of opening, so whoever opens this query gets the users of
    // the current range. Without an open, filled range list the parameter is 0.
    u.BeforeOpen = [this](rtl::TDataSet*) {
        rtl::TFDQuery& faixa = *Qr_Alcada_Limite_Credito;
        const double id = faixa.Active() && !faixa.IsEmpty()
                              ? faixa.FieldByName("ID_ALCADA_LIMITE_CREDITO")->AsFloat()
                              : 0;
        Qr_Alcada_Limite_Credito_Usuario->ParamByName("id_alcada_limite_credito").SetAsFloat(id);
    };
    // A range still being inserted is posted first, because the new user has to refer to a stored
    // range. If the range fails its checks, the Abort travels up and the user is not inserted
    // either.
    u.BeforeInsert = [this](rtl::TDataSet*) {
        if (Qr_Alcada_Limite_Credito->State() == rtl::dsInsert) Qr_Alcada_Limite_Credito->Post();
    };
    // Links the new user to the current range, proposes approval as the operation, and clears the
    // failure mark left by an earlier name.
    u.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_ALCADA_LIMITE_CREDITO_USUAR")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_ALCADA_LIMITE_CREDITO_USUAR")));
        d->FieldByName("OPERACAO")->SetValue(rtl::Variant(std::string("A")));
        d->FieldByName("ID_ALCADA_LIMITE_CREDITO")
            ->SetValue(Qr_Alcada_Limite_Credito->FieldByName("ID_ALCADA_LIMITE_CREDITO")->Value());
        FalhaUsuarioAlcada = "N";
    };
    // Requires a user and an operation, then checks the name against accounts and against the
    // range. These tests also cover posts that do not come from the name cell, such as the one in
    // PostaFilhos.
    u.BeforePost = [this](rtl::TDataSet* d) {
        if (SomenteLeituraAtivo()) rtl::Abort();
        rtl::TField* usuario = d->FieldByName("USUARIO");
        if (rtl::Trim(usuario->AsString()).empty()) {
            rtl::MessageDlg("Atenção! É obrigatório informar o Usuário.", rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        if (rtl::Trim(d->FieldByName("OPERACAO")->AsString()).empty()) {
            rtl::MessageDlg("Atenção! É obrigatório informar a Operação.", rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        // Runs before the name is rewritten in upper case, and compares without regard to case, so
        // "abc" is found as ABC and then stored as ABC.
        ValidaUsuarioAlcada(usuario->AsString());
        // The user cell takes upper case.
        usuario->SetValue(rtl::Variant(rtl::UpperCase(rtl::Trim(usuario->AsString()))));
        GravaLinhaEmEdicao();
    };
    // The row is written at once and the failure mark cleared, so the next name is validated
    // afresh.
    u.AfterPost = [this](rtl::TDataSet* d) {
        AplicaJa(d);
        FalhaUsuarioAlcada = "N";
    };

    Grid_AlcadasDBTableView1 =
        Grade("Grid_Alcadas", "grpAlcadasParaAprovacao", DS_Alcada_Limite_Credito.get(),
              {"ID_ALCADA_LIMITE_CREDITO=ID", "VALOR_INICIAL=Valor Inicial", "VALOR_FINAL=Valor Final"});
    Grid_AlcadasDBTableView1->OptionsData.Editing = true;
    // New ranges can be typed straight into the grid as well as started from the menu. The range
    // number in the first column stays closed, since AfterInsert fills it.
    Grid_AlcadasDBTableView1->OptionsData.Inserting = true;
    Grid_AlcadasDBTableView1->Columns(0)->Options.Editing = false;
    Grid_UsuarioAutorizadosDBTableView1 = Grade("Grid_UsuarioAutorizados", "grpAlcadasParaAprovacao",
                                                DS_Alcada_Limite_Credito_Usuario.get(),
                                                {"USUARIO=Usuário", "OPERACAO=Operação"});
    Grid_UsuarioAutorizadosDBTableView1->OptionsData.Editing = true;
    rtl::TcxGridColumn* colunaUsuario = Grid_UsuarioAutorizadosDBTableView1->Columns(0);
    // The button in the name cell opens the user search. As the record is then often already in
    // edit, AdicionaUsuarioAlcada fills that record instead of adding another.
    colunaUsuario->Properties.OnButtonClick = [this](rtl::TObject*, int) { AdicionaUsuarioAlcada(); };
    // A changed name deserves a new check, so the mark of the last failure is dropped.
    colunaUsuario->Properties.OnEditValueChanged = [this](rtl::TObject*) { FalhaUsuarioAlcada = "N"; };
    // Validates a name typed into the cell and posts the record from there. While the mark is not
    // N, the name has already been refused with a message, and the check is skipped so the user is
    // not told twice.
    colunaUsuario->Properties.OnValidate = [this](rtl::TObject*, rtl::Variant& valor, std::string&, bool& erro) {
        rtl::TFDQuery& q = *Qr_Alcada_Limite_Credito_Usuario;
        if (FalhaUsuarioAlcada != "N" || !EmEdicao(&q)) return;
        const std::string digitado = valor.IsNull() ? "" : rtl::Trim(valor.AsString());
        // The checks report failure by Abort. That exception is caught here and turned into the
        // cell's error flag, which is how the grid learns that the value was refused.
        try {
            if (!digitado.empty()) ValidaUsuarioAlcada(digitado);
            if (q.FieldByName("USUARIO")->IsNull()) q.FieldByName("USUARIO")->SetValue(rtl::Variant(digitado));
            q.Post();
        } catch (const rtl::EAbort&) {
            erro = true;
        }
    };
    Grid_UsuarioAutorizadosDBTableView1->Columns(1)->Properties.Items = {"Aprovação", "Visto"};

    auto menu = [this](const char* nome, rtl::TcxGridDBTableView* vista) {
        auto* m = Cria<rtl::TPopupMenu>(&janela, nome, nullptr);
        (void)vista;
        return m;
    };
    // The shortcuts are the same as in the certificate menu: Insert adds, Enter changes, Ctrl with
    // Delete removes.
    PopupMenu5 = menu("PopupMenu5", Grid_AlcadasDBTableView1);
    rtl::NewItem(&janela, PopupMenu5->Items(), "Ad&iciona", rtl::ShortCut(45, {}), [this](rtl::TObject*) {
        AdicionaFaixa();
    }, "miAdicionaFaixa");
    // The test for an empty list is needed because Edit on an empty dataset starts an insert
    // instead.
    rtl::NewItem(&janela, PopupMenu5->Items(), "Modi&fica", rtl::ShortCut(13, {}), [this](rtl::TObject*) {
        if (!SomenteLeituraAtivo() && Qr_Alcada_Limite_Credito->Active() && !Qr_Alcada_Limite_Credito->IsEmpty())
            Qr_Alcada_Limite_Credito->Edit();
    }, "miModificaFaixa");
    rtl::NewItem(&janela, PopupMenu5->Items(), "Excl&ui", rtl::ShortCut(46, {rtl::ssCtrl}),
                 [this](rtl::TObject*) { ExcluiFaixa(); }, "miExcluiFaixa");
    PopupMenu6 = menu("PopupMenu6", Grid_UsuarioAutorizadosDBTableView1);
    // Tells the user when there is no range at all. AdicionaUsuarioAlcada would return without a
    // word in that case.
    rtl::NewItem(&janela, PopupMenu6->Items(), "Ad&iciona", rtl::ShortCut(45, {}), [this](rtl::TObject*) {
        if (!Qr_Alcada_Limite_Credito->Active() || Qr_Alcada_Limite_Credito->IsEmpty()) {
            rtl::MessageDlg("Atenção! Não existe faixa de Alçada Cadastrado.", rtl::mtWarning, {rtl::mbOK});
            return;
        }
        AdicionaUsuarioAlcada();
    }, "miAdicionaUsuarioFaixa");
    // Created without a handler and kept hidden; a range user is changed directly in the grid
    // cells.
    rtl::NewItem(&janela, PopupMenu6->Items(), "Modi&fica", rtl::ShortCut(13, {}), nullptr, "miModificaUsuarioFaixa")
        ->Visible = false;
    rtl::NewItem(&janela, PopupMenu6->Items(), "Excl&ui", rtl::ShortCut(46, {rtl::ssCtrl}),
                 [this](rtl::TObject*) { ExcluiUsuarioAlcada(); }, "miExcluiUsuarioFaixa");

    // The range panel starts hidden and is brought up by ExibeAlcadasAprovacao when the row or the
    // radio group asks for ranges.
    if (auto* painel = C<rtl::TControl>("Pn_AlcadaParaAprovacao")) painel->SetVisible(false);
    Clique("chkAtivarControleAnaliseCredito", [this] {
        HabilitaAnaliseCredito(C<rtl::TCheckBox>("chkAtivarControleAnaliseCredito")->Checked());
    });
    // Translates the button position into the stored value. "Utiliza" is index 0 and means 1, "Não
    // Utiliza" is index 1 and means 0; no selection, index -1, also gives 0.
    Clique("RG_AlcadaParaAprovacao", [this] {
        ExibeAlcadasAprovacao(C<rtl::TDBRadioGroup>("RG_AlcadaParaAprovacao")->ItemIndex() == 0 ? 1 : 0);
    });
    Clique("btnAdicionaAnaliseCredito", [this] { btnAdicionaAnaliseCreditoClick(); });
    Clique("btnExcluiAnaliseCredito", [this] { EvExcluirAnaliseCredityoClick(); });
    Clique("SpB_CopiarRegrasAnaliseCredito", [this] { SpB_CopiarRegrasAnaliseCreditoClick(); });
    // Ranges are loaded when the user turns to the credit analysis tab, not when the window opens.
    if (auto* pc = C<rtl::TPageControl>("pgCreditoCobranca"))
        pc->OnChange = [this](rtl::TObject*) { EvAtivaAnaliseCreditoChange(); };
}

void TPaginaCreditoCobranca::HabilitaAnaliseCredito(bool ligado) {
    Habilita(kAnaliseCredito, ligado, rtl::clBtnFace);
}

// Switches between two ways of approving. With ranges in use, Valor 1, the panel appears and the
// approve column, index 2, disappears from the analyst grid; with another value it is the other
// way round. The ranges are closed in both cases and read again only when they are visible.
void TPaginaCreditoCobranca::ExibeAlcadasAprovacao(int Valor) {
    auto* painel = C<rtl::TControl>("Pn_AlcadaParaAprovacao");
    const bool visivel = Valor == 1;
    if (painel != nullptr) painel->SetVisible(visivel);
    if (gridAnaliseCreditoDBTableView1 != nullptr) gridAnaliseCreditoDBTableView1->Columns(2)->Visible = !visivel;
    Qr_Alcada_Limite_Credito->Close();
    if (visivel) ReabreFaixas();
}

// The ranges come first, because the users' query takes its parameter from the current range as it
// opens.
void TPaginaCreditoCobranca::ReabreFaixas() {
    Qr_Alcada_Limite_Credito->Close();
    Qr_Alcada_Limite_Credito->Open();
    ReabreUsuariosFaixa();
}

// Closing and opening makes BeforeOpen run again and pick up the current range. With the range
// list closed, the users stay closed as well.
void TPaginaCreditoCobranca::ReabreUsuariosFaixa() {
    Qr_Alcada_Limite_Credito_Usuario->Close();
    if (Qr_Alcada_Limite_Credito->Active()) Qr_Alcada_Limite_Credito_Usuario->Open();
}

// Acts only when the credit analysis tab has become the active one. It takes its values from the
// row, not from the controls, so the tab shows what the row holds.
void TPaginaCreditoCobranca::EvAtivaAnaliseCreditoChange() {
    auto* pc = C<rtl::TPageControl>("pgCreditoCobranca");
    if (pc == nullptr || pc->ActivePage() != C<rtl::TTabSheet>("tabAnaliseCredito")) return;
    const bool ligado = janela.Numero("ATIVAR_CONTROLE_ANALI_CREDITO") == 1;
    ExibeAlcadasAprovacao(static_cast<int>(janela.Numero("ALCADA_APROVAR_AVFINANCEIRA")));
    HabilitaAnaliseCredito(ligado);
    // The test is on the panel's visibility, as just set by ExibeAlcadasAprovacao from the row's
    // value.
    if (auto* painel = C<rtl::TControl>("Pn_AlcadaParaAprovacao"); painel != nullptr && painel->Visible())
        ReabreFaixas();
}

// Adds an analyst chosen from the accounts that belong to an employee. AfterInsert supplies key,
// company and flags, so only the name is set here before the post.
void TPaginaCreditoCobranca::btnAdicionaAnaliseCreditoClick() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& q = *Q_AnaliseCredito;
    if (!q.Active()) Reabre(q);
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT U.USERNAME \"Usuário\"\n  FROM ALL_USERS U, MORVA_RH.FUNCIONARIO F\n"
        " WHERE F.USERNAME = U.USERNAME\n"
        "   AND U.USERNAME NOT IN (SELECT P.USUARIO FROM MORVA_VEN.PERMISSAO_ANALISE_CREDITO P\n"
        "                           WHERE P.CODIGO_EMPRESA = " +
            Empresa() + ")",
        1, 1, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) return;
    const std::string nome = escolhido.AsString();
    // The search leaves out names with an exact comparison, while this pass ignores case: with
    // "abc" in the list, ABC could still be offered and is refused here. It also covers rows in
    // the open list that the search query did not see.
    for (q.First(); !q.Eof(); q.Next())
        if (rtl::UpperCase(q.FieldByName("USUARIO")->AsString()) == rtl::UpperCase(nome)) {
            rtl::MessageDlg("Usuário Já Selecionado, Selecione Outro!", rtl::mtWarning, {rtl::mbOK});
            return;
        }
    q.Append();
    q.FieldByName("USUARIO")->SetValue(rtl::Variant(nome));
    q.Post();
}

// Removes the current analyst after a confirmation.
void TPaginaCreditoCobranca::EvExcluirAnaliseCredityoClick() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& q = *Q_AnaliseCredito;
    if (!q.Active() || q.IsEmpty()) return;
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    q.Delete();
    // A delete does not pass through AfterPost, so the change is applied explicitly.
    AplicaJa(&q);
}

// Saves the company row in the middle of an edit and reopens the edit, so the user can go on
// working. A row still being inserted is left as it is, and so is one at rest.
void TPaginaCreditoCobranca::GravaLinhaEmEdicao() {
    if (janela.MainTable == nullptr || janela.MainTable->State() != rtl::dsEdit) return;
    janela.Grava();
    janela.Altera();
}

// Opens an empty range and leaves it to the user. Nothing is stored or checked until it is posted,
// when BeforePost looks at the limits.
void TPaginaCreditoCobranca::AdicionaFaixa() {
    if (SomenteLeituraAtivo()) return;
    if (!Qr_Alcada_Limite_Credito->Active()) ReabreFaixas();
    Qr_Alcada_Limite_Credito->Append();
}

// Deletes the current range unless it still has users, which have to be removed first. That keeps
// users from pointing to a range that is gone.
void TPaginaCreditoCobranca::ExcluiFaixa() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& f = *Qr_Alcada_Limite_Credito;
    if (!f.Active() || f.IsEmpty()) return;
    // The users' query follows the current range, so its being empty means this range has no
    // users.
    if (Qr_Alcada_Limite_Credito_Usuario->Active() && !Qr_Alcada_Limite_Credito_Usuario->IsEmpty()) {
        rtl::MessageDlg("Existe Usuários Autorizados Cadastrado para essa faixa.", rtl::mtWarning, {rtl::mbOK});
        return;
    }
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtWarning, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes) return;
    f.Delete();
    AplicaJa(&f);
    // Another range is current after the delete; reading both lists again brings its users into
    // view.
    ReabreFaixas();
}

// Refuses a range that touches another one. The four conditions cover a new start or end inside an
// existing range and an existing start or end inside the new one. Limits are inclusive: beside 0
// to 1000, a range from 1000 to 2000 is refused and one from 1000.01 passes. The last two
// conditions catch a new range that encloses an old one, such as 500 to 3000 around 1000 to 2000.
void TPaginaCreditoCobranca::ValidaFaixaAlcada() {
    rtl::TFDQuery& f = *Qr_Alcada_Limite_Credito;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("SELECT COUNT(*) QTDE FROM MORVA_VEN.ALCADA_LIMITE_CREDITO A\n"
                  " WHERE A.ID_ALCADA_LIMITE_CREDITO <> :ID\n"
                  "   AND (:INICIAL BETWEEN A.VALOR_INICIAL AND A.VALOR_FINAL\n"
                  "     OR :FINAL BETWEEN A.VALOR_INICIAL AND A.VALOR_FINAL\n"
                  "     OR A.VALOR_INICIAL BETWEEN :INICIAL AND :FINAL\n"
                  "     OR A.VALOR_FINAL BETWEEN :INICIAL AND :FINAL)");
    // The range's own number is excluded, otherwise changing a stored range would find itself and
    // be refused.
    q.ParamByName("ID").SetAsFloat(f.FieldByName("ID_ALCADA_LIMITE_CREDITO")->AsFloat());
    q.ParamByName("INICIAL").SetAsFloat(f.FieldByName("VALOR_INICIAL")->AsFloat());
    q.ParamByName("FINAL").SetAsFloat(f.FieldByName("VALOR_FINAL")->AsFloat());
    q.Open();
    // The count covers stored ranges only; the record being posted is compared through the
    // parameters.
    if (q.FieldByName("QTDE")->AsFloat() > 0) {
        rtl::MessageDlg("Atenção! Já existe faixa de valor cadastrada para o intervalo informado.!", rtl::mtWarning,
                        {rtl::mbOK});
        rtl::Abort();
    }
}

// Accepts a name if it is a database account tied to an employee and is not yet listed for the
// range. On failure it sets FalhaUsuarioAlcada to S before the Abort, which tells the cell's
// OnValidate that the message was already shown. An empty name passes here; BeforePost is what
// requires one.
void TPaginaCreditoCobranca::ValidaUsuarioAlcada(const std::string& Usuario) {
    if (rtl::Trim(Usuario).empty()) return;
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    // Both sides must match: an account without an employee record is refused just like an unknown
    // name. Case is ignored and surrounding blanks are dropped.
    q.SQL.SetText("SELECT COUNT(*) QTDE FROM ALL_USERS U, MORVA_RH.FUNCIONARIO F\n"
                  " WHERE F.USERNAME = U.USERNAME AND UPPER(U.USERNAME) = UPPER(:USUARIO)");
    q.ParamByName("USUARIO").SetAsString(rtl::Trim(Usuario));
    q.Open();
    if (q.FieldByName("QTDE")->AsFloat() == 0) {
        rtl::MessageDlg("Usuário não cadastrado!", rtl::mtWarning, {rtl::mbOK});
        FalhaUsuarioAlcada = "S";
        rtl::Abort();
    }
    rtl::TFDQuery& u = *Qr_Alcada_Limite_Credito_Usuario;
    rtl::TFDQuery d;
    d.Connection = Global_Library->DBXConnection;
    // Looks for the same name in the same range. The record's own key is excluded, so posting it
    // again, for example after changing the operation, does not count as a duplicate.
    d.SQL.SetText("SELECT COUNT(*) QTDE FROM MORVA_VEN.ALCADA_LIMITE_CREDITO_USUARIO AU\n"
                  " WHERE AU.ID_ALCADA_LIMITE_CREDITO = :ALCADA AND UPPER(AU.USUARIO) = UPPER(:USUARIO)\n"
                  "   AND AU.ID_ALCADA_LIMITE_CREDITO_USUAR <> :ID");
    // Range and key are read from the current user record, so the method has to be called while
    // that record is the one being checked.
    d.ParamByName("ALCADA").SetAsFloat(u.FieldByName("ID_ALCADA_LIMITE_CREDITO")->AsFloat());
    d.ParamByName("USUARIO").SetAsString(rtl::Trim(Usuario));
    d.ParamByName("ID").SetAsFloat(u.FieldByName("ID_ALCADA_LIMITE_CREDITO_USUAR")->AsFloat());
    d.Open();
    if (d.FieldByName("QTDE")->AsFloat() > 0) {
        // The message quotes the limits of the current range, since the user knows a range by its
        // values rather than its number.
        rtl::TFDQuery& f = *Qr_Alcada_Limite_Credito;
        rtl::MessageDlg("Usuário " + Usuario + " já cadastrado para a faixa " +
                            f.FieldByName("VALOR_INICIAL")->AsString() + " a " +
                            f.FieldByName("VALOR_FINAL")->AsString() + "!",
                        rtl::mtWarning, {rtl::mbOK});
        FalhaUsuarioAlcada = "S";
        rtl::Abort();
    }
}

// Adds a user to the current range through the search window, or fills the record already open
// when called from the name cell.
void TPaginaCreditoCobranca::AdicionaUsuarioAlcada() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& f = *Qr_Alcada_Limite_Credito;
    rtl::TFDQuery& u = *Qr_Alcada_Limite_Credito_Usuario;
    // An empty range list is still accepted while a first range is being inserted, because the
    // users' BeforeInsert posts that range.
    if (!f.Active() || (f.IsEmpty() && f.State() != rtl::dsInsert)) return;
    if (!u.Active()) ReabreUsuariosFaixa();
    // A record already in edit or insert is kept, so the button in the cell does not leave a
    // half-filled row behind.
    if (u.State() == rtl::dsBrowse) u.Append();
    // Read after the Append, when AfterInsert has linked the record to its range. The cast removes
    // the decimals: to_string on a double would give 12.000000, and the query needs 12.
    const std::string alcada = std::to_string(static_cast<long long>(u.FieldByName("ID_ALCADA_LIMITE_CREDITO")->AsFloat()));
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT U.USERNAME \"Usuário\", F.NOME \"Nome\"\n  FROM ALL_USERS U, MORVA_RH.FUNCIONARIO F\n"
        " WHERE F.USERNAME = U.USERNAME AND F.USERNAME IS NOT NULL\n"
        "   AND U.USERNAME NOT IN (SELECT AU.USUARIO FROM MORVA_VEN.ALCADA_LIMITE_CREDITO_USUARIO AU\n"
        "                           WHERE AU.ID_ALCADA_LIMITE_CREDITO = " +
            alcada + ")",
        1, 1, 1, morva::pgWordSearch, "");
    if (escolhido.IsNull()) {
        // Giving up the search also gives up the record that was opened for it.
        u.Cancel();
        return;
    }
    u.FieldByName("USUARIO")->SetValue(rtl::Variant(escolhido.AsString()));
    // Posting runs the name checks again and then stores the row, so a choice from the list goes
    // through the same rules as a typed name.
    u.Post();
}

// Removes the current user of the range after a confirmation and reads the list again.
void TPaginaCreditoCobranca::ExcluiUsuarioAlcada() {
    if (SomenteLeituraAtivo()) return;
    rtl::TFDQuery& u = *Qr_Alcada_Limite_Credito_Usuario;
    if (!u.Active() || u.IsEmpty()) return;
    // A refusal ends in Abort, which unwinds the calling event too, where the other delete methods
    // simply return.
    if (rtl::MessageDlg("Deseja excluir registro?", rtl::mtWarning, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        rtl::Abort();
    u.Delete();
    AplicaJa(&u);
    ReabreUsuariosFaixa();
}

// Calls the database procedure that copies the analysis rules to related companies. The block
// commits by itself, so the copy is final when this returns. Mind the argument order: the company
// is third and the rest are integers, which convert without complaint, so swapped arguments would
// still compile.
void TPaginaCreditoCobranca::CopiaRegrasAnaliseCredito(int AlcadaAprovar, int AprovarDesbloqueioInativos,
                                                       double CodigoEmpresa, int AprovarDesbloqInadimplente) {
    rtl::TFDQuery q;
    q.Connection = Global_Library->DBXConnection;
    q.SQL.SetText("BEGIN MORVA_VEN.PKG_ALCADA_LIMITE_CREDITO.COPIAR_REGRAS_ANALISE_CREDITO(:P_CODIGO_EMPRESA,:P_"
                  "ALCADA_APROVAR_AVFINANCEIRA,:P_APROVAR_DESBLOQUEIO_INATIVOS,:P_APROVAR_DESBLOQ_INADIMPLENTE); "
                  "COMMIT; END;");
    // Parameters are bound by name, so their order here need not follow the signature above.
    q.ParamByName("P_CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    q.ParamByName("P_ALCADA_APROVAR_AVFINANCEIRA").SetAsInteger(AlcadaAprovar);
    q.ParamByName("P_APROVAR_DESBLOQUEIO_INATIVOS").SetAsInteger(AprovarDesbloqueioInativos);
    q.ParamByName("P_APROVAR_DESBLOQ_INADIMPLENTE").SetAsInteger(AprovarDesbloqInadimplente);
    q.ExecSQL();
}

// Saves what is pending, asks for confirmation and runs the copy. The order is needed because the
// procedure works in the database and sees only what has been written there.
void TPaginaCreditoCobranca::SpB_CopiarRegrasAnaliseCreditoClick() {
    // The copy writes other companies' rows at once: refused to a user who may not update.
    if (SomenteLeituraAtivo()) return;
    // A closed query counts as empty. The copy is refused only when analysts, ranges and range
    // users are all empty; one filled list is enough to go on.
    auto vazia = [](rtl::TFDQuery& q) { return !q.Active() || q.IsEmpty(); };
    if (vazia(*Q_AnaliseCredito) && vazia(*Qr_Alcada_Limite_Credito) && vazia(*Qr_Alcada_Limite_Credito_Usuario)) {
        rtl::MessageDlg("Não existe parametrização para ser copiada.", rtl::mtWarning, {rtl::mbOK});
        return;
    }
    // If the company row cannot be saved the copy stops here, before the question is asked.
    if (!GravaEmEdicao()) return;
    // Child rows under edit are posted, which stores them, and then put back into edit so the user
    // finds them as before. A row that fails its checks raises Abort and ends the whole action.
    for (rtl::TFDQuery* q : {Q_AnaliseCredito.get(), Qr_Alcada_Limite_Credito.get(),
                             Qr_Alcada_Limite_Credito_Usuario.get()})
        if (EmEdicao(q)) {
            q->Post();
            q->Edit();
        }
    if (rtl::MessageDlg("Deseja copiar essas regras para todas as filiais relacionadas a essa empresa?",
                        rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
        return;
    // A silent Abort is passed on so that it stays silent. Other errors are shown with their text,
    // and the method returns before the success message.
    try {
        CopiaRegrasAnaliseCredito(static_cast<int>(janela.Numero("ALCADA_APROVAR_AVFINANCEIRA")),
                                  static_cast<int>(janela.Numero("APROVAR_DESBLOQUEIO_INATIVOS")),
                                  janela.Numero("CODIGO_EMPRESA"),
                                  static_cast<int>(janela.Numero("APROVAR_DESBLOQ_INADIMPLENTE")));
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        rtl::MessageDlg(std::string("Erro ao realizar a copia.") + "\r" + e.what(), rtl::mtError, {rtl::mbOK});
        return;
    }
    rtl::MessageDlg("Copia realizada com sucesso", rtl::mtInformation, {rtl::mbOK});
}

// The window's show step and save.

void TPaginaCreditoCobranca::Passo(const std::string& passo) {
    // Ticks a box when the column holds exactly 1; another value unticks it.
    auto marca = [this](const char* box, const char* coluna) {
        if (auto* k = C<rtl::TCheckBox>(box)) k->SetChecked(janela.Numero(coluna) == 1);
    };
    if (passo == "ObservacaoBloqueioDevolucao") {
        // Marks the start of loading. From here until one of the later steps lowers the flag,
        // RotinaPadrao does not write to the row.
        exibindo_ = true;
    } else if (passo == "PaginaBloqueioDesbloqueio") {
        // Each showing starts on the first inner tab, so the analysis tab is loaded by the change
        // event when the user turns to it.
        if (auto* pc = C<rtl::TPageControl>("pgCreditoCobranca"))
            pc->SetActivePage(C<rtl::TTabSheet>("tabBloqueioDesbloqueio"));
    } else if (passo == "ProcessosCredito" || passo == "ProcessosCreditoNovamente") {
        // The second pass repeats the loading of the blocks but leaves chkAtivarAcumulo as it is.
        if (passo == "ProcessosCredito") marca("chkAtivarAcumulo", "PROCESSA_MAIOR_ACUMULO");
        marca("chkAtivarBloqueioPorInadimplencia", "PROCESSA_BLOQUEIO_AUTOMATICO");
        marca("chkAtivarBloqueioInatividade", "PROCESSA_BLOQUEIO_INATIVIDADE");
        MostraHoras();
        // Runs after the boxes are set, because the rules read the boxes and not the columns. The
        // two calls after it cover the accumulation and exposure switches, which are not in its
        // list.
        AplicaRegrasBloqueio();
        validarBotaoMaiorAcumulo();
        chkAtivarAcumuloMECClick();
        // The second pass is where loading ends; from then on an empty routine may receive its
        // default.
        if (passo == "ProcessosCreditoNovamente") exibindo_ = false;
    } else if (passo == "FilhosDaEmpresa") {
        // Closed and opened again so that the analysts belong to the company now shown. The
        // collection users follow in the same step.
        Q_AnaliseCredito->Close();
        Q_AnaliseCredito->ParamByName("codigo_empresa").SetAsInteger(static_cast<int>(janela.Numero("CODIGO_EMPRESA")));
        Q_AnaliseCredito->Open();
        ReabreUsuariosCobranca();
    } else if (passo == "UsuariosCobranca") {
        // Reads the column instead of the box, so the result does not depend on the box having
        // been loaded.
        Habilita({"btn_Add_Usuario", "btn_Del_Usuario"}, janela.Numero("BO_PERMITE_OUTROS_EXCLUIR") == 1,
                 rtl::clBtnFace);
    } else if (passo == "BloqueioNaAlteracao") {
        marca("DBCheckBox4", "BLOQUEIO_CLIENTE_ALTERA");
    } else if (passo == "ValidarTitulosVencidos") {
        // The same visibility rule as the click on DBCheckBox10, taken from the stored value.
        if (auto* v = C<rtl::TControl>("DBChkValidarExistenciaTitulosVencidos"))
            v->SetVisible(janela.Numero("DESBLOQUEIO_REDE") == 1);
    } else if (passo == "Monitoramento") {
        chkJobClick();
    } else if (passo == "SafeTrace") {
        if (auto* k = C<rtl::TCheckBox>("chkAtivarControlePontualidade"))
            Habilita({"edtHoraPontualidade"}, k->Checked(), rtl::clBtnFace);
    } else if (passo == "ValidaObjetoCusto") {
        // Lowers the flag once more at this step, so it does not stay up if the second credit pass
        // did not run.
        exibindo_ = false;
    }
}

// Disables the buttons that add, delete or copy. The grids and menus are not touched here; the
// click methods and the BeforePost handlers test the read-only state themselves.
void TPaginaCreditoCobranca::SomenteLeitura() {
    Habilita({"btn_Add_Usuario", "btn_Del_Usuario", "btnAdicionaAnaliseCredito", "btnExcluiAnaliseCredito",
              "SpB_CopiarRegrasAnaliseCredito"},
             false, rtl::clBtnFace);
}

void TPaginaCreditoCobranca::PostaFilhos() {
    // Posts open child records so that the window's save does not leave them behind. Ranges come
    // before their users, as a user needs a stored range. The collection users are not in the list
    // because they are posted as soon as they are chosen. A failed check raises Abort and stops
    // the loop.
    for (rtl::TFDQuery* q :
         {Q_AnaliseCredito.get(), Qr_Alcada_Limite_Credito.get(), Qr_Alcada_Limite_Credito_Usuario.get()})
        if (EmEdicao(q)) q->Post();
}

void TPaginaCreditoCobranca::Fecha() {
    // A user ticked in the list and not yet posted is written now; read-only mode writes nothing.
    rtl::TFDQuery& q = *Q_AnaliseCredito;
    // Cancel throws the open change away without running BeforePost, which would otherwise abort
    // in read-only mode and keep the query from being closed.
    if (EmEdicao(&q)) {
        if (SomenteLeituraAtivo())
            q.Cancel();
        else
            q.Post();
    }
    q.Close();
}

std::unique_ptr<TPaginaDetalhe> CriaPaginaCreditoCobranca(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaCreditoCobranca>(janela);
}

} // namespace melvanta::paginas
