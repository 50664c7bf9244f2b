# The sample site in a folder, attached through the embedded engine:
#   MakeSampleSite DIR   the sample sales database, the working database and
#                        a configuration naming them; QUIVORA_CONFIG points
#                        at it. Needs $root, the checkout.
MakeSampleSite() {
    local dir=$1
    "$root/scripts/create-sample-source" "$dir" >/dev/null || return 1
    "$root/scripts/create-working-db" "$dir" >/dev/null || return 1
    cat >"$dir/ConnectionDefs_Darvex.ini" <<INI
[FireBird]
Database=$dir/VENDAS.FDB
HostName=
INI
    export QUIVORA_CONFIG=$dir/ConnectionDefs_Darvex.ini
}
