#!/bin/bash
# What Quivora.exe reports under Wine with the real Windows Firebird client
# when the connection at start-up fails, and when the client's firebird.msg
# is missing:
# - after a failed start (a wrong password, the server down, the client
#   library missing, no configuration file, a missing source database) one
#   box gives the real cause, and the action attaches nothing more: a second
#   attach could only repeat it, or, with settings the configuration never
#   gave, name a cause that is not the cause (xnet://);
# - without firebird.msg beside the client the box still gives the SQLCODE
#   and the gds code of the server's error, and one line saying the client's
#   firebird.msg is missing.
source "$(dirname "$0")/../support/testbed.sh"
source "$here/wine-client-lib.sh"
WineRequire

ClientSession
MakeSite 3 "$sites/site"

# The failed starts a user meets, one row each: what goes wrong, the
# configuration's lines ("none" for no configuration file at all), the
# password, and what the one box must say: the message of the failure and
# the cause's own words. Without a configuration file there is no host, so
# the client tries the local server (xnet) after the missing file is named.
# The boxes are written to wine-failed-starts.txt among the artifacts, for a
# reader who wants to see them.
site=$sites/site/VENDAS.FDB
ini=C:\\Darvex\\ConnectionDefs_Darvex.ini
lib='C:\Firebird\nao-existe\fbclient.dll'
failedStarts=(
    "wrong password|Database=$site;HostName=localhost|errada|Erro de conexão com o banco de dados! $site - |Your user name and password are not defined"
    "server down|Database=$site;HostName=127.0.0.2||Erro de conexão com o banco de dados! $site - |Unable to complete network request to host \"127.0.0.2\""
    "library missing|Database=$site;HostName=localhost;LibraryLocation=$lib||Erro de conexão com o banco de dados! $site - |Não foi possível carregar a biblioteca cliente do Firebird '$lib'"
    "INI missing|none||Arquivo de configuração não encontrado: $ini - |Unable to complete network request to host \"xnet://Global\\FIREBIRD\""
    "source missing|Database=$sites/nao-existe/VENDAS.FDB;HostName=localhost||Erro de conexão com o banco de dados! $sites/nao-existe/VENDAS.FDB - |I/O error during \"open\" operation for file \"$sites/nao-existe/VENDAS.FDB\""
)
table=$XVFB_ARTIFACTS/wine-failed-starts.txt
: >"$table"
for row in "${failedStarts[@]}"; do
    IFS='|' read -r what lines password message cause <<<"$row"
    echo "== $what" >&2
    rm -f "$config"
    if [ "$lines" != none ]; then
        IFS=';' read -r -a pairs <<<"$lines"
        WriteIni --crlf "$config" "${pairs[@]}"
    fi
    ISC_PASSWORD=${password:-$ISC_PASSWORD} RunExe '12|05/03/2022|INSERT'
    printf '%s\n%s\n' "== $what (exit code $EXIT_CODE, $BOX_COUNT box)" "$BOXES" >>"$table"
    Expect "$what: exit code" 1 "$EXIT_CODE"
    Expect "$what: boxes after the failed start" 1 "$BOX_COUNT"
    case "$(Box 1)" in
    "$message"*) ;;
    *) Fail "$what: the box does not begin with '$message': $(Box 1)" ;;
    esac
    case "$BOXES" in
    *"$cause"*) ;;
    *) Fail "$what: the box does not give the cause '$cause': $BOXES" ;;
    esac
    # The message given twice would be a second report of the same failure.
    [ "$(grep -cF "$message" <<<"$BOXES")" = 1 ] || Fail "$what: the box repeats its message: $BOXES"
    [ -z "$password" ] || ! grep -qF "$password" <<<"$BOXES" || Fail "$what: the box shows the password"
done

echo "== no firebird.msg beside the client" >&2
WriteIni --crlf "$config" "Database=$sites/nao-existe/VENDAS.FDB" HostName=localhost LibraryLocation=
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

Passed
