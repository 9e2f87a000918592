#!/usr/bin/env bash
# Windows x64 aligns the stack to 16 bytes, and GCC cannot align it further for the 32- and
# 64-byte vectors the AVX2 and AVX-512 kernels spill, so an aligned move of such a vector to or
# from the stack can fault on a real Windows machine (wine's stacks happen to be aligned, so the
# tests under wine would not show it). The build makes every vector move unaligned; this checks
# the engine's Windows objects for any aligned 256- or 512-bit move that addresses the stack.
# Usage: no-aligned-stack-moves.sh OBJDUMP OBJECT...
set -u
objdump=$1
shift
found=0
checked=0
for object in "$@"; do
    checked=$((checked + 1))
    # vmovaps, vmovapd, vmovdqa, vmovdqa32, vmovdqa64 (and their masked forms) with a ymm or zmm
    # register and a memory operand based on rsp or rbp.
    moves=$("$objdump" -d --no-show-raw-insn "$object" |
        grep -E '\svmov(ap[sd]|dqa(32|64)?)\s' | grep -E '%[yz]mm' | grep -E '\(%r[sb]p' || true)
    if [ -n "$moves" ]; then
        echo "$(basename "$object") moves wide vectors to or from the stack aligned:"
        echo "$moves" | head -5 | sed 's/^/    /'
        found=1
    fi
done
[ "$checked" -gt 0 ] || { echo "no objects given"; exit 1; }
[ "$found" -eq 0 ] && echo "no aligned wide vector move touches the stack in $checked objects"
exit "$found"
