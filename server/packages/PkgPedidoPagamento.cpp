// MORVA_VEN.PKG_PEDIDO, the payment-link routines of the card checkout.
// ATUALIZA_PERC_PRE_AUTORIZACAO stores on the order (PERC_PRE_AUTORIZACAO) the percentage
// PREC_ACRESC_PRE_AUTORIZADO of its charge species, 0 when the species gives none.
// BUSCA_VALOR_PRE_AUTORIZACAO is the order's item total (each item's quantity times unit value,
// rounded to cents) increased by that stored percentage and rounded to cents; NULL for an unknown
// order. INSERIR_NOTIFICACAO_LINK_PGTO records one unsent notification with the order's link.
// Nothing is committed here.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPkgPedidoPagamento() {
    RoutineInfo atualiza;
    atualiza.minArgs = 1;
    atualiza.maxArgs = 1;
    atualiza.body = [](RoutineCall& call) -> Value {
        const Value pedido = numeroArg(call.runner, call.args.at(0));
        call.runner.runSql(
            "UPDATE MORVA_VEN.PEDIDO P SET PERC_PRE_AUTORIZACAO = NVL((SELECT "
            "E.PREC_ACRESC_PRE_AUTORIZADO FROM MORVA_FIN.ESPECIE_COBRANCA E WHERE "
            "E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) WHERE P.SEQUENCIAL_PEDIDO = :P",
            {Bind{"P", pedido}});
        return {};
    };
    registerRoutine("MORVA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO", std::move(atualiza));

    registerRoutine(
        "MORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO", funcao(1, 1, [](RoutineCall& call) -> Value {
            const Value pedido = numeroArg(call.runner, call.args.at(0));
            return primeiroValor(
                call.runner,
                "SELECT ROUND(NVL((SELECT SUM(ROUND(NVL(I.QUANTIDADE, 0) * NVL(I.VALOR_UNITARIO, 0), 2)) "
                "FROM MORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) * "
                "(1 + NVL(P.PERC_PRE_AUTORIZACAO, 0) / 100), 2) FROM MORVA_VEN.PEDIDO P "
                "WHERE P.SEQUENCIAL_PEDIDO = :P",
                {Bind{"P", pedido}});
        }));

    RoutineInfo notifica;
    notifica.minArgs = 1;
    notifica.maxArgs = 1;
    notifica.body = [](RoutineCall& call) -> Value {
        const Value pedido = numeroArg(call.runner, call.args.at(0));
        call.runner.runSql(
            "INSERT INTO MORVA_VEN.NOTIFICACAO_LINK_PAGAMENTO (ID_NOTIFICACAO, SEQUENCIAL_PEDIDO, "
            "URL_LINK, DATA, ENVIADA) SELECT MORVA_VEN.SQ_NOTIFICACAO_LINK_PAGAMENTO.NEXTVAL, "
            "P.SEQUENCIAL_PEDIDO, P.URL_LINK, SYSDATE, 0 FROM MORVA_VEN.PEDIDO P "
            "WHERE P.SEQUENCIAL_PEDIDO = :P",
            {Bind{"P", pedido}});
        return {};
    };
    registerRoutine("MORVA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO", std::move(notifica));
}

} // namespace server::internal
