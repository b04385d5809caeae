// MORVA_VEN.PKG_CONDICAO_DESCONTO: the discounts a commercial condition fixes for an order and
// their ceilings. Each function takes (empresa, representante, cliente, especie, condicao) and
// answers the largest value of the matching MORVA_VEN.CONDICAO_DESCONTO rows (a null key matches
// any value), 0 when none matches.
#include "server/packages/PedidoPackages.h"

namespace server::internal {
namespace {

RoutineInfo condicao(const std::string& coluna) {
    return funcao(5, 5, [coluna](RoutineCall& call) -> Value {
        auto& r = call.runner;
        Binds b;
        const char* nomes[] = {"EMPRESA", "REPRESENTANTE", "CLIENTE", "ESPECIE", "CONDICAO"};
        for (int i = 0; i < 5; ++i)
            b.push_back(Bind{nomes[i], numeroArg(r, call.args.at(static_cast<std::size_t>(i)))});
        const Value v = primeiroValor(r,
                                      "SELECT MAX(NVL(" + coluna +
                                          ", 0)) FROM MORVA_VEN.CONDICAO_DESCONTO "
                                          "WHERE NVL(CODIGO_EMPRESA, :EMPRESA) = :EMPRESA "
                                          "AND NVL(CODIGO_REPRESENTANTE, :REPRESENTANTE) = :REPRESENTANTE "
                                          "AND NVL(CODIGO_CLIENTE, :CLIENTE) = :CLIENTE "
                                          "AND NVL(ID_ESPECIE_COBRANCA, :ESPECIE) = :ESPECIE "
                                          "AND NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, :CONDICAO) = :CONDICAO",
                                      b);
        return Value(numeroOuZero(v));
    });
}

} // namespace

void registerPkgCondicaoDesconto() {
    for (const char* c : {"DESCONTO_PROMOCIONAL", "DESCONTO_PROMOCIONAL_ATE", "DESCONTO_ESPECIAL",
                          "DESCONTO_ESPECIAL_ATE", "DESCONTO_FINANCEIRO", "DESCONTO_FINANCEIRO_ATE"})
        registerRoutine(std::string("MORVA_VEN.PKG_CONDICAO_DESCONTO.") + c, condicao(c));
}

} // namespace server::internal
