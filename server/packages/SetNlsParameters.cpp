// MORVA.SET_NLS_PARAMETERS: the national-language settings every connection of the system works
// with (Brazilian: decimal comma, group point, dates as DD/MM/YYYY, currency R$).
#include "server/packages/Packages.h"

namespace server::internal {

void registerSetNlsParameters() {
    RoutineInfo info;
    info.body = [](RoutineCall& call) -> Value {
        call.runner.runSql("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'", {});
        call.runner.runSql("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'", {});
        call.runner.runSql("ALTER SESSION SET NLS_CURRENCY = 'R$'", {});
        return {};
    };
    registerRoutine("MORVA.SET_NLS_PARAMETERS", std::move(info));
}

} // namespace server::internal
