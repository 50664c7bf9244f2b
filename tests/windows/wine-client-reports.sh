#!/bin/bash
# What Quivora.exe reports under Wine with the real Windows Firebird client
# when the connection at start-up fails, and when the client's firebird.msg
# is missing:
# - after a failed connection (a wrong password, a missing source database)
#   one box gives the real cause, and the action attaches nothing more: a
#   second attach could only repeat it, or, with settings the configuration
#   never gave, name a cause that is not the cause (xnet://);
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

ClientSession
MakeSite "$sites/site"

# OneBox WHAT DATABASE: the first box names DATABASE and no box follows it.
OneBox() {
    case "$(Box 1)" in
    *"$2"*) ;;
    *) Fail "$1: the first box does not name the configured database $2: $(Box 1)" ;;
    esac
    [ "$BOX_COUNT" = 1 ] || Fail "$1: $BOX_COUNT boxes after the connection failed, not one: $BOXES"
}

echo "== a wrong password" >&2
WriteIni "$config" "Database=$sites/site/VENDAS.FDB" HostName=localhost LibraryLocation=
ISC_PASSWORD=errada RunExe '12|05/03/2022|INSERT'
Expect "wrong password: exit code" 1 "$EXIT_CODE"
case "$(Box 1)" in
*"Your user name and password are not defined"*) ;;
*) Fail "wrong password: the first box does not give the login error: $(Box 1)" ;;
esac
OneBox "wrong password" "$sites/site/VENDAS.FDB"

echo "== a missing source database" >&2
WriteIni "$config" "Database=$sites/nao-existe/VENDAS.FDB" HostName=localhost LibraryLocation=
RunExe '12|05/03/2022|INSERT'
Expect "missing source: exit code" 1 "$EXIT_CODE"
OneBox "missing source" "$sites/nao-existe/VENDAS.FDB"

echo "== no firebird.msg beside the client" >&2
rm "$WINEPREFIX/drive_c/Quivora/firebird.msg"
RunExe '12|05/03/2022|INSERT'
Expect "without firebird.msg: exit code" 1 "$EXIT_CODE"
first=$(Box 1)
# The server's error for a missing file: SQLCODE -902, gds code 335544344
# (isc_io_error), whatever the client can or cannot format.
case "$first" in *-902*) ;; *) Fail "without firebird.msg: the SQLCODE -902 is lost: $first" ;; esac
case "$first" in *335544344*) ;; *) Fail "without firebird.msg: the gds code 335544344 is lost: $first" ;; esac
case "$BOXES" in
*"O arquivo de mensagens do cliente Firebird (firebird.msg) não foi encontrado"*) ;;
*) Fail "without firebird.msg: the box does not say the client's firebird.msg is missing: $BOXES" ;;
esac

[ "$FAILURES" -eq 0 ] && echo "all passed" >&2
[ "$FAILURES" -eq 0 ]
