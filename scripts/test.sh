#!/usr/bin/env bash
# Builds everything and runs every test: the fuzz targets for a short bounded time, then the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer. Ends with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# Benchmarks and the release build must keep compiling, though they are not run here.
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

if [ -f fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  cmake --preset fuzz >/dev/null
  # Only the fuzz programs: the rest of the tree is not built for libFuzzer.
  mapfile -t fuzz_targets < <(for f in fuzz/fuzz_*.cpp; do basename "$f" .cpp; done)
  cmake --build --preset fuzz -j "$jobs" --target "${fuzz_targets[@]}"
  bash scripts/fuzz.sh build/fuzz "${MORVA_FUZZ_SECONDS:-20}"
fi

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"
