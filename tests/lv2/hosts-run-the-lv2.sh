#!/usr/bin/env bash
# The LV2 in Debian's own LV2 tools, as users script it: lv2ls and lv2info list it with its ports,
# presets and editor; sord_validate finds its description true to the LV2 schemas; lv2apply renders
# a file with a preset's port values and with a control given on the command line, sample for
# sample as quillmere-render does with the same settings; jalv runs it on a JACK server of its own,
# sets controls from its command line and its console, and loads a preset.
# Usage: hosts-run-the-lv2.sh LV2_BUNDLE PRESET_BUNDLE QUILLMERE_RENDER
set -u
bundle=$1
presets=$2
render=$3
uri=https://tallowbark.org/plugins/quillmere
work=$(mktemp -d)
jack=
trap '[ -n "$jack" ] && kill "$jack" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Only the built bundles: an installed copy must not stand in for them.
mkdir "$work/lv2"
ln -s "$(realpath "$bundle")" "$work/lv2/Quillmere.lv2"
ln -s "$(realpath "$presets")" "$work/lv2/Quillmere-presets.lv2"
export LV2_PATH=$work/lv2

# The value of every control port of the preset labelled $1, as "symbol value" lines.
presetValues() {
    sordi -i turtle -o ntriples "$presets/presets.ttl" | /usr/bin/python3 -c '
import re, sys
label, triples = sys.argv[1], [re.match(r"(\S+) (\S+) (.+) \.$", l.strip()).groups() for l in sys.stdin if l.strip()]
subject = next(s for s, p, o in triples if p.endswith("rdf-schema#label>") and o.strip("\"") == label)
ports = [o for s, p, o in triples if s == subject and p.endswith("lv2core#port>")]
value = lambda node, name: next(o for s, p, o in triples if s == node and p.endswith(name))
for port in ports:
    print(value(port, "#symbol>").split("\"")[1], value(port, "#value>").split("\"")[1])
' "$1"
}

# --- lv2ls, lv2info ---------------------------------------------------------------------------
[ "$(lv2ls)" = "$uri" ] || fail "lv2ls lists $(lv2ls) instead of $uri alone"
info=$(lv2info "$uri")
for symbol in dry wet count delay time_spread feedback shift_path shift shift_style post_limiter \
    tempo_sync note enabled latency tempo in_left in_right out_left out_right events; do
    grep -q "Symbol: *$symbol\$" <<<"$info" || fail "lv2info shows no port $symbol"
done
[ "$(grep -c 'Symbol:' <<<"$info")" -eq 20 ] || fail "lv2info shows $(grep -c 'Symbol:' <<<"$info") ports, not 20"
grep -q 'Has latency: *yes' <<<"$info" || fail "lv2info finds no latency port"
grep -q "$uri#ui" <<<"$info" || fail "lv2info lists no editor"
grep -q 'X11UI' <<<"$info" || fail "the editor is no X11 UI"
for preset in "Slapback Glint" "Dub Siren" "Dotted Drift"; do
    grep -q "^[[:space:]]*$preset\$" <<<"$info" || fail "lv2info lists no preset \"$preset\""
done
grep -q '2.0 = "OUT"' <<<"$info" || fail "Shift Style has no scale point OUT"
grep -q '12.0 = "1/8D"' <<<"$info" || fail "Note has no scale point 1/8D"

# --- sord_validate against the schemas of Debian's lv2-dev --------------------------------------
schemas=$(dpkg -L lv2-dev | grep '^/usr/lib/lv2/.*\.ttl$')
if ! validation=$(sord_validate $schemas "$bundle"/*.ttl "$presets"/*.ttl 2>&1) ||
    ! grep -q 'Found 0 errors' <<<"$validation"; then
    fail "sord_validate: $validation"
fi

# --- lv2apply against quillmere-render -----------------------------------------------------------
# A second of two tones, then a second for the echoes.
wav=$(dirname "$0")/../support/float-wav
"$wav" tones "$work/in.wav" 1 2
same() { "$wav" same "$1" "$2" >/dev/null; }
# lv2apply runs the plug-in one sample at a time, with no tempo (so 120 BPM) and its latency left
# in; the renderer does the same with --block 1.
rendered() {
    "$render" --quiet --float --block 1 --tail 0 --no-latency-compensation "$@" \
        "$work/in.wav" "$work/render.wav"
}
for preset in "Dub Siren" "Dotted Drift" "Wander Cloud"; do
    controls=()
    while read -r symbol value; do
        controls+=(-c "$symbol" "$value")
    done < <(presetValues "$preset")
    [ ${#controls[@]} -eq 36 ] || fail "\"$preset\" gives ${#controls[@]} arguments, not 3 for each of 12 ports"
    lv2apply -i "$work/in.wav" -o "$work/lv2apply.wav" "${controls[@]}" "$uri" ||
        fail "lv2apply cannot run \"$preset\""
    rendered --preset "$preset" || fail "quillmere-render cannot run \"$preset\""
    same "$work/lv2apply.wav" "$work/render.wav" || fail "lv2apply's \"$preset\" is not the renderer's"
done
lv2apply -i "$work/in.wav" -o "$work/lv2apply.wav" -c feedback 85 -c shift_style 6 -c delay 123.456 \
    "$uri" || fail "lv2apply cannot run with -c"
rendered --set Feedback=85 --set "Shift Style=WANDER" --set Delay=123.456 ||
    fail "quillmere-render cannot run with --set"
same "$work/lv2apply.wav" "$work/render.wav" || fail "lv2apply with -c is not the renderer with --set"

# --- jalv, on a JACK server of the test's own -------------------------------------------------
export JACK_DEFAULT_SERVER=quillmere-lv2-test-$$
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jack=$!
sleep 2
console=$({
    echo controls
    echo "shift_style = 5"
    # jalv finds a preset once it has listed them.
    echo presets
    sleep 1
    echo "preset $uri/presets/dub-siren"
    sleep 1
    echo controls
    sleep 1
} | timeout 20 jalv -c delay=123 -c feedback=12.5 "$uri" 2>&1)
before=$(sed -n '/^> /q;p' <<<"$console")
grep -q '^delay = 123\.0' <<<"$before" || fail "jalv -c did not set delay: $console"
grep -q '^feedback = 12\.5' <<<"$before" || fail "jalv -c did not set feedback: $console"
grep -q 'shift_style = 5\.0' <<<"$console" || fail "jalv's console did not set shift_style: $console"
# The answer to the last "controls": the last of the console's answers that lists every control.
last=$(awk '/^> /{if (block ~ /enabled = /) listed=block; block=""} {block=block $0 "\n"}
    END{if (block ~ /enabled = /) listed=block; printf "%s", listed}' <<<"$console")
while read -r symbol value; do
    grep -q "$symbol = $(printf '%.6f' "$value")" <<<"$last" ||
        fail "jalv's preset left $symbol at $(grep "$symbol = " <<<"$last")"
done < <(presetValues "Dub Siren")

[ $failures -eq 0 ] && echo "the LV2 runs in lv2ls, lv2info, sord_validate, lv2apply and jalv"
exit $((failures > 0))
