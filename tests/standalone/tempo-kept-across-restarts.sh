#!/usr/bin/env bash
# The standalone program has no host to give the song's tempo: its menu sets one, from the keyboard
# alone (Tab to the first control, Shift+F10, then the tempo's entry, which asks for it), and the
# program keeps it in the preferences and starts with it the next time: there, the dialog offers
# the kept tempo, and confirming it keeps it unchanged. Needs a display without other windows on
# it (make test runs under xvfb-run).
# Usage: tempo-kept-across-restarts.sh STANDALONE_PROGRAM
set -u
program=$1
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
preferences=$home/.config/Tallowbark/Orrery_pref.json
. "$(dirname "$0")/program-window.sh"

# Opens the tempo dialog: the menu's entries that can be chosen begin with "Presets", "Reset All to
# Default", "Fuck Me Up", "Sync Echoes to Tempo" and "Tempo: ... BPM...". A menu window takes a moment to map;
# keys sent before it would go to the editor.
openTempoDialog() {
    xdotool mousemove $((X + 100)) $((Y + 200)) click 1
    sleep 0.5
    for key in Tab shift+F10 Down Down Down Down Down Return; do
        xdotool key "$key"
        case $key in shift+F10 | Return) sleep 1 ;; *) sleep 0.3 ;; esac
    done
}

start
openTempoDialog
waitForWindow Tempo
xdotool type --delay 50 "137.5"
xdotool key Return
sleep 1
grep -q '"STANDALONETEMPO": 13750' "$preferences" ||
    fail "the tempo typed is not kept: $(cat "$preferences" 2>&1)"
stop

start
openTempoDialog
waitForWindow Tempo
xdotool key Return
sleep 1
grep -q '"STANDALONETEMPO": 13750' "$preferences" ||
    fail "the program did not start with the kept tempo: $(cat "$preferences" 2>&1)"
stop
echo "137.5 BPM typed in the program's dialog is kept and offered at the next start"
