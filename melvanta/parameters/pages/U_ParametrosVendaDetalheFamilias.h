// The detail window's pages as data: the controls of each page bound to the row's columns, the
// key-edit members of the lookup families and the hour edits. The handlers that read these rows
// are written once in the window.
#pragma once

#include "components/C_PesquisaGlobalXE.h"

#include <string>
#include <vector>

namespace melvanta {

// The library's lookup instance.
extern morva::TF_PesquisaGlobalXE* F_PesquisaGlobalXE;

enum class TTipoCampo {
    Pagina,  // a sheet of PageControl1 (column: unused)
    Paginas, // an inner page control
    Aba,     // a sheet of an inner page control
    Painel,
    Grupo,
    Edit,  // data-aware edit
    Hora,  // hour edit "!90:00;1;_" over a fraction-of-day column
    Check, // data-aware check box, 1 / 0
    Texto, // read-only description label
    Memo,
    Radio, // items "Caption=Value|..."
    Botao,
    Rotulo,
    Grade,
};

struct TCampoPagina {
    TTipoCampo tipo;
    const char* nome;
    const char* coluna;
    const char* titulo;
    const char* pai;
    const char* itens;
};

// How a key edit's exit handler checks its value.
enum class TFormaValidador {
    Nenhuma,
    Descricao,     // the description found, or Null
    Existe,        // an empty key clears the description; a key not found is refused
    EntidadeAtiva, // the description, then the entity behind the key must be active
    Propria,       // a handler of its own
};

struct TMembroFamilia {
    const char* edit;
    const char* botao;
    const char* coluna;          // the row's key column the lookup writes
    const char* colunaDescricao; // the row's description column
    const char* sql;             // "%EMPRESA%" stands for the row's company number
    int resultado, pesquisa, operador;
    TFormaValidador forma;
    const char* tabela; // BuscaValor's table, description and key columns, condition
    const char* campoDescricao;
    const char* campoChave;
    const char* condicao;
    const char* mensagem;
    bool guardaBotao; // runs only while its own button is enabled (also through F3)
    bool nadaSeNulo;  // the exit check does nothing while the key column is Null
    bool focaEdit;    // the button focuses the edit first
};

struct TMembroHora {
    const char* edit;
    const char* coluna;
};

struct TPaginaDetalhe {
    const char* nome;
    const char* titulo;
};

const std::vector<TPaginaDetalhe>& PaginasDetalhe();
// Every page's controls, parents before their children.
const std::vector<TCampoPagina>& CamposDetalhe();
const std::vector<TMembroFamilia>& MembrosFamilia();
const std::vector<TMembroHora>& MembrosHora();
const TMembroFamilia* MembroPorEdit(const std::string& edit);
const TMembroFamilia* MembroPorBotao(const std::string& botao);

inline constexpr const char* kHoraInvalida = "Atenção! Hora Inválida. Por favor verifique.";

} // namespace melvanta

namespace melvanta::paginas {

// Each built page's own tables, gathered by CamposDetalhe and MembrosFamilia.
std::vector<TCampoPagina> CamposPedido();
std::vector<TMembroFamilia> MembrosPedido();
std::vector<TCampoPagina> CamposFaturamento();
std::vector<TMembroFamilia> MembrosFaturamento();
std::vector<TCampoPagina> CamposIcms();
std::vector<TMembroFamilia> MembrosIcms();

} // namespace melvanta::paginas
