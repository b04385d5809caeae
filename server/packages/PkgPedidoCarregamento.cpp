// MORVA_VEN.PKG_PEDIDO, the loading-order routines, and MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO.
// Moves swap an order with its neighbour in the list's loading order: the neighbour is the nearest
// position (ORDEM_CARREGAMENTO above 0) before it (ADIANTA) or after it (RETARDA); every order at
// that position takes the moved order's position and the moved order takes theirs, so orders that
// shared the moved order's position stay where they were. An order at an end, without a position or
// not on that list does not move. Nothing is committed here.
// The weight of an order is the sum over its items of the quantity for a weight unit
// (TIPO_UNIDADE_MEDIDA 'P') and of the product's gross weight times the quantity otherwise, nulls
// counting 0; an order without items weighs 0.
#include "server/packages/PedidoPackages.h"

namespace server::internal {
namespace {

RoutineInfo movimento(bool adianta) {
    RoutineInfo info;
    info.minArgs = 2;
    info.maxArgs = 2;
    info.body = [adianta](RoutineCall& call) -> Value {
        const Value romaneio = numeroArg(call.runner, call.args.at(0));
        const Value pedido = numeroArg(call.runner, call.args.at(1));
        const Value atual =
            primeiroValor(call.runner,
                          "SELECT ORDEM_CARREGAMENTO FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P "
                          "AND SEQUENCIAL_ROMANEIO = :R",
                          {Bind{"P", pedido}, Bind{"R", romaneio}});
        if (atual.isNull() || numeroOuZero(atual) <= 0) return {};
        const Value vizinha = primeiroValor(
            call.runner,
            adianta ? "SELECT MAX(ORDEM_CARREGAMENTO) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R "
                      "AND ORDEM_CARREGAMENTO > 0 AND ORDEM_CARREGAMENTO < :O"
                    : "SELECT MIN(ORDEM_CARREGAMENTO) FROM MORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :R "
                      "AND ORDEM_CARREGAMENTO > :O",
            {Bind{"R", romaneio}, Bind{"O", atual}});
        if (vizinha.isNull()) return {};
        call.runner.runSql(
            "UPDATE MORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :O WHERE SEQUENCIAL_ROMANEIO = :R "
            "AND ORDEM_CARREGAMENTO = :V",
            {Bind{"O", atual}, Bind{"R", romaneio}, Bind{"V", vizinha}});
        call.runner.runSql("UPDATE MORVA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :V WHERE SEQUENCIAL_PEDIDO = :P",
                           {Bind{"V", vizinha}, Bind{"P", pedido}});
        return {};
    };
    return info;
}

} // namespace

void registerPkgPedidoCarregamento() {
    registerRoutine("MORVA_VEN.PKG_PEDIDO.ADIANTA_ORDEM_CARREGAMENTO", movimento(true));
    registerRoutine("MORVA_VEN.PKG_PEDIDO.RETARDA_ORDEM_CARREGAMENTO", movimento(false));
    registerRoutine(
        "MORVA_VEN.CALCULA_PESO_ITENS_PEDIDO", funcao(1, 1, [](RoutineCall& call) -> Value {
            const Value pedido = numeroArg(call.runner, call.args.at(0));
            const Value peso = primeiroValor(
                call.runner,
                "SELECT SUM(NVL(DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', I.QUANTIDADE, "
                "P.PESO_BRUTO * I.QUANTIDADE), 0)) FROM MORVA_VEN.ITEM_PEDIDO I, MORVA_VEN.PRODUTO P "
                "WHERE P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = :P",
                {Bind{"P", pedido}});
            return peso.isNull() ? Value(0) : peso;
        }));
}

} // namespace server::internal
