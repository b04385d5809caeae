// The core file limit of the system's programs.
#include "platform/core/CoreDumps.h"

#include <sys/resource.h>

namespace rtl {

void DisableCoreDumps() {
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace rtl
