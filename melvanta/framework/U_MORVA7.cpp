// The library's routines: every statement runs on Global_Library.DBXConnection, on a query that
// lives on the stack, so it is freed also when the database raises.
#include "melvanta/framework/U_MORVA7.h"

#include "melvanta/framework/U_Global_Library.h"
#include "platform/core/Environment.h"
#include "platform/core/SysUtils.h"
#include "platform/data/FireDAC.h"
#include "platform/vcl/Dialogs.h"

#include <cctype>
#include <initializer_list>

namespace melvanta {

namespace {

void Prepara(rtl::TFDQuery& q, std::initializer_list<std::string> linhas) {
    if (Global_Library == nullptr) throw rtl::Exception("A conexão da biblioteca não existe (LibExit).");
    q.Connection = Global_Library->DBXConnection;
    q.SQL.BeginUpdate();
    q.SQL.Clear();
    for (const std::string& l : linhas)
        q.SQL.Add(l);
    q.SQL.EndUpdate();
}

int Caixa(const std::string& texto, const std::string& titulo, int flags) {
    rtl::DialogRequest r;
    r.Kind = rtl::TDialogKind::MessageBox;
    r.Text = texto;
    r.Caption = titulo;
    r.Flags = flags;
    r.Icon = rtl::MessageBoxIcon(flags);
    r.Buttons = rtl::MessageBoxButtons(flags);
    return rtl::AskDialog(r).Result;
}

// Oracle identifiers separated by points: the only shape a sequence name may have before it is
// put into a statement.
bool NomeQualificado(const std::string& nome) {
    if (nome.empty()) return false;
    bool inicio = true;
    for (char ch : nome) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '.') {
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
    return !inicio;
}

} // namespace

std::string UsuarioBanco() {
    rtl::TFDQuery q;
    Prepara(q, {"select user \"USER\" from dual"});
    q.Open();
    return q.FieldByName("USER")->AsString();
}

rtl::Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& colunaChave,
                        const std::string& condicao, const rtl::Variant& valorChave) {
    rtl::TFDQuery q;
    const std::string linha = "SELECT " + coluna + " FROM " + tabela + " WHERE " + colunaChave + " = :1";
    if (condicao.empty())
        Prepara(q, {linha});
    else
        Prepara(q, {linha, "AND (" + condicao + ")"});
    q.ParamByName("1").SetValue(valorChave);
    q.Open();
    if (q.IsEmpty()) return rtl::Null();
    return rtl::Variant(q.Fields[0]->AsString());
}

rtl::Variant LeConfiguracao(const std::string& coluna) {
    rtl::TFDQuery q;
    Prepara(q, {"SELECT " + coluna + " FROM MORVA.CONFIG_MORVA"});
    q.Open();
    if (q.IsEmpty()) return rtl::Null();
    return q.Fields[0]->Value();
}

rtl::Variant EmpresaAtual() {
    rtl::TFDQuery q;
    Prepara(q, {"select MORVA.PKG_MORVA.Get_Empresa EMPRESA from dual"});
    q.Open();
    return rtl::Variant(q.FieldByName("EMPRESA")->AsInteger());
}

double ProximoSequencial(const std::string& sequencia) {
    const std::string nome = rtl::Trim(sequencia);
    const std::string falha = "Sequence " + nome + " não existe!";
    // The name becomes part of the statement, so nothing but a qualified name may get there.
    if (!NomeQualificado(nome)) throw rtl::Exception(falha);
    try {
        rtl::TFDQuery q;
        Prepara(q, {"SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL"});
        q.Open();
        return q.FieldByName("SEQUENCIAL")->AsFloat();
    } catch (const std::exception&) {
        throw rtl::Exception(falha);
    }
}

rtl::TDateTime DataServidor() {
    rtl::TFDQuery q;
    Prepara(q, {"SELECT SYSDATE \"Data\" FROM DUAL"});
    q.Open();
    return q.FieldByName("Data")->AsDateTime();
}

bool RegistroAlterado(const rtl::TDataSet* dataSet) {
    if (dataSet == nullptr || !dataSet->Active()) return false;
    const rtl::TDataSetState estado = dataSet->State();
    if (estado != rtl::dsInsert && dataSet->IsEmpty()) return false;
    for (rtl::TField* f : dataSet->Fields) {
        if (f->IsBlob()) {
            if (f->Modified()) return true;
            continue;
        }
        if (estado == rtl::dsEdit && rtl::VarToStr(f->NewValue()) != rtl::VarToStr(f->OldValue()))
            return true;
        if (estado == rtl::dsInsert && !f->IsNull()) return true;
    }
    return false;
}

std::string SubstituiTexto(const std::string& texto, const std::string& antigo, const std::string& novo) {
    if (antigo.empty()) return texto;
    std::string resultado;
    std::size_t inicio = 0;
    for (std::size_t p = texto.find(antigo); p != std::string::npos; p = texto.find(antigo, inicio)) {
        resultado.append(texto, inicio, p - inicio);
        resultado += novo;
        inicio = p + antigo.size();
    }
    resultado.append(texto, inicio, std::string::npos);
    return resultado;
}

std::string NomeEstacaoTrabalho() {
    const std::string cliente = rtl::Trim(rtl::GetEnvironmentVariable("ClientName"));
    const bool usavel = !cliente.empty() && cliente != "Console" && cliente != "MS Sans Serif" &&
                        cliente.size() >= 4 && cliente.find('?') == std::string::npos &&
                        cliente.find("ÿ") == std::string::npos;
    return rtl::AnsiUpperCase(usavel ? cliente : rtl::GetComputerName());
}

bool ValidaCategoriaPedido(double categoria) {
    if (categoria == 0) return true;
    rtl::TFDQuery q;
    Prepara(q, {" Select Ativa ", "   from morva_ven.categoria_pedido ",
                "  where sequencial_categoria_pedido = :sequencial_categoria_pedido"});
    q.ParamByName("sequencial_categoria_pedido").SetAsFloat(categoria);
    q.Open();
    if (q.IsEmpty()) {
        Caixa("Categoria não cadastrada!", "Atenção", rtl::MB_OK | rtl::MB_ICONWARNING);
        return false;
    }
    if (q.Fields[0]->AsInteger() == 0) {
        Caixa("Atenção! Esta categoria está desativada!", "Atenção", rtl::MB_OK | rtl::MB_ICONERROR);
        return false;
    }
    return true;
}

int EntidadeAtiva(double idEntidade) {
    rtl::TFDQuery q;
    Prepara(q, {" select ativa ", "   from morva_ven.entidade ", "  where id_entidade = :id_entidade "});
    q.ParamByName("id_entidade").SetAsFloat(idEntidade);
    q.Open();
    if (q.IsEmpty()) return 0;
    return q.Fields[0]->AsInteger();
}

double LayoutExpedicaoAtivo(double idLayout) {
    rtl::TFDQuery q;
    Prepara(q, {"SELECT ativo FROM morva_ven.layout_exp WHERE id_layout_exp = :id_layout_exp"});
    q.ParamByName("id_layout_exp").SetAsFloat(idLayout);
    q.Open();
    if (q.IsEmpty()) return 0;
    return q.Fields[0]->AsFloat();
}

double ConverteTextoNumero(const std::string& texto, double padrao) {
    const rtl::TFormatSettings& fs = rtl::FormatSettings();
    std::string limpo;
    if (fs.DecimalSeparator == ',') {
        for (char c : texto)
            if (c != '.') limpo += c;
    } else {
        // Under a decimal point the group separator is the one left out.
        for (char c : texto)
            if (c != fs.ThousandSeparator) limpo += c;
    }
    double valor = 0;
    return rtl::TryStrToFloat(limpo, valor, fs) ? valor : padrao;
}

double ConverteHoraFracaoDia(const std::string& texto) {
    double horas = 0;
    double minutos = 0;
    const std::string h = texto.substr(0, 2);
    const std::string m = texto.size() > 3 ? texto.substr(3, 2) : std::string();
    if (!rtl::TryStrToFloat(h, horas) || !rtl::TryStrToFloat(m, minutos)) return 0;
    return minutos / 24 / 60 + horas / 24;
}

} // namespace melvanta
