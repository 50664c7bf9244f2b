#!/bin/bash
# The zip as a new Windows user meets it, under Wine: unpacked into
# C:\Quivora, then LEIA-ME's installation steps carried out as its text
# gives them. The commands are read from LEIA-ME itself, and only what it
# tells the user to fill in is replaced: the password, the folder of the
# sales database (with the server's name before it, the server being
# another machine here) and the INI's Database and HostName. Firebird's own
# Windows isql (built by scripts/build-windows-client) makes the working
# database through the server; the list run from a Command Prompt must then
# leave the same tables as the Linux program on a site made by our scripts.
#   wine-leia-me.sh ZIP
source "$(dirname "$0")/../support/testbed.sh"
zip=$1
source "$here/wine-client-lib.sh"
WineRequire

WineLayout --artifacts BoxReader
ClientLayout
isql=$build/isql.exe
[ -f "$isql" ] || { echo "$isql is missing: run scripts/build-windows-client" >&2; exit 1; }
password=$ISC_PASSWORD
WineStart || exit 1
sites=$(mktemp -d /tmp/quivora-leia-me.XXXXXX)
chmod 0777 "$sites"
trap 'WineStop; rm -rf "$sites"' EXIT
quivora=$WINEPREFIX/drive_c/Quivora
firebird="$WINEPREFIX/drive_c/Program Files/Firebird/Firebird_3_0"

# The site: a sales database on the server, and nothing of Quivora yet.
site=$sites/dados
mkdir -p "$site"
"$root/scripts/create-sample-source" "$site" >/dev/null || Fail "the sample sales database"
chmod 0777 "$site"
chmod 0666 "$site"/*.FDB
# The user's Firebird: isql, its client and messages in the Firebird folder.
mkdir -p "$firebird"
cp "$isql" "$dll" "$msg" "$firebird/"

# LEIA-ME's text, and its code blocks (lines indented past the text around
# them) after a given sentence.
mkdir -p "$quivora"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$zip" "$quivora" ||
    Fail "unpacking the zip"
readme=$sites/LEIA-ME.txt
python3 -c 'import sys; sys.stdout.write(open(sys.argv[1], encoding="utf-8-sig").read().replace("\r\n", "\n"))' \
    "$quivora/LEIA-ME.txt" >"$readme"
# Block AFTER: the first block of lines indented by four or more spaces that
# follows the first line holding AFTER, without its indent.
Block() {
    awk -v after="$1" '
        !found { if (index($0, after)) found = 1; next }
        /^    / { inBlock = 1; sub(/^ +/, ""); print; next }
        inBlock { exit }' "$readme"
}

echo "== 1. the zip unpacked into C:\\Quivora" >&2
for file in Quivora.exe Quivora.sql LEIA-ME.txt ConnectionDefs_Darvex.ini; do
    [ -f "$quivora/$file" ] || Fail "C:\\Quivora\\$file is not there after unpacking"
done

echo "== 2. fbclient.dll and firebird.msg beside Quivora.exe" >&2
grep -q "C:\\\\Quivora, ao lado" "$readme" && grep -q "com o firebird.msg" "$readme" ||
    Fail "LEIA-ME no longer says that fbclient.dll and firebird.msg go beside Quivora.exe"
cp "$firebird/fbclient.dll" "$firebird/firebird.msg" "$quivora/"

echo "== 3. the example INI in C:\\Darvex, Database and HostName set" >&2
mkdir -p "$WINEPREFIX/drive_c/Darvex"
# The file stays in its code page and line ends: only the two values change.
python3 - "$quivora/ConnectionDefs_Darvex.ini" "$WINEPREFIX/drive_c/Darvex/ConnectionDefs_Darvex.ini" \
    "$site/VENDAS.FDB" <<'PY' || Fail "the INI's Database and HostName"
import re, sys
text = open(sys.argv[1], encoding="cp1252", newline="").read()
text, n = re.subn(r"(?m)^Database=.*?(?=\r?$)", "Database=" + sys.argv[3].replace("\\", "\\\\"), text)
text, m = re.subn(r"(?m)^HostName=.*?(?=\r?$)", "HostName=localhost", text)
if (n, m) != (1, 1):
    sys.exit(f"Database found {n} times, HostName {m} times in the example INI")
open(sys.argv[2], "w", encoding="cp1252", newline="").write(text)
PY

echo "== 4. the working database made with isql, as LEIA-ME says" >&2
isqlLine=$(Block 'Crie-o uma vez')
commands=$(Block 'dentro do isql')
echo "   isql line: $isqlLine" >&2
[ "$(wc -l <<<"$isqlLine")" = 1 ] && [ "${isqlLine%% *}" = isql ] || Fail "LEIA-ME's isql line: '$isqlLine'"
grep -qF "CREATE DATABASE 'C:\\Dados\\Quivora.FDB'" <<<"$commands" ||
    Fail "LEIA-ME's isql commands no longer create C:\\Dados\\Quivora.FDB: $commands"
# As LEIA-ME says: the folder of the sales database, after the server's name.
commands=${commands//"C:\\Dados\\Quivora.FDB"/"localhost:$site/Quivora.FDB"}
printf '%s\n' "$commands" | sed 's/^/   isql> /' >&2
(
    cd "$firebird" || exit 1
    # The password is the one thing the user types in the line.
    printf '%s\nQUIT;\n' "$commands" |
        env -u ISC_USER -u ISC_PASSWORD "$WINE" cmd /c "${isqlLine//<senha>/$password}"
) >"$sites/isql.out" 2>&1
status=$?
# isql leaves its last prompt without a line end.
{ tr -d '\r' <"$sites/isql.out"; echo; } | sed 's/^/   isql: /' >&2
Expect "isql's exit code" 0 "$status"
grep -q 'Statement failed\|Command error' "$sites/isql.out" && Fail "isql reported an error"
[ -f "$site/Quivora.FDB" ] || Fail "isql made no $site/Quivora.FDB"

echo "== 5. a list from a Command Prompt" >&2
steps=$(Block '5. Faça uma lista')
printf '%s\n' "$steps" | sed 's/^/   C:\\> /' >&2
grep -q '^C:\\Quivora\\Quivora.exe "12|05/03/2022|INSERT"$' <<<"$steps" || Fail "LEIA-ME's list command: $steps"
# The lines as the user types them, then the program's exit code as cmd's.
{
    printf '%s\r\n' "@echo off"
    while IFS= read -r line; do printf '%s\r\n' "${line//<senha>/$password}"; done <<<"$steps"
    printf '%s\r\n' 'exit /b %ERRORLEVEL%'
} >"$sites/passos.cmd"
env -u ISC_USER -u ISC_PASSWORD "$WINE" cmd /c "$(WinePath "$sites/passos.cmd")" >"$sites/list.out" 2>&1 &
pid=$!
if WaitForExit "$pid" 300; then
    Expect "the list's exit code" 0 "$EXIT_CODE"
else
    Fail "the list did not end: $(WineRun "$checks/BoxReader.exe" Quivora 1 2>/dev/null | tr -d '\r')"
    kill "$pid" 2>/dev/null
fi
if WineRun "$checks/BoxReader.exe" Quivora 1 >"$sites/box.out" 2>/dev/null; then
    Fail "a box is up after the list: $(tr -d '\r' <"$sites/box.out")"
fi

# The same day on a site made by our own scripts, listed by the Linux
# program: the working tables must hold the same rows.
linuxSite=$sites/linux
mkdir -p "$linuxSite"
"$root/scripts/create-sample-source" "$linuxSite" >/dev/null
"$root/scripts/create-working-db" "$linuxSite" >/dev/null
chmod 0777 "$linuxSite"
chmod 0666 "$linuxSite"/*.FDB
RunLinux "$linuxSite" '12|05/03/2022|INSERT'
code=$?
Expect "the Linux list ($(cat "$linuxSite/linux.stderr"))" 0 "$code"
DumpTables "$site" >"$sites/windows.dump"
DumpTables "$linuxSite" >"$sites/linux.dump"
cp "$sites/windows.dump" "$XVFB_ARTIFACTS/wine-leia-me-tables.txt"
grep -Eq '^ *12 +2022-03-05 +S ' <(sed -n '/^== StatusLista/,$p' "$sites/windows.dump") ||
    Fail "no finished list of seller 12 in StatusLista: $(sed -n '/^== StatusLista/,$p' "$sites/windows.dump")"
if ! cmp -s "$sites/linux.dump" "$sites/windows.dump"; then
    Fail "the tables differ from the Linux program's (< Linux, > Windows)"
    diff "$sites/linux.dump" "$sites/windows.dump" | head -n 40 >&2
fi

Passed
