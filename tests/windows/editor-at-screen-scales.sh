#!/usr/bin/env bash
# The Windows standalone program under wine on screens at 125, 150 and 200 % (wine takes a prefix's
# DPI from LogPixels under HKCU\Control Panel\Desktop): the editor shows whole at 808 by 712 times
# the scale, its face drawn from the art for that scale, and the pointer over a knob names that
# knob in the readout. Then the VST3, hosted by HOST_TESTS (quillmere_host_tests.exe), on the same
# screen: its window is 808 by 712 times the scale (and times 150 % when that size is chosen),
# physical pixels, not scaled twice, and the pointer on a knob there names it in the readout. Runs in a fresh wine prefix of its own, whose server starts anew at each
# scale (a running one keeps the scale it started with), on a screen large enough for the window at
# 200 %, and leaves the editor's pictures in FOLDER/editor-<percent>.png.
# Usage: editor-at-screen-scales.sh STANDALONE_PROGRAM HOST_TESTS IMAGES_FOLDER FOLDER
set -euo pipefail
if [ -z "${QUILLMERE_EDITOR_SCREEN:-}" ]; then
    export QUILLMERE_EDITOR_SCREEN=1
    exec xvfb-run -a -s "-screen 0 2600x2200x24" "$0" "$@"
fi
program=$1
hostTests=$2
images=$3
folder=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$folder"
mkdir -p "$folder"
source "$here/../../scripts/lib.sh"
use_wine_prefix "$folder/prefix"
(unset DISPLAY && wine wineboot --init && wineserver -w) >"$folder/prefix.log" 2>&1

setDpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w
}
pid=
cleanup() {
    [ -n "$pid" ] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    wineserver -k >/dev/null 2>&1 || true
}
trap cleanup EXIT

screen() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 >"$1"; }
# Moves the pointer onto (x, y) in small steps, as a hand does, and lets the readout follow.
pointAt() {
    for step in 12 8 4 0; do
        xdotool mousemove $(($1 + step)) $(($2 + step))
        sleep 0.3
    done
    sleep 1.5
}

hostedTest=HostedPlugin.OnTheScreenTheEditorTakesTheScreensScaleOnceAndThePointerFindsItsKnobs
status=0
for case in "120 1.25 2x 2" "144 1.5 1.5x 1.5" "192 2 2x 2"; do
    read -r dpi scale art artScale <<<"$case"
    percent=$((dpi * 100 / 96))
    setDpi "$dpi"
    wine "$program" >"$folder/program-$percent.log" 2>&1 &
    pid=$!
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --name '^Quillmere$' 2>/dev/null | tail -1 || true)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "$percent %: the standalone program showed no window"; exit 1; }
    sleep 4
    # Wine may replace the first window it maps; the last one named so is the program's.
    window=$(xdotool search --name '^Quillmere$' | tail -1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$percent %: window $WINDOW at $X, $Y, $WIDTH by $HEIGHT"
    xdotool mousemove 5 5
    sleep 1
    screen "$folder/idle.ppm"

    # The knobs' centres on the screen, from the window's frame (the check finds the exact place).
    width=$(awk -v s="$scale" 'BEGIN { printf "%d", 808 * s + 0.5 }')
    height=$(awk -v s="$scale" 'BEGIN { printf "%d", 712 * s + 0.5 }')
    frame=$(((WIDTH - width) / 2))
    left=$((X + frame))
    top=$((Y + HEIGHT - height - frame))
    at() { awk -v s="$scale" -v l="$left" -v t="$top" -v x="$1" -v y="$2" \
        'BEGIN { printf "%d %d", l + x * s, t + y * s }'; }
    pointAt $(at 618 205)
    screen "$folder/shift.ppm"
    pointAt $(at 335 341)
    screen "$folder/feedback.ppm"

    pngtopnm "$images/background@$art.png" >"$folder/art.ppm"
    /usr/bin/python3 "$here/check-scaled-editor" "$scale" "$folder/art.ppm" "$artScale" \
        "$X" "$Y" "$WIDTH" "$HEIGHT" "$folder/idle.ppm" "$folder/shift.ppm" \
        "$folder/feedback.ppm" "$folder/editor.ppm" || status=1
    pnmtopng "$folder/editor.ppm" >"$folder/editor-$percent.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=

    QUILLMERE_SCREEN_SCALE=$scale wine "$hostTests" --gtest_filter="$hostedTest" \
        --gtest_brief=1 >"$folder/hosted-$percent.log" 2>&1 ||
        { echo "$percent %: the hosted VST3's editor:"; cat "$folder/hosted-$percent.log"; status=1; }
done
exit "$status"
