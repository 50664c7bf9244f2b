#!/bin/bash
# The run log of Quivora.exe under Wine: a run whose client library does not
# exist and whose action is none shows the connection error, and once the box
# is closed the log named in the configuration holds one UTF-8 line with the
# box's text; a second run appends a second line. A log in a folder that does
# not exist leaves the exit code as it was.
source "$(dirname "$0")/../support/testbed.sh"
WineRequire

WineLayout --program BoxReader

WineStart || exit 1
work=$(mktemp -d)
trap 'WineStop; rm -rf "$work"' EXIT
mkdir -p "$WINEPREFIX/drive_c/Quivora" "$WINEPREFIX/drive_c/Darvex"
cp "$exe" "$WINEPREFIX/drive_c/Quivora/Quivora.exe"
config=$WINEPREFIX/drive_c/Darvex/ConnectionDefs_Darvex.ini
log=$WINEPREFIX/drive_c/Darvex/quivora.log

# RunThroughBox ARGUMENT: runs the program, reads and closes its one error
# box, and sets EXIT_CODE and BOX.
RunThroughBox() {
    WineRun 'C:\Quivora\Quivora.exe' "$1" >/dev/null 2>&1 &
    local pid=$!
    if BOX=$(WineRun "$checks/BoxReader.exe" Quivora 30 | tr -d '\r' | sed 1d); then
        sleep 1
        xdotool key Return
    else
        Fail "no error box for $1"
    fi
    WaitForExit "$pid" 30 || Fail "no end after the box for $1"
}

WriteIni --crlf "$config" 'Database=C:\Dados\VENDAS.FDB' 'LibraryLocation=C:\Darvex\nao-existe\fbclient.dll' HostName= \
    'LogFile=C:\Darvex\quivora.log'

echo "== a failing run without action, twice" >&2
RunThroughBox '12|05/03/2022|nada'
Expect "exit code" 1 "$EXIT_CODE"
RunThroughBox $'12|05/03/2022|nada\tx'
[ -f "$log" ] || Fail "no log at C:\\Darvex\\quivora.log"
Expect "lines" 2 "$(wc -l <"$log")"
Expect "valid UTF-8" "" "$(iconv -f UTF-8 -t UTF-8 "$log" >/dev/null 2>&1 || echo invalid)"
Expect "run parameter" "12|05/03/2022|nada" "$(sed -n 1p "$log" | cut -f 2)"
Expect "escaped run parameter" '12|05/03/2022|nada\tx' "$(sed -n 2p "$log" | cut -f 2)"
Expect "action" "none" "$(sed -n 1p "$log" | cut -f 3)"
Expect "outcome as shown in the box" "$BOX" "$(sed -n 2p "$log" | cut -f 4)"
case "$(sed -n 1p "$log" | cut -f 4)" in
"Erro de conexão com o banco de dados! C:\\Dados\\VENDAS.FDB - "*) ;;
*) Fail "outcome: $(sed -n 1p "$log" | cut -f 4)" ;;
esac
Expect "line ends" "" "$(grep -c $'\r' "$log" | grep -v '^0$')"

echo "== a log that cannot be written" >&2
WriteIni --crlf "$config" 'Database=C:\Dados\VENDAS.FDB' 'LibraryLocation=C:\Darvex\nao-existe\fbclient.dll' \
    'LogFile=C:\nao-existe\quivora.log'
RunThroughBox '12|05/03/2022|nada'
Expect "exit code with an unwritable log" 1 "$EXIT_CODE"
Expect "lines of the first log" 2 "$(wc -l <"$log")"

Passed
