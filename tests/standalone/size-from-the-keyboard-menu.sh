#!/usr/bin/env bash
# The standalone program's window follows the editor's size, chosen from the keyboard alone: Tab
# to the first control, Shift+F10 for the menu, then "Size" and "200%". The window grows by the
# editor's design size, the choice is kept in the preferences, and the program opens at it the
# next time. Needs a display without other windows on it (make test runs under xvfb-run).
# Usage: size-from-the-keyboard-menu.sh STANDALONE_PROGRAM
set -u
program=$1
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
. "$(dirname "$0")/program-window.sh"

start
before="$WIDTH $HEIGHT"
# A click on the face gives the window the keyboard; the menu's entries that can be chosen are
# "Presets", "Reset All to Default", "Fuck Me Up", "Sync Echoes to Tempo", the program's tempo,
# "Size" and "Software We Use".
xdotool mousemove $((X + 100)) $((Y + 200)) click 1
sleep 0.5
# A menu window takes a moment to map; keys sent before it would go to the editor.
for key in Tab shift+F10 Down Down Down Down Down Down Right Down Down Down Down Return; do
    xdotool key "$key"
    case $key in shift+F10 | Right) sleep 1 ;; *) sleep 0.3 ;; esac
done
sleep 1.5
eval "$(xdotool getwindowgeometry --shell "$window")"
after="$WIDTH $HEIGHT"
read -r width height <<<"$before"
[ "$after" = "$((width + 808)) $((height + 712))" ] ||
    fail "the window is $after after choosing 200 % from $before; it should grow by 808 by 712"
grep -q '"EDITORSIZE": 200' "$home/.config/Tallowbark/Orrery_pref.json" ||
    fail "the chosen size is not kept: $(cat "$home/.config/Tallowbark/Orrery_pref.json")"
stop

start
[ "$WIDTH $HEIGHT" = "$after" ] || fail "the program opens at $WIDTH by $HEIGHT, not at $after"
echo "the window grew from $before to $after and opens so again"
