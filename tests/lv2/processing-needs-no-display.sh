#!/usr/bin/env bash
# The LV2's processing binary loads on a board without a display: it links no X11, font or
# graphics library and holds none of JUCE's GUI code; only the editor's binary does.
# Usage: processing-needs-no-display.sh LV2_BUNDLE
set -u
processing=$1/Quillmere.so
editor=$1/Quillmere_ui.so
status=0
needed=$(readelf -d "$processing" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
unexpected=$(grep -vE '^(libc|libm|libstdc\+\+|libgcc_s|libpthread|libdl|librt|libz)\.so' <<<"$needed" || true)
if [ -n "$unexpected" ]; then
    echo "$processing needs $(echo $unexpected)"
    status=1
fi
gui='juce::(Component|Graphics|Desktop|XWindowSystem|MessageManager)::'
if nm -C "$processing" | grep -qE "$gui"; then
    echo "$processing holds JUCE's GUI code: $(nm -C "$processing" | grep -E "$gui" | head -3)"
    status=1
fi
nm -C "$editor" | grep -qE "$gui" || { echo "$editor holds no editor"; status=1; }
[ $status -eq 0 ] && echo "the processing needs $(echo $needed) and nothing that draws"
exit $status
