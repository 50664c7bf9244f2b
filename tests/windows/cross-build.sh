#!/bin/bash
# Cross-builds what the Wine tests run: the check helpers always, Quivora.exe
# unless QUIVORA_WINDOWS_EXE names a prebuilt one.
#   cross-build.sh checks | program
set -euo pipefail
source "$(dirname "$0")/../support/testbed.sh"
WineRequire
build=${QUIVORA_WINDOWS_BUILD:-$root/build-windows}

case "${1:-}" in
checks)
    cmake -S "$here/tools" -B "$build/checks" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build "$build/checks" -j "${QUIVORA_JOBS:-2}"
    ;;
program)
    if [ -n "${QUIVORA_WINDOWS_EXE:-}" ]; then
        [ -f "$QUIVORA_WINDOWS_EXE" ] || { echo "QUIVORA_WINDOWS_EXE=$QUIVORA_WINDOWS_EXE does not exist" >&2; exit 1; }
        echo "using the prebuilt $QUIVORA_WINDOWS_EXE"
    else
        QUIVORA_WINDOWS_BUILD=$build "$root/scripts/build-windows"
    fi
    ;;
*)
    echo "usage: cross-build.sh checks|program" >&2
    exit 2
    ;;
esac
