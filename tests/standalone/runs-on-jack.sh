#!/usr/bin/env bash
# The standalone program runs on a JACK server: a server of its own with the dummy backend (no
# sound card needed), the program set to JACK as a user sets it in its audio settings, its two
# inputs and two outputs in the server's port list, then both stopped cleanly. Needs a display
# (make test runs under xvfb-run).
set -u
program=$1
home=$(mktemp -d)
export HOME=$home
# A server name of its own, so that a JACK server the user runs is never touched.
export JACK_DEFAULT_SERVER=quillmere-test-$$
jackd_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill -KILL "$jackd_pid" 2>/dev/null
    rm -rf "$home"
}
trap cleanup EXIT
fail() {
    echo "$1"
    for log in "$home"/*.log; do
        echo "--- $(basename "$log")"
        tail -n 20 "$log"
    done
    exit 1
}
# Waits up to five seconds for a command to succeed.
waitFor() {
    for _ in $(seq 50); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

jackd --no-realtime -d dummy -r 48000 -p 256 -C 2 -P 2 >"$home/jackd.log" 2>&1 &
jackd_pid=$!
waitFor jack_lsp || fail "the JACK server did not start"

mkdir -p "$home/.config"
cat >"$home/.config/Quillmere.settings" <<'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="256"/>
  </VALUE>
</PROPERTIES>
SETTINGS

"$program" >"$home/quillmere.log" 2>&1 &
program_pid=$!
waitFor sh -c 'jack_lsp | grep -q "^Quillmere:out_2$"' || fail "Quillmere's ports did not appear"

ports=$(jack_lsp -p | awk '/^Quillmere:/ { port = $0; next } port && /properties:/ {
    print port, ($0 ~ /input/ ? "input" : "output"); port = "" }')
expected="Quillmere:in_1 input
Quillmere:in_2 input
Quillmere:out_1 output
Quillmere:out_2 output"
[ "$(echo "$ports" | sort)" = "$expected" ] || fail "Quillmere's ports are not two in and two out:
$ports"

kill -INT "$program_pid"
waitFor sh -c "! kill -0 $program_pid" || fail "the program did not quit within five seconds"
wait "$program_pid" || fail "the program quit with status $?"
program_pid=
waitFor sh -c '! jack_lsp | grep -q "^Quillmere:"' || fail "the program's ports outlived it"

kill -TERM "$jackd_pid"
waitFor sh -c "! kill -0 $jackd_pid" || fail "the JACK server did not stop"
jackd_pid=
echo "Quillmere ran on JACK with two inputs and two outputs"
