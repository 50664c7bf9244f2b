#!/bin/bash
# Quivora.exe under Wine with the real Windows Firebird client, through the
# server on localhost:3050: the errors a user meets, read from the real boxes
# and compared with what the Linux program reports for the same site (bad
# dates, a missing source database, a wrong password), each leaving the
# tables as they were; and the ways the client and the database are named
# (an INI saved in the ANSI code page with an accented folder in Database,
# LibraryLocation as a full path to a client elsewhere).
source "$(dirname "$0")/../support/testbed.sh"
source "$here/wine-client-lib.sh"
WineRequire

ClientSession

MakeSite 3 "$sites/linux"
cp -a "$sites/linux" "$sites/windows"
WriteIni --crlf "$config" "Database=$sites/windows/VENDAS.FDB" HostName=localhost LibraryLocation=

# Failing PARAM [FIRST_ONLY]: both programs end with exit code 1 and the
# boxes of Quivora.exe read as the Linux program's error lines (only the
# first when FIRST_ONLY is given); the tables stay as they were.
Failing() {
    local what=$1 param=$2 firstOnly=${3:-} code linuxText
    echo "== $what: $param" >&2
    DumpTables "$sites/windows" >"$sites/before.dump"
    RunLinux "$sites/linux" "$param"
    code=$?
    linuxText=$(cat "$sites/linux/linux.stderr")
    Expect "$what: Linux exit code" 1 "$code"
    SHOT_PREFIX="wine-client-${what// /-}" RunExe "$param"
    Expect "$what: Quivora.exe exit code" 1 "$EXIT_CODE"
    [ -n "$BOXES" ] || Fail "$what: Quivora.exe showed no box"
    if [ -n "$firstOnly" ]; then
        Expect "$what: the first box" "$(printf '%s\n' "$linuxText" | sed -n 1p)" "$(Box 1)"
    else
        Expect "$what: the boxes" "$linuxText" "$(printf '%s' "$BOXES")"
    fi
    DumpTables "$sites/windows" >"$sites/after.dump"
    cmp -s "$sites/before.dump" "$sites/after.dump" || Fail "$what: the tables changed"
}

# A listed site, so that a failing run has rows it could wrongly touch.
RunExe '12|05/03/2022|INSERT'
Expect "the list before the errors" 0 "$EXIT_CODE"

Failing 'impossible date' '12|31/02/2022|INSERT'
Failing 'no 29 February that year' '12|29/02/2023|DELETE'
Failing 'date that is no date' '12|amanhã|INSERT'

echo "== a missing source database" >&2
WriteIni --crlf "$config" "Database=$sites/nao-existe/VENDAS.FDB" HostName=localhost LibraryLocation=
WriteIni --crlf "$sites/linux/missing.ini" "Database=$sites/nao-existe/VENDAS.FDB" HostName=localhost LibraryLocation=
linuxText=$(QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$sites/linux/missing.ini" "$linux" '12|05/03/2022|INSERT' 2>&1 >/dev/null)
SHOT_PREFIX=wine-client-missing-source RunExe '12|05/03/2022|INSERT'
Expect "missing source: exit code" 1 "$EXIT_CODE"
Expect "missing source: the first box" "$(printf '%s\n' "$linuxText" | sed -n 1p)" "$(Box 1)"
case "$(Box 1)" in
*"$sites/nao-existe/VENDAS.FDB"*) ;;
*) Fail "missing source: the first box does not name the database" ;;
esac
echo "Linux reported: $linuxText" >&2

echo "== a wrong password" >&2
WriteIni --crlf "$config" "Database=$sites/windows/VENDAS.FDB" HostName=localhost LibraryLocation=
linuxText=$(ISC_PASSWORD=errada QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$sites/linux/linux.ini" "$linux" '12|05/03/2022|INSERT' 2>&1 >/dev/null)
echo "Linux reported: $linuxText" >&2
ISC_PASSWORD=errada SHOT_PREFIX=wine-client-wrong-password RunExe '12|05/03/2022|INSERT'
Expect "wrong password: exit code" 1 "$EXIT_CODE"
# The first box gives the real cause, the server's refusal of the login.
case "$(Box 1)" in
*"Your user name and password are not defined"*) ;;
*) Fail "wrong password: the first box does not give the server's login error: $(Box 1)" ;;
esac
Expect "wrong password: the first box" "$(printf '%s\n' "$linuxText" | sed -n 1p)" "$(Box 1 | sed "s|$sites/windows/|$sites/linux/|g")"
LC_ALL=C grep -qF "errada" <<<"$BOXES" && Fail "wrong password: a box shows the password"

echo "== an INI in the ANSI code page, an accented folder in Database" >&2
accented="$sites/Ação Gonçalves"
MakeSite 3 "$accented"
WriteIni --crlf "$sites/ansi.ini" "Database=$accented/VENDAS.FDB" HostName=localhost LibraryLocation=
iconv -f UTF-8 -t CP1252 "$sites/ansi.ini" >"$config"
RunExe '12|05/03/2022|INSERT'
Expect "accented folder: exit code" 0 "$EXIT_CODE"
Expect "accented folder: boxes" "" "$BOXES"
rows=$(SqlAt 3 "$accented/Quivora.FDB" 'SET HEADING OFF; SELECT COUNT(*) FROM ListaLancamentos12;' | tr -dc 0-9)
[ "${rows:-0}" -ge 3 ] || Fail "accented folder: the list left ${rows:-no} sales"

echo "== LibraryLocation: a full path to a client elsewhere" >&2
# The program alone in its folder: the client can only come from the setting.
mkdir -p "$WINEPREFIX/drive_c/Programa" "$WINEPREFIX/drive_c/Firebird/Cliente 3"
cp "$exe" "$WINEPREFIX/drive_c/Programa/Quivora.exe"
cp "$dll" "$msg" "$WINEPREFIX/drive_c/Firebird/Cliente 3/"
other="$sites/outro"
MakeSite 3 "$other"
WriteIni --crlf "$config" "Database=$other/VENDAS.FDB" HostName=localhost 'LibraryLocation=C:\Firebird\Cliente 3\fbclient.dll'
QUIVORA_EXE_PATH='C:\Programa\Quivora.exe' RunExe '12|05/03/2022|INSERT'
Expect "full LibraryLocation: exit code" 0 "$EXIT_CODE"
Expect "full LibraryLocation: boxes" "" "$BOXES"
rows=$(SqlAt 3 "$other/Quivora.FDB" 'SET HEADING OFF; SELECT COUNT(*) FROM ListaLancamentos12;' | tr -dc 0-9)
[ "${rows:-0}" -ge 3 ] || Fail "full LibraryLocation: the list left ${rows:-no} sales"
echo "== LibraryLocation empty with no client beside the program" >&2
WriteIni --crlf "$config" "Database=$other/VENDAS.FDB" HostName=localhost LibraryLocation=
QUIVORA_EXE_PATH='C:\Programa\Quivora.exe' RunExe '12|05/03/2022|INSERT'
Expect "no client: exit code" 1 "$EXIT_CODE"
case "$(Box 1)" in
*fbclient.dll*) ;;
*) Fail "no client: the first box does not name fbclient.dll: $(Box 1)" ;;
esac

Passed
