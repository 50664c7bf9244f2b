#!/bin/bash
# Source columns of types Firebird 3 never had, where the program reads one,
# on the Firebird 4.0 server, with each client the program may meet there.
# Each case changes one column of the sample source; every client runs the
# list on a copy of that one site. A type the program can hold is converted
# (the tables equal those of the unchanged source), a type it cannot compare
# or hold is refused with a message naming the column and its type, and no
# row of the seller's tables holds a value the unchanged source would not
# have given. Every client ends every case with the exit code, the message
# and the tables of Debian 12's 3.0 client, and so does each of them when
# the site's databases have DataTypeCompatibility = 3.0 (the entry
# compat-3.0 of scripts/firebird4-server), which describes Firebird 4's
# types as Firebird 3 did.
#   new-types.sh [linux]    the Linux program with Debian 12's client 3.0.11
#                           through the server, and in the Debian 13 root with
#                           Firebird 4.0.5's own client, through the server
#                           and embedded
#   new-types.sh windows    Debian 12's client beside Quivora.exe under Wine
#                           with our Windows clients, 3.0.11 and 4.0.5
# The table of cases goes to the artifacts folder (fb4-new-types[-windows].txt).
source "$(dirname "$0")/../support/testbed.sh"
program=${1:-linux}
source "$here/fb4-lib.sh"
Fb4Session "$program"
if [ "$program" = windows ]; then
    table=$artifacts/fb4-new-types-windows.txt
    clients=(3.0 "3.0 Windows")
    # Firebird 4.0's own Windows client, when scripts/build-windows-client 4
    # made it: Quivora.exe beside it in a folder of its own.
    dll4=${QUIVORA_WINDOWS_CLIENT4:-$build/fb4-client}/fbclient.dll
    if [ -f "$dll4" ]; then
        LC_ALL=C grep -aq 'WI-V4\.0\.' "$dll4" || Fail "$dll4 is not a Firebird 4.0 client"
        mkdir -p "$WINEPREFIX/drive_c/Quivora4"
        cp "$exe" "$WINEPREFIX/drive_c/Quivora4/Quivora.exe"
        cp "$dll4" "$(dirname "$dll4")/firebird.msg" "$WINEPREFIX/drive_c/Quivora4/"
        clients+=("4.0 Windows")
    else
        Fail "$dll4 is missing: run scripts/build-windows-client 4"
    fi
else
    table=$artifacts/fb4-new-types.txt
    clients=(3.0 4.0 "4.0 embedded")
    # A sanitized build needs its compiler's runtime, which the Debian 13
    # root has not: there only Debian 12's client runs, and the plain build
    # meets Firebird 4's own client.
    if ldd "$linux" | grep -Eq 'lib(asan|ubsan)\.so'; then
        echo "== $linux is sanitized: the root's client 4.0 is left to the plain build" >&2
        clients=(3.0)
    fi
    # The program as built, where the root can run it.
    cp "$linux" "$base/quivora"
    chmod 0755 "$base/quivora"
    client4=$("$fb4" exec dpkg-query -W -f='${Version}' libfbclient2 2>/dev/null)
    case "$client4" in
    4.*) echo "== the root's client: libfbclient2 $client4" >&2 ;;
    *) Fail "the root's client is not Firebird 4's: libfbclient2 $client4"; exit 1 ;;
    esac
fi
compat=/tmp/quivora-fb4/compat-3.0

# List CLIENT DIR: the list on DIR's site with that client; sets CODE and
# TEXT (standard error, or the texts of Quivora.exe's boxes).
List() {
    local client=$1 dir=$2 host
    case "$client" in
    *Windows)
        WriteIni --crlf "$config" "Database=$dir/VENDAS.FDB" "HostName=$fb4host" LibraryLocation=
        if [ "$client" = "4.0 Windows" ]; then
            QUIVORA_EXE_PATH='C:\Quivora4\Quivora.exe' RunExe '12|05/03/2022|INSERT'
        else
            RunExe '12|05/03/2022|INSERT'
        fi
        CODE=$EXIT_CODE
        TEXT=$(printf '%s' "$BOXES")
        return
        ;;
    3.0)
        WriteIni "$dir/quivora.ini" "Database=$dir/VENDAS.FDB" "HostName=$fb4host" LibraryLocation=
        QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$dir/quivora.ini" "$linux" '12|05/03/2022|INSERT' 2>"$dir/stderr"
        CODE=$?
        ;;
    *)
        # In the root the server is localhost; embedded, no host at all.
        host=localhost
        [ "$client" = "4.0 embedded" ] && host=
        WriteIni "$dir/quivora.ini" "Database=$dir/VENDAS.FDB" "HostName=$host" LibraryLocation=
        "$fb4" exec env QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$dir/quivora.ini" "$base/quivora" '12|05/03/2022|INSERT' \
            2>"$dir/stderr"
        CODE=$?
        ;;
    esac
    TEXT=$(sed "s|$dir|SITE|g" "$dir/stderr")
}

# The seller's tables without StatusLista, whose times differ between runs.
SellerRows() { DumpAll 4 "$1" | sed '/^== STATUSLISTA/,$d'; }
DataRows() { grep -av '^==' "$1"; }

# Copy SITE DIR: the site's two databases in DIR, as made.
Copy() {
    mkdir -p "$2"
    chmod 0777 "$2"
    cp -p "$1/VENDAS.FDB" "$1/Quivora.FDB" "$2/"
}

# The compat-3.0 folder is one for every run of this test: a run holds it
# while its site is there.
CompatTake() {
    mkdir -p "$compat"
    chmod 0777 "$compat"
    exec 8>>"$compat.lock"
    flock 8
    rm -f "$compat"/*.FDB
}
CompatGive() {
    rm -f "$compat"/*.FDB
    flock -u 8
    exec 8>&-
}

MakeSite 4 "$base/reference"
List 3.0 "$base/reference"
Expect "the list on the unchanged source ($TEXT)" 0 "$CODE"
SellerRows "$base/reference" >"$base/reference.dump"
[ "$(DataRows "$base/reference.dump" | wc -l)" -ge 10 ] || Fail "the unchanged source's list left fewer than 10 rows: nothing to compare"

# The setting must be in force where the compat runs go, or they prove
# nothing: there Debian 12's client reads a zoned value, elsewhere it cannot.
CompatTake
Copy "$base/reference" "$compat"
zoned="SET HEADING OFF; SELECT CAST('05.03.2022 10:00 America/Sao_Paulo' AS TIMESTAMP WITH TIME ZONE) FROM RDB\$DATABASE;"
SqlAt 4 "$compat/VENDAS.FDB" "$zoned" >/dev/null 2>&1 ||
    Fail "DataTypeCompatibility = 3.0 is not in force in $compat (scripts/firebird4-server start writes it)"
SqlAt 4 "$base/reference/VENDAS.FDB" "$zoned" >/dev/null 2>&1 &&
    Fail "Debian 12's client read a zoned value without DataTypeCompatibility: the compat runs would prove nothing"
CompatGive

{
    printf '| source column | type |'
    for client in "${clients[@]}"; do printf ' %s |' "$client"; done
    printf ' DataTypeCompatibility = 3.0 | message |\n|---|---|'
    for client in "${clients[@]}"; do printf -- '---|'; done
    printf -- '---|---|\n'
} >"$table"

# Outcome WANT DUMP [EMPTY]: sets OUTCOME, how the last List ended, from
# CODE, TEXT and the seller's rows in DUMP; a refusal is checked against
# WANT's text.
Outcome() {
    local want=$1 dump=$2 empty=${3:-}
    if [ "$CODE" = 0 ] && cmp -s "$base/reference.dump" "$dump"; then
        OUTCOME=converted
    elif [ "$CODE" = 1 ]; then
        OUTCOME=refused
        [ "$want" = overflow ] || case "$TEXT" in
        *"'$column'"*"$type"*) ;;
        *) Fail "$label: the refusal does not name the column and $type: $TEXT" ;;
        esac
        # Whatever was written before the refusal is what the unchanged
        # source gives.
        if [ -n "$(DataRows "$dump" | LC_ALL=C comm -23 <(LC_ALL=C sort -) <(LC_ALL=C sort "$base/reference.dump"))" ]; then
            Fail "$label: rows the unchanged source would not have given:"
            diff "$base/reference.dump" "$dump" | head -n 20 >&2
        fi
        [ -z "$empty" ] || [ -z "$(DataRows "$dump")" ] || Fail "$label: the refused run wrote rows"
    else
        OUTCOME="exit $CODE"
    fi
}

# Case LABEL TABLE COLUMN TYPE CODE WANT [SQL [EMPTY]]: the site with that
# column of that type (CODE, the type's number in the catalogue), SQL run on
# it first; WANT is converted, refused, or overflow (refused by the server's
# range error); EMPTY, when set, says a refusal writes nothing at all.
n=0
Case() {
    label=$1
    local tableName=$2 typeCode=$5 want=$6 sql=${7:-} empty=${8:-} dir client slug outcome first= cells="" same=same
    local code0 text0 dump0 message
    column=$(tr a-z A-Z <<<"$3") type=$4
    n=$((n + 1))
    dir=$base/case$n
    echo "== $label" >&2
    MakeSite 4 "$dir/site" "/^CREATE TABLE $tableName (/,/^);/s/^\\(  $3  *\\)[A-Z][A-Z ]*[A-Z]/\\1$type/"
    Expect "$label: the column's type in the source" "$typeCode" \
        "$(SqlAt 4 "$dir/site/VENDAS.FDB" "SET HEADING OFF; SELECT f.RDB\$FIELD_TYPE
FROM RDB\$RELATION_FIELDS r JOIN RDB\$FIELDS f ON f.RDB\$FIELD_NAME = r.RDB\$FIELD_SOURCE
WHERE r.RDB\$RELATION_NAME = UPPER('$tableName') AND r.RDB\$FIELD_NAME = '$column';" | tr -dc 0-9)"
    [ -z "$sql" ] || SqlAt 4 "$dir/site/VENDAS.FDB" "$sql COMMIT;" >/dev/null || Fail "$label: $sql"
    for client in "${clients[@]}"; do
        slug=${client// /-}
        Copy "$dir/site" "$dir/$slug"
        List "$client" "$dir/$slug"
        SellerRows "$dir/$slug" >"$dir/$slug.dump"
        Outcome "$want" "$dir/$slug.dump" "$empty"
        outcome=$OUTCOME
        cells+=" $outcome |"
        if [ -z "$first" ]; then
            first=$client code0=$CODE text0=$TEXT dump0=$dir/$slug.dump
            case "$want:$outcome" in
            converted:converted | refused:refused) ;;
            overflow:refused)
                case "$TEXT" in
                *"out of range"* | *overflow*) ;;
                *) Fail "$label: not the server's range error: $TEXT" ;;
                esac
                grep -aq '^ *901 ' "$dir/$slug.dump" && Fail "$label: invoice 901 was listed"
                outcome="refused by the server"
                ;;
            *)
                Fail "$label: $client: expected $want, got $outcome ($TEXT)"
                diff "$base/reference.dump" "$dir/$slug.dump" | head -n 20 >&2
                ;;
            esac
            message=${TEXT:-none}
        else
            Expect "$label: $client's exit code against $first's" "$code0" "$CODE"
            Expect "$label: $client's message against $first's" "$text0" "$TEXT"
            if ! cmp -s "$dump0" "$dir/$slug.dump"; then
                Fail "$label: $client's tables differ from $first's (< $first, > $client)"
                diff "$dump0" "$dir/$slug.dump" | head -n 20 >&2
            fi
        fi
        # The same site where the databases describe Firebird 4's types as
        # Firebird 3 did: the same outcome.
        CompatTake
        Copy "$dir/site" "$compat"
        local codeN=$CODE textN=$TEXT
        List "$client" "$compat"
        SellerRows "$compat" >"$dir/$slug.compat.dump"
        if [ "$CODE" != "$codeN" ] || [ "$TEXT" != "$textN" ] || ! cmp -s "$dir/$slug.dump" "$dir/$slug.compat.dump"; then
            same=differs
            Fail "$label: $client with DataTypeCompatibility = 3.0: exit $CODE ($TEXT), without: exit $codeN ($textN)"
            diff "$dir/$slug.dump" "$dir/$slug.compat.dump" | head -n 20 >&2
        fi
        CompatGive
    done
    printf '| %s | %s |%s %s | %s |\n' "$label" "$type" "$cells" "$same" "$message" >>"$table"
}

Case vendas.DataSaida vendas DataSaida 'TIMESTAMP WITH TIME ZONE' 29 refused '' empty
Case CtrlFaturamento.Emissao CtrlFaturamento Emissao 'TIMESTAMP WITH TIME ZONE' 29 refused
Case vendasitens.NumeroVenda vendasitens NumeroVenda INT128 26 converted
Case CtrlFaturamento.ValorPagto CtrlFaturamento ValorPagto 'NUMERIC(38,2)' 26 converted
Case CtrlFaturamento.ValorFat CtrlFaturamento ValorFat 'DECFLOAT(34)' 25 converted
Case vendasitens.ValorUnitItem vendasitens ValorUnitItem 'DECFLOAT(16)' 24 converted
Case vendasitens.Quantidade vendasitens Quantidade 'DECFLOAT(34)' 25 converted
# A 128-bit value beyond what the program holds: the server's error, never
# a value cut to fit. Invoice 901 is unpaid and listed by the unchanged source.
Case 'CtrlFaturamento.ValorPagto = 123456789012345678901.25' CtrlFaturamento ValorPagto 'NUMERIC(38,2)' 26 overflow \
    'UPDATE CtrlFaturamento SET ValorPagto = 123456789012345678901.25 WHERE NumeroVenda = 901;'

cat "$table" >&2
Passed
