#!/usr/bin/env bash
# The Windows renderer under wine renders one file through its built-in processor and through the
# Windows VST3 bundle: the two must agree bit for bit. Then the Linux renderer renders the same
# file, and compare-renders says how far the Windows output lies from it (largest sample
# difference; long-term spectra, which must agree within 0.1 dB in every third-octave band).
# Runs in a wine prefix set up by scripts/with-wine.
# Usage: render-agrees.sh WINDOWS_RENDERER VST3_BUNDLE LINUX_RENDERER FOLDER
set -euo pipefail
windows_renderer=$1
bundle=$2
linux_renderer=$3
folder=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$folder"
mkdir -p "$folder"

/usr/bin/python3 "$here/compare-renders" --make-input "$folder/input.wav"
settings=(--quiet --float --tail 2 --preset "Star Sweep")
windows() { winepath -w "$1"; }

wine "$windows_renderer" "${settings[@]}" "$(windows "$folder/input.wav")" \
    "$(windows "$folder/windows-builtin.wav")"
wine "$windows_renderer" "${settings[@]}" --plugin "$(windows "$bundle")" \
    "$(windows "$folder/input.wav")" "$(windows "$folder/windows-vst3.wav")"
"$linux_renderer" "${settings[@]}" "$folder/input.wav" "$folder/linux.wav"

if ! cmp -s "$folder/windows-builtin.wav" "$folder/windows-vst3.wav"; then
    echo "the Windows VST3 and the Windows renderer's built-in processor differ:"
    /usr/bin/python3 "$here/compare-renders" "$folder/windows-builtin.wav" "$folder/windows-vst3.wav"
    exit 1
fi
echo "Windows: the VST3 and the built-in processor agree bit for bit"
/usr/bin/python3 "$here/compare-renders" --spectra-within 0.1 "$folder/linux.wav" \
    "$folder/windows-builtin.wav"
