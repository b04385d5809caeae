// The order page's sub-pages "Campanha Venda", "Horário Digitação", "Fechamento Pedido" and
// "Forma Expedição": the campaign's integration and text validators, the users' own order-entry
// hours through their dialog, the price-release notice, the flex account and the shipping-form users.
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhePedidoHorarios.h"

#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalheExcecoesHorario.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace melvanta::paginas {

using T = TTipoCampo;
using F = TFormaValidador;

// Supplies the campaign, order-entry hours, closing and shipping-form tabs as tables of controls
// and lookups, and gives them their behaviour through TPaginaHorarios. Controls are found by name
// at run time, so a name in a table and the same name in a handler must change together. The
// constructor creates the two list queries and connects the events. Passo then sets what is
// enabled from the check boxes and rereads the lists, and clicks on those boxes run the same
// methods again. Hour exceptions change through Dialogo, while the shipping users are written
// directly by their two button handlers.
std::vector<TCampoPagina> CamposHorarios() {
    // A row gives the kind, the control name, the bound column, the caption and the parent. A tab
    // or group stands before the rows that name it as parent, as GroupBoxExcecoesHorario does
    // before its three buttons; keep that order when adding a row.
    return {
        {T::Aba, "tabCampanhaVenda", nullptr, "Campanha Venda", "pgPedidos", nullptr},
        {T::Rotulo, "LabelAPISMS", nullptr, "API SMS", "tabCampanhaVenda", nullptr},
        {T::Edit, "edtAPIIntegracaoSMS", "ID_API_INTEGRACAO_SMS", nullptr, "tabCampanhaVenda", nullptr},
        {T::Botao, "btnAPIIntegracaoSMS", nullptr, nullptr, "tabCampanhaVenda", nullptr},
        {T::Texto, "DBTextAPIIntegracaoSMS", "NOME_API_INTEGRACAO_SMS", nullptr, "tabCampanhaVenda", nullptr},
        {T::Rotulo, "LabelAutoTextoSMS", nullptr, "Auto Texto SMS", "tabCampanhaVenda", nullptr},
        {T::Edit, "edtAutoTextoSMS", "ID_AUTO_TEXTO_SMS", nullptr, "tabCampanhaVenda", nullptr},
        {T::Botao, "btnAutoTextoSMS", nullptr, nullptr, "tabCampanhaVenda", nullptr},
        {T::Texto, "DBTextAutoTextoSMS", "NOME_AUTO_TEXTO_SMS", nullptr, "tabCampanhaVenda", nullptr},
        {T::Rotulo, "LabelAPILinkCurto", nullptr, "API Encurtador de Link", "tabCampanhaVenda", nullptr},
        {T::Edit, "edtAPIIntegracaoLinkCurto", "ID_API_INTEGRACAO_LINK_CURTO", nullptr, "tabCampanhaVenda",
         nullptr},
        {T::Botao, "btnAPIIntegracaoLinkCurto", nullptr, nullptr, "tabCampanhaVenda", nullptr},
        {T::Texto, "DBTextAPILinkCurto", "NOME_API_INTEGRACAO_LINK_CURTO", nullptr, "tabCampanhaVenda",
         nullptr},
        {T::Rotulo, "LabelLinkBase", nullptr, "Link Base Campanha Venda", "tabCampanhaVenda", nullptr},
        {T::Edit, "edtLinkBaseCampanhaVenda", "LINK_BASE_CAMPANHA_VENDA", nullptr, "tabCampanhaVenda",
         nullptr},
        {T::Rotulo, "LabelAutoTextoEmail", nullptr, "Auto Texto E-mail", "tabCampanhaVenda", nullptr},
        {T::Edit, "edtAutoTextoEmailCampanhaVenda", "ID_AUTO_TEXTO_EMAIL_CAMPANHA", nullptr,
         "tabCampanhaVenda", nullptr},
        {T::Botao, "btnAutoTextoEmailCampanhaVenda", nullptr, nullptr, "tabCampanhaVenda", nullptr},
        {T::Texto, "DBTextAutoTextoEmail", "NOME_AUTO_TEXTO_EMAIL_CAMPANHA", nullptr, "tabCampanhaVenda",
         nullptr},
        {T::Aba, "tabHorarioDigitacao", nullptr, "Horário Digitação", "pgPedidos", nullptr},
        {T::Check, "dbchkAtivaHorario", "ATIVA_HORARIO_PEDIDOS",
         "Ativar regra de horário para Digitação de Pedidos", "tabHorarioDigitacao", nullptr},
        {T::Rotulo, "LabelHoraInicial", nullptr, "Hora Inicial", "tabHorarioDigitacao", nullptr},
        {T::Edit, "cxdbedtHoraInicial", "HORA_INICIAL", nullptr, "tabHorarioDigitacao", nullptr},
        {T::Rotulo, "LabelHoraFinal", nullptr, "Hora Final", "tabHorarioDigitacao", nullptr},
        {T::Edit, "cxdbedtHoraFinal", "HORA_FINAL", nullptr, "tabHorarioDigitacao", nullptr},
        {T::Grupo, "GroupBoxExcecoesHorario", nullptr, "Exceções", "tabHorarioDigitacao", nullptr},
        {T::Botao, "btnAdicionarHorarioPedido", nullptr, nullptr, "GroupBoxExcecoesHorario", nullptr},
        {T::Botao, "btnExcluirHorarioPedido", nullptr, nullptr, "GroupBoxExcecoesHorario", nullptr},
        {T::Botao, "btnAtualizaHorarioPedido", nullptr, nullptr, "GroupBoxExcecoesHorario", nullptr},
        {T::Aba, "tabFechamentoPedido", nullptr, "Fechamento Pedido", "pgPedidos", nullptr},
        {T::Check, "ckbUtilizaNotificacaoLiberacaoPreco", "UTILIZA_NOTIFICACAO_LIB_PRECO",
         "Utiliza notificação de Agente de Vendas na Liberação de Preço Pedido", "tabFechamentoPedido",
         nullptr},
        {T::Rotulo, "LabelAutoTextoLiberacao", nullptr, "Auto Texto E-mail", "tabFechamentoPedido", nullptr},
        {T::Edit, "edtAutoTextoLiberacaoPreco", "ID_AUTO_TEXTO_LIBERACAO_PRECO", nullptr,
         "tabFechamentoPedido", nullptr},
        {T::Botao, "btnAutoTextoLiberacaoPreco", nullptr, nullptr, "tabFechamentoPedido", nullptr},
        {T::Texto, "DBTextAutoTextoLiberacao", "DESC_AUTO_TEXTO_LIB_PRECO", nullptr, "tabFechamentoPedido",
         nullptr},
        {T::Check, "ckbContaCorrenteFlexUtiliza", "CONTA_CORRENTE_FLEX_UTILIZA",
         "Utiliza Conta Corrente Flex", "tabFechamentoPedido", nullptr},
        {T::Rotulo, "LabelContaCorrenteFlexInicio", nullptr, "Data Início", "tabFechamentoPedido", nullptr},
        {T::Edit, "edtContaCorrenteFlexInicio", "CONTA_CORRENTE_FLEX_INICIO", nullptr, "tabFechamentoPedido",
         nullptr},
        {T::Aba, "tabFormaExpedicao", nullptr, "Forma Expedição", "pgPedidos", nullptr},
        {T::Check, "dbchk_bloqueia_formaexpedicao", "BLOQUEIA_FORMA_EXPEDICAO",
         "Bloqueia alteração da Forma Expedição", "tabFormaExpedicao", nullptr},
        {T::Grupo, "GroupBoxUsuariosPermitidos", nullptr, "Usuários permitidos", "tabFormaExpedicao",
         nullptr},
        {T::Botao, "btn_adicionarUsuarioExpedicao", nullptr, nullptr, "GroupBoxUsuariosPermitidos", nullptr},
        {T::Botao, "btn_ExcluirUsuarioExpedicao", nullptr, nullptr, "GroupBoxUsuariosPermitidos", nullptr},
    };
}

namespace {

// Shared by the SMS and the link-shortener buttons, so both offer the same unfiltered list of
// integrations.
const char* const kIntegracoes =
    "SELECT I.ID_INTEGRACAO_API \"Código\"       ,I.NOME              \"Descrição\"   "
    "FROM MORVA_MAT.INTEGRACAO_API I   ORDER BY I.NOME ASC ";
// The process filter here is repeated as the condition of the three text validators below. The two
// must stay equal, or a text picked from the list would be refused when the edit is left.
const char* const kAutoTextos =
    "SELECT AT.ID_AUTO_TEXTO \"Código\"        ,AT.NOME \"Nome\"    FROM MORVA.AUTO_TEXTO "
    "AT    WHERE AT.ID_PROCESSO_NOTIFICACAO = 7  ORDER BY AT.NOME ASC ";

// What each campaign or closing key edit reads when it is left.
struct TValidadorApi {
    // Doubles as the search key: SaiDaApi walks the table until this name equals the edit that was
    // left.
    const char* edit;
    // The field of the main table whose value is looked up, not the text on screen.
    const char* coluna;
    // The field of the main table that receives the name found, or null when there is none.
    const char* descricao;
    const char* tabela;
    const char* campoDescricao;
    const char* campoChave;
    // An extra filter handed to BuscaValor together with the key comparison.
    const char* condicao;
    const char* mensagem;
};

const char* const kAutoTextoNaoLocalizado = "Auto Texto não localizado. Por favor verifique.";

// The table is built once, on the first call, and lives until the program ends, so callers may
// keep the reference. The constructor hooks an exit for each row and SaiDaApi searches the same
// rows, which means a new row here is enough to have its edit validated.
const std::vector<TValidadorApi>& ValidadoresApi() {
    static const std::vector<TValidadorApi> v{
        {"edtAPIIntegracaoSMS", "ID_API_INTEGRACAO_SMS", "NOME_API_INTEGRACAO_SMS",
         "MORVA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API", "",
         "API SMS não localizada. Por favor verifique."},
        {"edtAutoTextoSMS", "ID_AUTO_TEXTO_SMS", "NOME_AUTO_TEXTO_SMS", "MORVA.AUTO_TEXTO", "NOME",
         "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 7", kAutoTextoNaoLocalizado},
        {"edtAPIIntegracaoLinkCurto", "ID_API_INTEGRACAO_LINK_CURTO", "NOME_API_INTEGRACAO_LINK_CURTO",
         "MORVA_MAT.INTEGRACAO_API", "NOME", "ID_INTEGRACAO_API", "",
         "API Encurtador de Link não localizada. Por favor verifique."},
        {"edtAutoTextoEmailCampanhaVenda", "ID_AUTO_TEXTO_EMAIL_CAMPANHA", "NOME_AUTO_TEXTO_EMAIL_CAMPANHA",
         "MORVA.AUTO_TEXTO", "NOME", "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 7", kAutoTextoNaoLocalizado},
        {"edtAutoTextoLiberacaoPreco", "ID_AUTO_TEXTO_LIBERACAO_PRECO", "DESC_AUTO_TEXTO_LIB_PRECO",
         "MORVA.AUTO_TEXTO", "NOME", "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 7", kAutoTextoNaoLocalizado},
    };
    return v;
}

// Fills in the values the five lookups share, so a caller gives only the names and the statement.
// The values are matched by position: a field inserted in the middle of TMembroFamilia would shift
// those after it. The validation table and message are not given here; they are in ValidadoresApi.
TMembroFamilia Membro(const char* edit, const char* botao, const char* coluna, const char* descricao,
                      const char* sql) {
    return {edit,    botao,   coluna,  descricao, sql,     1,    1,     2,   F::Propria,
            nullptr, nullptr, nullptr, nullptr,   nullptr, true, false, true};
}

// Drops the date part and returns the minute of the day, not the hour: 08:30 is stored as a
// fraction of about 0.354167, and times 24 times 60 this rounds to 510. Rounding to whole minutes
// lets two times be compared with == although their dates or last binary digits differ.
double HoraDoDia(const rtl::TField* f) {
    const double v = f->AsFloat();
    return std::round((v - std::floor(v)) * 24 * 60);
}

} // namespace

// The edit, key column and description column of each entry repeat a row of ValidadoresApi. The
// lookup and the exit check must keep writing to the same pair of fields, so change both together.
std::vector<TMembroFamilia> MembrosHorarios() {
    return {
        Membro("edtAPIIntegracaoSMS", "btnAPIIntegracaoSMS", "ID_API_INTEGRACAO_SMS",
               "NOME_API_INTEGRACAO_SMS", kIntegracoes),
        Membro("edtAutoTextoSMS", "btnAutoTextoSMS", "ID_AUTO_TEXTO_SMS", "NOME_AUTO_TEXTO_SMS", kAutoTextos),
        Membro("edtAPIIntegracaoLinkCurto", "btnAPIIntegracaoLinkCurto", "ID_API_INTEGRACAO_LINK_CURTO",
               "NOME_API_INTEGRACAO_LINK_CURTO", kIntegracoes),
        Membro("edtAutoTextoEmailCampanhaVenda", "btnAutoTextoEmailCampanhaVenda",
               "ID_AUTO_TEXTO_EMAIL_CAMPANHA", "NOME_AUTO_TEXTO_EMAIL_CAMPANHA", kAutoTextos),
        Membro("edtAutoTextoLiberacaoPreco", "btnAutoTextoLiberacaoPreco", "ID_AUTO_TEXTO_LIBERACAO_PRECO",
               "DESC_AUTO_TEXTO_LIB_PRECO", kAutoTextos),
    };
}

// Consulta comes first for each list because the references e and x are taken from the query
// pointers it fills. The events are attached here, before Passo reopens the queries, so that
// AfterOpen already runs on that first reading.
TPaginaHorarios::TPaginaHorarios(TF_ParametrosVendaDetalhe& j) : TPaginaDetalhe(j) {
    Consulta(Q_ExcecoesUsuarioPedidos, DS_ExcecoesUsuarioPedidos, "Q_ExcecoesUsuarioPedidos",
             "SELECT U.ID_USUARIO_EXCECAO_HORARIO, U.CODIGO_EMPRESA, U.USUARIO, U.HORARIO_INICIAL, "
             "U.HORARIO_FINAL,\n"
             "       TO_CHAR(HORARIO_INICIAL, 'HH24:MI') DESC_HORARIO_INICIAL,\n"
             "       TO_CHAR(HORARIO_FINAL, 'HH24:MI') DESC_HORARIO_FINAL\n"
             "  FROM MORVA_VEN.USUARIO_EXCECAO_HORARIO U\n WHERE U.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
             " ORDER BY U.USUARIO");
    rtl::TFDQuery& e = *Q_ExcecoesUsuarioPedidos;
    EmCache(e, "MORVA_VEN.USUARIO_EXCECAO_HORARIO", "ID_USUARIO_EXCECAO_HORARIO");
    LigaEmpresa(e);
    // The flags are set again at each opening. The two DESC_ columns are TO_CHAR texts with no
    // column of their own in the table, so they get an empty flag set, while the sequence number
    // is marked as the key.
    e.AfterOpen = [](rtl::TDataSet* d) {
        TCF_Global_FormXE::SetFlagKey(*d, {"ID_USUARIO_EXCECAO_HORARIO"});
        TCF_Global_FormXE::SetFlagField(*d, {"DESC_HORARIO_INICIAL", "DESC_HORARIO_FINAL"}, {});
    };
    // The key and the company are filled as soon as the row is inserted, so whoever adds a row
    // supplies only the user and the hours. The number is drawn at that moment, and a row
    // cancelled afterwards leaves a gap.
    e.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_USUARIO_EXCECAO_HORARIO")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_USUARIO_EXCECAO_HORARIO")));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
    };
    // Runs on each post to this query, whoever started it. With the rule switched off, or its
    // check box not found, the row is accepted as it is, even without hours.
    e.BeforePost = [this](rtl::TDataSet* d) {
        auto* regra = C<rtl::TDBCheckBox>("dbchkAtivaHorario");
        if (regra == nullptr || !regra->Checked()) return;
        // Abort raises an exception, so recusa does not come back and the post is stopped. The
        // tests below rely on this: none of them needs a return of its own.
        auto recusa = [](const char* texto, rtl::TMsgDlgType tipo) {
            rtl::MessageDlg(texto, tipo, {rtl::mbOK});
            rtl::Abort();
        };
        const rtl::TField* inicial = d->FieldByName("HORARIO_INICIAL");
        const rtl::TField* final_ = d->FieldByName("HORARIO_FINAL");
        // Both null tests must come before the comparisons, since HoraDoDia reads the fields as
        // numbers and would take a missing hour for a real one.
        if (inicial->IsNull())
            recusa("Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi "
                   "configurado, por favor verifique!",
                   rtl::mtWarning);
        if (final_->IsNull())
            recusa("Foi ativado a regra de horário para digitação de pedidos, e o Horário Final não foi "
                   "configurado, por favor verifique!",
                   rtl::mtWarning);
        // A range cannot pass midnight: 22:00 to 06:00 gives 1320 and 360, and is refused.
        if (HoraDoDia(final_) < HoraDoDia(inicial))
            recusa("Hora inicial não pode ser maior que hora final. Por favor verifique!", rtl::mtError);
        // Equality is judged by the minute, so 08:00:10 and 08:00:20 both give 480 and count as
        // the same hour.
        if (HoraDoDia(final_) == HoraDoDia(inicial))
            recusa("Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!",
                   rtl::mtError);
    };
    Grade("cxgExcecoes", "GroupBoxExcecoesHorario", DS_ExcecoesUsuarioPedidos.get(),
          {"USUARIO=Usuário", "DESC_HORARIO_INICIAL=Hora Inicial", "DESC_HORARIO_FINAL=Hora Final"});

    // The inner join to PARAMETROS leaves the list empty for a company that has no row there.
    Consulta(Q_UsuarioFormaExpedicao, DS_UsuarioFormaExpedicao, "Q_UsuarioFormaExpedicao",
             "SELECT U.ID_USUARIO_FORMA_EXPEDICAO, U.CODIGO_EMPRESA, U.USUARIO\n"
             "  FROM MORVA_VEN.USUARIO_FORMA_EXPEDICAO U, MORVA_VEN.PARAMETROS P\n"
             " WHERE P.CODIGO_EMPRESA = U.CODIGO_EMPRESA\n   AND U.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
             " ORDER BY U.USUARIO");
    rtl::TFDQuery& x = *Q_UsuarioFormaExpedicao;
    EmCache(x, "MORVA_VEN.USUARIO_FORMA_EXPEDICAO", "ID_USUARIO_FORMA_EXPEDICAO");
    LigaEmpresa(x);
    // The delete button depends on the rows just read, so it is decided here, after each opening.
    // The add button does not depend on them and is left to HabilitaUsuariosFormaExpedicao.
    x.AfterOpen = [this](rtl::TDataSet* d) {
        auto* caixa = C<rtl::TDBCheckBox>("dbchk_bloqueia_formaexpedicao");
        Habilita({"btn_ExcluirUsuarioExpedicao"},
                 !somenteLeitura_ && !d->IsEmpty() && caixa != nullptr && caixa->Checked(), rtl::clBtnFace);
    };
    x.AfterInsert = [this](rtl::TDataSet* d) {
        d->FieldByName("ID_USUARIO_FORMA_EXPEDICAO")
            ->SetValue(rtl::Variant(ProximoSequencial("MORVA_VEN.SQ_USUARIO_FORMA_EXPEDICAO")));
        d->FieldByName("CODIGO_EMPRESA")->SetValue(rtl::Variant(janela.Numero("CODIGO_EMPRESA")));
    };
    Grade("cxGRD_UsuarioFormaExpedicao", "GroupBoxUsuariosPermitidos", DS_UsuarioFormaExpedicao.get(),
          {"USUARIO=Usuário"});

    for (const TValidadorApi& v : ValidadoresApi()) {
        // The name is copied out of the row so that the handler holds the pointer to the literal
        // itself and not a reference to the loop variable, which is gone when the edit is left.
        const char* edit = v.edit;
        Saida(edit, [this, edit] { SaiDaApi(edit); });
    }
    // The link base re-validates the shortening service and opens its lookup.
    Saida("edtLinkBaseCampanhaVenda", [this] { SaiDaApi("edtAPIIntegracaoLinkCurto"); });
    // The handler keeps the pointer m, so the member list behind MembroPorEdit must live as long
    // as the page. If the entry is missing, F3 is simply not connected.
    if (const TMembroFamilia* m = MembroPorEdit("edtAPIIntegracaoLinkCurto"))
        TeclaF3("edtLinkBaseCampanhaVenda", [this, m] { janela.ClicaBotao(*m); });

    Clique("dbchkAtivaHorario", [this] { HabilitaHorarioDigitacao(); });
    Clique("btnAdicionarHorarioPedido", [this] { btnAdicionarHorarioPedidoClick(); });
    Clique("btnAtualizaHorarioPedido", [this] { btnAtualizaHorarioPedidoClick(); });
    Clique("btnExcluirHorarioPedido", [this] { btnExcluirHorarioPedidoClick(); });
    Clique("ckbUtilizaNotificacaoLiberacaoPreco", [this] { HabilitaAutoTextoLiberacaoPreco(); });
    Clique("ckbContaCorrenteFlexUtiliza", [this] { ckbContaCorrenteFlexUtilizaClick(); });
    Clique("dbchk_bloqueia_formaexpedicao", [this] { HabilitaUsuariosFormaExpedicao(); });
    Clique("btn_adicionarUsuarioExpedicao", [this] { btn_adicionarUsuarioExpedicaoClick(); });
    Clique("btn_ExcluirUsuarioExpedicao", [this] { btn_ExcluirUsuarioExpedicaoClick(); });
}

// Each data source is released before the query it is paired with, so at no point does a source
// outlive its query.
TPaginaHorarios::~TPaginaHorarios() {
    DS_ExcecoesUsuarioPedidos.reset();
    Q_ExcecoesUsuarioPedidos.reset();
    DS_UsuarioFormaExpedicao.reset();
    Q_UsuarioFormaExpedicao.reset();
}

// Names other than these two are ignored. The first step also sets up the closing tab, whose
// enabled state has no step of its own here.
void TPaginaHorarios::Passo(const std::string& passo) {
    if (passo == "HorarioDigitacao") {
        HabilitaHorarioDigitacao();
        Reabre(*Q_ExcecoesUsuarioPedidos);
        HabilitaAutoTextoLiberacaoPreco();
        ckbContaCorrenteFlexUtilizaClick();
    }
    if (passo == "UsuariosFormaExpedicao") {
        HabilitaUsuariosFormaExpedicao();
        // Reopening comes after the enabling because the query may still be closed at that point.
        // AfterOpen then settles the delete button by the rows found.
        Reabre(*Q_UsuarioFormaExpedicao);
    }
}

void TPaginaHorarios::SomenteLeitura() {
    // The flag outlives this call: the Habilita methods test it, so a later click on a check box
    // or a later Passo does not bring the buttons back.
    somenteLeitura_ = true;
    Habilita({"btnAdicionarHorarioPedido", "btnExcluirHorarioPedido", "btnAtualizaHorarioPedido",
              "btn_adicionarUsuarioExpedicao", "btn_ExcluirUsuarioExpedicao"},
             false, rtl::clBtnFace);
}

// Looks the key up in the table of its row and writes the name found into the description field.
// The first matching row ends the search, and an edit name that is in no row does nothing.
void TPaginaHorarios::SaiDaApi(const char* edit) {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    for (const TValidadorApi& v : ValidadoresApi()) {
        if (std::string(v.edit) != edit) continue;
        auto* e = C<rtl::TDBEdit>(v.edit);
        rtl::TField* chave = Campo(v.coluna);
        if (e == nullptr || chave == nullptr) return;
        // An empty edit or a null key is a valid answer: the description is removed without a
        // message.
        if (rtl::Trim(e->Text()).empty() || chave->IsNull()) {
            Poe(v.descricao, rtl::Variant());
            return;
        }
        const rtl::Variant achado =
            BuscaValor(v.tabela, v.campoDescricao, v.campoChave, v.condicao, chave->Value());
        // The result is written before it is tested, so that an unknown key does not keep the name
        // of the previous one while the message is shown.
        Poe(v.descricao, achado);
        if (achado.IsNull()) {
            rtl::MessageDlg(v.mensagem, rtl::mtWarning, {rtl::mbOK});
            rtl::Abort();
        }
        return;
    }
}

void TPaginaHorarios::HabilitaHorarioDigitacao() {
    auto* caixa = C<rtl::TDBCheckBox>("dbchkAtivaHorario");
    const bool ligado = caixa != nullptr && caixa->Checked();
    // The grid follows the check box alone, so the exceptions can still be seen in a read-only
    // window; the buttons also need somenteLeitura_ to be false.
    Habilita({"cxdbedtHoraInicial", "cxdbedtHoraFinal", "cxgExcecoes"}, ligado, rtl::clBtnFace);
    Habilita({"btnAdicionarHorarioPedido", "btnExcluirHorarioPedido", "btnAtualizaHorarioPedido"},
             ligado && !somenteLeitura_, rtl::clBtnFace);
}

// The one path for adding, changing and deleting an hour exception. Changing and deleting act on
// the row the query stands on, so they end quietly when the list is empty.
void TPaginaHorarios::Dialogo(TOperacao operacao) {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    rtl::TFDQuery& q = *Q_ExcecoesUsuarioPedidos;
    // Adding goes on only if GravaLinhaNova agrees. This is asked before the query is opened and
    // the dialog is created, so a refusal leaves nothing to undo.
    if (operacao == TOperacao::Novo && !GravaLinhaNova()) return;
    if (!q.Active()) q.Open();
    if (operacao != TOperacao::Novo && q.IsEmpty()) return;
    std::unique_ptr<TF_ParametrosVendaDetalheExcecoesHorario> dialogo(
        new TF_ParametrosVendaDetalheExcecoesHorario(&janela, DS_ExcecoesUsuarioPedidos.get()));
    // Its destructor rereads the list on every way out from here, whether the dialog returns or
    // throws. It swallows its own errors because an exception leaving a destructor during another
    // one would end the program. Being declared after dialogo, it runs while the dialog still
    // exists.
    struct Reabre {
        rtl::TFDQuery& q;
        ~Reabre() {
            try {
                q.Close();
                q.Open();
            } catch (...) {
                // The dialog's own error is the one the user sees.
            }
        }
    } reabre{q};
    switch (operacao) {
    case TOperacao::Novo:
        dialogo->NovoRegistro(q);
        break;
    case TOperacao::Altera:
        dialogo->AlteraRegistro(q);
        break;
    case TOperacao::Exclui:
        dialogo->ExcluiRegistro(q, true, 0);
        break;
    }
}

void TPaginaHorarios::btnAdicionarHorarioPedidoClick() {
    Dialogo(TOperacao::Novo);
}

void TPaginaHorarios::btnAtualizaHorarioPedidoClick() {
    Dialogo(TOperacao::Altera);
}

void TPaginaHorarios::btnExcluirHorarioPedidoClick() {
    Dialogo(TOperacao::Exclui);
}

// Unlike the other check boxes, this one keeps the edit enabled but read-only and shows the state
// by colour. The lookup button is really disabled, since it could otherwise still write a value.
void TPaginaHorarios::HabilitaAutoTextoLiberacaoPreco() {
    auto* caixa = C<rtl::TDBCheckBox>("ckbUtilizaNotificacaoLiberacaoPreco");
    const bool ligado = caixa != nullptr && caixa->Checked();
    if (auto* e = C<rtl::TDBEdit>("edtAutoTextoLiberacaoPreco")) {
        e->SetReadOnly(!ligado);
        e->SetColor(ligado ? rtl::clWindow : rtl::clBtnFace);
    }
    Habilita({"btnAutoTextoLiberacaoPreco"}, ligado, rtl::clBtnFace);
    // Only what holds a value is cleared: a row shown untouched stays unchanged.
    if (!ligado && janela.Editando())
        for (const char* c : {"ID_AUTO_TEXTO_LIBERACAO_PRECO", "DESC_AUTO_TEXTO_LIB_PRECO"})
            if (rtl::TField* f = Campo(c); f != nullptr && !f->IsNull()) f->Clear();
}

void TPaginaHorarios::ckbContaCorrenteFlexUtilizaClick() {
    auto* caixa = C<rtl::TDBCheckBox>("ckbContaCorrenteFlexUtiliza");
    Habilita({"edtContaCorrenteFlexInicio"}, caixa != nullptr && caixa->Checked(), rtl::clBtnFace);
}

// Decides the buttons from the check box and the read-only flag, and the grid from the check box
// alone.
void TPaginaHorarios::HabilitaUsuariosFormaExpedicao() {
    auto* caixa = C<rtl::TDBCheckBox>("dbchk_bloqueia_formaexpedicao");
    const bool ligado = caixa != nullptr && caixa->Checked();
    Habilita({"btn_adicionarUsuarioExpedicao", "btn_ExcluirUsuarioExpedicao"}, ligado && !somenteLeitura_,
             rtl::clBtnFace);
    Habilita({"cxGRD_UsuarioFormaExpedicao"}, ligado, rtl::clBtnFace);
    // The delete button was just enabled without regard to the rows, so an open but empty list
    // takes it away again. For a closed query AfterOpen does this later.
    if (ligado && Q_UsuarioFormaExpedicao->Active() && Q_UsuarioFormaExpedicao->IsEmpty())
        Habilita({"btn_ExcluirUsuarioExpedicao"}, false, rtl::clBtnFace);
}

// Lets the user pick an employee and saves the permission at once, without waiting for the
// parameters to be saved.
void TPaginaHorarios::btn_adicionarUsuarioExpedicaoClick() {
    if (SomenteLeituraAtivo() || janela.MainTable == nullptr) return;
    // The NOT EXISTS part leaves out users already listed for this company, which keeps the list
    // from offering a duplicate; the same user may still be added to another company.
    const rtl::Variant escolhido = F_PesquisaGlobalXE->Open(
        "SELECT F.USERNAME \"Usuário\" FROM MORVA_RH.FUNCIONARIO F WHERE TRIM(F.USERNAME) IS NOT NULL   AND "
        "NOT EXISTS(SELECT 1 FROM MORVA_VEN.USUARIO_FORMA_EXPEDICAO UFE WHERE UFE.USUARIO = F.USERNAME AND "
        "UFE.CODIGO_EMPRESA = " +
            Empresa() + ")  ORDER BY F.USERNAME ",
        1, 1, 1, morva::pgWordSearch, "");
    // A null choice means nothing was picked, and it is tested before the transaction begins.
    if (escolhido.IsNull()) return;
    rtl::TFDQuery& q = *Q_UsuarioFormaExpedicao;
    rtl::TFDConnection& conexao = *q.Connection;
    // Started outside the try, so a failure to start does not reach the handler that rolls back.
    conexao.StartTransaction();
    try {
        if (!q.Active()) q.Open();
        q.Append();
        // Append has already run AfterInsert, so the key and the company are in place and only the
        // name is missing.
        q.FieldByName("USUARIO")->SetValue(rtl::Variant(escolhido.AsString()));
        q.Post();
        AplicaJa(&q);
        // The list is reread before Commit, so an error in the reread also undoes the insertion.
        Reabre(q);
        conexao.Commit();
    } catch (const rtl::Exception& erro) {
        // Rolled back, and the user is told: the list alone would not show that the add failed.
        if (conexao.InTransaction()) conexao.Rollback();
        // An unfinished row is cancelled first and posted but unapplied changes are dropped next.
        // Only then is the list reread, so the failed row does not stay in it; the message comes
        // last, over a list that matches the database.
        if (EmEdicao(&q)) q.Cancel();
        q.CancelUpdates();
        Reabre(q);
        rtl::MessageDlg(erro.Message(), rtl::mtError, {rtl::mbOK});
    }
}

void TPaginaHorarios::btn_ExcluirUsuarioExpedicaoClick() {
    rtl::TFDQuery& q = *Q_UsuarioFormaExpedicao;
    auto* caixa = C<rtl::TDBCheckBox>("dbchk_bloqueia_formaexpedicao");
    // The conditions that enable the button are tested again here, so the handler does not depend
    // on the button state being up to date.
    if (SomenteLeituraAtivo() || !q.Active() || q.IsEmpty() || caixa == nullptr || !caixa->Checked()) return;
    if (rtl::MessageDlg("Deseja excluir o registro?", rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) !=
        rtl::mrYes)
        return;
    // Delete is followed by AplicaJa so that the removal is sent now, and by the reread, whose
    // AfterOpen disables the button once the last user is gone.
    q.Delete();
    AplicaJa(&q);
    Reabre(q);
}

std::unique_ptr<TPaginaDetalhe> CriaPaginaHorarios(TF_ParametrosVendaDetalhe& janela) {
    return std::make_unique<TPaginaHorarios>(janela);
}

} // namespace melvanta::paginas
