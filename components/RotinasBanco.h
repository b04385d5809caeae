// The plain database routines both libraries share: the user, the company, sequences, the server
// clock, single values by key, the configuration row, the changed-record test and the category and
// entity checks. Each library says where its statements run by the query it hands in.
#pragma once

#include "platform/core/DateUtils.h"
#include "platform/core/Variant.h"
#include "platform/data/DB.h"
#include "platform/data/SqlDataSet.h"

#include <memory>
#include <string>
#include <vector>

namespace morva {

// The connection kind of a library: a new query of its dataset flavour on the database its
// routines run on (raising when there is none), with no statement yet.
using NovaConsulta = std::unique_ptr<rtl::TCustomQuery> (*)();

// A query of the library with the statement lines.
std::unique_ptr<rtl::TCustomQuery> Consulta(NovaConsulta nova, const std::vector<std::string>& linhas);

// A message box with no owner window (MB_* flags); the button pressed (IDYES...).
int CaixaMensagem(const std::string& texto, const std::string& titulo, int flags);

std::string UsuarioBanco(NovaConsulta nova);

// How a look-up binds its key value: as the value's text, or with the value's own type.
enum class LigacaoChave { ComoTexto, ComSeuTipo };

// "column from table where key column = key value", with "AND (condition)" when a condition is
// given, opened: the first row is the look-up's answer, an empty query means no row. The table,
// column and condition are SQL text written by the calling code, never anything a user typed
// (that goes in the bound key value).
std::unique_ptr<rtl::TCustomQuery> AbreBusca(NovaConsulta nova, const std::string& tabela,
                                             const std::string& coluna, const std::string& colunaChave,
                                             const std::string& condicao, const rtl::Variant& valorChave,
                                             LigacaoChave ligacao);

// A column of the installation's configuration row; Null when the table is empty.
rtl::Variant LeConfiguracao(NovaConsulta nova, const std::string& coluna);
rtl::Variant EmpresaAtual(NovaConsulta nova);
// Next value of a sequence; any failure raises "Sequence <name> não existe!".
double ProximoSequencial(NovaConsulta nova, const std::string& sequencia);
rtl::TDateTime DataServidor(NovaConsulta nova);

// Whether the current record of the dataset differs from what was read.
bool RegistroAlterado(const rtl::TDataSet* dataSet);
std::string SubstituiTexto(const std::string& texto, const std::string& antigo, const std::string& novo);

// A statement of one column by one bound number, in the words a library writes it.
struct ConsultaPorNumero {
    std::vector<std::string> linhas;
    std::string parametro;
};

// 0 passes; an unknown or deactivated category is refused with its box.
bool ValidaCategoriaPedido(NovaConsulta nova, const ConsultaPorNumero& consulta, double categoria);
// The entity's active flag; 0 when there is no such entity.
int EntidadeAtiva(NovaConsulta nova, const ConsultaPorNumero& consulta, double idEntidade);

} // namespace morva
