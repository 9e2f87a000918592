#!/usr/bin/env bash
# The zip for installing by hand, unpacked where a user might (a folder whose name has spaces and
# letters beyond ASCII): it holds the VST3 bundle, both programs, the factory presets and the two
# texts, and its renderer runs a file through its own bundle. Runs in a wine prefix set up by
# scripts/with-wine.
# Usage: zip-unpacks-and-runs.sh ZIP FOLDER
set -euo pipefail
archive=$1
folder=$2
rm -rf "$folder"
place="$folder/Übungen mit Quillmere ψ"
mkdir -p "$place"
(cd "$place" && cmake -E tar xf "$archive")
top=$(find "$place" -mindepth 1 -maxdepth 1 -type d)
status=0
fail() {
    echo "$1"
    status=1
}
for file in Quillmere.vst3/Contents/x86_64-win/Quillmere.vst3 Quillmere.exe quillmere-render.exe \
    LICENSE.txt INSTALL.txt; do
    [ -f "$top/$file" ] || fail "the zip has no $file"
done
# As many as the data holds.
expected=$(grep -c '"name":' "$(dirname "$0")/../../src/resources/factory-presets.json")
count=$(find "$top/Presets" -name '*.vstpreset' | wc -l)
[ "$count" -eq "$expected" ] || fail "the zip has $count factory presets, not $expected"

windows() { winepath -w "$1"; }
/usr/bin/python3 "$(dirname "$0")/compare-renders" --make-input "$place/in put.wav"
wine "$(windows "$top/quillmere-render.exe")" --quiet --tail 0 --preset "Plain Echo" \
    --plugin "$(windows "$top/Quillmere.vst3")" "$(windows "$place/in put.wav")" \
    "$(windows "$place/ausgabe ü.wav")" || fail "the unpacked renderer failed through its bundle"
[ -s "$place/ausgabe ü.wav" ] || fail "the unpacked renderer wrote nothing"
[ "$status" -eq 0 ] && echo "unpacked: the bundle, both programs, $count presets; the renderer runs through the bundle"
exit "$status"
