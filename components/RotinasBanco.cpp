// The shared database routines. Every statement runs on a query of its own, freed on every way
// out, errors included.
#include "components/RotinasBanco.h"

#include "platform/core/SysUtils.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"

#include <cctype>

namespace morva {

namespace {

// Oracle identifiers separated by points: the only shape a sequence name may have before it is
// put into a statement.
bool NomeQualificado(const std::string& nome) {
    if (nome.empty()) return false;
    // True while the next character must open a part. In "MORVA.SEQ_1" the M clears it, the point
    // sets it again and the S clears it.
    bool inicio = true;
    for (char ch : nome) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
            // A point where a part should begin is refused, which covers both ".SEQ" and "A..B".
            if (inicio) return false;
            inicio = true;
            continue;
        }
        if (inicio) {
            if (!std::isalpha(c)) return false;
            inicio = false;
            continue;
        }
        if (!std::isalnum(c) && c != '_' && c != '$' && c != '#') return false;
    }
    // Still true here means the name ended in a point, as "MORVA." does, with no part after it.
    return !inicio;
}

// The statement opened for the number; empty when there is no row.
std::unique_ptr<rtl::TCustomQuery> AbrePorNumero(NovaConsulta nova, const ConsultaPorNumero& consulta,
                                                 double numero) {
    // The name in consulta.parametro must be the one the statement lines use, since the number is
    // bound by that name before the query opens.
    auto q = Consulta(nova, consulta.linhas);
    q->ParamByName(consulta.parametro).SetAsFloat(numero);
    q->Open();
    return q;
}

} // namespace

// The query comes back unopened, so callers can still bind parameters; each must call Open before
// reading a field. BeginUpdate and EndUpdate make the list of lines change as one edit.
std::unique_ptr<rtl::TCustomQuery> Consulta(NovaConsulta nova, const std::vector<std::string>& linhas) {
    std::unique_ptr<rtl::TCustomQuery> q = nova();
    q->SQL.BeginUpdate();
    q->SQL.Clear();
    for (const std::string& l : linhas)
        q->SQL.Add(l);
    q->SQL.EndUpdate();
    return q;
}

// The one flags value decides both the icon and the buttons, so callers combine them, as in MB_OK
// | MB_ICONWARNING.
int CaixaMensagem(const std::string& texto, const std::string& titulo, int flags) {
    rtl::DialogRequest r;
    r.Kind = rtl::TDialogKind::MessageBox;
    r.Text = texto;
    r.Caption = titulo;
    r.Flags = flags;
    r.Icon = rtl::MessageBoxIcon(flags);
    r.Buttons = rtl::MessageBoxButtons(flags);
    return rtl::AskDialog(r).Result;
}

std::string UsuarioBanco(NovaConsulta nova) {
    // USER is a reserved word in Oracle, so it can serve as a column alias only in quotes.
    auto q = Consulta(nova, {"select user \"USER\" from dual"});
    q->Open();
    return q->FieldByName("USER")->AsString();
}

std::unique_ptr<rtl::TCustomQuery> AbreBusca(NovaConsulta nova, const std::string& tabela,
                                             const std::string& coluna, const std::string& colunaChave,
                                             const std::string& condicao, const rtl::Variant& valorChave,
                                             LigacaoChave ligacao) {
    // The key value never enters the text: column NOME of table T by key ID gives "SELECT NOME
    // FROM T WHERE ID = :1", and the value is bound to the parameter named "1".
    const std::string linha = "SELECT " + coluna + " FROM " + tabela + " WHERE " + colunaChave + " = :1";
    // The parentheses keep an OR inside the condition from widening the search: without them "A =
    // 1 OR B = 2" would also match rows with another key.
    auto q = condicao.empty() ? Consulta(nova, {linha}) : Consulta(nova, {linha, "AND (" + condicao + ")"});
    if (ligacao == LigacaoChave::ComoTexto)
        q->ParamByName("1").SetAsString(rtl::VarToStr(valorChave));
    else
        q->ParamByName("1").SetValue(valorChave);
    q->Open();
    return q;
}

rtl::Variant LeConfiguracao(NovaConsulta nova, const std::string& coluna) {
    auto q = Consulta(nova, {"SELECT " + coluna + " FROM MORVA.CONFIG_MORVA"});
    q->Open();
    if (q->IsEmpty()) return rtl::Null();
    return q->Fields[0]->Value();
}

rtl::Variant EmpresaAtual(NovaConsulta nova) {
    auto q = Consulta(nova, {"select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual"});
    q->Open();
    return rtl::Variant(q->FieldByName("EMPRESA")->AsInteger());
}

double ProximoSequencial(NovaConsulta nova, const std::string& sequencia) {
    // Spaces around the name are dropped before the check, so " SEQ_1 " is accepted and the error
    // message shows the trimmed name.
    const std::string nome = rtl::Trim(sequencia);
    const std::string falha = "Sequence " + nome + " não existe!";
    // The name becomes part of the statement, so nothing but a qualified name may get there.
    if (!NomeQualificado(nome)) throw rtl::Exception(falha);
    // Each successful call uses up a number, as Oracle does not give a NEXTVAL back on rollback.
    // Whatever standard exception the query raises becomes the same message, so a missing right
    // reads like a missing sequence.
    try {
        auto q = Consulta(nova, {"SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL"});
        q->Open();
        return q->FieldByName("SEQUENCIAL")->AsFloat();
    } catch (const std::exception&) {
        throw rtl::Exception(falha);
    }
}

rtl::TDateTime DataServidor(NovaConsulta nova) {
    auto q = Consulta(nova, {"SELECT SYSDATE \"Data\" FROM DUAL"});
    q->Open();
    return q->FieldByName("Data")->AsDateTime();
}

// Stops at the first field that counts as changed. Outside the edit and insert states only a blob
// field can make the answer true.
bool RegistroAlterado(const rtl::TDataSet* dataSet) {
    if (dataSet == nullptr || !dataSet->Active()) return false;
    const rtl::TDataSetState estado = dataSet->State();
    // An insert skips the empty test, so a new record's fields are examined whatever IsEmpty
    // answers.
    if (estado != rtl::dsInsert && dataSet->IsEmpty()) return false;
    for (rtl::TField* f : dataSet->Fields) {
        // Blobs are judged by their Modified mark in every state; their contents are not compared.
        if (f->IsBlob()) {
            if (f->Modified()) return true;
            continue;
        }
        // Old and new values are compared as text, so two values written alike count as unchanged.
        if (estado == rtl::dsEdit && rtl::VarToStr(f->NewValue()) != rtl::VarToStr(f->OldValue()))
            return true;
        // A new record has no earlier values to compare with, so one filled field is enough,
        // whoever filled it.
        if (estado == rtl::dsInsert && !f->IsNull()) return true;
    }
    return false;
}

std::string SubstituiTexto(const std::string& texto, const std::string& antigo, const std::string& novo) {
    // An empty search text would be found at the same position again and again, and the loop below
    // would never end.
    if (antigo.empty()) return texto;
    std::string resultado;
    std::size_t inicio = 0;
    // The search goes on in the original text after each match, so inserted text is not searched
    // again: "a" to "aa" turns "aa" into "aaaa". Matches do not overlap: "aa" to "b" turns "aaa"
    // into "ba".
    for (std::size_t p = texto.find(antigo); p != std::string::npos; p = texto.find(antigo, inicio)) {
        resultado.append(texto, inicio, p - inicio);
        resultado += novo;
        inicio = p + antigo.size();
    }
    resultado.append(texto, inicio, std::string::npos);
    return resultado;
}

bool ValidaCategoriaPedido(NovaConsulta nova, const ConsultaPorNumero& consulta, double categoria) {
    if (categoria == 0) return true;
    auto q = AbrePorNumero(nova, consulta, categoria);
    if (q->IsEmpty()) {
        CaixaMensagem("Categoria não cadastrada!", "Atenção", rtl::MB_OK | rtl::MB_ICONWARNING);
        return false;
    }
    // The statement's first column has to be the active flag; any number but 0 passes.
    if (q->Fields[0]->AsInteger() == 0) {
        CaixaMensagem("Atenção! Esta categoria está desativada!", "Atenção", rtl::MB_OK | rtl::MB_ICONERROR);
        return false;
    }
    return true;
}

// The flag is returned as read, and a caller cannot tell an inactive entity from a missing one,
// since both give 0.
int EntidadeAtiva(NovaConsulta nova, const ConsultaPorNumero& consulta, double idEntidade) {
    auto q = AbrePorNumero(nova, consulta, idEntidade);
    if (q->IsEmpty()) return 0;
    return q->Fields[0]->AsInteger();
}

} // namespace morva
