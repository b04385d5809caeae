// MORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE(P_CODIGO_CLIENTE, P_ATUALIZOU IN OUT, P_EMPRESA_LOCAL):
// brings the customer's credit rows (MORVA_FIN.LIMITE_CREDITO_CLIENTE) of the company (every
// company of the customer when NULL) up to date: SALDO_DEVEDOR becomes the value of the items not
// yet expedited of the customer's uncancelled orders of that company (unit value times the weight,
// or the quantity when no weight is set) and DATA_ATUALIZACAO the current date. P_ATUALIZOU leaves
// as 1 when a row was brought up to date, 0 when the customer has none.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerAtualizaHistCreditoCliente() {
    RoutineInfo info;
    info.minArgs = 3;
    info.maxArgs = 3;
    info.outArgs = {1};
    info.params = {"P_CODIGO_CLIENTE", "P_ATUALIZOU", "P_EMPRESA_LOCAL"};
    info.body = [](RoutineCall& call) -> Value {
        auto& r = call.runner;
        const Value cliente = numeroArg(r, call.args.at(0));
        const Value empresa = numeroArg(r, call.args.at(2));
        ExecResult res = r.runSql(
            "UPDATE MORVA_FIN.LIMITE_CREDITO_CLIENTE L SET DATA_ATUALIZACAO = SYSDATE, SALDO_DEVEDOR = "
            "NVL((SELECT SUM(ROUND(NVL(I.VALOR_UNITARIO, 0) * NVL(NULLIF(I.QUANTIDADE_PESO, 0), "
            "NVL(I.QUANTIDADE, 0)), 2)) FROM MORVA_VEN.PEDIDO P, MORVA_VEN.ITEM_PEDIDO I "
            "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND P.CODIGO_CLIENTE = L.CODIGO_CLIENTE "
            "AND P.CODIGO_EMPRESA = L.CODIGO_EMPRESA AND P.DATA_CANCELAMENTO IS NULL "
            "AND NVL(I.EXPEDIDO, 0) = 0), 0) "
            "WHERE L.CODIGO_CLIENTE = :CLIENTE AND (:EMPRESA IS NULL OR L.CODIGO_EMPRESA = :EMPRESA)",
            {Bind{"CLIENTE", cliente}, Bind{"EMPRESA", empresa}});
        call.args[1] = Value(static_cast<std::int64_t>(res.rowsAffected > 0 ? 1 : 0));
        return {};
    };
    registerRoutine("MORVA_VEN.ATUALIZA_HIST_CREDITO_CLIENTE", std::move(info));
}

} // namespace server::internal
