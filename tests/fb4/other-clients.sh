#!/bin/bash
# Other users of a Firebird server keep their connections while lists run
# there: list after list of the Linux program (Debian 12's 3.0 client)
# through the server, and beside them, all the while, two readers with a
# client of another version than the server's, each attaching to a database
# of their own and reading it. On the Firebird 4.0 server the readers are
# Debian 12's isql (3.0); on the Firebird 3.0 server on localhost, the
# Debian 13 root's (4.0). No read may lose its connection ("Error reading
# data from the connection"), and every list must succeed.
#
# While a compressed attachment (WireCompression) connects, a server now and
# then drops the connections of clients whose version is not its own: the
# program must not ask for one unless told to. To see the drops by hand
# (not in CI: the servers are shared, and the readers of other tests would
# lose theirs too):
#
#   bash tests/fb4/other-clients.sh --compressed [--lists N]
#
# runs the lists with QUIVORA_WIRE_COMPRESSION=1, and the test then fails
# where a server dropped a read. --lists sets the lists per server (100).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$root/tests/ui/check-lib.sh"
source "$here/fb4-lib.sh"

compression=0 lists=100
while [ $# -gt 0 ]; do
    case $1 in
    --compressed) compression=1; shift ;;
    --lists) [[ ${2:-} =~ ^[1-9][0-9]{0,4}$ ]] || { echo "--lists wants a whole number" >&2; exit 2; }
        lists=$2; shift 2 ;;
    *) echo "usage: $0 [--compressed] [--lists N]" >&2; exit 2 ;;
    esac
done

Fb4Layout
LinuxProgram
readers=()
trap 'for p in "${readers[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$base"' EXIT

# OtherSql ENGINE SQL: SQL on the readers' database through that engine's
# server, with the client of the other version.
OtherSql() {
    local db=$base/e$1/other/other.fdb
    if [ "$1" = 4 ]; then
        SqlAt 4 "$db" "$2"
    else
        Client4 isql-fb -q -b -ch UTF8 -user "$ISC_USER" -password "$ISC_PASSWORD" "localhost:$db" <<<"$2"
    fi
}

# Each read is counted as one that found the row, one that lost its
# connection, or one that failed otherwise (the first such output kept).
Reader() {
    local dir=$1 engine=$2 out
    while [ ! -e "$dir/stop" ]; do
        out=$(OtherSql "$engine" 'SET HEADING OFF; SELECT a || b FROM t;' 2>&1)
        if grep -q 'Error reading data from the connection' <<<"$out"; then
            echo dropped >>"$dir/reads"
        elif grep -qx '[[:space:]]*1x[[:space:]]*' <<<"$out"; then
            echo read >>"$dir/reads"
        else
            echo other >>"$dir/reads"
            [ -e "$dir/other.out" ] || printf '%s\n' "$out" >"$dir/other.out"
        fi
    done
}

Case() {
    local engine=$1 dir=$base/e$1 failed=0 versions server client reads dropped other what
    mkdir -p "$dir/other"
    chmod 0777 "$dir" "$dir/other"
    MakeSite "$engine" "$dir/site"
    printf '[FireBird]\nDatabase=%s/VENDAS.FDB\nHostName=%s\nLibraryLocation=\n' \
        "$dir/site" "$(HostOf "$engine")" >"$dir/quivora.ini"
    isql-fb -q -bail -user "$ISC_USER" -password "$ISC_PASSWORD" >/dev/null <<SQL ||
CREATE DATABASE '$(HostOf "$engine"):$dir/other/other.fdb';
CREATE TABLE t (a INTEGER, b CHAR(200));
COMMIT;
INSERT INTO t VALUES (1, 'x');
COMMIT;
SQL
        { Fail "Firebird $engine: the readers' database"; return; }

    # What the case stands on: the server's version and the readers'
    # client's differ.
    versions=$(OtherSql "$engine" "SET HEADING OFF;
SELECT rdb\$get_context('SYSTEM', 'ENGINE_VERSION') || ' ' || mon\$client_version
FROM mon\$attachments WHERE mon\$attachment_id = CURRENT_CONNECTION;" 2>&1)
    read -r server client _ < <(awk 'NF { print; exit }' <<<"$versions")
    client=$(sed -n 's/^[A-Z][A-Z]-V\([0-9][0-9]*\.[0-9][0-9.]*\)$/\1/p' <<<"${client:-}")
    what="Firebird ${server:-?} server, readers' client ${client:-?}"
    Expect "$what: the server's major version" "$engine" "${server%%.*}"
    [ -n "$client" ] && [ "${client%%.*}" != "${server%%.*}" ] ||
        { Fail "$what: the readers' client is not of another version ($versions)"; return; }

    : >"$dir/reads"
    Reader "$dir" "$engine" &
    readers+=($!)
    Reader "$dir" "$engine" &
    readers+=($!)

    for _ in $(seq 1 "$lists"); do
        QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$dir/quivora.ini" QUIVORA_WIRE_COMPRESSION=$compression \
            "$linux" '12|05/03/2022|INSERT' 2>>"$dir/runs.err" || failed=$((failed + 1))
    done
    touch "$dir/stop"
    wait "${readers[@]}"
    readers=()

    reads=$(grep -c '^read$' "$dir/reads")
    dropped=$(grep -c '^dropped$' "$dir/reads")
    other=$(grep -c '^other$' "$dir/reads")
    echo "== $what: $lists lists (compression $compression) beside $((reads + dropped + other)) reads, $dropped lost their connection" >&2
    Expect "$what: lists that failed ($(head -c 300 "$dir/runs.err"))" 0 "$failed"
    Expect "$what: reads that lost their connection" 0 "$dropped"
    Expect "$what: reads that failed otherwise ($(head -c 300 "$dir/other.out" 2>/dev/null))" 0 "$other"
    [ "$reads" -gt 0 ] || Fail "$what: the readers read nothing"
}

Case 4
Case 3
[ "$FAILURES" -eq 0 ] && echo "all passed" >&2
[ "$FAILURES" -eq 0 ]
