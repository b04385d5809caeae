// MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(especie, condicao): 1 when the charge
// species exists and is active and the payment condition (0 or Null: any) exists and is active,
// else 0. A plain function, so it can stand in a WHERE clause.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPkgEspecieCobranca() {
    registerRoutine(
        "MORVA_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA",
        funcao(2, 2, [](RoutineCall& call) -> Value {
            auto& r = call.runner;
            const Value especie = numeroArg(r, call.args.at(0));
            const Value condicao = numeroArg(r, call.args.at(1));
            if (especie.isNull()) return Value(0);
            const Value ativa = primeiroValor(
                r,
                "SELECT NVL(ATIVA, 1) FROM MORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE",
                {Bind{"ESPECIE", especie}});
            if (numeroOuZero(ativa) != 1) return Value(0);
            if (condicao.isNull() || numeroOuZero(condicao) == 0) return Value(1);
            const Value cond = primeiroValor(r,
                                             "SELECT NVL(ATIVA, 1) FROM MORVA_VEN.CONDICAO_PAGAMENTO "
                                             "WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = :CONDICAO",
                                             {Bind{"CONDICAO", condicao}});
            return Value(numeroOuZero(cond) == 1 ? 1 : 0);
        }));
}

} // namespace server::internal
