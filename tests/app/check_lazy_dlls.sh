#!/bin/bash
# SETUP.EXE loads the shell and the common controls only when it first
# needs them: imported, their start-up code would run before the first
# panel shows. Fails when the import table names either.
#   check_lazy_dlls.sh PROGRAM
set -u
dump=$(objdump -p "$1") || { echo "objdump failed on $1"; exit 1; }
found=$(grep -iE 'DLL Name: (shell32|comctl32)\.dll' <<<"$dump")
if [ -n "$found" ]; then
    echo "$1 imports what it should load when first used:"
    echo "$found"
    exit 1
fi
echo "no shell32 or comctl32 import"
