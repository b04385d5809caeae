// The returns, freight and integration pages of the detail window: each page's binding tables and
// the row types of the exit checks those pages write once and list by member.
#pragma once

#include "melvanta/parameters/pages/U_ParametrosVendaDetalheFamilias.h"
#include "platform/vcl/Dialogs.h"

#include <string>
#include <vector>

namespace melvanta {

// What an exit check does with an empty key.
enum class TChaveVazia {
    Nada,     // nothing
    Verifica, // looks it up all the same
    Limpa,    // clears the columns of limpaVazia and stops
};

// An exit check that looks its key up and, when nothing is found, warns, clears and keeps the focus.
struct TVerificacaoChave {
    const char* edit;
    const char* coluna;
    TChaveVazia vazia;
    bool zeroVazio; // a key of 0 counts as empty
    std::vector<const char*> limpaVazia;
    const char* tabela;
    const char* campoDescricao;
    const char* campoChave;
    const char* condicao;
    const char* descricao; // the row's description column
    const char* mensagem;  // nullptr: a key not found only empties the description
    std::vector<const char*> limpaFalha;
    rtl::TMsgDlgType tipo;
};

// An expense that must exist and be of credit kind: its code, description and stored key.
struct TDespesaCredito {
    const char* edit;
    const char* botao;
    const char* colunaCodigo;
    const char* colunaDescricao;
    const char* colunaChave;
    const char* mensagemNaoAchada;
};

inline constexpr const char* kDespesaSoCredito =
    "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";

const std::vector<TVerificacaoChave>& VerificacoesChave();
const std::vector<TDespesaCredito>& DespesasCredito();

} // namespace melvanta

namespace melvanta::paginas {

std::vector<TCampoPagina> CamposDevolucao();
std::vector<TMembroFamilia> MembrosDevolucao();
std::vector<TVerificacaoChave> VerificacoesDevolucao();
std::vector<TCampoPagina> CamposFreteCtrc();
std::vector<TMembroFamilia> MembrosFreteCtrc();
std::vector<TCampoPagina> CamposFreteCte();
std::vector<TMembroFamilia> MembrosFreteCte();
std::vector<TCampoPagina> CamposFreteFechamento();
std::vector<TMembroFamilia> MembrosFreteFechamento();
std::vector<TCampoPagina> CamposIntegracaoRoteirizacao();
std::vector<TMembroFamilia> MembrosIntegracaoRoteirizacao();
std::vector<TCampoPagina> CamposIntegracaoSafeTrace();
std::vector<TMembroFamilia> MembrosIntegracaoSafeTrace();
std::vector<TCampoPagina> CamposPreCadastro();
std::vector<TMembroFamilia> MembrosPreCadastro();
std::vector<TVerificacaoChave> VerificacoesPreCadastro();
std::vector<TCampoPagina> CamposMultiCte();
std::vector<TMembroFamilia> MembrosMultiCte();

// The eight pages gathered, in the order the window lays them out.
std::vector<TCampoPagina> CamposDevolucaoFreteIntegracao();
std::vector<TMembroFamilia> MembrosDevolucaoFreteIntegracao();

} // namespace melvanta::paginas
