// How long a benchmark runs: the time it asks for, or next to nothing when the test command runs
// every benchmark once only to see that it still works (MORVA_BENCH_BREVE set).
#pragma once

#include <cstdlib>

namespace bench_morva {

inline double TempoMinimo(double segundos) {
    const char* breve = std::getenv("MORVA_BENCH_BREVE");
    return breve != nullptr && *breve != '\0' && *breve != '0' ? 1e-6 : segundos;
}

} // namespace bench_morva
