// The library's routines: every statement runs on Global_Library.DBXConnection, on a query of its
// own, freed also when the database raises.
#include "melvanta/framework/U_MORVA7.h"

#include "melvanta/framework/U_Global_Library.h"
#include "platform/core/Environment.h"
#include "platform/core/SysUtils.h"

namespace melvanta {

// Answers small questions about the database, the workstation and user-typed numbers. The database
// routines hand ConsultaNaConexao to shared helpers, which call it for the query they need, so
// each fails with its exception once the module is gone. The routines keep no results between
// calls; the two static locals hold just the SQL text and its parameter name. The conversions
// report bad input through a return value, not an exception.
std::string UsuarioBanco() {
    return morva::UsuarioBanco(ConsultaNaConexao);
}

rtl::Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& colunaChave,
                        const std::string& condicao, const rtl::Variant& valorChave) {
    auto q = morva::AbreBusca(ConsultaNaConexao, tabela, coluna, colunaChave, condicao, valorChave,
                              morva::LigacaoChave::ComSeuTipo);
    // Null stands for no matching row; a row that is found comes back as text, whatever the
    // column's type.
    if (q->IsEmpty()) return rtl::Null();
    return rtl::Variant(q->Fields[0]->AsString());
}

rtl::Variant LeConfiguracao(const std::string& coluna) {
    return morva::LeConfiguracao(ConsultaNaConexao, coluna);
}

rtl::Variant EmpresaAtual() {
    return morva::EmpresaAtual(ConsultaNaConexao);
}

double ProximoSequencial(const std::string& sequencia) {
    return morva::ProximoSequencial(ConsultaNaConexao, sequencia);
}

rtl::TDateTime DataServidor() {
    return morva::DataServidor(ConsultaNaConexao);
}

std::string NomeEstacaoTrabalho() {
    const std::string cliente = rtl::Trim(rtl::GetEnvironmentVariable("ClientName"));
    // The name is trimmed first, and the comparisons respect case. Length is counted in bytes:
    // "PC1" has 3 and falls back to the computer name, "PC01" has 4 and is used.
    const bool usavel = !cliente.empty() && cliente != "Console" && cliente != "MS Sans Serif" &&
                        cliente.size() >= 4 && cliente.find('?') == std::string::npos &&
                        cliente.find("ÿ") == std::string::npos;
    return rtl::AnsiUpperCase(usavel ? cliente : rtl::GetComputerName());
}

bool ValidaCategoriaPedido(double categoria) {
    static const morva::ConsultaPorNumero consulta{
        {" Select Ativa ", "   from morva_ven.categoria_pedido ",
         "  where sequencial_categoria_pedido = :sequencial_categoria_pedido"},
        "sequencial_categoria_pedido"};
    return morva::ValidaCategoriaPedido(ConsultaNaConexao, consulta, categoria);
}

int EntidadeAtiva(double idEntidade) {
    static const morva::ConsultaPorNumero consulta{
        {" select ativa ", "   from morva_ven.entidade ", "  where id_entidade = :id_entidade "},
        "id_entidade"};
    return morva::EntidadeAtiva(ConsultaNaConexao, consulta, idEntidade);
}

double LayoutExpedicaoAtivo(double idLayout) {
    auto q = morva::Consulta(ConsultaNaConexao,
                             {"SELECT ativo FROM morva_ven.layout_exp WHERE id_layout_exp = :id_layout_exp"});
    q->ParamByName("id_layout_exp").SetAsFloat(idLayout);
    q->Open();
    // An unknown layout gives the same 0 as a stored 0, so callers cannot tell the two apart.
    if (q->IsEmpty()) return 0;
    return q->Fields[0]->AsFloat();
}

double ConverteTextoNumero(const std::string& texto, double padrao) {
    const rtl::TFormatSettings& fs = rtl::FormatSettings();
    std::string limpo;
    // Under a decimal comma "1.234,56" becomes "1234,56" and gives 1234.56, while "12.5" loses its
    // point and gives 125. Under a decimal point with a comma as group separator, "1,234.56" gives
    // the same 1234.56.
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
    // Skips the third character without checking it, so "06:30" and "06h30" read alike. The length
    // test keeps substr from throwing on short text.
    const std::string m = texto.size() > 3 ? texto.substr(3, 2) : std::string();
    if (!rtl::TryStrToFloat(h, horas) || !rtl::TryStrToFloat(m, minutos)) return 0;
    // Minutes are divided by 1440 in two steps: "06:30" gives 0.25 + 0.0208 = 0.2708. The ranges
    // are not checked, so "30:00" gives 1.25.
    return minutos / 24 / 60 + horas / 24;
}

} // namespace melvanta
