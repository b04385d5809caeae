// The scheduled database jobs of the save's rules: the six kinds shared by every company, as one
// table, and the greatest-exposure job of each company; the list window's job queries.
#include "melvanta/Melvanta.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/U_ParametrosVendaRegras.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/DateUtils.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Dialogs.h"

#include <cctype>
#include <cmath>
#include <initializer_list>

namespace melvanta {

namespace {

using L = const TLivroRegras&;

// Keeps the database's scheduled jobs in step with a sales-parameter row while it is saved. The
// TiposJob table drives both MontaConsultasJobs, which builds the validation query and the copy
// blocks, and the step routines that use them, so the queries must be built before a step runs.
// JobNotificacao serves the job with a fixed number and JobCompartilhado the other shared kinds:
// each settles the hour, looks for the job, copies values to the other companies, then drops or
// creates it. Passo69MaiorExposicao handles a job that belongs to a single company. The resulting
// hours and job numbers are written back to the row.
enum class THoraObrigatoria { Nenhuma, Zero, Vazia };

// A shared kind: its columns, its letter in Q_ValidaJob, its copy block, its job's body and the
// routine the body calls (a job whose WHAT does not call it is not this kind's).
struct TTipoJob {
    const char* passo;
    // The company's on/off column; the generated queries treat the kind as on when it equals 1.
    const char* chave;
    // The hour as a fraction of a day, 0.25 being 06:00. The copy block uses this same name for
    // its parameter.
    const char* hora;
    // The hour as text; it is converted and written to the numeric column when the kind is on.
    const char* textoHora;
    const char* numeroJob; // nullptr: the fixed notification job
    // The letter must be unique in the table, because Tipo returns the first match and Q_ValidaJob
    // picks its branch by it.
    char tipo;
    const char* copia;
    const char* corpo; // third part of the body; nullptr for the kinds with a body of their own
    // Null for 'D', whose routine is configurable and is resolved by RotinaInadimplencia.
    const char* rotina;
    // Zero refuses an hour of 0, midnight included; Vazia refuses only an empty column, so a
    // stored 0 passes.
    THoraObrigatoria obrigatoria;
    const char* textoObrigatoria;
    // Null only for the notification kind, which never asks the question.
    const char* pergunta;
};

constexpr const char* kDeseja = "  , deseja realmente alterar o horário do JOB?";

const std::vector<TTipoJob>& TiposJob() {
    // Built once, on first use, and kept for the whole run, so the references that Tipo hands out
    // stay valid.
    static const std::vector<TTipoJob> tipos{
        {"62", "NOTIFICAR_TITULO_VENCENDO", "HORA_NOTIFICACAO_LEMBRETE_TIT", "DESC_HORA_NOTIF_LEMBRETE_TIT",
         nullptr, 'N', "Q_AtualizaParametrosNotificacao", nullptr,
         "MORVA.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA", THoraObrigatoria::Nenhuma, nullptr, nullptr},
        {"63", "CANCELAR_AUT_PEDIDOS", "HR_EXECUCAO_JOB_CANCEL_PEDIDO", "DESC_HR_EXECUCAO_CANCEL_PED",
         "NUMERO_JOB_CANCEL_PEDIDO", 'P', "Q_AtualizaParametrosCancelamento", nullptr,
         "MORVA_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES", THoraObrigatoria::Zero,
         "É necessário informar o horário para o cancelamento dos pedidos! Verifique a Aba Pedido.",
         "  , desejá realmente alterar o horário do JOB?"},
        {"65", "ATIVA_POLITICA_PONTUALIDADE", "HR_EXECUCAO_JOB_PONTUALIDADE", "DESC_HR_EXECUCAO_PONTUALIDADE",
         "NUMERO_JOB_PONTUALIDADE", 'T', "Q_AtualizaParametroPontualidade",
         "    morva_fin.pkg_historico_pontual_cliente.gerar_pontualidade_cliente; ",
         "MORVA_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.GERAR_PONTUALIDADE_CLIENTE", THoraObrigatoria::Vazia,
         "É necessário informar o horário para o JOB de Pontualidade! Verifique a Bloqueio / Desbloqueio.",
         kDeseja},
        {"66", "PROCESSA_BLOQUEIO_INATIVIDADE", "HORA_BLOQUEIO_INATIVIDADE", "DESC_HR_EXECUCAO_INATIVIDADE",
         "NUMERO_JOB_INATIVIDADE", 'I', "Q_AtualizaParametroInatividade",
         "    morva_fin.pkg_cliente.bloqueio_inatividade; ", "MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INATIVIDADE",
         THoraObrigatoria::Nenhuma, nullptr, kDeseja},
        {"67", "PROCESSA_BLOQUEIO_AUTOMATICO", "HORA_BLOQUEIO_INADIMPLENCIA", "DESC_HR_EXECUCAO_INADIMPLE",
         "NUMERO_JOB_INADIMPLENCIA", 'D', "Q_AtualizaParametroInadimplencia", nullptr, nullptr,
         THoraObrigatoria::Vazia,
         "É necessário informar o horário para o JOB de Inadimplência! Verifique a Bloqueio / Desbloqueio.",
         kDeseja},
        {"68", "PROCESSA_MAIOR_ACUMULO", "HR_EXECUCAO_MAIOR_ACUMULO", "DESC_HR_EXECUCAO_MAC",
         "NUMERO_JOB_MAIOR_ACUMULO", 'M', "Q_AtualizaParametroMaiorAcumulo",
         "    MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(0, SYSDATE-1, SYSDATE-1); ",
         "MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE", THoraObrigatoria::Nenhuma, nullptr,
         kDeseja},
    };
    return tipos;
}

const TTipoJob& Tipo(char letra) {
    for (const TTipoJob& t : TiposJob())
        if (t.tipo == letra) return t;
    // Reached only by a letter that is missing from the table.
    throw rtl::Exception("Tipo de job desconhecido.");
}

constexpr const char* kCorpoNotificacao =
    " begin      MORVA.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;             ";
constexpr const char* kCorpoCancelamento =
    " begin      MORVA_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ";
constexpr const char* kCorpoMaiorExposicao =
    " begin        morva_fin.pkg_cliente_acumulo_debito.calcula_maior_exposicao(0, SYSDATE-1);    COMMIT;  "
    "end;      ";
constexpr const char* kRotinaPadrao = "MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA";

// Rounds to 0.0001 day, about 8.6 seconds, so conversion noise does not count as a changed hour:
// 0.33333333 and 0.3333 are equal. Times one minute apart differ by about 0.0007 and stay
// distinct.
double R(double x) {
    return std::round(x * 10000.0) / 10000.0;
}

// A statement of the step, its lines as given, on a statement object of its own.
struct TComando {
    rtl::TFDQuery q;
    explicit TComando(std::initializer_list<const char*> linhas) {
        q.Connection = Global_Library->DBXConnection;
        // Holds back the change notifications until all the lines are in, so the statement is not
        // processed half built.
        q.SQL.BeginUpdate();
        for (const char* l : linhas)
            q.SQL.Add(l);
        q.SQL.EndUpdate();
    }
    // A literal in parentheses converts to this constructor, while a braced list of lines takes
    // the one above.
    explicit TComando(const std::string& texto) {
        q.Connection = Global_Library->DBXConnection;
        q.SQL.Add(texto);
    }
};

// The routine the default-block job runs: a qualified name, never a piece of PL/SQL.
bool NomeDeRotina(const std::string& texto) {
    if (texto.empty()) return false;
    // True while the first character of a name part is awaited. Each part between dots must start
    // with a letter, so "A.B_1" passes while "A..B", "1A" and "A;B" are refused.
    bool inicio = true;
    for (char c : texto) {
        // isalpha and isalnum are undefined for negative values, which a plain char can hold for
        // accented letters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '.') {
            if (inicio) return false;
            inicio = true;
        } else if (inicio) {
            if (!std::isalpha(u)) return false;
            inicio = false;
        } else if (!std::isalnum(u) && c != '_' && c != '$' && c != '#') {
            return false;
        }
    }
    // Still waiting for a part here means the text ended in a dot, as in "A.", and it is refused.
    return !inicio;
}

// Serves the comparisons of a job's WHAT with a routine name, where letter case must not matter.
std::string Maiusculas(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Takes the first text that is not blank: the edit control, then the row's column, then the
// default routine.
std::string RotinaInadimplencia(L l) {
    std::string rotina = rtl::Trim(l.TextoControle("edtRotinaInadimplencia"));
    if (rotina.empty()) rotina = rtl::Trim(l.Texto("ROTINA_BLOQUEIO_INADIMPLENCIA"));
    return rotina.empty() ? kRotinaPadrao : rotina;
}

std::string Corpo(L l, const TTipoJob& t) {
    // These two bodies name no company; the kinds further down first call Set_Empresa with the
    // company of the row being saved.
    if (t.tipo == 'N') return kCorpoNotificacao;
    if (t.tipo == 'P') return kCorpoCancelamento;
    const std::string inicio =
        " begin      morva.pkg_morva.Set_Empresa(" + l.Texto("CODIGO_EMPRESA") + " ) ;  ";
    const std::string fim = std::string("    COMMIT;       ") + " end;             ";
    if (t.tipo == 'D') return inicio + l.TextoControle("edtRotinaInadimplencia") + ";" + fim;
    return inicio + t.corpo + fim;
}

// The table's routine is null for 'D', and building a string from a null pointer is undefined, so
// that kind has to branch away first.
std::string Rotina(L l, const TTipoJob& t) {
    return t.tipo == 'D' ? RotinaInadimplencia(l) : t.rotina;
}

// Whether the job of that number exists and runs the kind's routine.
bool JobDoTipo(double job, const std::string& rotina) {
    TComando c("SELECT WHAT FROM DBA_JOBS WHERE JOB = :JOB");
    c.q.ParamByName("JOB").SetAsFloat(job);
    c.q.Open();
    if (c.q.IsEmpty()) return false;
    // Looks for the name anywhere in the WHAT text, since the call stands in the middle of a
    // PL/SQL block.
    return Maiusculas(c.q.Fields[0]->AsString()).find(Maiusculas(rotina)) != std::string::npos;
}

double ProximaData(double hora) {
    // Always tomorrow by the server's clock, even if the hour is still ahead today: 45000.7 with
    // hour 0.25 gives 45000 + 1 + 0.25 = 45001.25, the next day at 06:00.
    return std::floor(DataServidor()) + 1 + hora;
}

std::string Intervalo(L l, const char* hora) {
    // This is text that the database evaluates for the next run, so a decimal comma must become a
    // point: "0,25" turns into "trunc(SYSDATE) + 1 +  0.25".
    return SubstituiTexto("trunc(SYSDATE) + 1 +  " + l.Texto(hora), ",", ".");
}

double NovoNumeroJob() {
    TComando c({"  SELECT max(JOB) maior_job         FROM DBA_JOBS    "});
    c.q.Open();
    const rtl::TField* f = c.q.FieldByName("maior_job");
    // max over an empty table still returns one row, holding null, so the first number is then 1.
    return (f->IsNull() ? 0 : f->AsFloat()) + 1;
}

// The creation line must contain the parameters :job, :p_nextDate, :p_interval and :p_what, all
// bound here. Binding also spares the body and interval any quoting.
void CriaJob(const char* linhaCriacao, double job, double proxima, const std::string& intervalo,
             const std::string& corpo) {
    TComando c({"  BEGIN                                          ", linhaCriacao, "  END;    "});
    c.q.ParamByName("job").SetAsFloat(job);
    c.q.ParamByName("p_nextDate").SetAsDateTime(rtl::TDateTime(proxima));
    c.q.ParamByName("p_interval").SetAsString(intervalo);
    c.q.ParamByName("p_what").SetAsString(corpo);
    c.q.ExecSQL();
}

// The number is fixed in the text, so there is no :job parameter and CriaJob cannot be used.
void CriaJobNotificacao(L l, double hora) {
    TComando c(
        {"  BEGIN                                          ",
         "     MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(200001 , :p_nextDate, :p_interval , :p_what); ",
         "  END;    "});
    c.q.ParamByName("p_nextDate").SetAsDateTime(rtl::TDateTime(ProximaData(hora)));
    c.q.ParamByName("p_interval").SetAsString(Intervalo(l, "HORA_NOTIFICACAO_LEMBRETE_TIT"));
    c.q.ParamByName("p_what").SetAsString(kCorpoNotificacao);
    c.q.ExecSQL();
}

void DropJob(const char* linha, const char* parametro, double job) {
    TComando c({"BEGIN                                         ", linha, "END;     "});
    // With a null parameter name the number is already written in the line, and the job argument
    // is ignored.
    if (parametro != nullptr) c.q.ParamByName(parametro).SetAsFloat(job);
    c.q.ExecSQL();
}

// Tells whether another company has the kind switched on. The query is left open on purpose:
// JobCompartilhado goes on to read the other company's hour from it and tests it again before a
// drop.
bool ValidaJobAberto(L l, char tipo) {
    rtl::TFDQuery& q = l.ValidaJob();
    q.Close();
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(l.Numero("CODIGO_EMPRESA"));
    q.ParamByName("TIPO").SetAsString(std::string(1, tipo));
    q.Open();
    return !q.IsEmpty();
}

// The parameters carry the column names that MontaConsultasJobs put in the block. The block skips
// the saving company, whose own row is set through the rule book instead.
void Copia(L l, const TTipoJob& t, double job) {
    rtl::TFDQuery& q = l.ConsultaCopia(t.copia);
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(l.Numero("CODIGO_EMPRESA"));
    q.ParamByName(t.hora).SetAsFloat(l.Numero(t.hora));
    if (t.numeroJob != nullptr) q.ParamByName(t.numeroJob).SetAsFloat(job);
    q.ExecSQL();
}

// Step 62: the due-title notification, always job 200001.
void JobNotificacao(L l) {
    const TTipoJob& t = Tipo('N');
    const bool ligado = l.Ligado(t.chave);
    if (ligado) {
        // The conversion comes before the checks below, so they judge the hour as just typed and
        // not the old one.
        const double h = ConverteHoraFracaoDia(l.Texto(t.textoHora));
        if (l.Numero(t.hora) != h) l.Poe(t.hora, rtl::Variant(h));
    }
    if (l.Numero("ID_AUTO_TEXTO") == 0 && ligado)
        l.Recusa(TCaixaRegra::Aviso,
                 "É Necessário Informar o Auto Texto! Verifique a Aba Lembrete Vencimento.");
    // An hour of 0 counts as not informed, so midnight cannot be used for this notification.
    if (l.Numero(t.hora) == 0 && ligado)
        l.Recusa(TCaixaRegra::Aviso,
                 "É necessário informar o horário da notificação! Verifique a Aba Lembrete Vencimento.");
    bool presente = false;
    {
        TComando c({"  SELECT 1               FROM DBA_JOBS       WHERE JOB = 200001"});
        c.q.Open();
        presente = !c.q.IsEmpty();
    }
    const rtl::Variant antigo = l.Antigo(t.hora);
    // An empty old hour counts as 0, so going from empty to 0.25 is a change. A new row never
    // counts as changed, which is why the copy below tests Novo separately.
    const bool mudou = !l.Novo() && (antigo.IsNullOrEmpty() ? 0.0 : antigo.AsFloat()) != l.Numero(t.hora);
    if (presente && ligado && (l.Novo() || mudou)) Copia(l, t, 0);
    if (mudou && presente && ligado) {
        DropJob("  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); ", nullptr, 0);
        // Marking the job as absent sends control into the creation branch below, which puts it
        // back with the new hour.
        presente = false;
    }
    // Serves both the first activation and the job just dropped because of its new hour.
    if (!presente && ligado) {
        CriaJobNotificacao(l, l.Numero(t.hora));
    } else if (presente && !ligado) {
        // The job is shared, so it is dropped only when no other company still has the
        // notification on.
        if (!ValidaJobAberto(l, 'N'))
            DropJob("  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(200001); ", nullptr, 0);
    }
}

// A job of the kind that exists but no company's row records (a save whose commit went through
// while its row did not): taken as the kind's job rather than leaving it beside a new one.
double JobSemDono(const TTipoJob& t, const std::string& rotina) {
    // The column name is joined into the text, so the kind must have a job-number column; the
    // fixed notification kind has none.
    TComando c(std::string("SELECT J.JOB, J.WHAT FROM DBA_JOBS J WHERE NOT EXISTS (SELECT 1 FROM "
                           "MORVA_VEN.PARAMETROS P WHERE P.") +
               t.numeroJob + " = J.JOB) ORDER BY J.JOB");
    c.q.Open();
    // Goes from the lowest number up and returns the first job whose body names the routine.
    for (c.q.First(); !c.q.Eof(); c.q.Next())
        if (Maiusculas(c.q.Fields[1]->AsString()).find(Maiusculas(rotina)) != std::string::npos)
            return c.q.Fields[0]->AsFloat();
    // 0 means none was found; NovoNumeroJob starts at 1, so it does not clash with a number given
    // there.
    return 0;
}

// Steps 63 and 65 to 68.
void JobCompartilhado(L l, char tipo) {
    const TTipoJob& t = Tipo(tipo);
    const bool ligado = l.Ligado(t.chave);
    double J = 0;
    // Checked only with the switch on, so a company that does not use the kind can be saved
    // whatever the field holds.
    if (tipo == 'D' && ligado && !NomeDeRotina(RotinaInadimplencia(l)))
        l.Recusa(
            TCaixaRegra::Erro,
            "A rotina de bloqueio por inadimplência deve ser o nome de uma rotina do banco de dados (ex.: "
            "MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA).",
            "edtRotinaInadimplencia");
    if (ligado) {
        const double h = ConverteHoraFracaoDia(l.Texto(t.textoHora));
        // Compared after rounding, so a stored hour that differs only by conversion noise is not
        // written again.
        if (R(l.Numero(t.hora)) != R(h)) l.Poe(t.hora, rtl::Variant(h));
    }
    if (ligado && ((t.obrigatoria == THoraObrigatoria::Zero && l.Numero(t.hora) == 0) ||
                   (t.obrigatoria == THoraObrigatoria::Vazia && l.Vazio(t.hora))))
        l.Recusa(TCaixaRegra::Aviso, t.textoObrigatoria);
    const rtl::Variant antigo = l.Antigo(t.hora);
    // The previous hour, with 0 standing for a new row or an empty column; it is compared further
    // down to decide whether the job must be made again.
    double O = !l.Novo() && !antigo.IsNullOrEmpty() ? antigo.AsFloat() : 0;

    // Must come before the reads from valida, because this call is what opens the query for the
    // kind.
    const bool outros = ValidaJobAberto(l, tipo);
    rtl::TFDQuery& valida = l.ValidaJob();
    // The test of outros comes first so that no field is read from an empty result. Only the first
    // row of the other companies is compared.
    const bool conflito = outros && l.Numero(t.hora) != valida.FieldByName("HORARIO_JOB")->AsFloat();
    if (conflito && ligado) {
        const std::string texto = "Atenção! Já existe um outro JOB cadastrado no horário: " +
                                  valida.FieldByName("DESC_HR_EXECUCAO_CANCEL_PED")->AsString() + t.pergunta;
        if (rtl::MessageDlg(texto, rtl::mtConfirmation, {rtl::mbYes, rtl::mbNo}) != rtl::mrYes)
            l.RecusaSemCaixa();
        // Forgetting the old hour makes any hour other than 0 count as changed, so the copy runs
        // and an existing job is replaced even if this row's own hour did not move.
        O = 0;
    }

    const std::string rotina = Rotina(l, t);
    bool presente = false;
    {
        // The join covers the rows of all companies, since the job may be recorded by another one.
        // The temporary string lives until the declaration ends, after the constructor has added
        // its text.
        TComando c(
            {(std::string("  SELECT JOB JOB                        FROM DBA_JOBS ,                          "
                          "MORVA_VEN.PARAMETROS P        WHERE JOB =   P.") +
              t.numeroJob + " ")
                 .c_str()});
        c.q.Open();
        // Job numbers are used again: a number in a row may by now be another process's job.
        for (c.q.First(); !c.q.Eof() && !presente; c.q.Next())
            if (JobDoTipo(c.q.FieldByName("JOB")->AsFloat(), rotina)) {
                presente = true;
                J = c.q.FieldByName("JOB")->AsFloat();
            }
    }
    if (!presente && ligado) {
        // Tried only with the kind on: an unrecorded job is taken over so that no second one is
        // created beside it.
        J = JobSemDono(t, rotina);
        presente = J != 0;
    }
    const bool mudou = !l.Novo() && R(l.Numero(t.hora)) != R(O);
    // Uses the number found above, so it has to stand before the drop that follows.
    if (presente && ligado && (l.Novo() || mudou)) Copia(l, t, J);
    if (mudou && J != 0 && ligado) {
        DropJob("  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(:numero_job); ", "NUMERO_JOB", J);
        // The number no longer has a job behind it; the creation branch below writes the new one.
        l.Esvazia(t.numeroJob);
        presente = false;
    }
    // Read after the drop, so a freed top number can return: with jobs 40 and 41, dropping 41
    // leaves a maximum of 40 and gives 41 again.
    const double N = NovoNumeroJob();
    if (ligado) {
        if (presente) {
            // The job may have been found through another company's row or without an owner, so
            // its number is recorded in this row too.
            l.Poe(t.numeroJob, rtl::Variant(J));
        } else {
            CriaJob("     MORVA.PKG_NOTIFICACAO.CRIAR_JOB_NOTIFICACAO(:job , :p_nextDate, :p_interval , "
                    ":p_what); ",
                    N, ProximaData(l.Numero(t.hora)), Intervalo(l, t.hora), Corpo(l, t));
            // The number is recorded only after CriaJob returns, so a creation that raises an
            // error leaves no number for a job that was not made.
            l.Poe(t.numeroJob, rtl::Variant(N));
        }
    } else {
        // Dropped only if no other company uses the kind and the number still runs its routine,
        // since the number may now belong to another process. The row's number is emptied in
        // either case.
        if (l.Numero(t.numeroJob) != 0 && valida.IsEmpty() && JobDoTipo(l.Numero(t.numeroJob), rotina))
            DropJob("  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(:JOB); ", "JOB", l.Numero(t.numeroJob));
        l.Esvazia(t.numeroJob);
    }
}

} // namespace

void TF_ParametrosVenda::MontaConsultasJobs() {
    rtl::TFDConnection* conexao = Global_Library != nullptr ? Global_Library->DBXConnection : nullptr;
    auto cria = [conexao](std::unique_ptr<rtl::TFDQuery>& q, const char* nome, const std::string& sql) {
        q = std::make_unique<rtl::TFDQuery>(nome);
        q->Connection = conexao;
        q->SQL.SetText(sql);
    };
    // Becomes one UNION ALL with a branch per kind, each filtered by its own letter, so a given
    // :TIPO gets rows from a single branch.
    std::string valida;
    for (const TTipoJob& t : TiposJob()) {
        if (!valida.empty()) valida += "UNION ALL\n";
        if (t.tipo == 'N')
            valida += "SELECT 1 HORARIO_JOB, '' DESC_HR_EXECUCAO_CANCEL_PED\n";
        else
            valida += std::string("SELECT P.") + t.hora +
                      " HORARIO_JOB, substr(MORVA.CONVERTE_NUMERO_EM_HORAS(P." + t.hora +
                      "),1,10) DESC_HR_EXECUCAO_CANCEL_PED\n";
        valida += std::string(
                      "  FROM MORVA_VEN.PARAMETROS P\n WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA\n   AND P.") +
                  t.chave + " = 1\n   AND :TIPO = '" + t.tipo + "'\n";
        // Each parameter is named after its column, as in "HORA_BLOQUEIO_INATIVIDADE =
        // :HORA_BLOQUEIO_INATIVIDADE", and Copia relies on this to bind by column name.
        std::string bloco =
            std::string("BEGIN\n  UPDATE MORVA_VEN.PARAMETROS\n     SET ") + t.hora + " = :" + t.hora;
        if (t.numeroJob != nullptr) bloco += std::string(",\n         ") + t.numeroJob + " = :" + t.numeroJob;
        bloco +=
            std::string("\n   WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA\n     AND ") + t.chave + " = 1;\nEND;";
        std::unique_ptr<rtl::TFDQuery>* destino = nullptr;
        switch (t.tipo) {
        case 'N':
            destino = &Q_AtualizaParametrosNotificacao;
            break;
        case 'P':
            destino = &Q_AtualizaParametrosCancelamento;
            break;
        case 'T':
            destino = &Q_AtualizaParametroPontualidade;
            break;
        case 'I':
            destino = &Q_AtualizaParametroInatividade;
            break;
        case 'D':
            destino = &Q_AtualizaParametroInadimplencia;
            break;
        // Takes the 'M' kind. A kind added to the table without a case of its own would also land
        // here and replace that query.
        default:
            destino = &Q_AtualizaParametroMaiorAcumulo;
            break;
        }
        // The component name is the same text that Copia passes to ConsultaCopia.
        cria(*destino, t.copia, bloco);
    }
    cria(Q_ValidaJob, "Q_ValidaJob", valida);
}

// The second "mm" follows "hh" and therefore means minutes; the first one means the month.
constexpr const char* kFormatoProximaExecucao = "dd/mm/yyyy hh:mm:ss";

// Replaces this company's job: drops the one recorded if it still exists, creates it with the
// current hour, then writes its number and next run to the row. MainTable must allow field writes
// at that point.
void TF_ParametrosVenda::AtualizaJobMaiorExposicao() {
    rtl::TField* numero = MainTable->FieldByName("NUMERO_JOB_MAIOR_EXPOSICAO");
    // Drops the decimals so the number can be written into the statement as digits.
    auto texto = [](double n) { return std::to_string(static_cast<long long>(n)); };
    if (!numero->IsNull()) {
        TComando c("  SELECT 1 QTDE          FROM DBA_JOBS       WHERE JOB = " + texto(numero->AsFloat()));
        c.q.Open();
        if (!c.q.IsEmpty()) {
            const std::string linha = "  MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DROP_JOB_MAIOR_EXPOSICAO(" +
                                      texto(numero->AsFloat()) + "); ";
            DropJob(linha.c_str(), nullptr, 0);
        }
    }
    // A recorded number is kept when the job is made again, so the row's number stays the same
    // from save to save; only a row without one gets a new number.
    const double N = numero->IsNull() ? NovoNumeroJob() : numero->AsFloat();
    rtl::TField* hora = MainTable->FieldByName("HR_EXECUCAO_MAIOR_EXPOSICAO");
    const double proxima = ProximaData(hora->IsNull() ? 0 : hora->AsFloat());
    CriaJob("     MORVA_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CRIAR_JOB_MAIOR_EXPOSICAO(:job , :p_nextDate, "
            ":p_interval , "
            ":p_what); ",
            N, proxima,
            SubstituiTexto("trunc(SYSDATE) + 1 +  " + (hora->IsNull() ? std::string() : hora->AsString()),
                           ",", "."),
            kCorpoMaiorExposicao);
    // Written after the creation, so an error there does not record a number for a job that was
    // not made.
    numero->SetValue(rtl::Variant(N));
    // Shown "dd/mm/yyyy hh:mm:ss" until the list is read again; the column may come as a number.
    rtl::TField* mostrada = MainTable->FieldByName("DESC_PROXIMA_EXEC_MEC");
    const rtl::TFieldType tipo = mostrada->DataType();
    // A text column takes the formatted date itself; other types keep the value and get a display
    // handler.
    if (tipo == rtl::ftString || tipo == rtl::ftWideString || tipo == rtl::ftFixedChar) {
        mostrada->SetAsString(rtl::FormatDateTime(kFormatoProximaExecucao, rtl::TDateTime(proxima)));
        return;
    }
    // Uses only the field it is given and captures nothing, so it can go on working after this
    // method has returned.
    mostrada->OnGetText = [](rtl::TField* f, std::string& texto, bool) {
        texto = f->IsNull() ? std::string()
                            : rtl::FormatDateTime(kFormatoProximaExecucao, rtl::TDateTime(f->AsFloat()));
    };
    mostrada->SetAsDateTime(rtl::TDateTime(proxima));
}

namespace regras {

void Passo62Notificacao(L l) {
    JobNotificacao(l);
}
// From here to step 68 the steps differ only in the letter, which selects the kind's row in
// TiposJob.
void Passo63CancelamentoPedidos(L l) {
    JobCompartilhado(l, 'P');
}
void Passo65Pontualidade(L l) {
    JobCompartilhado(l, 'T');
}
void Passo66Inatividade(L l) {
    JobCompartilhado(l, 'I');
}
void Passo67Inadimplencia(L l) {
    JobCompartilhado(l, 'D');
}
void Passo68MaiorAcumulo(L l) {
    JobCompartilhado(l, 'M');
}

void Passo69MaiorExposicao(L l) {
    if (!l.Ligado("PROCESSA_MAIOR_EXPOSICAO")) {
        // Switch off and no number recorded: there is no job to remove.
        if (static_cast<long long>(l.Numero("NUMERO_JOB_MAIOR_EXPOSICAO")) <= 0) return;
        // Limited to this company's row, unlike the shared kinds, because each company has an
        // exposure job of its own.
        TComando c({"  SELECT JOB JOB                        FROM DBA_JOBS ,                          "
                    "MORVA_VEN.PARAMETROS P        WHERE JOB =   P.NUMERO_JOB_MAIOR_EXPOSICAO      AND "
                    "P.CODIGO_EMPRESA = :CODIGO_EMPRESA "});
        c.q.ParamByName("CODIGO_EMPRESA").SetAsFloat(l.Numero("CODIGO_EMPRESA"));
        c.q.Open();
        if (c.q.IsEmpty()) return;
        DropJob("  MORVA.PKG_NOTIFICACAO.DROP_JOB_NOTIFICACAO(:JOB); ", "JOB",
                c.q.FieldByName("JOB")->AsFloat());
        l.Esvazia("NUMERO_JOB_MAIOR_EXPOSICAO");
        // The hour is emptied along with the number, so switching the job on again starts from the
        // typed text.
        l.Esvazia("HR_EXECUCAO_MAIOR_EXPOSICAO");
        return;
    }
    const double h = ConverteHoraFracaoDia(l.Texto("DESC_HR_EXECUCAO_MEC"));
    // The typed hour goes into the row before the check and the job update, which both read it
    // from the row.
    if (R(l.Numero("HR_EXECUCAO_MAIOR_EXPOSICAO")) != R(h))
        l.Poe("HR_EXECUCAO_MAIOR_EXPOSICAO", rtl::Variant(h));
    if (l.Vazio("HR_EXECUCAO_MAIOR_EXPOSICAO"))
        l.Recusa(TCaixaRegra::Aviso,
                 "É necessário informar o horário para o JOB de Maior Exposição Cliente! Verifique "
                 "na aba \"Maior Acúmulo (CISP) / Maior Exposição Cliente\".");
    // Runs at every save with the switch on, so the job is made again even when the hour has not
    // changed.
    l.AtualizaJobMaiorExposicao();
}

} // namespace regras

} // namespace melvanta
