// MORVA.PKG_RPL: the replication mode of the session, switched on around direct updates of rows
// that replication would otherwise copy back. IS_REPLICATION_MODE answers 1 while it is on.
#include "server/packages/PedidoPackages.h"

namespace server::internal {
namespace {

constexpr const char* kModo = "MORVA.PKG_RPL.MODO";

RoutineInfo procedimento(bool ligado) {
    RoutineInfo info;
    info.body = [ligado](RoutineCall& call) -> Value {
        call.runner.packageState()[kModo] = Value(ligado ? 1 : 0);
        return {};
    };
    return info;
}

} // namespace

void registerPkgRpl() {
    registerRoutine("MORVA.PKG_RPL.ENABLE_REPLICATION_MODE", procedimento(true));
    registerRoutine("MORVA.PKG_RPL.DISABLE_REPLICATION_MODE", procedimento(false));
    registerRoutine("MORVA.PKG_RPL.IS_REPLICATION_MODE", funcao(0, 0, [](RoutineCall& call) -> Value {
                        auto& state = call.runner.packageState();
                        auto it = state.find(kModo);
                        return it == state.end() || it->second.isNull() ? Value(0) : it->second;
                    }));
}

} // namespace server::internal
