#!/bin/bash
# Other users of a Firebird 4.0 server keep their connections while lists
# run there: list after list of the Linux program (Debian 12's client)
# through the server, and beside them, all the while, another client
# attaching to a database of its own and reading it. No read of that client
# may lose its connection ("Error reading data from the connection"), and
# every list must succeed.
#
# A compressed attachment (WireCompression) makes the 4.0 server drop other
# clients' connections now and then: the program must not ask for one
# unless told to.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/ui/check-lib.sh"
source "$here/fb4-lib.sh"
Fb4Layout
LinuxProgram
reader=
trap '[ -n "$reader" ] && kill "$reader" 2>/dev/null; rm -rf "$base"' EXIT

MakeSite 4 "$base/site"
printf '[FireBird]\nDatabase=%s/VENDAS.FDB\nHostName=%s\nLibraryLocation=\n' "$base/site" "$fb4host" >"$base/quivora.ini"

mkdir -p "$base/other"
chmod 0777 "$base/other"
"$fb4" exec isql-fb -q -bail >/dev/null <<SQL || Fail "the other client's database"
CREATE DATABASE 'localhost:$base/other/other.fdb';
CREATE TABLE t (a INTEGER, b CHAR(200));
COMMIT;
INSERT INTO t VALUES (1, 'x');
COMMIT;
SQL

# The other client reads until told to stop (the stop file), counting the
# reads that found its row, those that lost their connection, and any that
# failed otherwise (the first one's output kept).
: >"$base/reads"
(
    while [ ! -e "$base/stop" ]; do
        out=$(SqlAt 4 "$base/other/other.fdb" 'SET HEADING OFF; SELECT a || b FROM t;' 2>&1)
        if grep -q 'Error reading data from the connection' <<<"$out"; then
            echo dropped >>"$base/reads"
        elif grep -qx '[[:space:]]*1x[[:space:]]*' <<<"$out"; then
            echo read >>"$base/reads"
        else
            echo other >>"$base/reads"
            [ -e "$base/other.out" ] || printf '%s\n' "$out" >"$base/other.out"
        fi
    done
) &
reader=$!

runs=100 failed=0
for _ in $(seq 1 "$runs"); do
    QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$base/quivora.ini" \
        "$linux" '12|05/03/2022|INSERT' 2>>"$base/runs.err" || failed=$((failed + 1))
done
touch "$base/stop"
wait "$reader"
reader=

reads=$(grep -c '^read$' "$base/reads")
dropped=$(grep -c '^dropped$' "$base/reads")
other=$(grep -c '^other$' "$base/reads")
echo "== $runs lists beside $((reads + dropped + other)) reads of another client: $dropped lost their connection" >&2
Expect "lists that failed ($(head -c 300 "$base/runs.err"))" 0 "$failed"
Expect "reads of the other client that lost their connection" 0 "$dropped"
Expect "reads of the other client that failed otherwise ($(head -c 300 "$base/other.out" 2>/dev/null))" 0 "$other"
[ "$reads" -gt 0 ] || Fail "the other client read nothing"
[ "$FAILURES" -eq 0 ] && echo "all passed" >&2
[ "$FAILURES" -eq 0 ]
