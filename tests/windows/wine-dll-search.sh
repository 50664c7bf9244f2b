#!/bin/bash
# The Windows program's client library under Wine. A fbclient.dll planted in
# the current folder is never loaded, neither by default nor when the
# configured location is a bare name, while one beside the program or on PATH
# still is; a configured location with a folder loads exactly that file, and
# what it depends on from its own folder. The
# stand-ins leave a file beside themselves when loaded and offer no master
# interface, so the error line on standard error (headless mode) names what
# was loaded.
source "$(dirname "$0")/../support/testbed.sh"
WineRequire
cc=$(command -v x86_64-w64-mingw32-gcc-posix || command -v x86_64-w64-mingw32-gcc) ||
    { echo "SKIPPED: no MinGW-w64 C compiler" >&2; exit 77; }

WineLayout --program

WineStart || exit 1
work=$(mktemp -d)
trap 'WineStop; rm -rf "$work"' EXIT

c=$WINEPREFIX/drive_c
mkdir -p "$c/Quivora" "$c/Darvex/cliente" "$work/cwd"
cp "$exe" "$c/Quivora/Quivora.exe"
"$cc" -shared -O2 -o "$work/cwd/fbclient.dll" "$here/dll-search/FakeClient.c" || exit 1
"$cc" -shared -O2 -o "$c/Darvex/cliente/fbhelper.dll" "$here/dll-search/FakeHelper.c" || exit 1
"$cc" -shared -O2 -DNEEDS_HELPER -o "$c/Darvex/cliente/fbclient.dll" "$here/dll-search/FakeClient.c" \
    "$c/Darvex/cliente/fbhelper.dll" || exit 1
config=$work/ConnectionDefs_Darvex.ini

# Runs the program headless from the folder holding the planted library, with
# LibraryLocation=$1; the error lines are left in $work/err.
Run() {
    WriteIni --crlf "$config" 'Database=C:\Dados\VENDAS.FDB' "LibraryLocation=$1" HostName=
    rm -f "$work/cwd/fbclient.dll.loaded" "$c/Darvex/cliente/fbclient.dll.loaded"
    (cd "$work/cwd" && export WINEPATH=${WINEPATH:-} && QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$(WinePath "$config")" \
        WineRun 'C:\Quivora\Quivora.exe' '12|05/03/2022|nada' >/dev/null 2>"$work/err")
    EXIT_CODE=$?
    tr -d '\r' <"$work/err" | grep -v '^[0-9a-f]*:\(err\|fixme\|warn\):' >"$work/lines"
    echo "LibraryLocation=$1:" >&2
    sed 's/^/    /' "$work/lines" >&2
}

ExpectLine() {
    grep -qF -- "$2" "$work/lines" || Fail "$1: no line with '$2'"
}

NotPlanted() {
    [ ! -e "$work/cwd/fbclient.dll.loaded" ] || Fail "$1: the library planted in the current folder was loaded"
}

echo "== default library, a fbclient.dll planted in the current folder" >&2
Run ''
NotPlanted "default"
ExpectLine "default" "Não foi possível carregar a biblioteca cliente do Firebird 'fbclient.dll'"
Expect "exit code, default" 1 "$EXIT_CODE"

echo "== default library, one beside the program as well: that one" >&2
cp "$work/cwd/fbclient.dll" "$c/Quivora/fbclient.dll"
Run ''
NotPlanted "beside the program"
[ -e "$c/Quivora/fbclient.dll.loaded" ] || Fail "beside the program: the program's own library was not loaded"
rm -f "$c/Quivora/fbclient.dll" "$c/Quivora/fbclient.dll.loaded"

echo "== default library, one in a folder on PATH: that one" >&2
mkdir -p "$c/Firebird"
cp "$work/cwd/fbclient.dll" "$c/Firebird/fbclient.dll"
WINEPATH='C:\Firebird' Run ''
NotPlanted "on PATH"
[ -e "$c/Firebird/fbclient.dll.loaded" ] || Fail "on PATH: the library on PATH was not loaded"
rm -rf "$c/Firebird"

echo "== a bare name configured, the same planted library" >&2
Run 'fbclient.dll'
NotPlanted "bare name"
ExpectLine "bare name" "Não foi possível carregar a biblioteca cliente do Firebird 'fbclient.dll'"

echo "== a full path configured: exactly that file, its helper found beside it" >&2
Run 'C:\Darvex\cliente\fbclient.dll'
NotPlanted "full path"
[ -e "$c/Darvex/cliente/fbclient.dll.loaded" ] || Fail "full path: the configured library was not loaded"
ExpectLine "full path" "A biblioteca cliente do Firebird 'C:\\Darvex\\cliente\\fbclient.dll' não devolveu a interface mestra"

echo "== a path with forward slashes names the same file" >&2
Run 'C:/Darvex/cliente/fbclient.dll'
[ -e "$c/Darvex/cliente/fbclient.dll.loaded" ] || Fail "forward slashes: the configured library was not loaded"
NotPlanted "forward slashes"

Passed
