#!/usr/bin/env bash
# Builds everything and runs every test: the fuzz targets for a short bounded time; every benchmark
# once, briefly (it must still run; its times mean nothing here) and the end-to-end runs of the
# host program, both on the release build; then the unit suites under AddressSanitizer and
# UndefinedBehaviorSanitizer. Ends with ctest's summary of each part.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
started=$(date +%s)
status=0 # a failing part does not stop the others; the script fails at the end
took() { echo "test.sh: $1 after $(( $(date +%s) - started )) s"; }

# The release build: what ships, the benchmarks, and the tests that run the host program (only
# these: the unit suites are built and run under the sanitizers below).
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target release_checks
# ctest asks every test program it knows for its tests, whatever the label: a unit-suite program
# left by an earlier full release build is not rebuilt here and may no longer load, so it goes.
for program in build/release/bin/*_tests; do
  [ -e "$program" ] || continue
  grep -qxF "$(basename "$program")" build/release/release_check_tests.txt || rm -f "$program"
done
took "release build"
ctest --preset release -j "$jobs" -L 'bench|host_run' || status=1
took "benchmarks and host runs"

if [ -f fuzz/CMakeLists.txt ] && command -v clang++ >/dev/null; then
  cmake --preset fuzz >/dev/null
  # Only the fuzz programs: the other two builds build and test the rest of the tree.
  mapfile -t fuzz_targets < <(for f in fuzz/fuzz_*.cpp; do basename "$f" .cpp; done)
  cmake --build --preset fuzz -j "$jobs" --target "${fuzz_targets[@]}"
  bash scripts/fuzz.sh build/fuzz "${MORVA_FUZZ_SECONDS:-20}"
  took "fuzz"
fi

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
took "sanitizer build"
# The host runs went on the release build above; every other test runs here.
ctest --preset asan -j "$jobs" -LE host_run || status=1
took "sanitizer suite"
exit "$status"
