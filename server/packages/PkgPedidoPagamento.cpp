// MORVA_VEN.PKG_PEDIDO, the payment-link routines of the card checkout.
// ATUALIZA_PERC_PRE_AUTORIZACAO stores on the order (PERC_PRE_AUTORIZACAO) the percentage
// PREC_ACRESC_PRE_AUTORIZADO of its charge species, 0 when the species gives none.
// BUSCA_VALOR_PRE_AUTORIZACAO is the order's item total increased by that stored percentage and
// rounded to cents; NULL for an unknown order. Each item counts with the value the payment link
// describes, rounded to cents (halves away from zero), by the unit rule of the item:
// - shipped unit item of a product weighed in "KG" (weight unit, else unit): weighed quantity (else
//   quantity times average weight) times unit value;
// - other shipped unit item: shipped quantity (else quantity) times unit value;
// - shipped weight item: weighed quantity (else quantity) times unit value;
// - unit item not shipped, of a product weighed in "KG": quantity times average weight times unit value;
// - any other item not shipped: quantity times unit value.
// "Else" takes over when the first quantity is 0 or null; the average weight is the item's stock
// average, else the product's net weight, else 0.
// INSERIR_NOTIFICACAO_LINK_PGTO records one unsent notification with the order's link.
// Nothing is committed here.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

namespace {

// The pre-authorised amount of the order :P, its items valued by the rule above.
std::string ValorPreAutorizacao() {
    const std::string medio = "NVL(NULLIF(I.PESO_MEDIO_ESTOQUE, 0), NVL(PR.PESO_LIQUIDO, 0))";
    const std::string emKg = "NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'";
    return "SELECT ROUND(NVL((SELECT SUM(NVL(ROUND(CASE "
           "WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' AND " +
           emKg + " THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE * " + medio +
           ") "
           "WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' THEN "
           "NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) "
           "WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE) "
           "WHEN I.TIPO_UNIDADE_MEDIDA = 'U' AND " +
           emKg + " THEN I.QUANTIDADE * " + medio +
           " ELSE I.QUANTIDADE END * I.VALOR_UNITARIO, 2), 0)) "
           "FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PRODUTO PR WHERE PR.SEQUENCIAL_PRODUTO(+) = "
           "I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), 0) * "
           "(1 + NVL(P.PERC_PRE_AUTORIZACAO, 0) / 100), 2) FROM MORVA_VEN.PEDIDO P "
           "WHERE P.SEQUENCIAL_PEDIDO = :P";
}

} // namespace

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

    registerRoutine("MORVA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO",
                    funcao(1, 1, [](RoutineCall& call) -> Value {
                        const Value pedido = numeroArg(call.runner, call.args.at(0));
                        return primeiroValor(call.runner, ValorPreAutorizacao(), {Bind{"P", pedido}});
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
