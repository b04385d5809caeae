// MORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR(tabela, produto, quantidade): the quantity in the price
// table's negotiated units: the quantity times the product's FATOR in MORVA_VEN.ITEM_PRECO (1 when
// the product is not in the table or has no factor); a null quantity counts 0.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPkgItemPreco() {
    registerRoutine("MORVA_VEN.PKG_ITEM_PRECO.CALCULA_FATOR", funcao(3, 3, [](RoutineCall& call) -> Value {
                        const Value tabela = numeroArg(call.runner, call.args.at(0));
                        const Value produto = numeroArg(call.runner, call.args.at(1));
                        const double quantidade = numeroOuZero(numeroArg(call.runner, call.args.at(2)));
                        const Value fator = primeiroValor(
                            call.runner,
                            "SELECT FATOR FROM MORVA_VEN.ITEM_PRECO WHERE SEQUENCIAL_TABELA_PRECO = :TABELA "
                            "AND SEQUENCIAL_PRODUTO = :PRODUTO",
                            {Bind{"TABELA", tabela}, Bind{"PRODUTO", produto}});
                        return Value(quantidade * (fator.isNull() ? 1.0 : fator.asReal()));
                    }));
}

} // namespace server::internal
