// The core file limit of the system's programs.
#include "server/settings/CoreDumps.h"

#include <sys/resource.h>

namespace server {

void DisableCoreDumps() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace server
