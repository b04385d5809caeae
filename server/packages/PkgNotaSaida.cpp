// MORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO and MORVA_FRO.DESCRICAO_EQUIPAMENTO, read by two
// certificate layouts. The billing date is the company's row of MORVA_VEN.DATA_FATURAMENTO_EMPRESA
// (NULL when the row holds none); a company without a row raises ORA-20001. A vehicle's equipment
// description is its MORVA_FRO.EQUIPAMENTO row's DESCRICAO, NULL for an unknown vehicle.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerPkgNotaSaida() {
    registerRoutine(
        "MORVA_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", funcao(1, 1, [](RoutineCall& call) -> Value {
            const Value empresa = numeroArg(call.runner, call.args.at(0));
            ExecResult r = call.runner.runSql(
                "SELECT DATA_FATURAMENTO FROM MORVA_VEN.DATA_FATURAMENTO_EMPRESA WHERE CODIGO_EMPRESA = :E",
                {Bind{"E", empresa}});
            if (r.result.rows.empty()) {
                const std::string codigo =
                    empresa.isNull()
                        ? std::string("(nula)")
                        : primeiroValor(call.runner, "SELECT TO_CHAR(:V) FROM DUAL", {Bind{"V", empresa}})
                              .asText();
                raiseApplicationError(20001,
                                      "Data de faturamento não definida para a empresa " + codigo + ".",
                                      packageLine("MORVA_VEN.PKG_NOTA_SAIDA", 1));
            }
            return r.result.rows[0][0];
        }));
    registerRoutine("MORVA_FRO.DESCRICAO_EQUIPAMENTO", funcao(1, 1, [](RoutineCall& call) -> Value {
                        const Value veiculo = numeroArg(call.runner, call.args.at(0));
                        return primeiroValor(
                            call.runner,
                            "SELECT DESCRICAO FROM MORVA_FRO.EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = :V",
                            {Bind{"V", veiculo}});
                    }));
}

} // namespace server::internal
