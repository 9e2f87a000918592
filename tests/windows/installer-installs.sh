#!/usr/bin/env bash
# The Windows installer, run silently in a fresh wine prefix of its own (a bare Windows): it puts
# the VST3 into Common Files\VST3, the factory presets into ProgramData's "VST3 Presets", the
# programs into Program Files\Quillmere with Start-menu shortcuts, and registers its uninstaller;
# the installed renderer runs. The uninstaller then removes exactly that: a preset of the user's
# own in the same folder stays, and nothing else of Quillmere is left.
# Usage: installer-installs.sh INSTALLER FOLDER
set -euo pipefail
installer=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
source "$(dirname "$0")/../../scripts/lib.sh"
use_wine_prefix "$folder/prefix"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
(unset DISPLAY && wine wineboot --init && wineserver -w) >"$folder/prefix.log" 2>&1

drive=$WINEPREFIX/drive_c
vst3="$drive/Program Files/Common Files/VST3/Quillmere.vst3"
programs="$drive/Program Files/Quillmere"
presets="$drive/ProgramData/VST3 Presets/Tallowbark Industries/Quillmere"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmere"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere'
status=0
fail() {
    echo "$1"
    status=1
}
# Files of the places Quillmere installs into, one per line.
inventory() {
    (cd "$drive" && find "Program Files/Common Files/VST3" "Program Files/Quillmere" \
        "ProgramData/VST3 Presets" "ProgramData/Microsoft/Windows/Start Menu/Programs/Quillmere" \
        2>/dev/null || true) | sort
}
inventory >"$folder/before.txt"

wine "$(winepath -w "$installer")" /S
wineserver -w
[ -f "$vst3/Contents/x86_64-win/Quillmere.vst3" ] || fail "no VST3 module in $vst3"
for program in Quillmere.exe quillmere-render.exe Uninstall.exe; do
    [ -f "$programs/$program" ] || fail "no $program in $programs"
done
# As many as the data holds.
expected=$(grep -c '"name":' "$(dirname "$0")/../../src/resources/factory-presets.json")
count=$(find "$presets" -name '*.vstpreset' 2>/dev/null | wc -l)
[ "$count" -eq "$expected" ] || fail "$count factory presets in $presets, not $expected"
for shortcut in "Quillmere.lnk" "Uninstall Quillmere.lnk"; do
    [ -f "$menu/$shortcut" ] || fail "no Start-menu shortcut $shortcut"
done
wine reg query "$key" /v UninstallString >/dev/null 2>&1 || fail "no uninstaller registered"
presetList=$(wine "C:\\Program Files\\Quillmere\\quillmere-render.exe" --list-presets | tr -d '\r')
grep -q "^Star Sweep:" <<<"$presetList" || fail "the installed renderer does not run"
echo "installed: the VST3, $count presets, the programs, their shortcuts and the uninstaller"

echo "a preset of the user's own" >"$presets/Mine.vstpreset"
wine "C:\\Program Files\\Quillmere\\Uninstall.exe" /S
wineserver -w
[ -f "$presets/Mine.vstpreset" ] || fail "the uninstaller removed the user's own preset"
rm -f "$presets/Mine.vstpreset"
rmdir -p --ignore-fail-on-non-empty "$presets" 2>/dev/null || true
! wine reg query "$key" >/dev/null 2>&1 || fail "the uninstaller left its registry entry"
inventory >"$folder/after.txt"
if ! diff "$folder/before.txt" "$folder/after.txt" >"$folder/left.txt"; then
    fail "the uninstaller left files behind or took others:"
    sed 's/^/    /' "$folder/left.txt" | head -20
fi
[ "$status" -eq 0 ] && echo "uninstalled: exactly what was installed is gone, the user's preset stayed"
exit "$status"
