#!/bin/bash
# Failed starts in the GTK window on a private X server: each shows one error
# box naming the real cause, read through the accessibility bus, and the
# program ends with exit code 1 once it is closed; no second box follows.
#
#   gtk-failed-starts.sh QUIVORA_EXECUTABLE SOURCE_ROOT
source "$(dirname "$0")/../support/testbed.sh"
quivora=$1
root=$2

ReadThroughAccessibility "the box's text" "$@"

XvfbSession
chmod 0777 "$work"

"$root/scripts/create-sample-source" "$work" >/dev/null || exit 1
"$root/scripts/create-working-db" "$work" >/dev/null || exit 1
chmod 0666 "$work/VENDAS.FDB" "$work/Quivora.FDB"
unset QUIVORA_HEADLESS NO_AT_BRIDGE
title=$(basename "$quivora")
title=${title%%.*}
server=0
(exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null && server=1

# RunCase NAME NEEDS_SERVER CONFIG_KEYS EXPECTED_START EXPECTED_CAUSE [VAR=VALUE...]
# CONFIG_KEYS: the configuration's KEY=VALUE lines.
RunCase() {
    local name=$1 needsServer=$2 config=$3 start=$4 cause=$5
    shift 5
    if [ "$needsServer" = 1 ] && [ "$server" = 0 ]; then
        Fail "$name: the server on localhost:3050 is not running (ctest starts it for this test)"
        return
    fi
    echo "== $name" >&2
    local keys=()
    [ -z "$config" ] || mapfile -t keys <<<"$config"
    WriteIni "$work/config.ini" "${keys[@]}"
    env QUIVORA_CONFIG="$work/config.ini" "$@" "$quivora" "12|05/03/2022|INSERT" 2>"$work/stderr" &
    local pid=$!
    local box texts
    if box=$(XvfbWaitWindow "$title" DIALOG 30); then
        XvfbScreenshot "e2e-failed-start-${name//[^A-Za-z0-9]/-}.png"
        if texts=$(/usr/bin/python3 "$root/tests/e2e/read-error-box.py" 20); then
            local text
            text=$(printf '%s\n' "$texts" | head -n 1)
            echo "box: $text" >&2
            [[ "$text" == "$start"* ]] || Fail "$name: the box does not begin with '$start': $text"
            [[ "$text" == *"$cause"* ]] || Fail "$name: the box does not name '$cause': $text"
        else
            Fail "$name: the error box's text could not be read through the accessibility bus"
        fi
        # A second box would keep the program running past this.
        CloseBoxAndExpectExit "$pid" "$box"
    else
        Fail "$name: no error box titled $title"
        kill "$pid" 2>/dev/null
    fi
}

source_key="Database=$work/VENDAS.FDB"
RunCase "wrong password" 1 "$source_key
HostName=localhost" "Erro de conexão com o banco de dados! $work/VENDAS.FDB - " \
    "Your user name and password are not defined" ISC_PASSWORD=not-the-password
RunCase "server down" 1 "$source_key
HostName=127.0.0.2" "Erro de conexão com o banco de dados! $work/VENDAS.FDB - " \
    'Unable to complete network request to host "127.0.0.2"'
RunCase "library missing, embedded" 0 "$source_key
LibraryLocation=$work/none/libfbclient.so.2" "Erro de conexão com o banco de dados! $work/VENDAS.FDB - " \
    "Não foi possível carregar a biblioteca cliente do Firebird '$work/none/libfbclient.so.2'"
RunCase "library missing, server" 1 "$source_key
HostName=localhost
LibraryLocation=$work/none/libfbclient.so.2" "Erro de conexão com o banco de dados! $work/VENDAS.FDB - " \
    "Não foi possível carregar a biblioteca cliente do Firebird '$work/none/libfbclient.so.2'"
rm -f "$work/config.ini"
RunCase "configuration missing" 0 "" "Arquivo de configuração não encontrado: $work/none.ini - " \
    'localhost/3050:' QUIVORA_CONFIG="$work/none.ini"

Passed
