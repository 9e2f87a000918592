# Sourced by the tests that drive the standalone program's window with xdotool. The caller sets
# program (the program to run) and home (the HOME it runs with; empty: the caller's own).

fail() {
    echo "$1"
    exit 1
}

# Starts the program and sets window, and X Y WIDTH HEIGHT to its window's, once it has settled.
start() {
    if [ -n "${home:-}" ]; then
        HOME=$home "$program" >/dev/null 2>&1 &
    else
        "$program" >/dev/null 2>&1 &
    fi
    pid=$!
    window=
    for _ in $(seq 50); do
        window=$(xdotool search --name '^Quillmere$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || fail "the standalone program showed no window"
    sleep 2
    # The first window of the name can be gone by now (the program may show its window again while
    # it starts): the one to drive is the one that shows after the program has settled.
    local geometry=
    for _ in $(seq 10); do
        window=$(xdotool search --onlyvisible --name '^Quillmere$' 2>/dev/null | head -1)
        [ -n "$window" ] && geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) &&
            break
        geometry=
        sleep 0.3
    done
    [ -n "$geometry" ] || fail "the standalone program's window did not settle"
    eval "$geometry"
}

stop() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=
}

# Waits up to five seconds for a window (a dialog) called $1 to show, and a moment more for it to
# take the keyboard.
waitForWindow() {
    for _ in $(seq 25); do
        xdotool search --name "^$1\$" >/dev/null 2>&1 && sleep 0.3 && return 0
        sleep 0.2
    done
    fail "no window \"$1\" showed"
}
