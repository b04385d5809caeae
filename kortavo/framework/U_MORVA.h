// Plain database routines every window and print routine uses for small tasks: the user, the
// current company, sequences, the server clock, single values by key, the id-list table, per-user
// preferences, and a few helpers for controls and grids. Each runs on the database "Data_Base".
#pragma once

#include "components/RotinasBanco.h"
#include "platform/core/DateUtils.h"
#include "platform/core/Variant.h"
#include "platform/data/DB.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace rtl {
class TQuery;
class TWinControl;
class TGroupBox;
class TcxGrid;
} // namespace rtl

namespace kortavo {

// "<Todas>" for a code of 0 or less, else the company's legal name in upper case ("" for no row).
std::string NomeEmpresa(double codigoEmpresa);
// The current company's logo as the image bytes stored; none when there is no logo or anything fails.
std::optional<std::string> LogotipoEmpresa();
std::string UsuarioBanco();
int CodigoUsuarioBanco();

// The first column of the first row of "column from table where key column = key value" (the key
// bound as text), with "AND (condition)" when a condition is given; Null when no row.
// The table, column and condition are SQL text written by the calling code, never anything a user
// typed (that goes in the bound key value); the same holds for BuscaRegistro and LeConfiguracao.
rtl::Variant BuscaValor(const std::string& tabela, const std::string& coluna, const std::string& colunaChave,
                        const std::string& condicao, const rtl::Variant& valorChave);
// The same statement with the key bound with its own type: one input-output parameter per column,
// named and typed like it, holding its text ("" for null); none when no row.
std::unique_ptr<rtl::TParams> BuscaRegistro(const std::string& tabela, const std::string& coluna,
                                            const std::string& colunaChave, const std::string& condicao,
                                            const rtl::Variant& valorChave);
// A column of the installation's configuration row; Null when the table is empty.
rtl::Variant LeConfiguracao(const std::string& coluna);
rtl::Variant EmpresaAtual();

void SubstituiNoSQL(rtl::TQuery& query, const std::string& antigo, const std::string& novo);
// Next value of a sequence; any failure raises "Sequence <name> não existe!".
double ProximoSequencial(const std::string& sequencia);
// Enables or locks, by kind, every control inside the container, depth first.
void HabilitaControles(rtl::TWinControl* container, bool habilita);
rtl::TDateTime DataServidor();
using morva::CaixaMensagem;
using morva::RegistroAlterado;

void LimpaClausulaIn(int chave);
// One value into MORVA.CLAUSULA_IN under the key, in the column of its kind.
void InsereClausulaIn(int chave, const rtl::Variant& valor);

using morva::SubstituiTexto;
std::string JuntaLinhas(const std::string& texto);

// Asks for a file and writes every row of the grid to it as XLSX or XLS, by the file's extension.
void ExportaGrid(rtl::TcxGrid* grid);
// The save dialog of ExportaGrid; "" when cancelled or when the user keeps an existing file.
std::string EscolheArquivoExportacao();

bool ValidaCategoriaPedido(double categoria);
// The temporary folder, ending with its separator.
std::string DiretorioTemporario();
// Half up for positive amounts; negative amounts are truncated toward zero.
std::int64_t ArredondaMoeda(rtl::Currency valor);
int EntidadeAtiva(double idEntidade);
rtl::Variant IIfVariant(const rtl::Variant& condicao, const rtl::Variant& seVerdadeiro,
                        const rtl::Variant& seFalso);

// Check-box states of a group box (at any depth) stored per database user and form.
void GravaPreferenciaUsuario(const std::string& form, rtl::TGroupBox* grupo);
void LePreferenciaUsuario(const std::string& form, rtl::TGroupBox* grupo);

} // namespace kortavo
