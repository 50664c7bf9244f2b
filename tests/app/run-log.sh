#!/bin/bash
# The run log, with the real program headless on the sample site: the line of
# a good run, of a failing run and of a run without action; a run parameter
# with control characters stays on its line; a purge's and a list's deleted
# rows; two runs appending at once leave
# two whole lines; a log that cannot be written changes neither the exit code
# nor what the user is shown.
#   run-log.sh QUIVORA_EXECUTABLE SOURCE_ROOT
source "$(dirname "$0")/../support/testbed.sh"
quivora=$1
root=$2
export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD=${ISC_PASSWORD:-kqtzvw83}
export QUIVORA_HEADLESS=1

work=$(mktemp -d /tmp/quivora-run-log.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 777 "$work"
"$root/scripts/create-sample-source" "$work" >/dev/null || exit 1
"$root/scripts/create-working-db" "$work" >/dev/null || exit 1

# Config LOGFILE [DATABASE]: a configuration file with that log.
Config() {
    local file=$work/config-$RANDOM.ini
    WriteIni "$file" "Database=${2-$work/VENDAS.FDB}" HostName= "LogFile=$1"
    echo "$file"
}

# Field N of line L of the log (fields split at tabs).
Field() { sed -n "${2}p" "$log" | cut -f "$1"; }

log=$work/quivora.log
export QUIVORA_CONFIG
QUIVORA_CONFIG=$(Config "$log")

echo "== a good run" >&2
"$quivora" "12|05/03/2022|INSERT" 2>"$work/err"
Expect "exit code of the good run" 0 $?
Expect "lines after the good run" 1 "$(wc -l <"$log")"
[[ "$(Field 1 1)" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || Fail "date and time: $(Field 1 1)"
Expect "run parameter" "12|05/03/2022|INSERT" "$(Field 2 1)"
Expect "action" "list" "$(Field 3 1)"
Expect "outcome" "ok" "$(Field 4 1)"
# Changed counts rows whose values changed: a customer's second sales row and
# its loan rows before the last leave its rows as they are.
Expect "rows" "StatusLista added 1 changed 1; ListaLancamentos added 5 changed 3; ListaItens added 5 changed 0; PendenciasCli added 6 changed 0; CadClientesEnt added 4 changed 0; CadClientesComod added 2 changed 0" "$(Field 5 1)"
[[ "$(Field 6 1)" =~ ^[0-9]+\ ms$ ]] || Fail "duration: $(Field 6 1)"
Expect "fields" 6 "$(sed -n 1p "$log" | awk -F'\t' '{print NF}')"

echo "== a purge and a list without sales: what they deleted" >&2
"$quivora" "12|05/03/2022|DELETE" 2>"$work/err"
Expect "exit code of the purge" 0 $?
Expect "action of the purge" "purge" "$(Field 3 2)"
Expect "rows of the purge" "ListaItens deleted 5; PendenciasCli deleted 1; ListaLancamentos deleted 5" "$(Field 5 2)"
"$quivora" "12|01/01/2001|INSERT" 2>"$work/err"
Expect "exit code of the list without sales" 0 $?
Expect "rows of the list without sales" "StatusLista added 1 changed 0 deleted 1" "$(Field 5 3)"
Expect "status rows left by the list without sales" 0 \
    "$(printf 'SELECT COUNT(*) FROM StatusLista WHERE DataSaida = DATE '"'"'2001-01-01'"'"';\n' |
       isql-fb -q "$work/Quivora.FDB" | tr -dc '0-9')"
# The lines the cases below count from.
sed -i '2,3d' "$log"

echo "== a failing run: the box's text, exactly" >&2
"$quivora" "12|31/02/2022|DELETE" 2>"$work/err"
Expect "exit code of the failing run" 1 $?
Expect "action" "purge" "$(Field 3 2)"
Expect "outcome" "'31/02/2022' is not a valid date." "$(Field 4 2)"
Expect "outcome as shown" "$(cat "$work/err")" "$(Field 4 2)"
Expect "rows" "no rows" "$(Field 5 2)"

echo "== a run without action; control characters in the run parameter" >&2
"$quivora" $'12|05/03/2022|insert\n\tx\\\x1b' 2>"$work/err"
Expect "exit code without action" 0 $?
Expect "lines" 3 "$(wc -l <"$log")"
Expect "escaped run parameter" '12|05/03/2022|insert\n\tx\\x1B' "$(Field 2 3)"
Expect "action" "none" "$(Field 3 3)"
Expect "outcome" "ok" "$(Field 4 3)"
Expect "rows" "no rows" "$(Field 5 3)"
grep -q 'kqtzvw83\|SELECT\|select' "$log" && Fail "the log holds a password or a statement"

echo "== runs appending at once leave whole lines" >&2
# Long run parameters, without a database (each run fails at its start the
# same way), so each line is long and the runs end together.
together=$work/together.log
QUIVORA_CONFIG=$(Config "$together" "")
a=$(printf 'A%.0s' $(seq 3000)) b=$(printf 'B%.0s' $(seq 3000))
for round in 1 2 3; do
    "$quivora" "$a|05/03/2022|none" 2>/dev/null &
    first=$!
    "$quivora" "$b|05/03/2022|none" 2>/dev/null &
    second=$!
    wait "$first" "$second"
done
Expect "lines of the runs at once" 6 "$(wc -l <"$together")"
Expect "lines of run A" 3 "$(cut -f 2 "$together" | grep -cx "$a|05/03/2022|none")"
Expect "lines of run B" 3 "$(cut -f 2 "$together" | grep -cx "$b|05/03/2022|none")"
Expect "six fields on every line" 6 "$(awk -F'\t' 'NF == 6' "$together" | wc -l)"

echo "== a log that cannot be written" >&2
: >"$work/a-file"
mkdir -p "$work/a-folder"
for bad in "$work/a-file/quivora.log" "$work/a-folder" "$work/no-such-folder/quivora.log"; do
    QUIVORA_CONFIG=$(Config "$bad")
    while IFS='|' read -r -d $'\n' argument code expected; do
        "$quivora" "$(printf '%b' "$argument")" 2>"$work/err"
        Expect "exit code with the log $bad, $argument" "$code" $?
        Expect "standard error with the log $bad, $argument" "$expected" "$(cat "$work/err")"
    done <<'CASES'
12\x7c06/03/2022\x7cINSERT|0|
12\x7c31/02/2022\x7cINSERT|1|'31/02/2022' is not a valid date.
CASES
done
[ -d "$work/a-folder" ] && [ -f "$work/a-file" ] || Fail "an unwritable log path was changed"

echo "== no key, an empty key: no log" >&2
WriteIni "$work/empty.ini" "Database=$work/VENDAS.FDB" HostName= LogFile=
before=$(ls "$work" | wc -l)
QUIVORA_CONFIG=$work/empty.ini "$quivora" "12|05/03/2022|insert" 2>/dev/null
Expect "exit code without a log" 0 $?
Expect "files without a log" "$before" "$(ls "$work" | wc -l)"

Passed
