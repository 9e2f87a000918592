#!/usr/bin/env bash
# After the editor's menu closes, by choosing an entry with a click or by clicking elsewhere, the
# screen shows the editor again, as before the menu opened, without the pointer having to move.
# Drives the standalone program with the real pointer and compares dumps of the whole screen. Needs
# a display without other windows on it (make test runs under xvfb-run).
# Usage: menu-leaves-no-picture.sh STANDALONE_PROGRAM
set -u
program=$1
scratch=$(mktemp -d)
home=
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT
. "$(dirname "$0")/program-window.sh"
start

screen() { xwd -root -silent >"$scratch/$1.xwd"; }
# Bytes that differ between two dumps of the same screen: a measure of the pixels that changed.
changed() { cmp -l "$scratch/$1.xwd" "$scratch/$2.xwd" | wc -l; }

openMenu() {
    xdotool mousemove $((X + 100)) $((Y + 200))
    sleep 0.5
    screen before
    xdotool click 3
    sleep 0.6
    screen menu
}
# "Reset All to Default", the entry after "Presets" and a separator, below the pointer that opened
# the menu. "Presets" opens its submenu under that pointer, and a menu keeps the submenu's entry
# highlighted while the pointer heads for it: the pointer rests on the entry a moment first.
chooseReset() {
    xdotool mousemove $((X + 130)) $((Y + 242))
    sleep 0.4
    xdotool mousemove $((X + 131)) $((Y + 242)) click 1
}

# The first reset snaps "TimeSpread" to its grid, which moves its knob by a frame; after it, a
# reset changes nothing, and the picture is all that changes.
openMenu
chooseReset
sleep 1

# The pointer rests over the background, clear of every control, before each try.
for close in "choose an entry" "click elsewhere"; do
    openMenu
    if [ "$close" = "choose an entry" ]; then
        chooseReset
    else
        xdotool mousemove $((X + 20)) $((Y + 600)) click 1 mousemove $((X + 100)) $((Y + 200))
    fi
    sleep 0.6
    screen after
    menu=$(changed before menu)
    left=$(changed before after)
    [ "$menu" -gt 10000 ] || fail "$close: no menu appeared ($menu bytes changed)"
    [ "$left" -lt $((menu / 20)) ] ||
        fail "$close: 0.6 s after the menu closed, $left of the menu's $menu bytes still differ"
done
echo "the menu leaves no picture behind"
