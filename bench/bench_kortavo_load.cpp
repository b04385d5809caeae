// libkortavo.so loaded and unloaded (dlopen to dlclose) against a build of the same library without
// its contract units, alternating in one run; "ratio" is the full library's time over the
// baseline's. The platform layers are linked in, resident as in the host, so each dlclose really
// unloads the library and the next dlopen starts it afresh.
#include "bench/TempoMinimo.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <dlfcn.h>
#include <stdexcept>
#include <string>

namespace {

double CargaEDescarga(const char* caminho) {
    const auto inicio = std::chrono::steady_clock::now();
    void* h = ::dlopen(caminho, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) throw std::runtime_error(std::string("dlopen: ") + ::dlerror());
    ::dlclose(h);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - inicio).count();
}

void BM_CargaDaBiblioteca(benchmark::State& state) {
    double com = 0, sem = 0;
    for (auto _ : state) {
        com += CargaEDescarga(KORTAVO_COM_CONTRATOS);
        sem += CargaEDescarga(KORTAVO_SEM_CONTRATOS);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["com_us"] = com / n;
    state.counters["sem_us"] = sem / n;
    state.counters["ratio"] = sem > 0 ? com / sem : 0;
}
BENCHMARK(BM_CargaDaBiblioteca)->Unit(benchmark::kMillisecond)->MinTime(bench_morva::TempoMinimo(2.0));

} // namespace

BENCHMARK_MAIN();
