// The save rule book of the sales-parameters row (the list window's before-post handler): how its
// steps read the row and report, and the steps of their own outside the scheduled jobs.
#include "melvanta/parameters/U_ParametrosVendaRegras.h"

#include "melvanta/Melvanta.h"
#include "melvanta/framework/U_Global_Library.h"
#include "melvanta/framework/U_MORVA7.h"
#include "melvanta/parameters/U_ParametrosVenda.h"
#include "melvanta/parameters/pages/U_ParametrosVendaDetalhe.h"
#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <cmath>

namespace melvanta {

// Reading and writing the row.

rtl::TField& TLivroRegras::Campo(const std::string& coluna) const {
    // The other helpers reach the row through this method. It is const yet hands out a writable
    // field, so holding a const rule book does not make the row read-only.
    return *linha.FieldByName(coluna);
}

// Only Null counts here. A field holding an empty string is not Vazio, so steps that must catch
// blank text use the text tests instead or as well.
bool TLivroRegras::Vazio(const std::string& coluna) const {
    return Campo(coluna).IsNull();
}

std::string TLivroRegras::Texto(const std::string& coluna) const {
    const rtl::TField& f = Campo(coluna);
    return f.IsNull() ? std::string() : f.AsString();
}

// Null, an empty string and a string of spaces all count as blank here.
bool TLivroRegras::TextoAparadoVazio(const std::string& coluna) const {
    return rtl::Trim(Texto(coluna)).empty();
}

// Null reads as 0, so a caller can't tell an empty column from a stored zero; steps for which that
// matters test Vazio first. A text field that refuses the float conversion is converted from its
// text instead.
double TLivroRegras::Numero(const std::string& coluna) const {
    const rtl::TField& f = Campo(coluna);
    if (f.IsNull()) return 0;
    try {
        return f.AsFloat();
    } catch (const rtl::Exception&) {
        return ConverteTextoNumero(f.AsString(), 0);
    }
}

bool TLivroRegras::Novo() const {
    return linha.State() == rtl::dsInsert;
}

// A row being inserted has no earlier value, so Null is returned without asking the field.
rtl::Variant TLivroRegras::Antigo(const std::string& coluna) const {
    if (Novo()) return rtl::Null();
    return Campo(coluna).OldValue();
}

void TLivroRegras::Poe(const std::string& coluna, const rtl::Variant& valor) const {
    Campo(coluna).SetValue(valor);
}

void TLivroRegras::Esvazia(const std::string& coluna) const {
    Campo(coluna).Clear();
}

// Reads what the record window shows, which can differ from the row's field. A closed window or an
// unknown control gives an empty string.
std::string TLivroRegras::TextoControle(const std::string& nome) const {
    if (detalhe == nullptr) return "";
    auto* c = detalhe->Controle<rtl::TControl>(nome);
    return c == nullptr ? std::string() : c->Text();
}

// False when the window is closed or the control is not found, so steps that stay silent for a
// focused control show their message in those cases.
bool TLivroRegras::TemFoco(const std::string& nome) const {
    if (detalhe == nullptr) return false;
    auto* c = detalhe->Controle<rtl::TWinControl>(nome);
    return c != nullptr && c->Focused();
}

// Without the record window the answer is 0, which makes the steps that require 1 pass without
// checking anything.
int TLivroRegras::PlanoContasUnificado() const {
    return detalhe == nullptr ? 0 : detalhe->plano_contas_unificado;
}

// Compares whole days: the time is the fraction of the value, and floor drops it. With now at
// 45000.30, a value of 45000.75 is still today and gives false, while 45001.00 gives true. An
// empty date is not later than today.
bool TLivroRegras::DataMaiorQueHoje(const std::string& coluna) const {
    if (Vazio(coluna)) return false;
    return std::floor(Campo(coluna).AsDateTime()) > std::floor(rtl::Now());
}

// Reporting.

void TLivroRegras::Mostra(TCaixaRegra caixa, const std::string& texto) const {
    // Only informs: control returns to the step once the user closes the box, and the save goes on
    // unless the step then aborts.
    switch (caixa) {
    case TCaixaRegra::Erro:
        rtl::MessageDlg(texto, rtl::mtError, {rtl::mbOK});
        break;
    case TCaixaRegra::Aviso:
        rtl::MessageDlg(texto, rtl::mtWarning, {rtl::mbOK});
        break;
    case TCaixaRegra::Simples:
        rtl::ShowMessage(texto);
        break;
    }
}

// Takes page names separated by semicolons, outermost first, and activates each in turn.
// "TabSheet6;tabFechamentoFreteVenda" is cut at position 9, so TabSheet6 is opened and then the
// page nested in it. On the last name find gives npos, the rest is taken whole and the loop ends.
// Unknown names are skipped.
void TLivroRegras::MostraPaginas(const char* paginas) const {
    if (paginas == nullptr || detalhe == nullptr) return;
    std::string resto = paginas;
    while (!resto.empty()) {
        const auto fim = resto.find(';');
        const std::string nome = resto.substr(0, fim);
        resto = fim == std::string::npos ? std::string() : resto.substr(fim + 1);
        if (auto* aba = detalhe->Controle<rtl::TTabSheet>(nome))
            if (aba->PageControl() != nullptr) aba->PageControl()->SetActivePage(aba);
    }
}

// CanFocus is tested first because focusing a hidden or disabled control raises an error, which
// would replace the refusal in progress. Pages that hide the control must therefore be activated
// before this call.
void TLivroRegras::Foca(const char* controle) const {
    if (controle == nullptr || detalhe == nullptr) return;
    auto* c = detalhe->Controle<rtl::TWinControl>(controle);
    if (c != nullptr && c->CanFocus()) c->SetFocus();
}

// Does not return: Abort raises the silent exception that cancels the post. The order matters,
// since the message is read first, the pages then make the control visible, and only then can it
// take the focus. Anything a step must clear or set has to be done before calling this.
void TLivroRegras::Recusa(TCaixaRegra caixa, const std::string& texto, const char* foco,
                          const char* paginas) const {
    Mostra(caixa, texto);
    MostraPaginas(paginas);
    Foca(foco);
    rtl::Abort();
}

// Cancels the post without a message, for steps where the user has already been told or where a
// box would be out of place. Like Recusa, it does not return.
void TLivroRegras::RecusaSemCaixa() const {
    rtl::Abort();
}

// The list window's routines.

bool TLivroRegras::ValidaTrechoConsumidorFinal() const {
    return lista.ValidaTrechoConsumidorFinal();
}

double TLivroRegras::ConverteValorNumero(const rtl::Variant& valor) const {
    return lista.ConverteValorNumero(valor);
}

void TLivroRegras::AtualizaJobMaiorExposicao() const {
    lista.AtualizaJobMaiorExposicao();
}

rtl::TFDQuery& TLivroRegras::ValidaJob() const {
    return *lista.Q_ValidaJob;
}

// Finds one of the list window's copy queries by its component name, so the names the steps pass
// must match those set on the components. The window keeps ownership; an unknown name raises an
// exception instead of returning null.
rtl::TFDQuery& TLivroRegras::ConsultaCopia(const std::string& nome) const {
    for (rtl::TFDQuery* q :
         {lista.Q_AtualizaParametrosNotificacao.get(), lista.Q_AtualizaParametrosCancelamento.get(),
          lista.Q_AtualizaParametroPontualidade.get(), lista.Q_AtualizaParametroInatividade.get(),
          lista.Q_AtualizaParametroInadimplencia.get(), lista.Q_AtualizaParametroMaiorAcumulo.get()})
        if (q->Name == nome) return *q;
    throw rtl::Exception("Consulta " + nome + " não existe.");
}

// Runs the steps in table order, which matters because later steps read keys that earlier ones
// filled. A step with a function runs that function and its condition is ignored; otherwise a true
// condition refuses with the step's own text, focus and pages. The first refusal leaves by
// exception, so no later step runs, and nothing here takes back values already put in the row.
void ExecutaLivroRegras(const TLivroRegras& livro) {
    for (const TPassoRegra& p : LivroRegras()) {
        if (p.funcao != nullptr) {
            p.funcao(livro);
        } else if (p.condicao != nullptr && p.condicao(livro)) {
            livro.Recusa(p.caixa, p.texto, p.foco, p.paginas);
        }
    }
}

// The rule book lives only for this call and refers to the row being posted, or to the main table
// when no dataset is given. The record window may be null; the helpers and steps that use it test
// for that.
void TF_ParametrosVenda::MainTableBeforePost(rtl::TDataSet* DataSet) {
    const TLivroRegras livro{*this, DataSet != nullptr ? *DataSet : *MainTable, F_ParametrosVendaDetalhe};
    ExecutaLivroRegras(livro);
}

// Checks the memo's text as it stands on screen, not the row's field. Without the window or the
// memo the text is empty and the check passes.
bool TF_ParametrosVenda::ValidaTrechoConsumidorFinal() {
    const std::string texto =
        F_ParametrosVendaDetalhe != nullptr && F_ParametrosVendaDetalhe->mmDados != nullptr
            ? F_ParametrosVendaDetalhe->mmDados->Text()
            : std::string();
    const auto inicio = texto.find("<inicio_trecho_consumidor_final>");
    const auto final_ = texto.find("<final_trecho_consumidor_final>");
    // Positions are shifted by one so that 0 can mean absent. With the start mark at index 10 and
    // no end mark, s is 11 and e is 0, so the text is refused just as for marks in the wrong
    // order. An end mark alone, or no marks, leaves s at 0 and passes.
    const std::size_t s = inicio == std::string::npos ? 0 : inicio + 1;
    const std::size_t e = final_ == std::string::npos ? 0 : final_ + 1;
    if (s > 0 && e < s) {
        rtl::MessageDlg(
            "Atenção: Verifique nos Dados Adicionais DANFE, o trecho de observação para consumidor "
            "final.\r\n"
            "A variável <inicio_trecho_consumidor_final> deve estar posicionada ANTES da variável "
            "<final_trecho_consumidor_final> ",
            rtl::mtWarning, {rtl::mbOK});
        return false;
    }
    return true;
}

// Null, empty and unconvertible values give 0 instead of an error, so look-up results can be
// passed in directly; a caller that must notice a missing match has to test the value first.
double TF_ParametrosVenda::ConverteValorNumero(const rtl::Variant& Valor) {
    try {
        if (Valor.IsNullOrEmpty()) return 0;
        return ConverteTextoNumero(Valor.AsString(), 0);
    } catch (const rtl::Exception&) {
        return 0;
    }
}

namespace regras {

namespace {

using L = const TLivroRegras&;

// A statement of the step on a statement object of its own.
struct TComando {
    // The query belongs to this object and closes with it, so a step's statement can't disturb the
    // windows' own queries. The setters return the object so that parameters can be chained before
    // Abre or Executa.
    rtl::TFDQuery q;
    explicit TComando(const std::string& sql) {
        q.Connection = Global_Library->DBXConnection;
        q.SQL.SetText(sql);
    }
    TComando& Numero(const char* p, double v) {
        q.ParamByName(p).SetAsFloat(v);
        return *this;
    }
    TComando& Texto(const char* p, const std::string& v) {
        q.ParamByName(p).SetAsString(v);
        return *this;
    }
    // Returns a reference to the member, valid only while the TComando lives. Steps keep the
    // command in a named local for as long as they read the result.
    rtl::TFDQuery& Abre() {
        q.Open();
        return q;
    }
    void Executa() { q.ExecSQL(); }
};

// Turns an empty look-up result into a real Null, so that putting it in the row clears the key
// instead of storing an empty string.
rtl::Variant TextoOuNulo(const rtl::Variant& v) {
    return v.IsNullOrEmpty() ? rtl::Null() : v;
}

// Reads the expense whatever its type, so the callers can tell an unknown code from one that
// exists but is not a credit expense, and give each its own message.
const char* const kDespesa = "SELECT T.SEQUENCIAL_TIPO_DESPESA,         \n"
                             "       T.DESCRICAO,                       \n"
                             "       T.TIPO_DESPESA                     \n"
                             "  FROM MORVA_FRO.TIPO_DESPESA T           \n"
                             " WHERE T.CODIGO_DESPESA = :CODIGO_DESPESA ";

// Starts with AND, so it can only follow an existing WHERE clause that names the cost object table
// O.
const char* const kObjetoCusto =
    "   AND EXISTS (SELECT 1 FROM morva_fis.conta_contabil_objeto_custo co WHERE co.codigo_objeto_custo = "
    "o.codigo_objeto_custo \n"
    "                  AND co.codigo_conta_contabil = :codigo_conta_contabil)\n"
    "   AND O.codigo_objeto_custo = :codigo_objeto_custo";

// True when the cost object is active and tied to the account in the account-to-object table. The
// tag is an SQL comment placed right after SELECT and does not change the result. An empty object
// read through Numero arrives as 0 and is looked up as such.
bool ObjetoCustoPermitido(const char* tag, double conta, double objeto) {
    TComando c(
        std::string("SELECT ") + tag +
        " O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO \"Descrição\" FROM MORVA_GER.OBJETO_CUSTO O "
        "WHERE O.ATIVO = 1 \n" +
        kObjetoCusto);
    c.Numero("codigo_conta_contabil", conta).Numero("codigo_objeto_custo", objeto);
    return !c.Abre().IsEmpty();
}

// A commitment counts only if it exists, is active and has financial type 1; the caller gets the
// same false for all three failures.
bool EmpenhoValido(double empenho) {
    TComando c(" SELECT /*PRG #4511*/ E.CODIGO_EMPENHO \n"
               "   FROM MORVA_GER.EMPENHO E \n"
               "  WHERE E.ATIVO                   = 1 \n"
               "    AND E.TIPO_EMPENHO_FINANCEIRO = 1 \n"
               "    AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO ");
    c.Numero("CODIGO_EMPENHO", empenho);
    return !c.Abre().IsEmpty();
}

// A missing category and a Null flag both count as inactive, so the caller refuses them with the
// same text as a category switched off.
bool CategoriaEntradaAtiva(double categoria) {
    TComando c(" SELECT /*PRG #4511*/ ATIVA \n"
               "   FROM MORVA_MAT.CATEGORIA_NOTA_ENTRADA  \n"
               "  WHERE SEQUENCIAL_CATEGORIA_ENTRADA         = :SEQUENCIAL_CATEGORIA_ENTRADA ");
    c.Numero("SEQUENCIAL_CATEGORIA_ENTRADA", categoria);
    rtl::TFDQuery& q = c.Abre();
    if (q.IsEmpty() || q.Fields[0]->IsNull()) return false;
    return q.Fields[0]->AsFloat() != 0;
}

// Gives 0 when the query is null, closed or empty, or when the column is missing or Null. Callers
// can thus compare with 1 without checking the query's state first.
int Inteiro(const rtl::TFDQuery* q, const char* coluna) {
    if (q == nullptr || !q->Active() || q->IsEmpty()) return 0;
    const rtl::TField* f = q->FindField(coluna);
    return f == nullptr || f->IsNull() ? 0 : f->AsInteger();
}

double Real(const rtl::TFDQuery* q, const char* coluna) {
    if (q == nullptr || !q->Active() || q->IsEmpty()) return 0;
    const rtl::TField* f = q->FindField(coluna);
    return f == nullptr || f->IsNull() ? 0 : f->AsFloat();
}

// Two blanks are equal, and a blank differs from any filled value. Otherwise the values match
// directly or by their text, so a number 5 and a text "5" count as the same and do not look like a
// change.
bool ValoresIguais(const rtl::Variant& a, const rtl::Variant& b) {
    if (a.IsNullOrEmpty() || b.IsNullOrEmpty()) return a.IsNullOrEmpty() == b.IsNullOrEmpty();
    return a == b || a.AsString() == b.AsString();
}

// On an existing row the category is checked only when it changed, so an old row can still be
// saved for other edits after its category stopped being valid. A new row is always checked, an
// empty category going in as 0. The focus is moved here because the refusal itself shows and
// focuses nothing.
void CategoriaPedido(L l, const char* coluna, const char* foco) {
    if (!l.Novo() && ValoresIguais(l.Campo(coluna).Value(), l.Antigo(coluna))) return;
    if (!ValidaCategoriaPedido(l.Numero(coluna))) {
        l.Foca(foco);
        l.RecusaSemCaixa();
    }
}

// An expense of the expense statement: refused with its key and description emptied unless it
// is a credit expense; gives its key.
rtl::Variant DespesaCredito(L l, double codigo, const char* naoCadastrada, const char* chave,
                            const char* descricao, const char* foco) {
    TComando c(kDespesa);
    c.Numero("CODIGO_DESPESA", codigo);
    rtl::TFDQuery& q = c.Abre();
    // The fields are emptied before Recusa because Recusa leaves by exception; clearing after it
    // would never run.
    auto recusa = [&](const char* texto) {
        l.Esvazia(descricao);
        l.Esvazia(chave);
        l.Recusa(TCaixaRegra::Aviso, texto, foco);
    };
    // The next test may read the row only because recusa does not return; if it ever did, the type
    // would be read from an empty result.
    if (q.IsEmpty()) recusa(naoCadastrada);
    if (q.FieldByName("TIPO_DESPESA")->AsString() != "C")
        recusa("Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.");
    return q.FieldByName("SEQUENCIAL_TIPO_DESPESA")->Value();
}

} // namespace

// An hour left empty is stored as 0, so these two columns do not reach the table as Null.
void Passo02HorasVazias(L l) {
    for (const char* c : {"HR_EXECUCAO_MAIOR_ACUMULO", "HORA_BLOQUEIO_INATIVIDADE"})
        if (l.Vazio(c)) l.Poe(c, rtl::Variant(std::int64_t(0)));
}

// Supplies the standard blocking routine only when automatic blocking is on and none is named, so
// a routine already entered is kept.
void Passo03RotinaInadimplencia(L l) {
    if (l.Ligado("PROCESSA_BLOQUEIO_AUTOMATICO") && l.Vazio("ROTINA_BLOQUEIO_INADIMPLENCIA"))
        l.Poe("ROTINA_BLOQUEIO_INADIMPLENCIA",
              rtl::Variant(std::string("MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA")));
}

// Replaces only Null; a value already chosen, including 0, stays as it is.
void Passo10LinhaProdutoWeb(L l) {
    if (l.Vazio("VALIDA_LINHA_PROD_PEDIDO_WEB"))
        l.Poe("VALIDA_LINHA_PROD_PEDIDO_WEB", rtl::Variant(std::int64_t(0)));
}

// The list window's check has already shown its own warning when it returns false, so the refusal
// here is silent to avoid a second box.
void Passo11TrechoConsumidorFinal(L l) {
    if (!l.ValidaTrechoConsumidorFinal()) l.RecusaSemCaixa();
}

// A lot number can't be required where it is not used. Null in the use flag reads as 0, so it also
// switches the requirement off.
void Passo12ObrigaLote(L l) {
    if (l.Numero("UTILIZA_NUMERO_LOTE_RECEPCAO") == 0)
        l.Poe("OBRIGA_NUMERO_LOTE_RECEPCAO", rtl::Variant(std::int64_t(0)));
}

// The same dependency for the expiry date: requiring it is reset to 0 unless its use is on.
void Passo13ObrigaValidade(L l) {
    if (l.Numero("UTILIZA_DATA_VALIDADE_RECEPCAO") == 0)
        l.Poe("OBRIGA_DATA_VALIDADE_RECEPCAO", rtl::Variant(std::int64_t(0)));
}

void Passo14CategoriaFreteSaida(L l) {
    CategoriaPedido(l, "CATEGORIA_FRETE_SAIDA", "DBEdit58");
}

void Passo15CategoriaTransferencia(L l) {
    CategoriaPedido(l, "CATEGORIA_TRANSFERENCIA", "DBEdit57");
}

// Copies the company name from the record window's company query, so the row shows the current
// name. With no window, a closed query or no such column, the existing name is left alone.
void Passo16RazaoSocial(L l) {
    if (l.detalhe == nullptr || l.detalhe->Q_Empresa == nullptr || !l.detalhe->Q_Empresa->Active()) return;
    const rtl::TField* nome = l.detalhe->Q_Empresa->FindField("nome");
    if (nome != nullptr) l.Poe("RAZAO_SOCIAL", nome->Value());
}

// The user types situation codes while the table stores keys, so each of the four keys is derived
// again on each save. An empty code clears its key; a code without a match leaves the key Null and
// is not refused in this step.
void Passo17Situacoes(L l) {
    static const std::pair<const char*, const char*> pares[] = {
        {"CODIGO_SITUACAO", "SITUACAO_CLIENTE_AUTO_BLOQUEIO"},
        {"CODIGO_SITUACAO_DESBLOQUEIO", "SITUACAO_CLIENTE_DESBLOQUEADO"},
        {"CODIGO_SITUACAO_INATIVO", "SITUACAO_CLIENTE_INATIVO"},
        {"COD_SIT_CLI_PRECAD", "SITUACAO_CLIENTE_PRECADASTRADO"},
    };
    for (const auto& [codigo, chave] : pares) {
        if (l.Vazio(codigo)) {
            l.Esvazia(chave);
            continue;
        }
        l.Poe(chave, TextoOuNulo(BuscaValor("morva_fin.situacao_cliente", "sequencial_situacao_cliente",
                                            "codigo_situacao", "", l.Campo(codigo).Value())));
    }
}

// The flag is derived, not entered: 1 when the company has at least one agent permission row, 0
// when it has none. The query is closed and reopened with the row's company so that an earlier
// result is not used.
void Passo18TipoAgente(L l) {
    rtl::TFDQuery* q = l.detalhe != nullptr ? l.detalhe->Q_Permissao_Agente.get() : nullptr;
    if (q == nullptr) return;
    q->Close();
    q->ParamByName("id_parametro").SetAsFloat(l.Numero("CODIGO_EMPRESA"));
    q->Open();
    l.Poe("VISUALIZAR_TIPO_AGENTE", rtl::Variant(q->IsEmpty() ? 0.0 : 1.0));
}

// Derives the three title species keys and the advance ICMS-ST account key from the codes on
// screen. A code that is not found puts Null in the key, replacing whatever was there before.
void Passo19EspeciesContas(L l) {
    struct TChave {
        const char* chave;
        const char* codigo;
    };
    static const TChave especies[] = {
        {"ESPECIE_TITULO_ICMS", "CODIGO_ESPECIE"},
        {"ESPECIE_TITULO_ICMSST_ANT", "CODIGO_ESPECIE_ANT"},
        {"ESPECIE_TITULO_MEIA_NOTA", "CODIGO_ESPECIE_MEIA_NOTA"},
    };
    for (const TChave& e : especies)
        l.Poe(e.chave, TextoOuNulo(BuscaValor("MORVA_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO",
                                              "CODIGO_ESPECIE", "", rtl::Variant(l.Texto(e.codigo)))));
    // The account of that number in the row's company or a company it is a branch of, as the ICMS
    // page reads it: an account of another company is no key of this one.
    const std::string empresa = std::to_string(static_cast<long long>(l.Numero("CODIGO_EMPRESA")));
    l.Poe("CONTA_CONTABIL_ICMSST_ANT",
          TextoOuNulo(
              BuscaValor("morva_fis.conta_contabil cc", "cc.CODIGO_CONTA_CONTABIL", "cc.CONTA",
                         "cc.codigo_empresa = " + empresa +
                             " OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM MORVA_FIS.FILIAL f "
                             "WHERE f.codigo_empresa_filial = " +
                             empresa + ")",
                         rtl::Variant(l.Texto("CONTA")))));
}

// Applies only with a unified chart of accounts and the advance account query open. The refusal
// needs all three: an account that has a cost centre, an account number in the row and no cost
// object given.
void Passo23CentroCustoSt(L l) {
    const rtl::TFDQuery* q = l.detalhe != nullptr ? l.detalhe->Q_ContaContabilAnt.get() : nullptr;
    if (q == nullptr || !q->Active() || l.PlanoContasUnificado() != 1) return;
    if (Inteiro(q, "possui_centro_custo") == 1 && !l.Vazio("CONTA") && l.Vazio("OBJETO_CUSTO_ICMSST_ANT"))
        l.Recusa(TCaixaRegra::Erro,
                 "É necessário informar o Objeto de Custo da aba ICMS, Parâmetros para Pagamentos "
                 "da Guia de ICMS-ST Antecipado! ");
}

// Runs after the missing-object test, so the more specific message comes first. For an account
// with one or more cost objects, the given one must be tied to it; the account key comes from the
// window's open query, not from the row.
void Passo24ObjetoCustoSt(L l) {
    const rtl::TFDQuery* q = l.detalhe != nullptr ? l.detalhe->Q_ContaContabilAnt.get() : nullptr;
    if (q == nullptr || !q->Active() || l.PlanoContasUnificado() != 1) return;
    if (Inteiro(q, "possui_objeto_custo") >= 1 && !l.Vazio("CONTA") &&
        !ObjetoCustoPermitido("/*PRG# 4511*/", Real(q, "codigo_conta_contabil"),
                              l.Numero("OBJETO_CUSTO_ICMSST_ANT")))
        l.Recusa(TCaixaRegra::Erro,
                 "Objeto de Custo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST "
                 "Antecipado não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
}

// The key follows the typed code: an unknown or empty code that finds no match leaves the key
// Null.
void Passo25CategoriaViagem(L l) {
    l.Poe("ID_CATEGORIA_VIAGEM",
          TextoOuNulo(BuscaValor("MORVA_FRO.CATEGORIA_VIAGEM", "ID_CATEGORIA_VIAGEM", "CODIGO", "",
                                 rtl::Variant(l.Texto("CODIGO_CATEGORIA_VIAGEM")))));
}

// An empty category is accepted. A filled one must exist with operation 'R', so a category of
// another kind is refused even if its number is valid.
void Passo26CategoriaTransferenciaR(L l) {
    if (l.Vazio("CATEGORIA_TRANSFERENCIA")) return;
    TComando c(" SELECT /*PRG #4511*/ C.SEQUENCIAL_CATEGORIA_PEDIDO \"CÓDIGO\" \n"
               "   FROM MORVA_VEN.CATEGORIA_PEDIDO C                        \n"
               "  WHERE C.OPERACAO = 'R'                                  \n"
               "    AND C.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO ");
    c.Numero("SEQUENCIAL_CATEGORIA_PEDIDO", l.Numero("CATEGORIA_TRANSFERENCIA"));
    if (c.Abre().IsEmpty()) l.Recusa(TCaixaRegra::Erro, "Categoria de Saída de Transferência inválida! ");
}

// Groups the checks that apply only to a unified chart of accounts; without the record window they
// are all skipped. They run from the ICMS account to the entry categories and then the freight
// accounts, and the first failure decides the message.
void Passo27a35PlanoUnificado(L l) {
    if (l.PlanoContasUnificado() != 1 || l.detalhe == nullptr) return;
    // The window's account check has to come before Q_ContaContabil is read, because the cost
    // object test relies on that query describing the row's ICMS account.
    l.detalhe->verifica_conta_contabil(l.Numero("EMPENHO_ICMS"));
    const rtl::TFDQuery* q = l.detalhe->Q_ContaContabil.get();
    if (Inteiro(q, "possui_objeto_custo") >= 1 &&
        !ObjetoCustoPermitido("/*PRG #4511*/", Real(q, "codigo_conta_contabil"),
                              l.Numero("OBJETO_CUSTO_ICMS")))
        l.Recusa(TCaixaRegra::Erro,
                 "Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    // An empty commitment is optional and passes; only a filled one has to be active and
    // financial.
    if (!l.Vazio("EMPENHO_ICMS") && !EmpenhoValido(l.Numero("EMPENHO_ICMS")))
        l.Recusa(TCaixaRegra::Erro,
                 "Conta Contábil ICMS inválida ou não visível no Módulo Financeiro! É necessário "
                 "configurá-la no cadastro de Plano de Contas! ");
    struct TCategoria {
        const char* coluna;
        const char* texto;
    };
    static const TCategoria categorias[] = {
        {"CATEGORIA_FRETE_VENDA", "Categoria de Entrada de venda não está ativa! "},
        {"CATEGORIA_FRETE_TRANSFERENCIA", "Categoria de Entrada de transferência não está ativa! "},
        {"CATEGORIA_ENTRADA", "Categoria de Entrada não está ativa! "},
    };
    // Empty categories are skipped, so the message appears only for one that was filled in and is
    // inactive or missing.
    for (const TCategoria& c : categorias)
        if (!l.Vazio(c.coluna) && !CategoriaEntradaAtiva(l.Numero(c.coluna)))
            l.Recusa(TCaixaRegra::Erro, c.texto);
    const char* const frete =
        "Conta Contábil para o Titulo a Receber de Frete inválida ou não visível no Módulo "
        "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ";
    // The two receivable freight columns share one text, so the message does not tell the user
    // which of them failed.
    struct TEmpenho {
        const char* coluna;
        const char* texto;
    };
    const TEmpenho empenhos[] = {
        {"EMPENHO_FRETE", "Conta Contábil Frete inválida ou não visível no Módulo Financeiro! É necessário "
                          "configurá-la no cadastro de Plano de Contas! "},
        {"EMPENHO_RECEBER_DE_FRETE", frete},
        {"EMPENHO_RECEBER_FE_FRETE", frete},
    };
    for (const TEmpenho& e : empenhos)
        if (!l.Vazio(e.coluna) && !EmpenhoValido(l.Numero(e.coluna))) l.Recusa(TCaixaRegra::Erro, e.texto);
}

// The flag goes in as true only when its whole part is 1, so Null, which reads as 0, counts as
// false. The check belongs to the record window and is skipped when there is none.
void Passo36NumeroTabela(L l) {
    if (l.detalhe != nullptr)
        l.detalhe->ExisteInconsistenciaNumeroTabela(
            static_cast<long long>(l.Numero("TABELA_PRECO_DESCENTRALIZADA")) == 1,
            l.Numero("CODIGO_EMPRESA"));
}

// Tests Null and empty text separately because Vazio alone does not see an empty string; both are
// stored as 0.
void Passo40LimiteQuebraPeso(L l) {
    if (l.Vazio("LIMITE_QUEBRA_PESO") || l.TextoVazio("LIMITE_QUEBRA_PESO"))
        l.Poe("LIMITE_QUEBRA_PESO", rtl::Variant(std::int64_t(0)));
}

// An empty code clears the key and ends the step, so a key from an earlier code can't remain.
void Passo41EspecieComissao(L l) {
    if (l.Vazio("CODIGO_ESPECIE_CREDITO")) {
        l.Esvazia("ESPECIE_COMISSAO_CANCELAMENTO");
        return;
    }
    // The credit species only, as the page's lookup offers them; no match leaves it empty for the
    // next step to decide.
    const rtl::Variant k =
        BuscaValor("morva_fin.especie_comissao", "SEQUENCIAL_ESPECIE_COMISSAO", "codigo_especie",
                   "operacao = 'C'", l.Campo("CODIGO_ESPECIE_CREDITO").Value());
    if (k.IsNullOrEmpty())
        l.Esvazia("ESPECIE_COMISSAO_CANCELAMENTO");
    else
        l.Poe("ESPECIE_COMISSAO_CANCELAMENTO", rtl::Variant(l.ConverteValorNumero(k)));
}

// The issuer must be an entity that is also a carrier set to issue transport documents; the join
// in the look-up enforces both. When found, the typed code is turned into the entity key.
void Passo43Emitente(L l) {
    if (l.Vazio("CODIGO_EMITENTE")) return;
    const rtl::Variant k =
        BuscaValor("MORVA_VEN.ENTIDADE E, MORVA_VEN.TRANSPORTADORA TR", "E.ID_ENTIDADE", "E.CODIGO_ENTIDADE",
                   "E.ID_ENTIDADE = TR.ID_ENTIDADE AND TR.GERAR_CONHECIMENTO_TRANSPORTE = 1",
                   l.Campo("CODIGO_EMITENTE").Value());
    if (k.IsNullOrEmpty()) {
        // No box is shown while the user is still in the issuer edit, but the save is refused
        // either way. Recusa does not return, so the silent refusal below is reached only in the
        // focused case.
        if (!l.TemFoco("edtEmitente"))
            l.Recusa(TCaixaRegra::Aviso, "ATENÇÃO! Emitente não localizado, por favor verifique!",
                     "edtEmitente");
        l.RecusaSemCaixa();
    }
    l.Poe("EMITENTE_ID_ENTIDADE", rtl::Variant(l.ConverteValorNumero(k)));
}

// The first two layouts have plain edits and share a loop. The customer label layout is a row of a
// vertical grid, which needs its own way of testing and setting the focus.
void Passo44a46Layouts(L l) {
    struct TLayout {
        const char* coluna;
        const char* edit;
        const char* inicio;
    };
    static const TLayout layouts[] = {
        {"ID_LAYOUT_TESTEIRA_RECEPCAO", "dbLayoutTesteira", "O \"Layout Testeira\" ("},
        {"ID_LAYOUT_TENDAL_RECEPCAO", "dbLayoutTendal", "O \"Layout Tendal\" ("},
    };
    for (const TLayout& y : layouts) {
        // An empty layout and an active one both pass. Vazio is tested first, so the activity
        // look-up is not made for an empty column.
        if (l.Vazio(y.coluna) || LayoutExpedicaoAtivo(l.Numero(y.coluna)) != 0) continue;
        if (!l.TemFoco(y.edit))
            l.Recusa(TCaixaRegra::Aviso,
                     std::string(y.inicio) + l.TextoControle(y.edit) +
                         ") da aba \"Recepção de Produtos\" encontra-se inativo! Por favor, verifique! ",
                     y.edit);
        l.RecusaSemCaixa();
    }
    if (!l.Vazio("LAYOUT_ETQ_CLIENTE_EXPEDICAO") &&
        LayoutExpedicaoAtivo(l.Numero("LAYOUT_ETQ_CLIENTE_EXPEDICAO")) == 0) {
        auto* grade =
            l.detalhe != nullptr ? l.detalhe->Controle<rtl::TcxDBVerticalGrid>("cxDBVerticalGrid1") : nullptr;
        auto* linhaGrade =
            l.detalhe != nullptr
                ? l.detalhe->Controle<rtl::TcxCustomRow>("cxDBVerticalGrid1LAYOUT_ETQ_CLIENTE_EXPEDICAO")
                : nullptr;
        // Silent when the grid has the focus, or when its current row is already the label layout
        // even though the focus is elsewhere. Without the grid the message is shown.
        const bool silencioso =
            grade != nullptr &&
            (grade->Focused() || (linhaGrade != nullptr && grade->FocusedRow() == linhaGrade));
        if (!silencioso)
            l.Mostra(TCaixaRegra::Aviso,
                     "O \"Layout Etiqueta\" (" + l.Texto("LAYOUT_ETQ_CLIENTE_EXPEDICAO") +
                         ") da aba \"Expedição\" encontra-se inativo! Por favor, verifique! ");
        // The grid takes the focus first and then selects the row. Recusa could focus a control
        // but not a row inside it, which is why the message, focus and abort are separate calls
        // here.
        if (grade != nullptr && grade->CanFocus()) {
            grade->SetFocus();
            if (linhaGrade != nullptr) grade->SetFocusedRow(linhaGrade);
        }
        l.RecusaSemCaixa();
    }
}

// The reversal movement must be an entry ('E') whose species neither enters into nor overwrites
// the cost value, so cancelling a sale does not shift the average cost. An empty type is accepted.
void Passo47EstornoEstoque(L l) {
    if (l.Vazio("TIPO_MOV_ESTOQUE_CANCELAMENTO")) return;
    TComando c("   SELECT T.CODIGO_TIPO_MOVIMENTACAO\n"
               "         ,T.DESCRICAO\n"
               "     FROM MORVA_MAT.TIPO_MOVIMENTACAO T \n"
               "         ,MORVA_MAT.ESPECIE E \n"
               " WHERE T.CODIGO_ESPECIE = E.CODIGO_ESPECIE \n"
               "   AND T.CODIGO_TIPO_MOVIMENTACAO = :CODIGO_TIPO_MOVIMENTACAO \n"
               "   AND T.OPERACAO = 'E' \n"
               "  AND E.INCIDE_VALOR_CUSTO = 0 \n"
               "   AND E.SOBREPOR_VALOR_CUSTO = 0 ");
    c.Numero("CODIGO_TIPO_MOVIMENTACAO", l.Numero("TIPO_MOV_ESTOQUE_CANCELAMENTO"));
    if (c.Abre().IsEmpty())
        l.Recusa(TCaixaRegra::Erro, "Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de "
                                    "Movimentação de Entrada e que não incida no Custo Médio. ");
}

// The expense is checked before the assignment takes place, so a refused code never writes a new
// key; DespesaCredito has cleared the old one by then.
void Passo49DespesaDescarga(L l) {
    if (l.Vazio("CODIGO_DESPESA_DESCARGA")) return;
    l.Poe("SEQUENCIAL_TIPO_DESPESA_DESCAR",
          DespesaCredito(l, l.Numero("CODIGO_DESPESA_DESCARGA"), "Tipo Despesa inválido ou não cadastrado.",
                         "SEQUENCIAL_TIPO_DESPESA_DESCAR", "DESCRICAO_DESPESA_DESCARGA",
                         "edtDespesaDescarga"));
}

// With the sector fee off, the expense key is dropped and nothing else is checked. With it on, the
// code is mandatory and must be a credit expense, so the missing code gets its own message before
// the look-up.
void Passo50TaxaEntrega(L l) {
    if (!l.Ligado("TAXA_ENTREGA_SETOR")) {
        l.Esvazia("DESPESA_TAXA_ENTREGA");
        return;
    }
    if (l.Vazio("CODIGO_DESPESA_TAXA_ENTREGA"))
        l.Recusa(TCaixaRegra::Erro,
                 "ATENÇÃO! É obrigatório informar a Despesa Taxa Entrega. Por favor verifique.",
                 "edtDespesaTaxaEntrega");
    l.Poe("DESPESA_TAXA_ENTREGA",
          DespesaCredito(l, l.Numero("CODIGO_DESPESA_TAXA_ENTREGA"),
                         "Tipo Despesa Taxa Entrega inválido ou não cadastrado.", "DESPESA_TAXA_ENTREGA",
                         "DESCRICAO_DESPESA_TAXA_ENTREGA", "edtDespesaTaxaEntrega"));
}

// The look-up is limited to the row's company, so Null means the warehouse is unknown or belongs
// to another one. Neither an empty warehouse nor 0 is checked.
void Passo52AlmoxarifadoRecepcao(L l) {
    if (!l.Ligado("UTILIZA_ALMOX_PADRAO_RECEPCAO") || l.Numero("ALMOXARIFADO_PADRAO_RECEPCAO") == 0) return;
    const rtl::Variant nome =
        BuscaValor("morva_mat.v_almoxarifado", "nome", "codigo_almoxarifado",
                   "CODIGO_EMPRESA = " + std::to_string(static_cast<long long>(l.Numero("CODIGO_EMPRESA"))),
                   rtl::Variant(l.Numero("ALMOXARIFADO_PADRAO_RECEPCAO")));
    if (nome.IsNull())
        l.Recusa(TCaixaRegra::Aviso, "Almoxarifado Informado na Recepção não Pertence a esta Empresa!");
}

// Discounts by customer need one entry per customer, so the step looks for repeats in the company.
// A customer entered twice gives a count of 2 and refuses the save. COUNT ignores Null, so entries
// without a customer give 0 and do not block it.
void Passo53CondicaoDesconto(L l) {
    if (l.Texto("CONDICAO_DESCONTO") != "C") return;
    TComando c("SELECT /*PRG #4511*/ CODIGO_CLIENTE     \n"
               "  FROM MORVA_VEN.CONDICAO_DESCONTO      \n"
               " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA \n"
               " GROUP BY CODIGO_CLIENTE                \n"
               "HAVING COUNT(CODIGO_CLIENTE) > 1        ");
    c.Numero("CODIGO_EMPRESA", l.Numero("CODIGO_EMPRESA"));
    if (!c.Abre().IsEmpty())
        l.Recusa(TCaixaRegra::Erro,
                 "Não é possível definir a Condição de Desconto por Cliente pois no cadastro de "
                 "Desconto por Condição existem clientes cadastrados mais de uma vez! Verifique!");
}

// Steps 54 to 61: the active entities, one row each.
struct TEntidadeAtiva {
    // The number of the step this entry stands for.
    const char* passo;
    const char* coluna;
    const char* tabela;
    // The column the look-up returns, whose value is then tested for being an active entity.
    const char* chave;
    // The column matched against the row's value in coluna.
    const char* codigo;
    const char* condicao;
    const char* mensagem;
    bool tipoProprio; // the value travels with its field's own type
};

// Built once on first use and kept for the whole run. The order is the order of checking, so it
// decides which message appears when several entities are inactive.
const std::vector<TEntidadeAtiva>& EntidadesAtivas() {
    static const std::vector<TEntidadeAtiva> tabela{
        {"54", "SEQUENCIAL_TRANSPORTADORA", "MORVA_VEN.transportadora", "id_entidade",
         "Sequencial_Transportadora", "",
         "Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. Verificar "
         "o Cadastro "
         "de Entidades! ",
         false},
        {"55", "TRANSPORTADORA_TRANSFERENCIA", "MORVA_VEN.transportadora", "id_entidade",
         "Sequencial_Transportadora", "",
         "Atenção! Essa Transportadora (Guia Parametros Gerais / Transferencia) encontra-se inativada no "
         "Sistema. "
         "Verificar o Cadastro de Entidades! ",
         false},
        {"56", "FORNECEDOR_TITULO_FRETE", "MORVA_mat.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
         "Atenção! Esse Fornecedor Nota/Título encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         false},
        {"57", "FORNECEDOR_IMPORT_FRETE", "MORVA_mat.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
         "Atenção! Esse Fornecedor para Importação encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         false},
        {"58", "CODIGO_AGENTE_RECEBER_FRETE", "MORVA_FIN.REPRESENTANTE", "ID_ENTIDADE",
         "CODIGO_REPRESENTANTE", "",
         "Atenção! Esse Agente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         false},
        {"59", "CODIGO_EMITENTE", "MORVA_VEN.ENTIDADE E, MORVA_VEN.TRANSPORTADORA TR", "E.ID_ENTIDADE",
         "E.CODIGO_ENTIDADE", "E.ID_ENTIDADE = TR.ID_ENTIDADE AND TR.GERAR_CONHECIMENTO_TRANSPORTE = 1",
         "Atenção! Esse Emitente (Guia Frete) encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         true},
        {"60", "FORNECEDOR_ICMS", "MORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
         "Atenção! Esse Fornecedor (Guia ICMS) encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         false},
        {"61", "FORNECEDOR_FRETE", "MORVA_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", "",
         "Atenção! Esse Fornecedor do Frete encontra-se inativado no Sistema. Verificar o Cadastro de "
         "Entidades! ",
         false},
    };
    return tabela;
}

// Goes from the stored code to the entity key and then asks whether that entity is active. Empty
// and 0 codes are skipped. A code that finds nothing becomes key 0, and the answer for 0 then
// decides.
void Passo54a61EntidadesAtivas(L l) {
    for (const TEntidadeAtiva& e : EntidadesAtivas()) {
        if (l.Vazio(e.coluna) || l.Numero(e.coluna) == 0) continue;
        // The other codes are passed as floats; the issuer's goes in as the field holds it, the
        // same way step 43 looks it up.
        const rtl::Variant valor =
            e.tipoProprio ? l.Campo(e.coluna).Value() : rtl::Variant(l.Numero(e.coluna));
        const double entidade =
            l.ConverteValorNumero(BuscaValor(e.tabela, e.chave, e.codigo, e.condicao, valor));
        if (EntidadeAtiva(entidade) == 0) l.Recusa(TCaixaRegra::Erro, e.mensagem);
    }
}

// When on, the connection fields, the auto text and at least one customer are all required. When
// off, the settings are emptied and the customers are switched off as well, so the two branches
// leave either a full configuration or none.
void Passo64SafeTrace(L l) {
    if (l.Numero("INTEGRA_SAFE_TRACE") != 0) {
        bool completo = true;
        for (const char* c : {"HOST_SAFE_TRACE", "URL_SAFE_TRACE", "USUARIO_SAFE_TRACE", "SENHA_SAFE_TRACE",
                              "DESTINATARIO_SAFE_TRACE"})
            completo = completo && !l.TextoVazio(c);
        completo = completo && l.Numero("ID_AUTO_TEXTO_SAFE_TRACE") > 0;
        if (completo) {
            // The customer list is opened only after the fields have passed, which saves a query
            // when the save is refused anyway. Without the record window there is no list, and the
            // integration counts as incomplete.
            rtl::TFDQuery* clientes = l.detalhe != nullptr ? l.detalhe->Q_ClientesSafeTrace.get() : nullptr;
            if (clientes != nullptr && !clientes->Active()) clientes->Open();
            completo = clientes != nullptr && !clientes->IsEmpty();
        }
        if (!completo)
            l.Recusa(
                TCaixaRegra::Aviso,
                "Atenção! O parâmetro Realiza Integração Safe Trace está marcado, portando é necessário "
                "preencher "
                "todos os campos referênte a Integração e adicionar os clientes que ativos na integração. ");
        return;
    }
    for (const char* c : {"HOST_SAFE_TRACE", "URL_SAFE_TRACE", "USUARIO_SAFE_TRACE", "SENHA_SAFE_TRACE",
                          "DESTINATARIO_SAFE_TRACE", "ID_AUTO_TEXTO_SAFE_TRACE"})
        l.Esvazia(c);
    // The customers' flag is shared between companies, so it is cleared only when no other company
    // still uses the integration. The current company is left out of the test because its row is
    // not posted yet and its stored flag may still be 1.
    TComando c("BEGIN\n"
               "  UPDATE MORVA_FIN.CLIENTE \n"
               "     SET ATIVO_SAFE_TRACE = 0 \n"
               "   WHERE ATIVO_SAFE_TRACE = 1 \n"
               "     AND NOT EXISTS (SELECT 1 \n"
               "                     FROM MORVA_VEN.PARAMETROS \n"
               "                    WHERE CODIGO_EMPRESA <> :CODIGO_EMPRESA \n"
               "                      AND INTEGRA_SAFE_TRACE = 1); \n"
               "END;");
    c.Numero("CODIGO_EMPRESA", l.Numero("CODIGO_EMPRESA"));
    c.Executa();
}

// The default species only has meaning while the search by last sale is on: it is mandatory then
// and emptied otherwise, so no unused value stays behind.
void Passo70EspecieCobranca(L l) {
    if (l.Numero("BUSCA_ESPECIE_COBRANCA_VENDA") != 0) {
        if (l.TextoVazio("ID_ESPECIE_COBRANCA_PADRAO"))
            l.Recusa(TCaixaRegra::Aviso,
                     "Atenção! O parâmetro Buscar Espécie de Cobrança da Última Venda Faturada está "
                     "marcado, portando é necessário preencher o campo Espécie Cobrança Padrão. ");
    } else {
        l.Esvazia("ID_ESPECIE_COBRANCA_PADRAO");
    }
}

// The toll expense belongs to export layout 3. With another layout its code, key and description
// are all emptied, while with layout 3 an empty code is still accepted.
void Passo71Pedagio(L l) {
    if (l.Numero("LAYOUT_EXPORTACAO_DADOS") != 3) {
        for (const char* c :
             {"DESCRICAO_DESPESA_PEDAGIO", "ID_TIPO_DESPESA_PEDAGIO", "CODIGO_DESPESA_PEDAGIO"})
            l.Esvazia(c);
        return;
    }
    if (l.Vazio("CODIGO_DESPESA_PEDAGIO")) return;
    TComando c(kDespesa);
    c.Numero("CODIGO_DESPESA", l.Numero("CODIGO_DESPESA_PEDAGIO"));
    rtl::TFDQuery& q = c.Abre();
    // Empties the key and the description but leaves the typed code, so the user can see and
    // correct it. It comes before Recusa, which does not return.
    auto recusa = [&](const char* texto) {
        l.Esvazia("DESCRICAO_DESPESA_PEDAGIO");
        l.Esvazia("ID_TIPO_DESPESA_PEDAGIO");
        l.Recusa(TCaixaRegra::Aviso, texto);
    };
    if (q.IsEmpty()) recusa("Tipo Despesa inválido ou não cadastrado.");
    if (q.FieldByName("TIPO_DESPESA")->AsString() != "C")
        recusa("Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.");
    // Both values come from the row just read, so the description and the key always belong to the
    // same expense.
    l.Poe("DESCRICAO_DESPESA_PEDAGIO", q.FieldByName("DESCRICAO")->Value());
    l.Poe("ID_TIPO_DESPESA_PEDAGIO", q.FieldByName("SEQUENCIAL_TIPO_DESPESA")->Value());
}

namespace {

// Shows the billing page and makes the grid's row the focused one, when the grid can take the focus.
void FocaLinhaFaturamento(L l, const std::string& linha) {
    if (l.detalhe == nullptr) return;
    // The page is shown first because a grid on a hidden page can't take the focus. The index
    // counts from zero, so 3 is the fourth page.
    if (l.detalhe->PageControl1 != nullptr) l.detalhe->PageControl1->SetActivePageIndex(3);
    auto* grade = l.detalhe->DBVerticalGrid_Faturamento;
    if (grade != nullptr && grade->CanFocus()) {
        grade->SetFocus();
        if (auto* r = l.detalhe->Controle<rtl::TcxCustomRow>(linha)) grade->SetFocusedRow(r);
    }
}

} // namespace

// With the quota limit on, the number of days must be above zero. " 5 " is trimmed and passes,
// while an empty value or "0" is refused.
void Passo72CotaFaturamento(L l) {
    if (!l.Ligado("COTA_FATURAMENTO_ATE")) return;
    const std::string dias = rtl::Trim(l.Texto("COTA_QUANTIDADE_DIAS"));
    if (!dias.empty() && ConverteTextoNumero(dias, 0) > 0) return;
    l.Mostra(TCaixaRegra::Aviso, "ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser "
                                 "maior que zero. Por favor verifique.");
    // The field is a grid row, which Recusa can't focus, so the message, the focus and the abort
    // are made as separate calls in that order.
    FocaLinhaFaturamento(l, "DBVerticalGrid_FaturamentoCOTA_QUANTIDADE_DIAS");
    l.RecusaSemCaixa();
}

// A departure time typed by hand is allowed only when the list window reports billing method "M".
// The method is asked for only when the option is on.
void Passo73HoraSaida(L l) {
    if (!l.Ligado("HORA_SAIDA_FATURAMENTO") || l.lista.Fn_CalculoFaturamentoMetodoM()) return;
    l.Mostra(TCaixaRegra::Aviso, "Informar manualmente o horário de saída é permitido somente quando o "
                                 "método de faturamente for \"M\"");
    FocaLinhaFaturamento(l, "DBVerticalGrid_FaturamentoDBEditorHORA_SAIDA_FATURAMENTO");
    l.RecusaSemCaixa();
}

// Works from the text in the edit and not from the row, because the user types a code while the
// row holds the key.
void Passo76TipoCadastro(L l) {
    const std::string t = l.TextoControle("DBEdittipocadastro");
    if (rtl::Trim(t).empty()) {
        if (t.empty())
            l.Esvazia("ID_TIPO_CADASTRO");
        else
            l.Campo("ID_TIPO_CADASTRO").SetAsString(t);
        return;
    }
    const rtl::Variant k =
        BuscaValor("MORVA_FIN.TIPO_CADASTRO", "ID_TIPO_CADASTRO", "Codigo", "", rtl::Variant(t));
    if (k.IsNull()) l.Recusa(TCaixaRegra::Simples, "Tipo Cadastro não encontrado!", "DBEdittipocadastro");
    // When the code leads to the key already in the row, nothing changed, and a user without
    // permission for that type can still save the rest.
    if (l.Numero("ID_TIPO_CADASTRO") == ConverteTextoNumero(k.AsString(), 0)) return;
    TComando c("SELECT tc.codigo\n"
               "  FROM morva_fin.tipo_cadastro_usuario tu, morva_fin.tipo_cadastro tc\n"
               " WHERE tc.id_tipo_cadastro = tu.id_tipo_cadastro\n"
               "   AND tu.usuario = :usuario\n"
               "   AND tc.codigo = :Codigo");
    // Looks for a permission tying the database user to this type. The code is compared again in
    // the program, so a match has to be exact to the character.
    c.Texto("usuario", UsuarioBanco()).Texto("Codigo", t);
    rtl::TFDQuery& q = c.Abre();
    if (q.IsEmpty() || q.Fields[0]->AsString() != t) {
        l.Mostra(TCaixaRegra::Aviso, "Você não possui Permissão para Alterar o Tipo Cadastro!");
        // Lacking permission does not cancel the save: the key keeps its earlier value and the
        // later steps go on.
        return;
    }
    l.Campo("ID_TIPO_CADASTRO")
        .SetAsString(BuscaValor("MORVA_FIN.TIPO_CADASTRO", "ID_TIPO_CADASTRO", "Codigo", "", rtl::Variant(t))
                         .AsString());
}

// The switch is not stored: the list query computes it as 1 when the auto text key is filled and 0
// when it is Null. Emptying the key here is therefore what makes the option read as off the next
// time.
void Passo78LiberacaoPreco(L l) {
    if (!l.Ligado("UTILIZA_NOTIFICACAO_LIB_PRECO")) {
        l.Esvazia("ID_AUTO_TEXTO_LIBERACAO_PRECO");
        l.Esvazia("DESC_AUTO_TEXTO_LIB_PRECO");
        return;
    }
    if (l.TextoVazio("ID_AUTO_TEXTO_LIBERACAO_PRECO"))
        l.Recusa(TCaixaRegra::Erro,
                 "Atenção! Não foi informado o auto texto da notificação de Agente de Vendas na "
                 "Liberação de Preço Pedido, por favor verifique!");
    // The text must exist and belong to notification process 7; a text of another process gets the
    // same message as an unknown one.
    TComando c("SELECT 1 \n"
               "  FROM MORVA.AUTO_TEXTO AT\n"
               " WHERE AT.ID_PROCESSO_NOTIFICACAO = 7\n"
               "   AND AT.ID_AUTO_TEXTO = :ID_AUTO_TEXTO");
    c.Numero("ID_AUTO_TEXTO", l.Numero("ID_AUTO_TEXTO_LIBERACAO_PRECO"));
    if (c.Abre().IsEmpty())
        l.Recusa(TCaixaRegra::Aviso,
                 "Auto Texto Liberação Preço Pedido não localizado. Por favor verifique.");
}

// The auto text is optional, so a blank ends the step. A filled one is read without filtering on
// its process, which lets an unknown text and one of the wrong kind have separate messages.
void Passo81TextoLogistica(L l) {
    if (l.TextoAparadoVazio("ID_AUTO_TEXTO_LOGISTICA")) return;
    TComando c("SELECT T.NOME,                                    \n"
               "       T.ID_AUTO_TEXTO,                           \n"
               "       T.ID_PROCESSO_NOTIFICACAO                  \n"
               "  FROM MORVA.AUTO_TEXTO T                         \n"
               " WHERE T.ID_AUTO_TEXTO = :ID_AUTO_TEXTO ");
    c.Numero("ID_AUTO_TEXTO", l.Numero("ID_AUTO_TEXTO_LOGISTICA"));
    rtl::TFDQuery& q = c.Abre();
    // The outer page comes before the one nested in it, because MostraPaginas activates them in
    // this order before the edit is focused.
    const char* paginas = "TabSheet6;tabFechamentoFreteVenda";
    if (q.IsEmpty())
        l.Recusa(
            TCaixaRegra::Aviso,
            "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado.",
            "edtAutoTextoEmail", paginas);
    if (q.FieldByName("ID_PROCESSO_NOTIFICACAO")->IsNull() ||
        q.FieldByName("ID_PROCESSO_NOTIFICACAO")->AsFloat() != 5)
        l.Recusa(TCaixaRegra::Aviso,
                 "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo "
                 "Logística.",
                 "edtAutoTextoEmail", paginas);
}

// Checks first that sector, reason and note are filled, then that the sector and the reason exist,
// are active and, for the reason, have type 'B'. The cheap tests thus come before the database is
// asked.
void Passo82BloqueioDevolucao(L l) {
    if (!l.Ligado("ATIVA_BLOQUEIO_DEVOLUCAO")) return;
    const char* paginas = "TabSheet15;tabRecProdutoDevEntradaFisica";
    // Opens the pages before the message, so the user sees the field in question behind the box;
    // Recusa on its own would open them only afterwards.
    auto recusa = [&](TCaixaRegra caixa, const std::string& texto, const char* foco) {
        l.MostraPaginas(paginas);
        l.Recusa(caixa, texto, foco);
    };
    if (l.TextoAparadoVazio("ID_SETOR_INDUSTRIA"))
        recusa(TCaixaRegra::Erro,
               "Atenção! Não foi informado o Setor Responsável para a aba Recepção de Produtos- > Devolução "
               "Entrada "
               "Física.",
               "Edit_CodigoSetor");
    if (l.TextoAparadoVazio("ID_MOTIVO_BLOQUEIO"))
        recusa(TCaixaRegra::Erro,
               "Atenção! Não foi informado o Motivo Bloqueio para a aba Recepção de Produtos- > Devolução "
               "Entrada "
               "Física.",
               "Edt_CodigoMotivoBloqueio");
    // The note is not a column of the row but comes from a query of the list window. A closed
    // query, a missing column, Null and blank text all count as no note.
    rtl::TFDQuery& obs = *l.lista.Q_ObservacaoBloqueioDevolucao;
    const rtl::TField* campoObs = obs.Active() ? obs.FindField("OBSERVACAO") : nullptr;
    if (campoObs == nullptr || rtl::Trim(campoObs->IsNull() ? std::string() : campoObs->AsString()).empty())
        recusa(
            TCaixaRegra::Erro,
            "Atenção! Não foi informado a Observação do Bloqueio Automático de Etiquetas Recepcionadas por "
            "Devolução para a aba Recepção de Produtos- > Devolução Entrada Física.",
            "Memo_ObservacaoBloqueioEtiquetas");
    TComando setor("SELECT CODIGO_SETOR,                \n"
                   "       DESCRICAO,                   \n"
                   "       ID_SETOR_INDUSTRIA,          \n"
                   "       NVL(ATIVO,0)ATIVO            \n"
                   "  FROM MORVA_PCP.SETOR_INDUSTRIA T  \n"
                   " WHERE CODIGO_SETOR = :CODIGO_SETOR ");
    setor.Numero("CODIGO_SETOR", l.Numero("CODIGO_SETOR"));
    // This reference is the query inside the sector command, so the command must stay in scope
    // until the end of the step.
    rtl::TFDQuery& s = setor.Abre();
    if (s.IsEmpty())
        recusa(TCaixaRegra::Aviso, "Setor Responsável inválido ou não cadastrado.", "Edit_CodigoSetor");
    if (s.FieldByName("ATIVO")->AsInteger() == 0)
        recusa(TCaixaRegra::Aviso,
               "Setor Responsável " + s.FieldByName("DESCRICAO")->AsString() + " inativo no sistema.",
               "Edit_CodigoSetor");
    // The same statement object is reused for the reason. It has to be closed before its text is
    // replaced, and the new parameter exists only once the new text is set.
    s.Close();
    s.SQL.SetText("SELECT ID_MOTIVO_BLOQUEIO,          \n"
                  "       DESCRICAO,                   \n"
                  "       TIPO,                        \n"
                  "       NVL(ATIVO,0)ATIVO            \n"
                  "  FROM MORVA_PCP.MOTIVO_BLOQUEIO T  \n"
                  " WHERE CODIGO_MOTIVO_BLOQUEIO = :CODIGO_MOTIVO_BLOQUEIO ");
    s.ParamByName("CODIGO_MOTIVO_BLOQUEIO").SetAsFloat(l.Numero("CODIGO_MOTIVO_BLOQUEIO"));
    s.Open();
    if (s.IsEmpty())
        recusa(TCaixaRegra::Aviso, "Motivo Bloqueio inválido ou não cadastrado.", "Edt_CodigoMotivoBloqueio");
    // Read only after the empty test, since recusa leaves the step when there is no row. It is
    // copied once because both messages below use it.
    const std::string descricao = s.FieldByName("DESCRICAO")->AsString();
    if (s.FieldByName("ATIVO")->AsInteger() == 0)
        recusa(TCaixaRegra::Aviso, "Motivo Bloqueio " + descricao + " inativo no sistema.",
               "Edt_CodigoMotivoBloqueio");
    if (s.FieldByName("TIPO")->AsString() != "B")
        recusa(TCaixaRegra::Aviso, "Motivo Bloqueio " + descricao + " não é do tipo de Bloqueio.",
               "Edt_CodigoMotivoBloqueio");
}

// The start date has meaning only while the flex account is in use, and is emptied otherwise. A
// date of 0 or less is treated as not filled in, the same as Null.
void Passo83ContaFlex(L l) {
    if (!l.Ligado("CONTA_CORRENTE_FLEX_UTILIZA")) {
        l.Esvazia("CONTA_CORRENTE_FLEX_INICIO");
        return;
    }
    if (l.Vazio("CONTA_CORRENTE_FLEX_INICIO") || l.Campo("CONTA_CORRENTE_FLEX_INICIO").AsDateTime() <= 0)
        l.Recusa(TCaixaRegra::Aviso,
                 "Atenção! É necessário informar a Data Início da Conta Corrente Flex. Por favor verifique");
}

// Switching the integration off removes the branch code, the API key and its description together.
// Switched on, both numbers must be above zero.
void Passo84MultiCte(L l) {
    if (!l.Ligado("ATIVAR_INTEGRACAO_MULTI_CTE")) {
        for (const char* c : {"CODIGO_FILIAL_INTEG_MULTI_CTE", "ID_INTEGRACAO_API_MULTI_CTE",
                              "DESC_INTEGRACAO_API_MULTI_CTE"})
            l.Esvazia(c);
        return;
    }
    // An empty branch code reads as 0, so this one comparison catches Null, zero and negative
    // values alike.
    if (l.Numero("CODIGO_FILIAL_INTEG_MULTI_CTE") <= 0)
        l.Recusa(
            TCaixaRegra::Aviso,
            "Atenção! É necessário informar o Código Filial da Integração Multi CTe. Por favor verifique");
    if (l.Numero("ID_INTEGRACAO_API_MULTI_CTE") <= 0)
        l.Recusa(TCaixaRegra::Aviso,
                 "Atenção! É necessário informar a API da Integração Multi CTe. Por favor verifique");
    // A positive key is not enough: the API must exist in the integration table, which catches a
    // number left over from a deleted entry.
    TComando c("SELECT 1 \n"
               "  FROM MORVA_MAT.INTEGRACAO_API IA\n"
               " WHERE IA.ID_INTEGRACAO_API = :ID_INTEGRACAO_API");
    c.Numero("ID_INTEGRACAO_API", l.Numero("ID_INTEGRACAO_API_MULTI_CTE"));
    if (c.Abre().IsEmpty())
        l.Recusa(TCaixaRegra::Aviso, "API Integração Multi CTe não localizada. Por favor verifique.");
}

} // namespace regras

} // namespace melvanta
