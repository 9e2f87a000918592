# Shell functions that the project's scripts share; sourced, it changes nothing by itself.

# Installs those of the Debian packages given after CALLER that are missing (through sudo when not
# root), saying which under CALLER's name; quiet and quick when all of them are there.
install_packages() {
    local caller=$1 package status
    shift
    local missing=()
    for package in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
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
