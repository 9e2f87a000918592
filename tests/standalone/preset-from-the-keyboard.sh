#!/usr/bin/env bash
# The editor's presets from the keyboard alone, in the standalone program: Tab to the first
# control, Shift+F10, "Presets", then the first factory preset, "Slapback Glint", which loads; then
# "Save Preset..." in the same submenu, a name typed, Return: the user's preset folder holds the
# preset, with the factory preset's values under the new name. Needs a display without other
# windows on it (make test runs under xvfb-run).
# Usage: preset-from-the-keyboard.sh STANDALONE_PROGRAM
set -u
program=$1
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
. "$(dirname "$0")/program-window.sh"
preset="$home/.vst3/presets/Tallowbark Industries/Quillmere/Kept.vstpreset"

# The menu opens on "Presets"; its submenu opens on "Previous", then "Next", "Save Preset...",
# ("Delete", greyed while no preset of the user's is current), and the factory presets. A menu
# window takes a moment to map; keys sent before it would go to the editor.
keys() {
    for key in "$@"; do
        xdotool key "$key"
        case $key in shift+F10 | Right | Return) sleep 1 ;; *) sleep 0.3 ;; esac
    done
}

start
xdotool mousemove $((X + 100)) $((Y + 200)) click 1
sleep 0.5
keys Tab shift+F10 Down Right Down Down Down Return
keys shift+F10 Down Right Down Down Return
waitForWindow "Save Preset"
xdotool type --delay 50 "Kept"
keys Return
sleep 0.5
[ -f "$preset" ] || fail "no preset saved at $preset"
for value in 'Count="1.0"' 'Delay="110.0"' 'Wet="-6.0"' 'Shift_Path="0"' 'Quillmere_Preset="Kept"'; do
    grep -aq "$value" "$preset" || fail "the saved preset lacks $value: $(strings "$preset")"
done
stop
echo "Slapback Glint chosen and saved as Kept from the keyboard"
