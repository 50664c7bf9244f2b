# Shared by scripts/demo and scripts/test: installs what a fresh Debian 12
# machine lacks and builds the project. Source it; it defines functions only.

QUIVORA_ROOT=${QUIVORA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
QUIVORA_BUILD=${QUIVORA_BUILD:-$QUIVORA_ROOT/build}

# Packages to build and run the program on Linux with an embedded database.
QUIVORA_BUILD_PACKAGES=(cmake ninja-build g++ pkg-config libgtk-3-dev googletest libgtest-dev
  firebird-dev libfbclient2 firebird3.0-server firebird3.0-utils)

# Installs the packages that are missing; apt-get update only when needed.
EnsurePackages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # With the recommended packages: Wine's own fonts and X libraries, and the
    # icon loaders of GTK, are only recommended, yet the windows need them.
    apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Configures and builds into $QUIVORA_BUILD (the executable is $QUIVORA_BUILD/quivora).
BuildProject() {
    cmake -S "$QUIVORA_ROOT" -B "$QUIVORA_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$QUIVORA_BUILD" -j "$(nproc)"
}
