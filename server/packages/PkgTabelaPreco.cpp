// MORVA_VEN.PKG_TABELA_PRECO: prices of a product in a price table.
// PRECO_LIBERADO(empresa, cliente, tabela, produto, data[, representante]): the lowest price of the
// releases of that company, customer, table and product (and representative, when given) valid on
// the date: from DATA_VENCIMENTO to DATA_VENCIMENTO_FINAL, or that one day without a final date,
// and not refused (VENDA_LIBERADA 0); 0 when there is none.
// PRECO_MINIMO(tabela, produto, empresa, cliente, condicao, data, linha, regiao[, representante]):
// the table's minimum price of the product (its price when no minimum is set), lowered to the
// released price when a valid release grants less; Null when the product is not in the table.
#include "server/packages/PedidoPackages.h"

#include <algorithm>

namespace server::internal {
namespace {

double precoLiberado(StatementRunner& r, const Value& empresa, const Value& cliente, const Value& tabela,
                     const Value& produto, const Value& data, const Value& representante) {
    const Value v = primeiroValor(
        r,
        "SELECT MIN(L.PRECO_LIBERADO) FROM MORVA_VEN.LIBERACAO_PRECO L WHERE L.CODIGO_EMPRESA = :EMPRESA "
        "AND L.CODIGO_CLIENTE = :CLIENTE AND L.SEQUENCIAL_TABELA_PRECO = :TABELA "
        "AND L.SEQUENCIAL_PRODUTO = :PRODUTO AND NVL(L.VENDA_LIBERADA, 1) = 1 "
        "AND (:REPRESENTANTE IS NULL OR L.CODIGO_REPRESENTANTE = :REPRESENTANTE) "
        "AND TRUNC(:DATA) BETWEEN TRUNC(L.DATA_VENCIMENTO) AND TRUNC(NVL(L.DATA_VENCIMENTO_FINAL, "
        "L.DATA_VENCIMENTO))",
        {Bind{"EMPRESA", empresa}, Bind{"CLIENTE", cliente}, Bind{"TABELA", tabela}, Bind{"PRODUTO", produto},
         Bind{"REPRESENTANTE", representante}, Bind{"DATA", data}});
    return numeroOuZero(v);
}

} // namespace

void registerPkgTabelaPreco() {
    registerRoutine("MORVA_VEN.PKG_TABELA_PRECO.PRECO_LIBERADO", funcao(5, 6, [](RoutineCall& call) -> Value {
                        auto& r = call.runner;
                        auto& a = call.args;
                        const Value representante = a.size() > 5 ? numeroArg(r, a[5]) : Value();
                        return Value(precoLiberado(r, numeroArg(r, a.at(0)), numeroArg(r, a.at(1)),
                                                   numeroArg(r, a.at(2)), numeroArg(r, a.at(3)), a.at(4),
                                                   representante));
                    }));

    registerRoutine("MORVA_VEN.PKG_TABELA_PRECO.PRECO_MINIMO", funcao(8, 9, [](RoutineCall& call) -> Value {
                        auto& r = call.runner;
                        auto& a = call.args;
                        const Value tabela = numeroArg(r, a.at(0));
                        const Value produto = numeroArg(r, a.at(1));
                        const Value minimo = primeiroValor(
                            r,
                            "SELECT NVL(PRECO_MINIMO, PRECO) FROM MORVA_VEN.ITEM_PRECO "
                            "WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND SEQUENCIAL_PRODUTO = :PRODUTO",
                            {Bind{"TABELA", tabela}, Bind{"PRODUTO", produto}});
                        if (minimo.isNull()) return {};
                        const Value representante = a.size() > 8 ? numeroArg(r, a[8]) : Value();
                        const double liberado = precoLiberado(r, numeroArg(r, a.at(2)), numeroArg(r, a.at(3)),
                                                              tabela, produto, a.at(5), representante);
                        if (liberado > 0) return Value(std::min(liberado, minimo.asReal()));
                        return minimo;
                    }));
}

} // namespace server::internal
