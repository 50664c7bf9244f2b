#!/bin/bash
# The same site on Firebird 3.0 and on Firebird 4.0, each made with its own
# engine's isql through its own server, and the same program
# run on both: after every step (a list, a rerun, no action, a seller
# without a row, a purge, and the failures users meet) both runs end with
# the same exit code and the same messages, and every table of the working
# database dumps the same through both servers.
#
#   engines-tables.sh linux     the Linux program (Debian 12's client)
#   engines-tables.sh windows   Quivora.exe under Wine with our Windows client
#
# The table of steps is written to the artifacts folder
# (fb4-engines-<program>.txt).
source "$(dirname "$0")/../support/testbed.sh"
program=${1:?linux or windows}

source "$here/fb4-lib.sh"
Fb4Session "$program"

# Run ENGINE PARAM [DATABASE]: the program on that engine's site, with the
# password RUN_PASSWORD when set; sets CODE and TEXT (standard error, or the
# texts of Quivora.exe's boxes).
Run() {
    local engine=$1 param=$2 database=${3:-$base/fb$1/VENDAS.FDB}
    if [ "$program" = windows ]; then
        WriteIni --crlf "$config" "Database=$database" "HostName=$(HostOf "$engine")" LibraryLocation=
        ISC_PASSWORD=${RUN_PASSWORD:-$ISC_PASSWORD} RunExe "$param"
        CODE=$EXIT_CODE
        TEXT=$(printf '%s' "$BOXES")
    else
        WriteIni "$base/fb$engine.ini" "Database=$database" "HostName=$(HostOf "$engine")" LibraryLocation=
        ISC_PASSWORD=${RUN_PASSWORD:-$ISC_PASSWORD} QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$base/fb$engine.ini" "$linux" "$param" 2>"$base/fb$engine.err"
        CODE=$?
        TEXT=$(cat "$base/fb$engine.err")
    fi
    TEXT=$(printf '%s' "$TEXT" | Normalise)
}

table=$artifacts/fb4-engines-$program.txt
printf '| step | run parameter | exit 3.0 | exit 4.0 | messages | tables |\n|---|---|---|---|---|---|\n' >"$table"

# Step WHAT PARAM EXPECTED_CODE [MISSING]: the same run on both sites.
# MISSING names the source by a folder that does not exist.
Step() {
    local what=$1 param=$2 want=$3 missing=${4:-} code3 text3 code4 text4 same tables
    echo "== $what: $param" >&2
    Run 3 "$param" ${missing:+"$base/fb3/$missing/VENDAS.FDB"}
    code3=$CODE text3=$TEXT
    Run 4 "$param" ${missing:+"$base/fb4/$missing/VENDAS.FDB"}
    code4=$CODE text4=$TEXT
    Expect "$what: exit code on Firebird 3.0 ($text3)" "$want" "$code3"
    Expect "$what: exit code on Firebird 4.0 ($text4)" "$want" "$code4"
    if [ "$text3" = "$text4" ]; then same=same; else same=differ; Fail "$what: the messages differ:
  3.0: $text3
  4.0: $text4"; fi
    [ -z "$text3" ] || echo "   messages on 3.0: $text3" >&2
    DumpAll 3 "$base/fb3" >"$base/fb3.dump"
    DumpAll 4 "$base/fb4" >"$base/fb4.dump"
    if cmp -s "$base/fb3.dump" "$base/fb4.dump"; then
        tables="identical ($(grep -vc '^==' "$base/fb4.dump") rows)"
    else
        tables=differ
        Fail "$what: the tables differ (< 3.0, > 4.0)"
        diff "$base/fb3.dump" "$base/fb4.dump" | head -n 40 >&2
    fi
    printf '| %s | `%s` | %s | %s | %s | %s |\n' "$what" "${param//|/\\|}" "$code3" "$code4" \
        "$([ -n "$text3" ] && echo "$same" || echo none)" "$tables" >>"$table"
}

MakeSite 3 "$base/fb3"
MakeSite 4 "$base/fb4"
Expect "the Firebird 3 site's on-disk structure" 12 \
    "$(SqlAt 3 "$base/fb3/Quivora.FDB" 'SET HEADING OFF; SELECT MON$ODS_MAJOR FROM MON$DATABASE;' | tr -dc 0-9)"
Expect "the Firebird 4 site's on-disk structure" 13 \
    "$(SqlAt 4 "$base/fb4/Quivora.FDB" 'SET HEADING OFF; SELECT MON$ODS_MAJOR FROM MON$DATABASE;' | tr -dc 0-9)"

Step list '12|05/03/2022|INSERT' 0
grep -q '^== LISTALANCAMENTOS12' "$base/fb4.dump" &&
    [ "$(sed -n '/^== LISTALANCAMENTOS12/,/^==/p' "$base/fb4.dump" | grep -vc '^==')" -ge 3 ] ||
    Fail "the list left fewer than 3 sales: nothing to compare"
LC_ALL=C grep -qF "$(Latin1Range 128 255 | iconv -f UTF-8 -t LATIN1)" "$base/fb4.dump" ||
    Fail "the notes with LATIN1 0x80-0xFF did not reach the Firebird 4 tables whole"
Step rerun '12|05/03/2022|INSERT' 0
Step 'no action' '12|05/03/2022|NADA' 0
Step 'seller without a row' '77|05/03/2022|INSERT' 0
Step 'impossible date' '12|31/02/2022|INSERT' 1
Step 'date that is no date' '12|amanhã|DELETE' 1
Step 'missing source database' '12|05/03/2022|INSERT' 1 nao-existe
RUN_PASSWORD=errada
Step 'wrong password' '12|05/03/2022|INSERT' 1
RUN_PASSWORD=""
Step 'seller code that cannot name a table' '12;x|05/03/2022|INSERT' 2
Step purge '12|05/03/2022|DELETE' 0

cat "$table" >&2
Passed
