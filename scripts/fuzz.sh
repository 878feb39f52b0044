#!/bin/bash
# Long fuzzing: every fuzz target at once, one per core, each for SECONDS
# (default 600), from its seeds in tests/fuzz/corpus/<target> and what
# earlier runs found (kept in build/fuzz/corpus/<target>), with its
# dictionary tests/fuzz/<target>.dict. Prints per target the inputs run,
# the executions per second, the coverage libFuzzer counts (edges and
# features) and the corpus, then the total. A target that finds a fault
# leaves its input in build/fuzz/artifacts/<target>/ and fails the run.
#
#   bash scripts/fuzz.sh [SECONDS]
#   bash scripts/fuzz.sh --coverage    replays each target's corpus through
#                                      a build with source coverage and
#                                      prints the line and region coverage
#                                      of the files it links
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup-deps.sh >/dev/null || exit 1
build=${BUILD_DIR:-$root/build}
jobs=$(nproc)

configure_and_build() {
    local dir=$1
    shift
    mkdir -p "$build"
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSETUP_FUZZ=ON \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "$@" >"$dir.configure.log" 2>&1 &&
        cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1 || {
        tail -n 40 "$dir.build.log" "$dir.configure.log" 2>/dev/null
        exit 1
    }
}

targets() {
    for file in tests/fuzz/*_fuzz.cpp; do
        basename "$file" .cpp
    done
}

if [ "${1:-}" = "--coverage" ]; then
    dir=$build/fuzz-coverage
    configure_and_build "$dir" -DSETUP_FUZZ_COVERAGE=ON
    printf '%-18s %8s %14s %14s\n' target inputs lines regions
    for target in $(targets); do
        profiles=$dir/profiles/$target
        rm -rf "$profiles"
        mkdir -p "$profiles" "$build/fuzz/corpus/$target"
        # One run over every input of the corpus, fuzzing nothing.
        LLVM_PROFILE_FILE="$profiles/%p.profraw" "$dir/$target" -runs=0 -timeout=30 \
            -rss_limit_mb=4096 "$build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" \
            >"$profiles.log" 2>&1
        llvm-profdata merge -sparse "$profiles"/*.profraw -o "$profiles.profdata"
        # The project's own files that the target links, not the target's
        # own source, the tests' helpers or the libraries.
        total=$(llvm-cov report "$dir/$target" -instr-profile="$profiles.profdata" \
            -ignore-filename-regex='(/usr/|tests/)' | grep '^TOTAL')
        inputs=$(find "$build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" -type f | wc -l)
        # TOTAL regions missed cover% functions missed cover% lines missed cover% ...
        read -r _ regions rmissed rcover _ _ _ lines lmissed lcover _ <<<"$total"
        printf '%-18s %8s %14s %14s\n' "$target" "$inputs" \
            "$lcover of $lines" "$rcover of $regions"
    done
    exit 0
fi

seconds=${1:-600}
configure_and_build "$build/fuzz"
logs=$build/fuzz/long
rm -rf "$logs"
mkdir -p "$logs"
echo "fuzzing $(targets | wc -l) targets for ${seconds}s each, $jobs at once"

run_target() {
    local target=$1 seconds=$2 build=$3 logs=$4
    mkdir -p "$build/fuzz/corpus/$target" "$build/fuzz/artifacts/$target"
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -dict="tests/fuzz/$target.dict" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz/artifacts/$target/" \
        "$build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" >"$logs/$target.log" 2>&1
    echo $? >"$logs/$target.rc"
}
export -f run_target
targets | xargs -P "$jobs" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$build" "$logs"

failed=0
total_inputs=0
total_edges=0
printf '%-18s %12s %8s %8s %8s %8s  %s\n' target inputs exec/s edges features corpus result
for target in $(targets); do
    log=$logs/$target.log
    rc=$(cat "$logs/$target.rc" 2>/dev/null || echo 1)
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    inputs=${inputs:-0}
    last=$(grep -E '^#[0-9]+' "$log" | tail -n1)
    edges=$(sed -E -n 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
    features=$(sed -E -n 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
    corpus=$(sed -E -n 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
    rate=$((inputs / (seconds > 0 ? seconds : 1)))
    result=clean
    if [ "$rc" != 0 ]; then
        result="FAULT (see $log)"
        failed=$((failed + 1))
    fi
    printf '%-18s %12s %8s %8s %8s %8s  %s\n' "$target" "$inputs" "$rate" "${edges:-0}" \
        "${features:-0}" "${corpus:-0}" "$result"
    total_inputs=$((total_inputs + inputs))
    total_edges=$((total_edges + ${edges:-0}))
done
printf '%-18s %12s %8s %8s\n' total "$total_inputs" "$((total_inputs / (seconds > 0 ? seconds : 1)))" \
    "$total_edges"
[ "$failed" -eq 0 ]
