#!/bin/bash
# The program must load on Windows 95 and NT 4: its import table may name
# only DLLs that every Windows of that generation has, and none of the
# functions that older systems lack (those are looked up at run time).
set -u
exe="$1"
dump=$(objdump -p "$exe") || { echo "objdump failed on $exe"; exit 1; }

allowed='^(kernel32|user32|gdi32|advapi32|shell32|comctl32|version|msvcrt|comdlg32|ole32|oleaut32|winmm)\.dll$'
forbidden='^(CreateToolhelp32Snapshot|Process32First|Process32Next|Module32First|Module32Next|Thread32First|Thread32Next|NtQuerySystemInformation|NtQueryInformationProcess|VDMEnumProcessWOW|VDMEnumTaskWOW|VDMEnumTaskWOWEx|IsWow64Process|GetNativeSystemInfo|SetProcessShutdownParameters|OpenProcessToken|GetTokenInformation|AllocateAndInitializeSid|EqualSid|FreeSid|CheckTokenMembership|AdjustTokenPrivileges|LookupPrivilegeValueA|OpenAs_RunDLL|OpenAs_RunDLLA|QT_Thunk|SetDllDirectoryA|GetFileAttributesExA|MsgWaitForMultipleObjectsEx|InitCommonControlsEx|TransparentBlt|AlphaBlend|GetAncestor|ImmGetContext|ImmAssociateContext|ImmDestroyContext|SetWindowSubclass)$'

status=0
dlls=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "no import table found in $exe"; exit 1; }
while read -r dll; do
    if ! printf '%s\n' "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
        echo "imports a DLL that a clean Windows 95 / NT 4 may lack: $dll"
        status=1
    fi
done <<< "$dlls"

# Imported names: the rows of the import tables ("<hint> <name>").
names=$(printf '%s\n' "$dump" | awk '/DLL Name:/ {inside=1; next} inside && /^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[A-Za-z_]/ {print $NF}')
while read -r name; do
    [ -n "$name" ] || continue
    if printf '%s\n' "$name" | grep -Eq "$forbidden"; then
        echo "imports $name statically; it must be looked up at run time"
        status=1
    fi
done <<< "$names"

count=$(printf '%s\n' "$names" | grep -c .)
echo "checked $(printf '%s\n' "$dlls" | wc -l) DLLs and $count imported functions of $exe"
exit $status
