// DBMS_OUTPUT, the package every Oracle session has: blocks write their lines to it. Nothing here
// reads them back, so the lines go nowhere.
#include "server/packages/Packages.h"

namespace server::internal {

void registerDbmsOutput() {
    struct Entry {
        const char* name;
        int minArgs, maxArgs;
    };
    for (const Entry& e : {Entry{"PUT_LINE", 1, 1}, Entry{"PUT", 1, 1}, Entry{"NEW_LINE", 0, 0},
                           Entry{"ENABLE", 0, 1}, Entry{"DISABLE", 0, 0}}) {
        for (const char* owner : {"DBMS_OUTPUT.", "SYS.DBMS_OUTPUT."}) {
            RoutineInfo info;
            info.body = [](RoutineCall&) -> Value { return {}; };
            info.minArgs = e.minArgs;
            info.maxArgs = e.maxArgs;
            registerRoutine(std::string(owner) + e.name, std::move(info));
        }
    }
}

} // namespace server::internal
