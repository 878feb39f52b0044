#!/bin/bash
# The import-table check against probe programs with one known fault each:
# it must fail with exactly that fault's line, and pass a clean program.
#   check_imports_test.sh CHECK_SCRIPT PROBE_DIR
set -u
check=$1
dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%s\n' '# reasons given' 'GetModuleFileNameW  probe: the answer is its exit code only' >"$work/allowed.txt"
printf '%s\n' 'GetModuleFileNameW' >"$work/no-reason.txt"

stub_line='imports GetModuleFileNameW, a stub that fails on Windows 95; use the A function or add it to the allow-list with the reason its failure is harmless'
failures=0
# case name, program, allow-list ("" for the default), expected exit code,
# expected fault lines (one per line), and "exact" or "among" (the expected
# lines are among those printed).
run_case() {
    local name=$1 program=$2 list=$3 want_status=$4 want_lines=$5 match=${6:-exact}
    local out status lines matched
    if [ -n "$list" ]; then
        out=$(bash "$check" "$dir/$program" "$list" 2>&1)
    else
        out=$(bash "$check" "$dir/$program" 2>&1)
    fi
    status=$?
    lines=$(printf '%s\n' "$out" | grep -v '^checked ' | sort)
    want_lines=$(printf '%s\n' "$want_lines" | grep -v '^$' | sort)
    matched=$lines
    if [ "$match" = among ]; then
        matched=$(comm -12 <(printf '%s\n' "$lines") <(printf '%s\n' "$want_lines"))
    fi
    if [ "$status" != "$want_status" ] || [ "$matched" != "$want_lines" ]; then
        echo "FAIL [$name]: exit $status (want $want_status)"
        echo "  got:";  printf '    %s\n' "$lines"
        echo "  want:"; printf '    %s\n' "$want_lines"
        failures=$((failures + 1))
    else
        echo "ok   [$name]"
    fi
}

# mingw-w64's msvcrt glue also imports W stubs of its own (GetModuleHandleW
# today); which ones is the toolchain's business.
run_case "msvcrt.dll, a normally linked program" msvcrt_probe.exe "" 1 \
    "imports a DLL that a clean Windows 95 / NT 4 may lack: msvcrt.dll" among
run_case "run-time-only function imported" import_probe.exe "" 1 \
    "imports IsWow64Process statically; it must be looked up at run time"
run_case "Windows 95 W stub imported" wstub_probe.exe "" 1 "$stub_line"
run_case "W stub on the allow-list with its reason" wstub_probe.exe "$work/allowed.txt" 0 ""
run_case "allow-list entry without a reason" wstub_probe.exe "$work/no-reason.txt" 1 \
    "allow-list entry without a reason: GetModuleFileNameW ($work/no-reason.txt)
$stub_line"
run_case "clean CRTDLL program" win95semaphore_probe_crtdll.exe "" 0 ""

[ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
echo "all cases passed"
