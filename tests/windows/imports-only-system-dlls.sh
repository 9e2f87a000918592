#!/usr/bin/env bash
# The Windows binaries must run on a bare Windows: the C and C++ runtimes and winpthread are linked
# in, so every DLL they import must be one of Windows' own. A DLL counts as Windows' own when a
# fresh wine prefix has it in system32, as wine does for each system DLL it provides; the runtimes
# of MinGW (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) and zlib1.dll are not there.
# Usage: imports-only-system-dlls.sh OBJDUMP SYSTEM32 BINARY...
set -u
objdump=$1
system32=$2
shift 2
status=0
for binary in "$@"; do
    [ -f "$binary" ] || { echo "no binary $binary"; status=1; continue; }
    imports=$("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
    [ -n "$imports" ] || { echo "$(basename "$binary") imports nothing: not a Windows binary?"; status=1; }
    foreign=()
    for dll in $imports; do
        [ -n "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ] || foreign+=("$dll")
    done
    if [ ${#foreign[@]} -gt 0 ]; then
        echo "$(basename "$binary") imports DLLs that Windows does not have: ${foreign[*]}"
        status=1
    else
        echo "$(basename "$binary"): $(echo $imports | tr ' ' ',')"
    fi
done
exit "$status"
