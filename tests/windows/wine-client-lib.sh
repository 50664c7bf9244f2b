# Helpers for the tests that run Quivora.exe under Wine with the Windows
# Firebird client built by scripts/build-windows-client, through the server on
# localhost:3050. Source it after tests/support/testbed.sh (which makes the
# sites: MakeSite 3 DIR); it defines functions only.
#
#   ClientLayout           sets dll, msg and linux (the Linux program) and
#                          exits when one is missing or the server is down
#   DumpTables DIR         the working tables of seller 12, one sorted block
#                          per table, raw LATIN1 (times of day as set/null;
#                          a missing table as isql's error)
#   InstallProgram DIR     Quivora.exe, fbclient.dll and firebird.msg in the
#                          Windows folder DIR (a Unix path in the prefix)
#   RunLinux DIR PARAM     the Linux program headless on DIR's site
#   RunExe PARAM           Quivora.exe as installed, reading and closing each
#                          error box; sets EXIT_CODE, BOXES (their texts, a line each) and BOX_COUNT
#                          and prints every box into the test log
#   ClientSession TOOL...  the session every such test starts with: the
#                          layout (BoxReader and the TOOLs), a started Wine,
#                          the program installed in C:\Quivora; sets sites
#                          (a folder for the sites, removed at exit) and
#                          config (the INI the program reads)

ClientSession() {
    WineLayout --program --artifacts BoxReader "$@"
    ClientLayout
    WineStart || exit 1
    sites=$(mktemp -d /tmp/quivora-wine-sites.XXXXXX)
    chmod 0777 "$sites"
    trap 'WineStop; rm -rf "$sites"' EXIT
    InstallProgram "$WINEPREFIX/drive_c/Quivora"
    config=$WINEPREFIX/drive_c/Darvex/ConnectionDefs_Darvex.ini
}

ClientLayout() {
    dll=$build/fbclient.dll
    msg=$build/firebird.msg
    [ -f "$dll" ] && [ -f "$msg" ] || { echo "$dll or firebird.msg is missing: run scripts/build-windows-client" >&2; exit 1; }
    LinuxProgram
    "$root/scripts/firebird-server" status >/dev/null 2>&1 ||
        { echo "no Firebird server on localhost:3050 (scripts/firebird-server start)" >&2; exit 1; }
    export ISC_USER=${ISC_USER:-SYSDBA}
    export ISC_PASSWORD=${ISC_PASSWORD:-kqtzvw83}
}

DumpTables() {
    local dir=$1 table
    for table in ListaLancamentos12 ListaItens12 PendenciasCli12 CadClientesEnt12 CadClientesComod12; do
        echo "== $table"
        isql-fb -q -b -ch NONE -user "$ISC_USER" -password "$ISC_PASSWORD" "localhost:$dir/Quivora.FDB" \
            <<<"SET HEADING OFF; SELECT * FROM $table;" 2>&1 | sed '/^[[:space:]]*$/d' | LC_ALL=C sort
    done
    echo "== StatusLista"
    isql-fb -q -b -ch NONE -user "$ISC_USER" -password "$ISC_PASSWORD" "localhost:$dir/Quivora.FDB" \
        <<<"SET HEADING OFF; SELECT IDVENDEDOR, DATASAIDA, LISTAFINALIZADA,
IIF(HORAINICIO IS NULL, 'null', 'set'), IIF(HORAFIM IS NULL, 'null', 'set') FROM StatusLista ORDER BY ID;" 2>&1 |
        sed '/^[[:space:]]*$/d'
}

InstallProgram() {
    mkdir -p "$1"
    cp "$exe" "$1/Quivora.exe"
    cp "$dll" "$1/fbclient.dll"
    cp "$msg" "$1/firebird.msg"
}

RunLinux() {
    WriteIni --crlf "$1/linux.ini" "Database=$1/VENDAS.FDB" HostName=localhost LibraryLocation=
    QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$1/linux.ini" "$linux" "$2" 2>"$1/linux.stderr"
}

RunExe() {
    local param=$1 pid found skip=0 text n=0
    BOXES=""
    # Wine's own errors (a program that never started) come only on
    # standard error: kept, and shown below.
    WineRun "${QUIVORA_EXE_PATH:-C:\\Quivora\\Quivora.exe}" "$param" >/dev/null 2>"$WINE_PREFIX_DIR.stderr" &
    pid=$!
    while [ "$n" -lt 6 ]; do
        found=0
        while kill -0 "$pid" 2>/dev/null; do
            if WineRun "$checks/BoxReader.exe" Quivora 2 "$skip" >"$WINE_PREFIX_DIR.box" 2>/dev/null; then
                found=1
                break
            fi
        done
        [ "$found" = 1 ] || break
        n=$((n + 1))
        skip=$(sed -n '1s/^box //p' "$WINE_PREFIX_DIR.box" | tr -d '\r')
        text=$(sed 1d "$WINE_PREFIX_DIR.box" | tr -d '\r')
        echo "   box $n of $param: $text" >&2
        BOXES+="$text"$'\n'
        [ -z "${SHOT_PREFIX:-}" ] || XvfbScreenshot "$SHOT_PREFIX-$n.png"
        sleep 1
        xdotool key Return
    done
    BOX_COUNT=$n
    rm -f "$WINE_PREFIX_DIR.box"
    WaitForExit "$pid" 120 || { Fail "Quivora.exe $param did not end"; EXIT_CODE=-1; }
    if [ -s "$WINE_PREFIX_DIR.stderr" ]; then
        echo "   standard error of Quivora.exe $param under Wine (exit $EXIT_CODE):" >&2
        sed 's/^/   | /' "$WINE_PREFIX_DIR.stderr" >&2
    fi
    rm -f "$WINE_PREFIX_DIR.stderr"
}

# Line N of the texts of the last RunExe's boxes (a box of several lines
# takes as many; BOX_COUNT tells how many boxes there were).
Box() { printf '%s' "$BOXES" | sed -n "${1}p"; }
