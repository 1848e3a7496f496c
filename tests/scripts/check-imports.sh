#!/usr/bin/env bash
# Fails when a produced .exe or .dll imports anything but Windows system DLLs
# (a missing runtime DLL would stop the program on a user's machine).
#   check-imports.sh <objdump> <file>...
set -u
objdump=$1; shift
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|ws2_32|wsock32|wininet|winhttp|version|imm32|shlwapi|rpcrt4|winmm|dxgi|d2d1|dwrite|dwmapi|uxtheme|crypt32|bcrypt|msvcrt|opengl32|setupapi|winspool\.drv|iphlpapi|secur32|userenv|wldap32|normaliz|api-ms-win-[a-z0-9-]+)(\.dll)?$'
status=0
for file in "$@"; do
    if [ ! -f "$file" ]; then
        echo "missing: $file"; status=1; continue
    fi
    imports=$("$objdump" -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
    [ -n "$imports" ] || { echo "no import table read from $file"; status=1; continue; }
    while read -r dll; do
        lower=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
        if ! printf '%s' "$lower" | grep -Eq "$allowed"; then
            echo "$file imports a non-system DLL: $dll"; status=1
        fi
    done <<< "$imports"
done
[ $status -eq 0 ] && echo "all $# files import only system DLLs"
exit $status
