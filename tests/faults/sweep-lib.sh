# What the fault sweeps share beside the test bed: their site, the check that
# a database came through a fault sound, and the dump of the seller's tables
# they compare with a clean run's.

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
