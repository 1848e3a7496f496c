#!/usr/bin/env bash
# The hook library's flags must live in one section shared by every process
# that maps the DLL; GNU ld only marks a section shared when it holds data.
#   check-shared-section.sh <objdump> <dll>
set -u
objdump=$1 dll=$2
flags=$("$objdump" -h "$dll" | grep -A1 -E '^[[:space:]]*[0-9]+[[:space:]]+\.shared[[:space:]]' | tail -n1)
[ -n "$flags" ] || { echo "$dll has no .shared section"; exit 1; }
case $flags in
    *SHARED*) echo ".shared section: $flags"; exit 0 ;;
    *) echo "$dll: .shared section is not shared: $flags"; exit 1 ;;
esac
