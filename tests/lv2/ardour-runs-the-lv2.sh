#!/usr/bin/env bash
# The LV2 in Ardour 7, headless (its Lua session tool on the Dummy backend): the session 1.0.0
# saved opens with the plug-in holding exactly the values it was saved with, and saved again keeps
# them; a new session shows the twelve controls, and an automation lane on "Feedback" changes the
# exported sound as the echoes' feedback does. Ardour needs an X display (make test runs under
# xvfb-run).
# Usage: ardour-runs-the-lv2.sh LV2_BUNDLE PRESET_BUNDLE COMPATIBILITY_FOLDER
set -u
bundle=$1
presets=$2
fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Ardour looks for LV2 bundles in the home's ~/.lv2: a home of the test's own holds the built ones.
export HOME=$work/home
mkdir -p "$HOME/.lv2"
ln -s "$(realpath "$bundle")" "$HOME/.lv2/Quillmere.lv2"
ln -s "$(realpath "$presets")" "$HOME/.lv2/Quillmere-presets.lv2"
# Ardour 7.3's Lua tool aborts now and then in its own code ("double free or corruption") while it
# exports or closes a session, with its own plug-ins as with ours (Ardour's a-comp in place of
# Quillmere: 2 of 8 runs), so a run that aborts is tried again, up to five times in all, each
# from the start ($2: the command that makes its folder afresh).
ardour() {
    local attempt status
    for attempt in 1 2 3 4 5; do
        $2
        timeout 300 ardour7-lua "$1" >"$work/ardour.log" 2>&1
        status=$?
        [ $status -eq 0 ] && return 0
        [ $status -eq 134 ] || { echo "Ardour ended with status $status"; break; }
        echo "Ardour aborted (attempt $attempt)"
    done
    cat "$work/ardour.log"
    return 1
}

# The plug-in's own saved state in an Ardour state file, decoded from JUCE's base64 into its XML
# attributes, one "name=value" a line.
stateAttributes() {
    /usr/bin/python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
encoded = re.search(r'quillmere:StateString> "([0-9]+)\.([^"]*)"', text)
size, digits = int(encoded.group(1)), encoded.group(2)
alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
value = sum(alphabet.index(c) << (6 * i) for i, c in enumerate(digits))
xml = value.to_bytes(size + 8, "little")[8:size].decode("utf-8", "replace")
for name, value in re.findall(r'(\w+)="([^"]*)"', xml):
    print(f"{name}={value}")
PY
}
parameters='^(Dry|Wet|Count|Delay|TimeSpread|Feedback|Shift_Path|Shift|Shift_Style|Post_Limiter)='

# --- 1.0.0's session ------------------------------------------------------------------------------
oldSession() {
    rm -rf "$work/old"
    cp -r "$fixtures/1.0.0/ardour" "$work/old"
}
cat >"$work/old.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local s = load_session("$work/old", "quillmere-1.0.0")
assert(s, "the session does not load")
local route = s:route_by_name("Quillmere LV2")
local plugin = route:nth_plugin(0)
assert(not plugin:isnil() and plugin:to_insert():plugin(0):name() == "Quillmere", "no Quillmere")
-- Blocks on the way, as a project plays before it is saved again.
s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(200000)
s:save_state("", false, false, false, false, false)
close_session()
LUA
if ardour "$work/old.lua" oldSession; then
    stateDir=$(grep -o '<lv2 [^>]*state-dir="[^"]*"' "$work/old/quillmere-1.0.0.ardour" |
        sed 's/.*state-dir="\([^"]*\)"/\1/' | tail -1)
    saved=$(find "$work/old/plugins" -path "*/$stateDir/state.ttl" | head -1)
    [ "$stateDir" != state1 ] || fail "Ardour did not save the plug-in's state again"
    if [ -n "$saved" ]; then
        old=$(stateAttributes "$fixtures/1.0.0/ardour/plugins/289/state1/state.ttl" |
            grep -E "$parameters")
        [ "$(wc -l <<<"$old")" -eq 10 ] || fail "1.0.0's state holds $(wc -l <<<"$old") parameters"
        [ "$(stateAttributes "$saved" | grep -E "$parameters")" = "$old" ] ||
            fail "the state saved again is not the one 1.0.0 saved"
    else
        fail "no saved state $stateDir"
    fi
else
    fail "Ardour cannot open 1.0.0's session"
fi

# --- a new session: the controls, and automation of "Feedback" -----------------------------------
# White noise in, through one tap 100 ms late (no dry, no shift, no limiter); "Feedback" at 10 %
# for 0.9 s, then 80 %. With noise, feedback f raises the echoes' level by 1 / sqrt(1 - f^2).
cat >"$work/new.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Uniform White Noise")
local s = create_session("$work/new", "new", 48000)
assert(s, "no session")
local route = s:new_audio_track(2, 2, nil, 1, "Echo", ARDOUR.PresentationInfo.max_order,
    ARDOUR.TrackMode.Normal, true):front()
route:to_track():monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
    PBD.GroupControlDisposition.NoGroup)
local p = ARDOUR.LuaAPI.new_plugin(s, "https://tallowbark.org/plugins/quillmere",
    ARDOUR.PluginType.LV2, "")
assert(not p:isnil() and route:add_processor_by_index(p, 0, nil, true) == 0, "no Quillmere")
local plugin = p:to_insert():plugin(0)
local names = {}
for j = 0, plugin:parameter_count() - 1 do
  if plugin:parameter_is_input(j) and plugin:parameter_is_control(j) then
    names[#names + 1] = plugin:parameter_label(j)
  end
end
print("controls: " .. table.concat(names, ", "))
for _, v in ipairs({{0, -18}, {1, 0}, {2, 1}, {3, 100}, {6, 0}, {7, 0}, {9, 0}}) do
  ARDOUR.LuaAPI.set_processor_param(p, v[1], v[2])
end
local _, lane = ARDOUR.LuaAPI.plugin_automation(p, 5)
local second = Temporal.timecnt_t(s:nominal_sample_rate())
local zero = Temporal.timepos_t(0)
lane:add(zero, 10, false, true)
lane:add(zero + second:scale(Temporal.ratio(9, 10)), 10, false, true)
lane:add(zero + second, 80, false, true)
p:to_automatable():automation_control(Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation,
    0, 5), false):set_automation_state(ARDOUR.AutoState.Play)
local export = s:simple_export()
export:set_name("out")
export:set_folder("$work")
export:set_range(0, 3 * 48000)
assert(export:set_preset("75969a1c-3133-4694-864b-a1fa50e43348"), "no WAV export preset")
assert(export:run_export(), "the export failed")
close_session()
LUA
newSession() { rm -rf "$work/new" "$work/out.wav"; }
if ardour "$work/new.lua" newSession; then
    expected="controls: Dry, Wet, Count, Delay, TimeSpread, Feedback, Shift Path, Shift, Shift Style, Post Limiter, Tempo Sync, Note, Enabled"
    grep -qF "$expected" "$work/ardour.log" ||
        fail "Ardour shows $(grep '^controls' "$work/ardour.log")"
    read -r low high < <(/usr/bin/python3 - "$work/out.wav" <<'PY'
import math, struct, sys
data = open(sys.argv[1], "rb").read()
at = data.find(b"data")
size = int.from_bytes(data[at + 4:at + 8], "little")
left = struct.unpack("<%dh" % (size // 2), data[at + 8:at + 8 + size])[0::2]
rms = lambda a, b: math.sqrt(sum(x * x for x in left[int(a * 48000):int(b * 48000)]) / ((b - a) * 48000))
print("%.1f %.1f" % (rms(0.3, 0.9), rms(2.0, 3.0)))
PY
)
    # 1 / sqrt(1 - 0.8^2) / (1 / sqrt(1 - 0.1^2)) = 1.658; the loop's high-pass takes a little.
    /usr/bin/python3 -c "import sys; sys.exit(0 if $low > 0 and 1.45 < $high / $low < 1.85 else 1)" ||
        fail "the automated feedback raised the level from $low to $high, not by about 1.66 times"
else
    fail "Ardour cannot run the new session"
fi

[ $failures -eq 0 ] && echo "Ardour opens 1.0.0's session to its values and automates the controls"
exit $((failures > 0))
