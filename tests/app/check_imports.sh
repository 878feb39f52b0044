#!/bin/bash
# The programs of the medium must load on Windows 95 and NT 4: their import
# tables may name only DLLs that every Windows of that generation has (the C
# runtime is CRTDLL.DLL: retail Windows 95 has no msvcrt.dll), none of the
# functions that older systems lack (those are looked up at run time), and
# no W function that Windows 95 has only as a stub failing with
# ERROR_CALL_NOT_IMPLEMENTED, unless the allow-list shows that use harmless.
#   check_imports.sh PROGRAM [ALLOW_LIST]
set -u
exe="$1"
allow_list="${2:-$(dirname "$0")/win95_w_imports.txt}"
dump=$(objdump -p "$exe") || { echo "objdump failed on $exe"; exit 1; }

allowed='^(kernel32|user32|gdi32|advapi32|shell32|comctl32|version|crtdll|comdlg32|ole32|oleaut32|winmm)\.dll$'
forbidden='^(CreateToolhelp32Snapshot|Process32First|Process32Next|Module32First|Module32Next|Thread32First|Thread32Next|NtQuerySystemInformation|NtQueryInformationProcess|VDMEnumProcessWOW|VDMEnumTaskWOW|VDMEnumTaskWOWEx|IsWow64Process|GetNativeSystemInfo|SetProcessShutdownParameters|OpenProcessToken|GetTokenInformation|AllocateAndInitializeSid|EqualSid|FreeSid|CheckTokenMembership|AdjustTokenPrivileges|LookupPrivilegeValueA|OpenAs_RunDLL|OpenAs_RunDLLA|QT_Thunk|SetDllDirectoryA|GetFileAttributesExA|MsgWaitForMultipleObjectsEx|InitCommonControlsEx|TransparentBlt|AlphaBlend|GetAncestor|ImmGetContext|ImmAssociateContext|ImmDestroyContext|SetWindowSubclass)$'
# A W function: the wide-character twin of an A function.
wide='[a-z0-9]W$'
# The W functions Windows 95 implements (the SDK's list); its other ones
# are stubs.
win95_wide='^(EnumResourceLanguagesW|EnumResourceNamesW|EnumResourceTypesW|ExtTextOutW|FindResourceW|FindResourceExW|GetCharWidthW|GetCommandLineW|GetTextExtentExPointW|GetTextExtentPoint32W|GetTextExtentPointW|lstrlenW|MessageBoxExW|MessageBoxW|TextOutW)$'

status=0

# The allow-list: one "Name  reason" per line, # starts a comment line.
declare -A harmless=()
if [ -f "$allow_list" ]; then
    while read -r name reason; do
        case "$name" in ''|'#'*) continue ;; esac
        if [ -z "$reason" ]; then
            echo "allow-list entry without a reason: $name ($allow_list)"
            status=1
            continue
        fi
        harmless[$name]=$reason
    done < "$allow_list"
else
    echo "allow-list not found: $allow_list"
    status=1
fi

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
    elif printf '%s\n' "$name" | grep -Eq "$wide" &&
         ! printf '%s\n' "$name" | grep -Eq "$win95_wide" &&
         [ -z "${harmless[$name]:-}" ]; then
        echo "imports $name, a stub that fails on Windows 95; use the A function or add it to the allow-list with the reason its failure is harmless"
        status=1
    fi
done <<< "$names"

count=$(printf '%s\n' "$names" | grep -c .)
echo "checked $(printf '%s\n' "$dlls" | wc -l) DLLs and $count imported functions of $exe"
exit $status
