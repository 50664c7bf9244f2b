# What the fault sweeps share beside the test bed: their working folder and
# the shim's preload, their site, the check that a database came through a
# fault sound, and the dump of the seller's tables they compare with a clean
# run's.

# FaultRunStart NAME EXE SHIM: sets work, a fresh folder every user may write
# (removed at exit), and preload, what LD_PRELOAD takes for the shim in EXE;
# clears the settings a caller's shell may hold.
FaultRunStart() {
    export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD=${ISC_PASSWORD:-kqtzvw83} LC_ALL=C.UTF-8
    export QUIVORA_HEADLESS=1
    unset QUIVORA_CONFIG IOFAULT_FILE IOFAULT_CALL IOFAULT_AT IOFAULT_OFFSET IOFAULT_MODE IOFAULT_REPORT
    work=$(mktemp -d "/tmp/quivora-$1.XXXXXX")
    chmod 0777 "$work"
    trap 'rm -rf "$work"' EXIT
    # A sanitized program needs its runtime first among the preloaded libraries.
    local asan
    asan=$(ldd "$2" 2>/dev/null | awk '/libasan/ {print $3}')
    preload=${asan:+$asan }$3
}

# SweepSite ROOT DIR: the sample source grown to 200 sales of the day, so
# each walk writes pages of its own, and an empty working database, in DIR.
SweepSite() {
    "$1/scripts/create-sample-source" "$2" >/dev/null || exit 1
    sed 's/n < 1200/n < 200/' "$1/tests/e2e/big-site.sql" | isql-fb -q -b "$2/VENDAS.FDB" >/dev/null || exit 1
    "$1/scripts/create-working-db" "$2" >/dev/null || exit 1
}

# Soundness DATABASE NAME: nothing when the database opens and the engine's
# validation (gfix -v -full) finds no error in it; else what is wrong, as
# text to add to a point's problems.
Soundness() {
    echo "SELECT COUNT(*) FROM RDB\$RELATIONS;" | isql-fb -q -b "$1" >/dev/null 2>&1 ||
        printf ' %s does not open;' "$2"
    local validation
    validation=$(gfix -v -full -user "$ISC_USER" -password "$ISC_PASSWORD" "$1" 2>&1)
    # Warnings (orphan pages: space a failed transaction took) lose nothing;
    # errors are damage.
    if echo "$validation" | grep -q 'errors[[:space:]]*:' || echo "$validation" | grep -qi 'not a valid database\|corrupt'; then
        printf ' gfix: %s;' "$(echo "$validation" | tr '\n\t' '  ')"
    fi
}

# Dump DATABASE: every row of the seller's five tables, in a fixed order.
Dump() {
    isql-fb -q -b "$1" <<'SQL' 2>&1
SET LIST ON;
SELECT * FROM ListaLancamentos12 ORDER BY numerovenda, numerocli, datasaida;
SELECT * FROM ListaItens12 ORDER BY numerovenda, numerolanc;
SELECT * FROM PendenciasCli12 ORDER BY NumeroVenda, NumeroCli;
SELECT * FROM CadClientesEnt12 ORDER BY numerocli;
SELECT * FROM CadClientesComod12 ORDER BY numerocli, numlancamento;
SQL
}
