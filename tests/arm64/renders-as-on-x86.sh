#!/usr/bin/env bash
# The 64-bit ARM build, run under qemu, sounds as this machine's, bit for bit: its renderer gives
# this machine's renderer's samples for presets of every kind (synced, several shift styles, the
# limiter on and off), and Debian's arm64 lv2apply running the arm64 LV2 gives what the x86
# lv2apply gives with the x86 LV2. Each engine path equals the reference engine on its own
# machine, and every source is built without fused multiply-adds on both.
# Usage: renders-as-on-x86.sh X86_BUILD ARM64_BUILD ARM64_DEPS
set -u
x86=$1
arm64=$2
deps=$3
qemu=(qemu-aarch64-static -L /usr/aarch64-linux-gnu)
uri=https://tallowbark.org/plugins/quillmere
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Half a second of two tones, then a second for the echoes.
wav=$(dirname "$0")/../support/float-wav
"$wav" tones "$work/in.wav" 0.5 1.5
same() { "$wav" same "$1" "$2"; }

for preset in "Dub Siren" "Dotted Drift" "Jumble Shards" "Wander Cloud" "Little Chorus" "Plain Echo"; do
    for build in x86 arm64; do
        runner=()
        [ $build = arm64 ] && runner=("${qemu[@]}")
        root=$x86
        [ $build = arm64 ] && root=$arm64
        "${runner[@]}" "$root/tools/render/quillmere-render" --quiet --float --tail 0 \
            --preset "$preset" "$work/in.wav" "$work/$build.wav" ||
            fail "the $build renderer cannot render \"$preset\""
    done
    echo "$preset:"
    same "$work/x86.wav" "$work/arm64.wav" || fail "\"$preset\" on arm64 is not as on x86"
done

bundle() { realpath "$1/src/Quillmere_artefacts/Release/LV2"; }
LV2_PATH=$(bundle "$x86") lv2apply -i "$work/in.wav" -o "$work/x86.wav" -c feedback 88 \
    -c shift_style 5 -c count 8 "$uri" || fail "lv2apply cannot run the x86 LV2"
LV2_PATH=$(bundle "$arm64") "${qemu[@]}" "$deps/usr/bin/lv2apply" -i "$work/in.wav" \
    -o "$work/arm64.wav" -c feedback 88 -c shift_style 5 -c count 8 "$uri" ||
    fail "the arm64 lv2apply cannot run the arm64 LV2"
echo "lv2apply:"
same "$work/x86.wav" "$work/arm64.wav" || fail "the arm64 LV2 in lv2apply is not the x86 one"

[ $failures -eq 0 ] && echo "the arm64 renderer and LV2 give this machine's samples"
exit $((failures > 0))
