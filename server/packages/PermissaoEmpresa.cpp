// MORVA.PERMISSAO_EMPRESA: 1 when the connected user may work with the company (it is listed in
// MORVA.EMPRESAS_PERMITIDAS, the user's grants), else 0.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPermissaoEmpresa() {
    registerRoutine("MORVA.PERMISSAO_EMPRESA", funcao(1, 1, [](RoutineCall& call) -> Value {
                        const Value empresa = numeroArg(call.runner, call.args.at(0));
                        if (empresa.isNull()) return Value(0);
                        const Value n = primeiroValor(
                            call.runner,
                            "SELECT COUNT(*) FROM MORVA.EMPRESAS_PERMITIDAS WHERE CODIGO_EMPRESA = :EMPRESA",
                            {Bind{"EMPRESA", empresa}});
                        return Value(numeroOuZero(n) > 0 ? 1 : 0);
                    }));
}

} // namespace server::internal
