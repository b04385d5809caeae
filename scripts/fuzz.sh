#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build over its seed corpus for a bounded time; fails on a crash.
# fuzz/<name>.dict is the target's dictionary and fuzz/<name>.options its extra libFuzzer flags;
# the evaluation target is seeded with the compatibility suite's statements as well.
set -euo pipefail
build=$1
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob

# One seed per compatibility file: its statements and blocks, each followed by a "/" line.
compat_seeds() {
  local out=$1 case
  for case in "$root"/tests/compat/cases/*.test; do
    awk '
      /^[[:space:]]*$/ { if (sql) { print "/"; sql = 0 } ; skip = 0; next }
      skip { next }
      /^----/ { if (sql) { print "/"; sql = 0 } ; skip = 1; next }
      !sql && /^(#|session |clock )/ { next }
      !sql && /^(statement|query)/ { sql = 1; next }
      sql && /^[[:space:]]*bind / { next }
      sql { print }
      END { if (sql) print "/" }
    ' "$case" >"$out/compat_$(basename "$case" .test)"
  done
}

# One target, its corpus in a fresh folder; prints its log's tail and fails on a crash.
run_one() {
  local bin=$1 name short seeds work flags=() more=()
  name=$(basename "$bin")
  short=${name#fuzz_}
  seeds="$root/fuzz/corpus/$short"
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/
  [ "$short" = server_eval ] && compat_seeds "$work"
  [ -f "$root/fuzz/$short.dict" ] && flags+=("-dict=$root/fuzz/$short.dict")
  [ -f "$root/fuzz/$short.options" ] && read -r -a more <"$root/fuzz/$short.options" && flags+=("${more[@]}")
  echo "fuzz: $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -print_final_stats=0 "${flags[@]}" "$work" >"$work.log" 2>&1; then
    tail -50 "$work.log"; echo "fuzz: $name failed"; rm -rf "$work" "$work.log"; return 1
  fi
  rm -rf "$work" "$work.log"
}

# Each target is one process on one core and stops at its time: run them all side by side.
pids=()
for bin in "$build"/bin/fuzz_*; do
  run_one "$bin" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
exit "$status"
