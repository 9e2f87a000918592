# Shell functions that the project's scripts share; sourced, it changes nothing by itself.

# Installs those of the Debian packages given after CALLER that are missing (through sudo when not
# root), saying which under CALLER's name; quiet and quick when all of them are there.
install_packages() {
    local caller=$1 package status native
    shift
    native=$(dpkg --print-architecture)
    local missing=()
    for package in "$@"; do
        # A name without an architecture means the machine's own, as for apt-get; packages for
        # every architecture answer only to their bare name.
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package:$native" 2>/dev/null ||
            dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
        [ "$status" = installed ] || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "$caller: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Runs the Windows programs started after it in the wine prefix FOLDER: without wine's debugging
# chatter, and without the .NET and browser installers that a new prefix would offer.
use_wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Runs a command, and every program it starts, at addresses the kernel does not randomize. Debian's
# wine 8 has no preloader, which would reserve the addresses Windows programs need before Linux's
# loader maps anything. With randomization the loader's heap starts anywhere in the gigabyte above
# wine64's image at 0x7d000000, and about one start in a few thousand it covers 0x7ffe0000, where
# Windows' shared user data must go: wine then exits with status 1 before the program runs ("failed
# to map the shared user data", a message of the channels our prefixes switch off). Without
# randomization the heap starts right after the image, every time.
without_address_randomization() {
    setarch "$(uname -m)" --addr-no-randomize "$@"
}
