#!/bin/bash
# The program itself, headless and without a configuration file: what each
# run parameter does before any database is involved.
source "$(dirname "$0")/../support/testbed.sh"

quivora=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUIVORA_HEADLESS=1
export QUIVORA_CONFIG=$work/no-such.ini

# Each case: run parameter, expected exit code, expected standard error.
# Without a configuration file nothing is connected at start, so an action
# that reaches a database fails; exit 0 with nothing on standard error shows
# that no action was attempted, exit 2 with its line that an action asked for
# was refused.
while IFS='|' read -r -d $'\n' name argument code expected; do
    echo "== $name" >&2
    if [ "$argument" = "<none>" ]; then
        timeout 30 "$quivora" >"$work/out" 2>"$work/err"
    else
        timeout 30 "$quivora" "$(printf '%b' "$argument")" >"$work/out" 2>"$work/err"
    fi
    Expect "$name: exit code" "$code" $?
    Expect "$name: standard error" "$(printf '%b' "$expected")" "$(cat "$work/err")"
done <<'CASES'
no argument|<none>|0|
unknown action|12\x7c05/03/2022\x7cinsert|0|
empty action|12\x7c05/03/2022|0|
unsafe seller code with DELETE|12;x\x7c05/03/2022\x7cDELETE|2|Parâmetro recusado: o código de vendedor '12;x' não pode formar o nome de uma tabela; nada foi feito
signed seller code with INSERT|+12\x7c05/03/2022\x7cINSERT|2|Parâmetro recusado: o código de vendedor '+12' não pode formar o nome de uma tabela; nada foi feito
invalid date stops the purge|12\x7c31/02/2022\x7cDELETE|1|'31/02/2022' is not a valid date.
empty date stops the purge|12\x7c\x7cDELETE|1|'' is not a valid date.
bad seller number stops the list run|A1_B\x7c05/03/2022\x7cINSERT|1|'A1_B' is not a valid integer value.
CASES

[ "$FAILURES" -eq 0 ] && echo "all headless runs behaved" >&2
exit $((FAILURES > 0))
