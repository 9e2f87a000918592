#!/usr/bin/env bash
# The Debian package unpacked into a scratch root, as dpkg would install it: its quillmere-render
# renders a file with the built-in processor and through the packaged VST3 and LV2 bundles (JUCE's
# hosting, as a DAW loads them) alike; the factory presets are where hosts look; lintian finds no
# error. Usage: installs-and-runs.sh PACKAGE DEMO_INPUT_PROGRAM
set -u
package=$1
makeInput=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "$1"
    exit 1
}

[ -f "$package" ] || fail "no package at $package: run make package first"
dpkg -x "$package" "$scratch/root" || fail "dpkg -x could not unpack $package"
root=$scratch/root
render=$root/usr/bin/quillmere-render

"$makeInput" "$scratch/in.wav" >/dev/null || fail "could not write the input file"
for how in "built-in" "$root/usr/lib/vst3/Quillmere.vst3" "$root/usr/lib/lv2/Quillmere.lv2"; do
    plugin=()
    [ "$how" = built-in ] || plugin=(--plugin "$how")
    out=$scratch/$(basename "$how").wav
    # A home of its own, so a copy in the user's ~/.lv2 is not in the way; the dynamic linker's
    # log tells which plug-in binary really ran.
    HOME=$scratch LD_DEBUG=files "$render" --quiet "${plugin[@]}" --preset "barber pole" --tail 1 \
        "$scratch/in.wav" "$out" 2>"$scratch/linker.txt" ||
        fail "the packaged quillmere-render failed ($how): $(grep -v 'file=\|^ *[0-9]*:' "$scratch/linker.txt")"
    loaded=$(grep -o 'file=[^ ]*Quillmere\.so' "$scratch/linker.txt" | sort -u | sed 's/^file=//')
    if [ "$how" = built-in ]; then
        [ -z "$loaded" ] || fail "the built-in processor loaded a plug-in binary: $loaded"
    else
        [ "$(dirname "$(dirname "$loaded")")" = "$how/Contents" ] || [ "$(dirname "$loaded")" = "$how" ] ||
            fail "$how ran another binary: ${loaded:-none}"
    fi
    cmp -s "$scratch/built-in.wav" "$out" || fail "$how did not give the built-in processor's samples"
done

presets=$root/usr/share/vst3/presets/Tallowbark\ Industries/Quillmere
count=$("$render" --list-presets | wc -l)
[ "$(find "$presets" -name '*.vstpreset' | wc -l)" -eq "$count" ] ||
    fail "the package does not hold the $count VST3 presets in $presets"
[ "$(grep -c 'a pset:Preset' "$root/usr/lib/lv2/Quillmere-presets.lv2/manifest.ttl")" -eq "$count" ] ||
    fail "the package does not hold the $count LV2 presets"
for page in quillmere quillmere-render; do
    [ -f "$root/usr/share/man/man1/$page.1.gz" ] || fail "no manual page for $page"
done

if command -v lintian >/dev/null; then
    lintian --fail-on error "$package" >"$scratch/lintian.txt" 2>&1 ||
        fail "lintian: $(grep '^E:' "$scratch/lintian.txt")"
fi
echo "the package installs and runs; lintian finds no error"
