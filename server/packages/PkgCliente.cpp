// MORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(cliente, empresa): the customer's legal name when
// the company's sales parameters show legal names (TIPO_NOME_CLIENTE "R"), else the fantasy
// name, falling back to the legal name when there is none; Null for an unknown customer.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPkgCliente() {
    registerRoutine(
        "MORVA_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE", funcao(1, 2, [](RoutineCall& call) -> Value {
            const Value cliente = numeroArg(call.runner, call.args.at(0));
            const Value empresa = call.args.size() > 1 ? numeroArg(call.runner, call.args[1]) : Value();
            if (cliente.isNull()) return {};
            return primeiroValor(
                call.runner,
                "SELECT CASE WHEN (SELECT MAX(P.TIPO_NOME_CLIENTE) FROM MORVA_VEN.PARAMETROS P "
                "WHERE P.CODIGO_EMPRESA = :EMPRESA) = 'R' THEN C.RAZAO_SOCIAL "
                "ELSE NVL(C.NOME_FANTAZIA, C.RAZAO_SOCIAL) END "
                "FROM MORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE",
                {Bind{"EMPRESA", empresa}, Bind{"CLIENTE", cliente}});
        }));
    // The scheduled blocks of inactive and defaulting customers: their calls are recorded.
    for (const char* rotina :
         {"MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INATIVIDADE", "MORVA_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA"})
        registerRoutine(rotina, recordedRoutine(rotina, 0, 0));
}

} // namespace server::internal
