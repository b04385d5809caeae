// What the price-release windows share: the table price of a product, the condition-for-table
// rule, the releasing user's price bands with the right to release outside them, and the
// discount a release gives.
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DBTables.h"

#include <optional>
#include <string>
#include <vector>

namespace kortavo::liberacao {

struct TPrecoTabela {
    double PRECO = 0;
    double PRECO_CUSTO = 0;
    rtl::Variant VENDA_LIBERADA;
};

// The table price of a product for a condition and a quantity; nothing when the product has no
// price in the table.
std::optional<TPrecoTabela> PrecoTabela(const rtl::Variant& tabela, const rtl::Variant& produto,
                                        const rtl::Variant& condicao, double unidade);

// A value taken to a number of decimals, halves away from zero.
double ArredondaMetadeAcima(double valor, int decimais);

// The conditions of the customer's credit situation admitted for the table, as a SELECT of
// CODIGO_CONDICAO_PAGAMENTO, DESCRICAO and SEQUENCIAL_CONDICAO_PAGAMENTO with the binds
// :CODIGO_CLIENTE and :SEQUENCIAL_TABELA_PRECO.
std::string SqlCondicoesTabela();
// True when the condition is one of those.
bool CondicaoAdmitida(const rtl::Variant& cliente, const rtl::Variant& tabela, const rtl::Variant& condicao);

struct TFaixa {
    double PERCENTUAL_MINIMO = 0;
    double PERCENTUAL_MAXIMO = 0;
    std::string TIPO_FAIXA;
    bool Admite(double x) const { return PERCENTUAL_MINIMO <= x && x <= PERCENTUAL_MAXIMO; }
    bool Valor() const { return TIPO_FAIXA == "V"; }
};

// The current database user's bands, ordered by their minimum.
std::vector<TFaixa> FaixasUsuario();
// The bands grouped by type: smallest minimum and largest maximum of each, ordered by minimum.
std::vector<TFaixa> GruposFaixas(const std::vector<TFaixa>& faixas);

// The right to release outside the bands, read again from the query given.
bool PermiteForaFaixa(rtl::TQuery& Q_PermissaoUsuario);

struct TDesconto {
    double P = 0; // percentage, 2 decimals
    double V = 0; // amount, 2 decimals
};
TDesconto Desconto(double precoAnterior, double precoLiberado);

// "Usuário não tem permissão de liberação de preço de " with the price or the percentage.
std::string MensagemForaFaixa(const TFaixa& ultima, const TDesconto& d, double precoLiberado);

extern const char* const kSemPermissao;

} // namespace kortavo::liberacao
