// The library's plain routines: small look-ups on the connection module's connection, each on a
// statement of its own freed on every way out, and the text-to-number conversions. Those the
// order library has too come from the shared controls library.
#pragma once

#include "components/RotinasBanco.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Variant.h"
#include "platform/data/DB.h"

#include <string>

namespace melvanta {

std::string UsuarioBanco();
// The first column of the first row as text ("12,5" for a number); Null when no row. The key
// value travels bound with its own type.
rtl::Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& colunaChave,
                        const std::string& condicao, const rtl::Variant& valorChave);
// A column of the installation's configuration row; Null when the table is empty.
rtl::Variant LeConfiguracao(const std::string& coluna);
rtl::Variant EmpresaAtual();
// Next value of a sequence; any failure raises "Sequence <name> não existe!".
double ProximoSequencial(const std::string& sequencia);
rtl::TDateTime DataServidor();
using morva::RegistroAlterado;
using morva::SubstituiTexto;
// The remote-desktop client's name when it is a usable one, else this computer's, upper-cased.
std::string NomeEstacaoTrabalho();
bool ValidaCategoriaPedido(double categoria);
int EntidadeAtiva(double idEntidade);
double LayoutExpedicaoAtivo(double idLayout);
// Points are thousands separators under a decimal comma; the default when the text is no number.
double ConverteTextoNumero(const std::string& texto, double padrao);
// "HH:MM" as a fraction of a day; 0 when either part is no number.
double ConverteHoraFracaoDia(const std::string& texto);

} // namespace melvanta
