// MORVA.SO_NUMERO: the digits of a text, in order; Null when it has none.
#include "server/packages/PedidoPackages.h"

namespace server::internal {

void registerSoNumero() {
    registerRoutine(
        "MORVA.SO_NUMERO", funcao(1, 1, [](RoutineCall& call) -> Value {
            const Value& v = call.args.at(0);
            if (v.isNull()) return {};
            std::string texto;
            if (v.kind() == Value::Kind::Text)
                texto = v.asText();
            else
                texto = primeiroValor(call.runner, "SELECT TO_CHAR(:V) FROM DUAL", {Bind{"V", v}}).asText();
            std::string digitos;
            for (char c : texto)
                if (c >= '0' && c <= '9') digitos += c;
            if (digitos.empty()) return {};
            return Value(digitos);
        }));
}

} // namespace server::internal
