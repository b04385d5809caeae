// MORVA.CONVERTE_NUMERO_EM_HORAS: a fraction of a day as "HH:MM" (0.25 is "06:00"); hours past a
// day keep counting ("25:00"). Null stays Null.
#include "server/packages/Packages.h"

#include <cmath>
#include <cstdio>

namespace server::internal {

// Rounds the day fraction to whole minutes before splitting it, so 59.7 minutes give "01:00" and
// not "00:60".
void registerConverteNumeroEmHoras() {
    RoutineInfo info;
    info.isFunction = true;
    info.minArgs = info.maxArgs = 1;
    info.body = [](RoutineCall& call) -> Value {
        Value v = call.args.at(0);
        if (v.isNull()) return {};
        if (v.kind() == Value::Kind::Text) {
            // Text is converted by the SQL engine, so TO_NUMBER's rules and errors apply.
            ExecResult res = call.runner.runSql("SELECT TO_NUMBER(:VALOR) FROM DUAL", {Bind{"VALOR", v}});
            v = res.result.rows.at(0).at(0);
            if (v.isNull()) return {};
        }
        const double total = v.asReal() * 24 * 60;
        // Written as a negated test so that NaN is refused too; below 9e18 the rounded value fits
        // a long long.
        if (!(std::fabs(total) < 9e18)) throw OracleError(1426, "ORA-01426: numeric overflow");
        const long long minutos = std::llround(total);
        // The sign is printed apart, because -90 % 60 would be -30: -0.5 gives "-12:00".
        const long long positivos = minutos < 0 ? -minutos : minutos;
        char texto[32];
        std::snprintf(texto, sizeof texto, "%s%02lld:%02lld", minutos < 0 ? "-" : "", positivos / 60,
                      positivos % 60);
        return Value(std::string(texto));
    };
    registerRoutine("MORVA.CONVERTE_NUMERO_EM_HORAS", std::move(info));
}

} // namespace server::internal
