#!/bin/bash
# What Quivora.exe reports under Wine with the real Windows Firebird client
# when the connection at start-up fails, and when the client's firebird.msg
# is missing:
# - after a failed connection (a wrong password, a missing source database)
#   the first box gives the real cause; any later box comes from an attach
#   with the configured settings, so it names the configured database and
#   never a local transport the configuration does not name (xnet://);
# - without firebird.msg beside the client the box still gives the SQLCODE
#   and the gds code of the server's error, and one line saying the client's
#   firebird.msg is missing.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/ui/xvfb-lib.sh"
source "$here/wine-lib.sh"
source "$here/wine-client-lib.sh"
WineRequire

WineLayout --program --artifacts BoxReader
ClientLayout

WineStart || exit 1
sites=$(mktemp -d /tmp/quivora-wine-sites.XXXXXX)
chmod 0777 "$sites"
trap 'WineStop; rm -rf "$sites"' EXIT
InstallProgram "$WINEPREFIX/drive_c/Quivora"
config=$WINEPREFIX/drive_c/Darvex/ConnectionDefs_Darvex.ini
MakeSite "$sites/site"

# LaterBoxes WHAT DATABASE: every box after the first names DATABASE.
LaterBoxes() {
    local n=2 text
    while text=$(Box "$n") && [ -n "$text" ]; do
        case "$text" in
        *xnet://*) Fail "$1: box $n names a transport the configuration does not: $text" ;;
        *"$2"*) ;;
        *) Fail "$1: box $n does not come from the configured database $2: $text" ;;
        esac
        n=$((n + 1))
    done
}

echo "== a wrong password" >&2
WriteIni "$config" "Database=$sites/site/VENDAS.FDB" HostName=localhost LibraryLocation=
ISC_PASSWORD=errada RunExe '12|05/03/2022|INSERT'
Expect "wrong password: exit code" 1 "$EXIT_CODE"
case "$(Box 1)" in
*"Your user name and password are not defined"*) ;;
*) Fail "wrong password: the first box does not give the login error: $(Box 1)" ;;
esac
LaterBoxes "wrong password" "$sites/site/VENDAS.FDB"

echo "== a missing source database" >&2
WriteIni "$config" "Database=$sites/nao-existe/VENDAS.FDB" HostName=localhost LibraryLocation=
RunExe '12|05/03/2022|INSERT'
Expect "missing source: exit code" 1 "$EXIT_CODE"
LaterBoxes "missing source" "$sites/nao-existe/VENDAS.FDB"

echo "== no firebird.msg beside the client" >&2
rm "$WINEPREFIX/drive_c/Quivora/firebird.msg"
RunExe '12|05/03/2022|INSERT'
Expect "without firebird.msg: exit code" 1 "$EXIT_CODE"
first=$(Box 1)
# The server's error for a missing file: SQLCODE -902, gds code 335544344
# (isc_io_error), whatever the client can or cannot format.
case "$first" in *-902*) ;; *) Fail "without firebird.msg: the SQLCODE -902 is lost: $first" ;; esac
case "$first" in *335544344*) ;; *) Fail "without firebird.msg: the gds code 335544344 is lost: $first" ;; esac
case "$first" in
*firebird.msg*) ;;
*) Fail "without firebird.msg: the box does not say the client's firebird.msg is missing: $first" ;;
esac

[ "$FAILURES" -eq 0 ] && echo "all passed" >&2
[ "$FAILURES" -eq 0 ]
