#!/bin/bash
# Source columns of types Firebird 3 never had, where the program reads one,
# on the Firebird 4.0 server.
# Each case changes one column of the sample source and runs the list: a
# type the program can hold is converted (the tables equal those of the
# unchanged source), a type it cannot compare or hold is refused with a
# message naming the column and its type, and no row of the seller's tables
# holds a value the unchanged source would not have given.
#   new-types.sh [linux]    the Linux program (Debian 12's client)
#   new-types.sh windows    Quivora.exe under Wine with our Windows client
# The table of cases goes to the artifacts folder (fb4-new-types[-windows].txt).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=${1:-linux}
if [ "$program" = windows ]; then
    source "$root/tests/ui/xvfb-lib.sh"
    source "$root/tests/windows/wine-lib.sh"
    source "$root/tests/windows/wine-client-lib.sh"
    source "$here/fb4-lib.sh"
    WineRequire
    ClientSession
    Fb4Layout
    trap 'WineStop; rm -rf "$sites" "$base"' EXIT
    artifacts=$XVFB_ARTIFACTS
    table=$artifacts/fb4-new-types-windows.txt
else
    source "$root/tests/ui/check-lib.sh"
    source "$here/fb4-lib.sh"
    Fb4Layout
    trap 'rm -rf "$base"' EXIT
    linux=${QUIVORA_LINUX_EXE:-$root/build/quivora}
    [ -x "$linux" ] || { echo "$linux is missing: build the project first" >&2; exit 1; }
    artifacts=${QUIVORA_ARTIFACTS:-$root/build/artifacts}
    mkdir -p "$artifacts"
    table=$artifacts/fb4-new-types.txt
fi

# List DIR: the list on DIR's site; sets CODE and TEXT (standard error, or
# the texts of Quivora.exe's boxes).
List() {
    if [ "$program" = windows ]; then
        WriteIni "$config" "Database=$1/VENDAS.FDB" "HostName=$fb4host" LibraryLocation=
        RunExe '12|05/03/2022|INSERT'
        CODE=$EXIT_CODE
        TEXT=$(printf '%s' "$BOXES")
        return
    fi
    printf '[FireBird]\nDatabase=%s/VENDAS.FDB\nHostName=%s\nLibraryLocation=\n' "$1" "$fb4host" >"$1/quivora.ini"
    QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$1/quivora.ini" "$linux" '12|05/03/2022|INSERT' 2>"$1/stderr"
    CODE=$?
    TEXT=$(cat "$1/stderr")
}

# The seller's tables without StatusLista, whose times differ between runs.
SellerRows() { DumpAll 4 "$1" | sed '/^== STATUSLISTA/,$d'; }

MakeSite 4 "$base/reference"
List "$base/reference"
Expect "the list on the unchanged source ($TEXT)" 0 "$CODE"
SellerRows "$base/reference" >"$base/reference.dump"

printf '| source column | type | outcome | message |\n|---|---|---|---|\n' >"$table"

# Case TABLE COLUMN TYPE CODE OUTCOME: CODE is the type's number in the
# catalogue, OUTCOME "converted" or "refused".
n=0
Case() {
    local tableName=$1 column=$2 type=$3 code=$4 want=$5 dir outcome
    n=$((n + 1))
    dir=$base/case$n
    echo "== $tableName.$column $type" >&2
    MakeSite 4 "$dir" "/^CREATE TABLE $tableName (/,/^);/s/^\\(  $column  *\\)[A-Z][A-Z ]*[A-Z]/\\1$type/"
    Expect "$tableName.$column: the column's type in the source" "$code" \
        "$(SqlAt 4 "$dir/VENDAS.FDB" "SET HEADING OFF; SELECT f.RDB\$FIELD_TYPE
FROM RDB\$RELATION_FIELDS r JOIN RDB\$FIELDS f ON f.RDB\$FIELD_NAME = r.RDB\$FIELD_SOURCE
WHERE r.RDB\$RELATION_NAME = UPPER('$tableName') AND r.RDB\$FIELD_NAME = UPPER('$column');" | tr -dc 0-9)"
    List "$dir"
    SellerRows "$dir" >"$dir.dump"
    if [ "$CODE" = 0 ] && cmp -s "$base/reference.dump" "$dir.dump"; then
        outcome=converted
    elif [ "$CODE" = 1 ]; then
        outcome=refused
        case "$TEXT" in
        *"'$(tr a-z A-Z <<<"$column")'"*"$type"*) ;;
        *) Fail "$tableName.$column: the refusal does not name the column and $type: $TEXT" ;;
        esac
        # Whatever was written before the refusal is what the unchanged
        # source gives.
        if [ -n "$(grep -v '^==' "$dir.dump" | LC_ALL=C comm -23 <(LC_ALL=C sort -) <(LC_ALL=C sort "$base/reference.dump"))" ]; then
            Fail "$tableName.$column: rows the unchanged source would not have given:"
            diff "$base/reference.dump" "$dir.dump" | head -n 20 >&2
        fi
    else
        outcome="wrong (exit $CODE)"
        Fail "$tableName.$column $type: exit code $CODE, tables $(cmp -s "$base/reference.dump" "$dir.dump" && echo equal || echo different): $TEXT"
        diff "$base/reference.dump" "$dir.dump" | head -n 20 >&2
    fi
    Expect "$tableName.$column $type: outcome" "$want" "$outcome"
    printf '| %s.%s | %s | %s | %s |\n' "$tableName" "$column" "$type" "$outcome" "${TEXT:-none}" >>"$table"
}

Case vendas DataSaida 'TIMESTAMP WITH TIME ZONE' 29 refused
Case CtrlFaturamento Emissao 'TIMESTAMP WITH TIME ZONE' 29 refused
Case vendasitens NumeroVenda INT128 26 converted
Case CtrlFaturamento ValorPagto 'NUMERIC(38,2)' 26 converted
Case CtrlFaturamento ValorFat 'DECFLOAT(34)' 25 converted
Case vendasitens ValorUnitItem 'DECFLOAT(16)' 24 converted
Case vendasitens Quantidade 'DECFLOAT(34)' 25 converted

# A 128-bit value beyond what the program holds: the server's error, never
# a value cut to fit. Invoice 901 is unpaid and listed by the unchanged source.
echo "== CtrlFaturamento.ValorPagto NUMERIC(38,2) beyond 64 bits" >&2
dir=$base/beyond
MakeSite 4 "$dir" "/^CREATE TABLE CtrlFaturamento (/,/^);/s/^\\(  ValorPagto  *\\)[A-Z][A-Z ]*[A-Z]/\\1NUMERIC(38,2)/"
SqlAt 4 "$dir/VENDAS.FDB" 'UPDATE CtrlFaturamento SET ValorPagto = 123456789012345678901.25 WHERE NumeroVenda = 901; COMMIT;' ||
    Fail "the value beyond 64 bits could not be stored"
List "$dir"
Expect "a value beyond 64 bits: exit code ($TEXT)" 1 "$CODE"
case "$TEXT" in
*"out of range"* | *overflow*) ;;
*) Fail "a value beyond 64 bits: not the server's range error: $TEXT" ;;
esac
SellerRows "$dir" | grep -q '^ *901 ' && Fail "a value beyond 64 bits: invoice 901 was listed"
printf '| %s | %s | %s | %s |\n' "CtrlFaturamento.ValorPagto = 123456789012345678901.25" 'NUMERIC(38,2)' \
    "$([ "$CODE" = 1 ] && echo 'refused by the server' || echo "exit $CODE")" "$TEXT" >>"$table"

cat "$table" >&2
[ "$FAILURES" -eq 0 ] && echo "all passed" >&2
[ "$FAILURES" -eq 0 ]
