#!/usr/bin/env bash
# Each kernel is compiled with its instruction set switched on. Any inline function or template
# outside a kernel's own namespace that such a file instantiates leaves a weak copy that the linker
# may pick for every caller, and an older processor would then meet an illegal instruction. Every
# symbol that a kernel object offers the linker must therefore be the kernel's own: in its
# namespace (the set's name in lower case), or one of its entry points (named after the set).
# Usage: [NM=nm] KERNELS="Portable Sse2 ..." kernels-keep-their-instructions.sh OBJECT...
set -u
status=0
checked=()
for object in "$@"; do
    name=$(basename "$object")
    case "$name" in
    VectorTapKernel*.cpp.o | VectorTapKernel*.cpp.obj) ;;
    *) continue ;;
    esac
    entry=${name#VectorTapKernel}
    entry=${entry%%.*}
    namespace=$(echo "$entry" | tr '[:upper:]' '[:lower:]')
    checked+=("$entry")
    # Defined symbols of global, weak or unique binding: what the linker may share.
    foreign=$("${NM:-nm}" -C --defined-only "$object" | awk '$2 ~ /^[A-Zuvw]$/' | cut -d' ' -f3- |
        grep -vE "^(void |int |float |double |bool )?$namespace::|^[A-Za-z]+$entry\(" || true)
    if [ -n "$foreign" ]; then
        echo "$name offers the linker symbols outside namespace $namespace:"
        echo "$foreign" | head -10 | sed 's/^/    /'
        status=1
    fi
done
for kernel in ${KERNELS:?the kernels built}; do
    [[ " ${checked[*]} " == *" $kernel "* ]] || { echo "no object of the $kernel kernel"; exit 1; }
done
[ "$status" -eq 0 ] && echo "the vector kernels (${checked[*]}) share no code outside their namespaces"
exit "$status"
