#!/bin/bash
# Quivora.exe under Wine with the real Windows Firebird client beside it,
# through the server on localhost:3050, against the Linux program on a copy of
# the same site: after a list, a rerun, a purge, a run without action and a
# run of a seller without a row, the working tables of both hold the same
# rows, LATIN1 text 0x80-0xFF included. Also: the run log Quivora.exe writes,
# the progress bar screenshotted part-way and full during a real list run,
# and two runs of one seller at once (the second waits with its window up
# and a line saying so, then gives up with the Portuguese lock message,
# having written nothing).
source "$(dirname "$0")/../support/testbed.sh"
source "$here/wine-client-lib.sh"
WineRequire

ClientSession RunPaused LineReader
log=$WINEPREFIX/drive_c/Darvex/quivora.log

MakeSite 3 "$sites/linux"
cp -a "$sites/linux" "$sites/windows"
WriteIni --crlf "$config" "Database=$sites/windows/VENDAS.FDB" HostName=localhost LibraryLocation= \
    'LogFile=C:\Darvex\quivora.log'

# Same PARAM on both programs; both end with exit code 0 and no box, and the
# tables are compared whole.
Compare() {
    local what=$1 param=$2 code
    echo "== $what: $param" >&2
    RunLinux "$sites/linux" "$param"
    code=$?
    Expect "$what: Linux exit code ($(cat "$sites/linux/linux.stderr"))" 0 "$code"
    RunExe "$param"
    Expect "$what: Quivora.exe exit code" 0 "$EXIT_CODE"
    Expect "$what: boxes of Quivora.exe" "" "$BOXES"
    DumpTables "$sites/linux" >"$sites/linux.dump"
    DumpTables "$sites/windows" >"$sites/windows.dump"
    cp "$sites/windows.dump" "$XVFB_ARTIFACTS/wine-client-tables-${what// /-}.txt"
    if ! cmp -s "$sites/linux.dump" "$sites/windows.dump"; then
        Fail "$what: the tables differ (< Linux, > Windows)"
        diff "$sites/linux.dump" "$sites/windows.dump" | head -n 40 >&2
    fi
}

# A LATIN1 byte string as the dump shows it, for grep -F.
Latin1Bytes() { Latin1Range "$1" "$2" | iconv -f UTF-8 -t LATIN1; }

Compare list '12|05/03/2022|INSERT'
rows=$(sed -n '/^== ListaLancamentos12/,/^==/p' "$sites/windows.dump" | grep -vc '^==')
[ "$rows" -ge 3 ] || Fail "the list left $rows sales: nothing to compare"
LC_ALL=C grep -qF "$(Latin1Bytes 128 255)" "$sites/windows.dump" ||
    Fail "the notes with LATIN1 0x80-0xFF did not reach ListaLancamentos12 whole"
LC_ALL=C grep -qF "$(Latin1Bytes 192 245)" "$sites/windows.dump" ||
    Fail "the accented addresses did not reach CadClientesEnt12 whole"
Compare rerun '12|05/03/2022|INSERT'
Expect "status rows after the rerun" 2 "$(sed -n '/^== StatusLista/,$p' "$sites/windows.dump" | grep -c ' S ')"
Compare 'no action' '12|05/03/2022|NADA'
Compare 'seller without a row' '77|05/03/2022|INSERT'
Compare purge '12|05/03/2022|DELETE'
[ "$(sed -n '/^== ListaItens12/,/^==/p' "$sites/windows.dump" | grep -vc '^==')" -lt \
  "$(sed -n '/^== ListaItens12/,/^==/p' "$XVFB_ARTIFACTS/wine-client-tables-list.txt" | grep -vc '^==')" ] ||
    Fail "the purge removed no item"

echo "== the run log of Quivora.exe" >&2
if [ -f "$log" ]; then
    tr -d '\r' <"$log" >&2
    Expect "log lines, one per run" 5 "$(wc -l <"$log")"
    Expect "log actions" "list list none list purge" "$(cut -f 3 "$log" | tr '\n' ' ' | sed 's/ $//')"
    Expect "log outcomes" "ok ok ok ok ok" "$(cut -f 4 "$log" | tr '\n' ' ' | sed 's/ $//')"
    case "$(sed -n 1p "$log" | cut -f 5)" in
    *"ListaLancamentos added $rows "*) ;;
    *) Fail "the list's log line does not count the $rows sales added: $(sed -n 1p "$log" | cut -f 5)" ;;
    esac
    Expect "log valid UTF-8" "" "$(iconv -f UTF-8 -t UTF-8 "$log" >/dev/null 2>&1 || echo invalid)"
    LC_ALL=C grep -q 'kqtzvw83\|'"$ISC_PASSWORD" "$log" && Fail "the password is in the log"
else
    Fail "Quivora.exe wrote no log at C:\\Darvex\\quivora.log"
fi

echo "== two runs of seller 12 at once" >&2
# The first run is held as it is about to end, still holding the seller's
# lock; the second waits for it and gives up after the lock time-out.
: >"$sites/paused.out"
WineRun "$checks/RunPaused.exe" "$(WinePath "$sites/release")" 'C:\Quivora\Quivora.exe' '12|05/03/2022|INSERT' \
    >"$sites/paused.out" 2>&1 &
first=$!
for _ in $(seq 600); do grep -q '^paused' "$sites/paused.out" && break; sleep 0.1; done
grep -q '^paused' "$sites/paused.out" || Fail "the first run never reached its end: $(tr -d '\r' <"$sites/paused.out")"
# While it waits, its window is up with the line saying so beneath the
# label. The line is looked for among the windows' controls, since the first
# run's window, up as well, has the same title.
waiting='Aguardando o fim da outra execução do vendedor 12...'
(
    if WineRun "$checks/LineReader.exe" Quivora "$waiting" 30 >"$sites/waiting.out" 2>&1; then
        XvfbScreenshot "$XVFB_ARTIFACTS/wine-waiting.png" 2>/dev/null
    fi
) &
reader=$!
QUIVORA_LOCK_TIMEOUT=8 RunExe '12|05/03/2022|INSERT'
wait "$reader"
tr -d '\r' <"$sites/waiting.out" >"$sites/waiting.txt"
echo "   the waiting window shows: $(tr '\n' '|' <"$sites/waiting.txt")" >&2
if grep -q '^window ' "$sites/waiting.txt"; then
    # "TEXT @ X Y W H": the label's text comes first in the window and the
    # waiting line lies below its top, inside the window.
    read -r _ lineY _ lineH < <(grep -F "$waiting @" "$sites/waiting.txt" | sed 's/.* @ //')
    read -r _ labelY _ labelH < <(grep -F 'Gerando Quivora... @' "$sites/waiting.txt" | sed 's/.* @ //')
    if [ -z "${lineY:-}" ] || [ -z "${labelY:-}" ]; then
        Fail "the waiting window lacks the label or the line: $(cat "$sites/waiting.txt")"
    elif [ "$lineY" -le "$labelY" ] || [ $((lineY + lineH)) -gt $((labelY + labelH)) ]; then
        Fail "the waiting line is not beneath the label's text, inside it: $(cat "$sites/waiting.txt")"
    fi
else
    Fail "no window showed the waiting line while the second run waited: $(cat "$sites/waiting.txt")"
fi
Expect "exit code of the second run" 1 "$EXIT_CODE"
case "$(Box 1)" in
"O vendedor 12 já está sendo processado por outra execução;"*) ;;
*) Fail "the second run's box is not the lock message: $(Box 1)" ;;
esac
touch "$sites/release"
if WaitForExit "$first" 60; then Expect "exit code of the first run" 0 "$EXIT_CODE"; else Fail "the first run did not end"; fi
# The pair must leave what one list leaves.
RunLinux "$sites/linux" '12|05/03/2022|INSERT'
Expect "Linux list after the purge" 0 "$?"
DumpTables "$sites/linux" >"$sites/linux.dump"
DumpTables "$sites/windows" >"$sites/windows.dump"
if ! cmp -s "$sites/linux.dump" "$sites/windows.dump"; then
    Fail "two runs at once left other tables than one run (< Linux, > Windows)"
    diff "$sites/linux.dump" "$sites/windows.dump" | head -n 40 >&2
fi

echo "== the progress bar during a list run on a big site" >&2
big=$sites/big
MakeSite 3 "$big"
LC_ALL=C.UTF-8 isql-fb -q -bail -ch UTF8 -user "$ISC_USER" -password "$ISC_PASSWORD" "localhost:$big/VENDAS.FDB" \
    -i "$root/tests/e2e/big-site.sql" || Fail "big site"
WriteIni --crlf "$config" "Database=$big/VENDAS.FDB" HostName=localhost LibraryLocation=

rm -f "$sites/release"
: >"$sites/paused.out"
WineRun "$checks/RunPaused.exe" "$(WinePath "$sites/release")" 'C:\Quivora\Quivora.exe' '12|05/03/2022|INSERT' \
    >"$sites/paused.out" 2>&1 &
pid=$!
partWay=""
fills=""
while ! grep -q '^paused\|^exit' "$sites/paused.out" && kill -0 "$pid" 2>/dev/null; do
    id=$(XvfbFindWindow Quivora 2>/dev/null) || { sleep 0.2; continue; }
    XvfbScreenshot wine-client-progress-shot.png 2>/dev/null
    fill=$(BarFill "$XVFB_ARTIFACTS/wine-client-progress-shot.png" "$id" 469 111 2>/dev/null) || continue
    fills+="$fill "
    if [ -z "$partWay" ] && awk -v f="$fill" 'BEGIN { exit !(f >= 0.3 && f <= 0.7) }'; then
        partWay=$fill
        cp "$XVFB_ARTIFACTS/wine-client-progress-shot.png" "$XVFB_ARTIFACTS/wine-client-progress-part-way.png"
    fi
done
rm -f "$XVFB_ARTIFACTS/wine-client-progress-shot.png"
echo "fills drawn during the run: $fills" >&2
[ -n "$partWay" ] || Fail "no screenshot caught the bar part-way (fills: $fills)"
sort -n -c <<<"$(tr ' ' '\n' <<<"$fills" | sed '/^$/d')" 2>/dev/null || Fail "the bar went back: $fills"
if grep -q '^paused' "$sites/paused.out" && id=$(XvfbFindWindow Quivora); then
    sleep 1
    XvfbScreenshot wine-client-progress-full.png
    fill=$(BarFill "$XVFB_ARTIFACTS/wine-client-progress-full.png" "$id" 469 111)
    echo "at the end: fill drawn $fill" >&2
    awk -v f="$fill" 'BEGIN { exit !(f >= 0.97) }' || Fail "the bar drawn at the end of the list fills $fill"
else
    Fail "the list run on the big site never reached its end: $(tr -d '\r' <"$sites/paused.out")"
fi
touch "$sites/release"
if WaitForExit "$pid" 60; then Expect "exit code of the big list" 0 "$EXIT_CODE"; else Fail "the big list did not end"; fi
big_rows=$(SqlAt 3 "$big/Quivora.FDB" 'SET HEADING OFF; SELECT COUNT(*) FROM ListaLancamentos12;' | tr -dc 0-9)
[ "${big_rows:-0}" -gt 300 ] || Fail "the big list left ${big_rows:-no} sales, not its 300 and the sample's"

Passed
