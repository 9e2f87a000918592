#!/usr/bin/env bash
# A plug-in's shared library exports its entry points and nothing else: a host loads many plug-ins
# into one process, and any other exported symbol could bind another plug-in's calls to ours (or
# ours to theirs). Usage: exports-only-entry-points.sh VST3_BUNDLE LV2_BUNDLE
set -u
vst3=$1
lv2=$2
status=0
check() {
    local bundle=$1 allowed=$2 library extra
    library=$(find "$bundle" -name "${3:-*.so}" | head -1)
    [ -n "$library" ] || { echo "no shared library ${3:-} in $bundle"; status=1; return; }
    extra=$(nm -D --defined-only --format=posix "$library" | awk '{ print $1 }' |
        grep -vxE "$allowed" || true)
    if [ -n "$extra" ]; then
        echo "$library exports $(echo "$extra" | wc -l) symbols beside its entry points, such as:"
        echo "$extra" | head -5 | c++filt | sed 's/^/    /'
        status=1
    fi
}
check "$vst3" 'GetPluginFactory|ModuleEntry|ModuleExit'
check "$lv2" 'lv2_descriptor' Quillmere.so
check "$lv2" 'lv2ui_descriptor' Quillmere_ui.so
[ "$status" -eq 0 ] && echo "the plug-ins export only their entry points"
exit "$status"
