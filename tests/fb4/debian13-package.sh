#!/bin/bash
# Debian 13 as a user's system: the program's .deb installed with dpkg in the
# Debian 13 root of scripts/firebird4-server, beside Debian 13's own Firebird
# 4 client, and the list run there on sites made by the installed scripts
# (Firebird 4's isql, embedded): once embedded, once through the Firebird 4
# server. The tables of both equal those the Debian 12 program leaves through
# the Firebird 3 server on the same data; so do those of a source with
# Firebird 4's types where the program reads them, and a column with a time
# zone is refused with nothing written. The package is removed again, so the
# root stays as it was built.
#   debian13-package.sh DEB
source "$(dirname "$0")/../support/testbed.sh"
deb=${1:?the .deb}
source "$here/fb4-lib.sh"
Fb4Layout
LinuxProgram
Cleanup() {
    "$fb4" exec env DEBIAN_FRONTEND=noninteractive dpkg --purge quivora >/dev/null 2>&1
    rm -rf "$base"
}
trap Cleanup EXIT

cp "$deb" "$base/quivora.deb"
echo "== dpkg -i $(basename "$deb") in Debian $("$fb4" exec cat /etc/debian_version)" >&2
"$fb4" exec env DEBIAN_FRONTEND=noninteractive dpkg -i "$base/quivora.deb" >&2 ||
    Fail "dpkg -i in the Debian 13 root"
Expect "the package's state in Debian 13" "install ok installed" \
    "$("$fb4" exec dpkg-query -W -f='${Status}' quivora 2>/dev/null)"
missing=$("$fb4" exec ldd /usr/bin/quivora /usr/lib/quivora/libquivora-gtk.so 2>&1 | grep 'not found')
Expect "libraries the program and its window module lack in Debian 13" "" "$missing"
client=$("$fb4" exec dpkg-query -W -f='${Version}' libfbclient2 2>/dev/null)
case "$client" in
4.*) echo "   with Debian 13's libfbclient2 $client" >&2 ;;
*) Fail "the root's client is not Firebird 4's: libfbclient2 $client" ;;
esac

# The Debian 12 program through the Firebird 3 server: the tables to equal.
MakeSite 3 "$base/fb3"
WriteIni "$base/fb3.ini" "Database=$base/fb3/VENDAS.FDB" HostName=localhost
QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$base/fb3.ini" "$linux" '12|05/03/2022|INSERT' 2>"$base/fb3.err"
Expect "the list on Firebird 3 ($(cat "$base/fb3.err"))" 0 "$?"
DumpAll 3 "$base/fb3" >"$base/fb3.dump"

# WAY HOST: the installed program in the root, HOST empty for embedded.
InRoot() {
    local way=$1 host=$2 site=$base/$1 code
    echo "== the installed quivora in Debian 13, $way" >&2
    mkdir -p "$site"
    chmod 0777 "$site"
    "$fb4" exec /usr/share/quivora/scripts/create-sample-source "$site" >/dev/null || Fail "$way: create-sample-source"
    "$fb4" exec /usr/share/quivora/scripts/create-working-db "$site" >/dev/null || Fail "$way: create-working-db"
    chmod 0666 "$site"/*.FDB
    SqlAt 4 "$site/VENDAS.FDB" "UPDATE CadClientesDetBrantova SET Observacoes = '$(Latin1Range 128 255)';
UPDATE CadClientesEnt SET Endereco = '$(Latin1Range 192 245)';
COMMIT;" || Fail "$way: LATIN1 text"
    WriteIni "$site/quivora.ini" "Database=$site/VENDAS.FDB" "HostName=$host" "LogFile=$site/quivora.log"
    "$fb4" exec env QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$site/quivora.ini" quivora '12|05/03/2022|INSERT' \
        2>"$site/stderr"
    code=$?
    Expect "$way: exit code ($(cat "$site/stderr"))" 0 "$code"
    echo "   log: $(cut -f 3- "$site/quivora.log" 2>/dev/null)" >&2
    Expect "$way: the site's on-disk structure" 13 \
        "$(SqlAt 4 "$site/Quivora.FDB" 'SET HEADING OFF; SELECT MON$ODS_MAJOR FROM MON$DATABASE;' | tr -dc 0-9)"
    DumpAll 4 "$site" >"$site.dump"
    if cmp -s "$base/fb3.dump" "$site.dump"; then
        echo "   tables identical to Firebird 3's ($(grep -vc '^==' "$site.dump") rows)" >&2
    else
        Fail "$way: the tables differ from Firebird 3's (< 3.0, > Debian 13)"
        diff "$base/fb3.dump" "$site.dump" | head -n 40 >&2
    fi
}
InRoot embedded ''
InRoot 'through the server' localhost

# The sample source with Firebird 4's types where the program reads them:
# every column it converts at once, and apart a sale's delivery date with a
# time zone, which it refuses before writing anything.
Retype() { printf '/^CREATE TABLE %s (/,/^);/s/^\\(  %s  *\\)[A-Z][A-Z ]*[A-Z]/\\1%s/\n' "$@"; }
MakeSite 4 "$base/new-types" "$(Retype vendasitens NumeroVenda INT128; Retype vendasitens ValorUnitItem 'DECFLOAT(16)'
    Retype vendasitens Quantidade 'DECFLOAT(34)'; Retype CtrlFaturamento ValorPagto 'NUMERIC(38,2)'
    Retype CtrlFaturamento ValorFat 'DECFLOAT(34)')"
Expect "the new-types site's columns of Firebird 4's types" 5 \
    "$(SqlAt 4 "$base/new-types/VENDAS.FDB" "SET HEADING OFF; SELECT COUNT(*) FROM RDB\$RELATION_FIELDS r
JOIN RDB\$FIELDS f ON f.RDB\$FIELD_NAME = r.RDB\$FIELD_SOURCE WHERE f.RDB\$FIELD_TYPE IN (24, 25, 26);" | tr -dc 0-9)"
MakeSite 4 "$base/zoned" "$(Retype vendas DataSaida 'TIMESTAMP WITH TIME ZONE')"
# NewTypesInRoot WAY HOST: the installed quivora on copies of both sites.
NewTypesInRoot() {
    local way=$1 host=$2 site code
    for site in new-types zoned; do
        echo "== the installed quivora in Debian 13, $way, the $site site" >&2
        mkdir -p "$base/$site-$way"
        chmod 0777 "$base/$site-$way"
        cp -p "$base/$site"/*.FDB "$base/$site-$way/"
        WriteIni "$base/$site-$way/quivora.ini" "Database=$base/$site-$way/VENDAS.FDB" "HostName=$host"
        "$fb4" exec env QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$base/$site-$way/quivora.ini" quivora '12|05/03/2022|INSERT' \
            2>"$base/$site-$way/stderr"
        code=$?
        DumpAll 4 "$base/$site-$way" >"$base/$site-$way.dump"
        if [ "$site" = new-types ]; then
            Expect "$way, $site: exit code ($(cat "$base/$site-$way/stderr"))" 0 "$code"
            cmp -s "$base/fb3.dump" "$base/$site-$way.dump" || {
                Fail "$way, $site: the tables differ from Firebird 3's (< 3.0, > Debian 13)"
                diff "$base/fb3.dump" "$base/$site-$way.dump" | head -n 40 >&2
            }
        else
            Expect "$way, $site: exit code" 1 "$code"
            Expect "$way, $site: the refusal" \
                "A coluna 'DATASAIDA' é do tipo TIMESTAMP WITH TIME ZONE, que este programa não lê." \
                "$(cat "$base/$site-$way/stderr")"
            Expect "$way, $site: rows written" "" "$(sed '/^== STATUSLISTA/,$d' "$base/$site-$way.dump" | grep -av '^==')"
        fi
    done
}
NewTypesInRoot embedded ''
NewTypesInRoot server localhost

echo "== the installed quivora in Debian 13 without QUIVORA_HEADLESS and without a display" >&2
# It loads its window module, against Debian 13's GTK, then finds no
# display and runs without a window.
"$fb4" exec env -u DISPLAY -u WAYLAND_DISPLAY QUIVORA_CONFIG="$base/embedded/quivora.ini" quivora '12|01/01/2000|DELETE' \
    2>"$base/nodisplay.err"
Expect "no display: exit code ($(cat "$base/nodisplay.err"))" 0 "$?"
grep -q "window module" "$base/nodisplay.err" && Fail "the window module did not load: $(cat "$base/nodisplay.err")"

Passed
