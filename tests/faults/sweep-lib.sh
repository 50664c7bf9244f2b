# What the fault sweeps share: the failure count, their site and the dump
# of the seller's tables they compare with a clean run's.

FAILURES=0
Fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# SweepSite ROOT DIR: the sample source grown to 200 sales of the day, so
# each walk writes pages of its own, and an empty working database, in DIR.
SweepSite() {
    "$1/scripts/create-sample-source" "$2" >/dev/null || exit 1
    sed 's/n < 1200/n < 200/' "$1/tests/e2e/big-site.sql" | isql-fb -q -b "$2/VENDAS.FDB" >/dev/null || exit 1
    "$1/scripts/create-working-db" "$2" >/dev/null || exit 1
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
