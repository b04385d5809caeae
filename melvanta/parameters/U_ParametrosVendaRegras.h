// The save rule book of the sales-parameters row: what its steps read and write, how a refusal
// reports, and the one ordered list of its steps (rows of one condition and one box, or steps of
// their own).
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DB.h"
#include "platform/data/FireDAC.h"

#include <string>
#include <vector>

namespace melvanta {

class TF_ParametrosVenda;
class TF_ParametrosVendaDetalhe;

enum class TCaixaRegra { Erro, Aviso, Simples };

// The row being posted, the list window and the open record window, read by the steps.
struct TLivroRegras {
    TF_ParametrosVenda& lista;
    rtl::TDataSet& linha;
    TF_ParametrosVendaDetalhe* detalhe;

    rtl::TField& Campo(const std::string& coluna) const;
    bool Vazio(const std::string& coluna) const;
    std::string Texto(const std::string& coluna) const;
    bool TextoVazio(const std::string& coluna) const { return Texto(coluna).empty(); }
    bool TextoAparadoVazio(const std::string& coluna) const;
    // Empty reads as 0; a text that is no number too.
    double Numero(const std::string& coluna) const;
    bool Ligado(const std::string& coluna) const { return Numero(coluna) == 1; }
    bool Novo() const;
    // The value when the edit began; Null on a new row.
    rtl::Variant Antigo(const std::string& coluna) const;
    void Poe(const std::string& coluna, const rtl::Variant& valor) const;
    void Esvazia(const std::string& coluna) const;
    // The text of a control of the record window; empty when it has no such control.
    std::string TextoControle(const std::string& nome) const;
    bool TemFoco(const std::string& nome) const;
    int PlanoContasUnificado() const;
    // A date later than today by the workstation's clock.
    bool DataMaiorQueHoje(const std::string& coluna) const;

    void Mostra(TCaixaRegra caixa, const std::string& texto) const;
    // Shows the pages (names separated by ';', each made active in its page control) and then
    // focuses the control, when it can take the focus; a name the window lacks does nothing.
    void MostraPaginas(const char* paginas) const;
    void Foca(const char* controle) const;
    [[noreturn]] void Recusa(TCaixaRegra caixa, const std::string& texto, const char* foco = nullptr,
                             const char* paginas = nullptr) const;
    [[noreturn]] void RecusaSemCaixa() const;

    // The list window's own routines the steps call.
    bool ValidaTrechoConsumidorFinal() const;
    double ConverteValorNumero(const rtl::Variant& valor) const;
    void AtualizaJobMaiorExposicao() const;
    rtl::TFDQuery& ValidaJob() const;
    rtl::TFDQuery& ConsultaCopia(const std::string& nome) const;
};

using TCondicaoRegra = bool (*)(const TLivroRegras&);
using TFuncaoRegra = void (*)(const TLivroRegras&);

// One step of the book. A row with a condition refuses with its box when the condition holds;
// a row with a function runs it instead (the function refuses itself).
struct TPassoRegra {
    const char* passo;
    TCondicaoRegra condicao;
    TCaixaRegra caixa;
    const char* texto;
    const char* foco;    // control focused after the box, or nullptr
    const char* paginas; // pages shown before the focus, or nullptr
    TFuncaoRegra funcao;
};

// The book in its order.
const std::vector<TPassoRegra>& LivroRegras();
void ExecutaLivroRegras(const TLivroRegras& livro);

// Steps of their own, by the file that writes them.
namespace regras {
void Passo02HorasVazias(const TLivroRegras&);
void Passo03RotinaInadimplencia(const TLivroRegras&);
void Passo10LinhaProdutoWeb(const TLivroRegras&);
void Passo11TrechoConsumidorFinal(const TLivroRegras&);
void Passo12ObrigaLote(const TLivroRegras&);
void Passo13ObrigaValidade(const TLivroRegras&);
void Passo14CategoriaFreteSaida(const TLivroRegras&);
void Passo15CategoriaTransferencia(const TLivroRegras&);
void Passo16RazaoSocial(const TLivroRegras&);
void Passo17Situacoes(const TLivroRegras&);
void Passo18TipoAgente(const TLivroRegras&);
void Passo19EspeciesContas(const TLivroRegras&);
void Passo23CentroCustoSt(const TLivroRegras&);
void Passo24ObjetoCustoSt(const TLivroRegras&);
void Passo25CategoriaViagem(const TLivroRegras&);
void Passo26CategoriaTransferenciaR(const TLivroRegras&);
void Passo27a35PlanoUnificado(const TLivroRegras&);
void Passo36NumeroTabela(const TLivroRegras&);
void Passo40LimiteQuebraPeso(const TLivroRegras&);
void Passo41EspecieComissao(const TLivroRegras&);
void Passo43Emitente(const TLivroRegras&);
void Passo44a46Layouts(const TLivroRegras&);
void Passo47EstornoEstoque(const TLivroRegras&);
void Passo49DespesaDescarga(const TLivroRegras&);
void Passo50TaxaEntrega(const TLivroRegras&);
void Passo52AlmoxarifadoRecepcao(const TLivroRegras&);
void Passo53CondicaoDesconto(const TLivroRegras&);
void Passo54a61EntidadesAtivas(const TLivroRegras&);
void Passo62Notificacao(const TLivroRegras&);
void Passo63CancelamentoPedidos(const TLivroRegras&);
void Passo64SafeTrace(const TLivroRegras&);
void Passo65Pontualidade(const TLivroRegras&);
void Passo66Inatividade(const TLivroRegras&);
void Passo67Inadimplencia(const TLivroRegras&);
void Passo68MaiorAcumulo(const TLivroRegras&);
void Passo69MaiorExposicao(const TLivroRegras&);
void Passo70EspecieCobranca(const TLivroRegras&);
void Passo71Pedagio(const TLivroRegras&);
void Passo72CotaFaturamento(const TLivroRegras&);
void Passo73HoraSaida(const TLivroRegras&);
void Passo76TipoCadastro(const TLivroRegras&);
void Passo78LiberacaoPreco(const TLivroRegras&);
void Passo81TextoLogistica(const TLivroRegras&);
void Passo82BloqueioDevolucao(const TLivroRegras&);
void Passo83ContaFlex(const TLivroRegras&);
void Passo84MultiCte(const TLivroRegras&);
} // namespace regras

} // namespace melvanta
