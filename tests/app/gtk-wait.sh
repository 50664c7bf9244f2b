#!/bin/bash
# A run whose seller another run holds shows its window while it waits, with
# a line beneath the label saying so, and makes its list once the other run
# lets go. The other run is an isql session holding the seller's lock row
# through the server, rolled back when the test says.
#   gtk-wait.sh QUIVORA_EXECUTABLE SOURCE_ROOT
source "$(dirname "$0")/../support/testbed.sh"
quivora=$1
root=$2
export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD=${ISC_PASSWORD:-kqtzvw83}

if ! "$root/scripts/firebird-server" status; then
    echo "FAIL: no Firebird server on localhost:3050 (ctest starts it for this test)" >&2
    exit 1
fi
XvfbSession /tmp/quivora-gtk-wait.XXXXXX
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; XvfbStop; rm -rf "$work"' EXIT
chmod 777 "$work"
"$root/scripts/create-sample-source" "$work" >/dev/null || exit 1
"$root/scripts/create-working-db" "$work" >/dev/null || exit 1
chmod 666 "$work"/*.FDB
WriteIni "$work/config.ini" "Database=$work/VENDAS.FDB" HostName=localhost
export QUIVORA_CONFIG=$work/config.ini QUIVORA_LOCK_TIMEOUT=120
unset QUIVORA_HEADLESS

echo "== the other run holds seller 12" >&2
mkfifo "$work/held"
isql-fb -q "localhost:$work/Quivora.FDB" <"$work/held" >"$work/held.out" 2>&1 &
holder=$!
exec 3>"$work/held"
printf "INSERT INTO QuivoraTravas (Nome) VALUES ('VENDEDOR 12');\nSELECT 'held' AS X FROM RDB\$DATABASE;\n" >&3
for _ in $(seq 100); do grep -q held "$work/held.out" && break; sleep 0.1; done
grep -q held "$work/held.out" || Fail "the lock row could not be held: $(cat "$work/held.out")"

echo "== the waiting run shows its window with the waiting line" >&2
"$quivora" "12|05/03/2022|INSERT" 2>"$work/stderr" &
pid=$!
if id=$(XvfbWaitWindow Quivora UTILITY 60); then
    sleep 1
    kill -0 "$pid" 2>/dev/null || Fail "the run ended while the seller was held"
    png=$XVFB_ARTIFACTS/quivora-waiting.png
    XvfbScreenshot "$png" || Fail "screenshot"
    # The label's text keeps its place in the upper part; the line lies in
    # the lower quarter, apart from it.
    read -r width height x y < <(XvfbWindowGeometry "$id")
    lower=$((height / 4))
    if read -r inkW _ inkX _ < <(XvfbInkInArea "$png" "$width" $((height - lower)) "$x" "$y"); then
        off=$((2 * inkX + inkW - width))
        [ "${off#-}" -le 4 ] || Fail "the label's text is not centred: ${inkW}px at $inkX in ${width}px"
    else
        Fail "no label text"
    fi
    if read -r inkW inkH _ _ < <(XvfbInkInArea "$png" "$width" "$lower" "$x" $((y + height - lower))); then
        [ "$inkW" -gt 150 ] || Fail "the waiting line is too short to be the sentence: ${inkW}px"
        [ "$inkH" -lt 20 ] || Fail "the waiting line is taller than one line of small text: ${inkH}px"
    else
        Fail "no waiting line beneath the label"
    fi
else
    Fail "no window while the run waits"
fi

echo "== the other run ends: the waiting run makes its list" >&2
printf 'QUIT;\n' >&3
exec 3>&-
wait "$holder"
holder=
if WaitForExit "$pid" 120; then
    Expect "exit code after the wait" 0 "$EXIT_CODE"
    Expect "standard error after the wait" "" "$(cat "$work/stderr")"
else
    Fail "the run did not end after the other let go"
fi
finished=$(printf "SELECT COUNT(*) FROM StatusLista WHERE ListaFinalizada = 'S';\n" |
           isql-fb -q "localhost:$work/Quivora.FDB" | tr -dc '0-9')
Expect "finished lists" 1 "$finished"

Passed
