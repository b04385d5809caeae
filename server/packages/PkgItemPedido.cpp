// MORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO(pedido, tabela, empresa, cliente, condicao,
// emissao, regiao, representante, especie, secao, quantidade prevista): the number of the order's
// items sold under the table's minimum price (MORVA_VEN.ITEM_PRECO.PRECO_MINIMO) for which no price
// release of that company, customer, table and product, valid on the emission date, grants the
// item's unit price. The region, species, section and planned quantity do not change the answer.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPkgItemPedido() {
    registerRoutine(
        "MORVA_VEN.PKG_ITEM_PEDIDO.AGUARDANDO_LIBERACAO_PRECO",
        funcao(11, 11, [](RoutineCall& call) -> Value {
            auto& r = call.runner;
            const Value n = primeiroValor(
                r,
                "SELECT COUNT(*) FROM MORVA_VEN.ITEM_PEDIDO IT, MORVA_VEN.ITEM_PRECO IP "
                "WHERE IT.SEQUENCIAL_PEDIDO = :PEDIDO AND IP.SEQUENCIAL_TABELA_PRECO = :TABELA "
                "AND IP.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND IT.VALOR_UNITARIO < IP.PRECO_MINIMO "
                "AND NOT EXISTS (SELECT 1 FROM MORVA_VEN.LIBERACAO_PRECO L WHERE L.CODIGO_EMPRESA = :EMPRESA "
                "AND L.CODIGO_CLIENTE = :CLIENTE AND L.SEQUENCIAL_TABELA_PRECO = :TABELA "
                "AND L.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO AND L.PRECO_LIBERADO <= IT.VALOR_UNITARIO "
                "AND NVL(L.VENDA_LIBERADA, 1) = 1 AND TRUNC(:EMISSAO) BETWEEN TRUNC(L.DATA_VENCIMENTO) "
                "AND TRUNC(NVL(L.DATA_VENCIMENTO_FINAL, L.DATA_VENCIMENTO)))",
                {Bind{"PEDIDO", numeroArg(r, call.args.at(0))}, Bind{"TABELA", numeroArg(r, call.args.at(1))},
                 Bind{"EMPRESA", numeroArg(r, call.args.at(2))},
                 Bind{"CLIENTE", numeroArg(r, call.args.at(3))}, Bind{"EMISSAO", call.args.at(5)}});
            return Value(static_cast<std::int64_t>(numeroOuZero(n)));
        }));
}

} // namespace server::internal
