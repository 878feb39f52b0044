#!/bin/bash
# Builds the native benchmarks in release mode and runs them; they print
# their figures (nothing is asserted).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
build=${BUILD_DIR:-$root/build}/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" >/dev/null
for b in "$build"/bench/*_bench; do
    echo "== $(basename "$b")"
    "$b" "$@"
done
