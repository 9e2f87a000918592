#!/usr/bin/env bash
# The Windows VST3 module exports its entry points and nothing else: a host loads many plug-ins
# into one process, and any other exported name could be taken for ours or bind to another's.
# Usage: vst3-exports-only-entry-points.sh OBJDUMP MODULE
set -euo pipefail
objdump=$1
module=$2
exports=$("$objdump" -p "$module" | sed -n '/Ordinal\/Name Pointer/,/^$/s/^[[:space:]]*\[ *[0-9]*\] //p')
[ -n "$exports" ] || { echo "$module exports nothing"; exit 1; }
extra=$(grep -vxE 'GetPluginFactory|InitDll|ExitDll' <<<"$exports" || true)
if [ -n "$extra" ]; then
    echo "$module exports $(wc -l <<<"$extra") names beside its entry points, such as:"
    head -5 <<<"$extra" | sed 's/^/    /'
    exit 1
fi
echo "the VST3 exports only $(echo $exports | tr ' ' ',')"
