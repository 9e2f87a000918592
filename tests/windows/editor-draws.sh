#!/usr/bin/env bash
# The Windows standalone program under wine shows the whole editor at 808 by 712, with the
# banner's build string drawn (it asks for "arial", which a fresh wine prefix lacks) and the
# readout drawn with the pointer over a knob. Runs on a screen of its own, large enough for the
# window, and leaves the editor's picture in FOLDER/editor.png.
# Usage: editor-draws.sh STANDALONE_PROGRAM BACKGROUND_PNG FOLDER   (inside scripts/with-wine)
set -euo pipefail
if [ -z "${QUILLMERE_EDITOR_SCREEN:-}" ]; then
    export QUILLMERE_EDITOR_SCREEN=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
program=$1
background=$2
folder=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$folder"
mkdir -p "$folder"

wine "$program" >"$folder/program.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

window=
for _ in $(seq 100); do
    window=$(xdotool search --name '^Quillmere$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "the standalone program showed no window"; exit 1; }
sleep 3

pngtopnm "$background" >"$folder/background.ppm"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 >"$folder/idle.ppm"
# The pointer over the "Shift" knob (its centre in the editor), found from the idle picture.
origin=$(/usr/bin/python3 "$here/check-editor" origin "$folder/background.ppm" "$folder/idle.ppm")
read -r x y <<<"$origin"
for step in 0 4 8 12; do
    xdotool mousemove $((x + 606 + step)) $((y + 193 + step))
    sleep 0.3
done
sleep 1.5
xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 >"$folder/hover.ppm"

/usr/bin/python3 "$here/check-editor" check "$folder/background.ppm" "$folder/idle.ppm" \
    "$folder/hover.ppm" "$folder/editor.ppm"
pnmtopng "$folder/editor.ppm" >"$folder/editor.png"
