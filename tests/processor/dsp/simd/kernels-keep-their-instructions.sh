#!/usr/bin/env bash
# The AVX2 and AVX-512 kernels are compiled with their instruction sets switched on. Any inline
# function or template outside a kernel's own namespace that such a file instantiates leaves a weak
# copy that the linker may pick for every caller, and an older processor would then meet an
# illegal instruction. Every symbol that a kernel object offers the linker must therefore be the
# kernel's own: in its namespace, or one of its entry points (named after the instruction set).
# Usage: [NM=nm] kernels-keep-their-instructions.sh OBJECT...
set -u
status=0
checked=0
for object in "$@"; do
    case "$(basename "$object")" in
    VectorTapKernelAvx2.cpp.o | VectorTapKernelAvx2.cpp.obj) namespace=avx2 entry=Avx2 ;;
    VectorTapKernelAvx512.cpp.o | VectorTapKernelAvx512.cpp.obj) namespace=avx512 entry=Avx512 ;;
    *) continue ;;
    esac
    checked=$((checked + 1))
    # Defined symbols of global, weak or unique binding: what the linker may share.
    foreign=$("${NM:-nm}" -C --defined-only "$object" | awk '$2 ~ /^[A-Zuvw]$/' | cut -d' ' -f3- |
        grep -vE "^(void |int |float |double |bool )?$namespace::|^[A-Za-z]+$entry\(" || true)
    if [ -n "$foreign" ]; then
        echo "$(basename "$object") offers the linker symbols outside namespace $namespace:"
        echo "$foreign" | head -10 | sed 's/^/    /'
        status=1
    fi
done
[ "$checked" -eq 2 ] || { echo "expected the AVX2 and AVX-512 kernel objects, found $checked"; exit 1; }
[ "$status" -eq 0 ] && echo "the vector kernels share no code outside their namespaces"
exit "$status"
