# Helpers for the tests that run the program on Firebird 3.0 and Firebird
# 4.0 side by side: the shared Firebird 3 server on localhost:3050 and the
# Firebird 4 server of scripts/firebird4-server (Debian 13's, in a namespace
# of its own, reached at its address). Source it; it defines functions only.
#
#   Fb4Layout              sets fb4 (the server script), fb4host, fb4root (the
#                          Debian 13 root), base (a folder both servers see,
#                          removed at exit) and exits when either server is down
#   LinuxProgram           sets linux, the Linux program the tests run
#                          (QUIVORA_LINUX_EXE, else build/quivora), and exits
#                          when it is not built
#   HostOf ENGINE          localhost for 3, the Firebird 4 server's address for 4
#   MakeSite ENGINE DIR [SED]
#                          the sample site (VENDAS.FDB, Quivora.FDB) in DIR,
#                          made with that engine's own isql-fb, LATIN1 text
#                          0x80-0xFF in it; SED, a sed script, changes the
#                          source's definition first
#   SqlAt ENGINE DB SQL    SQL through that engine's server (Debian 12's isql)
#   Client4 CMD...         CMD of the Debian 13 root (Firebird 4.0's isql-fb and
#                          client) in the host's own network, where
#                          localhost:3050 is the Firebird 3 server
#   DumpAll ENGINE DIR     every table of DIR/Quivora.FDB, one sorted block
#                          per table (times of day as set/null), raw LATIN1
#   Normalise              the site folders and server names of a message
#                          made alike, so the engines' messages compare

Fb4Layout() {
    fb4=$root/scripts/firebird4-server
    export ISC_USER=${ISC_USER:-SYSDBA}
    export ISC_PASSWORD=${ISC_PASSWORD:-kqtzvw83}
    "$root/scripts/firebird-server" status >/dev/null 2>&1 ||
        { echo "no Firebird 3 server on localhost:3050 (scripts/firebird-server start)" >&2; exit 1; }
    "$fb4" status ||
        { echo "no Firebird 4 server (scripts/firebird4-server start, as root)" >&2; exit 1; }
    fb4host=$("$fb4" address)
    fb4root=$("$fb4" root)
    mkdir -p /tmp/quivora-fb4
    base=$(mktemp -d /tmp/quivora-fb4/engines.XXXXXX)
    chmod 0777 "$base"
}

LinuxProgram() {
    linux=${QUIVORA_LINUX_EXE:-$root/build/quivora}
    [ -x "$linux" ] || { echo "$linux is missing: build the project first" >&2; exit 1; }
}

HostOf() { if [ "$1" = 3 ]; then echo localhost; else echo "$fb4host"; fi; }

SqlAt() {
    isql-fb -q -b -ch UTF8 -user "$ISC_USER" -password "$ISC_PASSWORD" "$(HostOf "$1"):$2" <<<"$3"
}

# A plain chroot, not the server's namespaces: a remote attachment needs
# neither /proc nor the server's mounts, and entering those costs a look at
# every process, which would slow a loop of reads several times.
Client4() { chroot "$fb4root" "$@"; }

Latin1Range() {
    local i
    for i in $(seq "$1" "$2"); do printf "\\x$(printf %x "$i")"; done | iconv -f LATIN1 -t UTF-8
}

MakeSite() {
    local engine=$1 dir=$2 edit=${3:-}
    mkdir -p "$dir"
    chmod 0777 "$dir"
    # Each engine's own isql, through its own server: the files are ODS 12
    # and ODS 13, and no embedded engine meets the lock files of others.
    local isql=(env LC_ALL=C.UTF-8 isql-fb -q -bail)
    [ "$engine" = 3 ] || isql=("$fb4" exec "${isql[@]}")
    { echo "SET NAMES UTF8;"
      echo "CREATE DATABASE 'localhost:$dir/VENDAS.FDB' PAGE_SIZE 8192 DEFAULT CHARACTER SET LATIN1;"
      sed -e "${edit:-}" "$root/sql/source-sample.sql"; } |
        "${isql[@]}" >/dev/null || Fail "Firebird $engine source in $dir"
    { echo "SET SQL DIALECT 3;"
      echo "CREATE DATABASE 'localhost:$dir/Quivora.FDB' DEFAULT CHARACTER SET LATIN1;"
      cat "$root/sql/Quivora.sql"; } |
        "${isql[@]}" >/dev/null || Fail "Firebird $engine working database in $dir"
    chmod 0666 "$dir"/*.FDB
    SqlAt "$engine" "$dir/VENDAS.FDB" "UPDATE CadClientesDetBrantova SET Observacoes = '$(Latin1Range 128 255)';
UPDATE CadClientesEnt SET Endereco = '$(Latin1Range 192 245)';
COMMIT;" || Fail "LATIN1 text in $dir"
}

Isql() {
    isql-fb -q -b -ch NONE -user "$ISC_USER" -password "$ISC_PASSWORD" "$(HostOf "$1"):$2/Quivora.FDB"
}

DumpAll() {
    local engine=$1 dir=$2 table
    for table in $(Isql "$engine" "$dir" <<<"SET HEADING OFF;
SELECT TRIM(RDB\$RELATION_NAME) FROM RDB\$RELATIONS WHERE COALESCE(RDB\$SYSTEM_FLAG, 0) = 0 ORDER BY 1;"); do
        echo "== $table"
        if [ "$table" = STATUSLISTA ]; then
            Isql "$engine" "$dir" <<<"SET HEADING OFF; SELECT IDVENDEDOR, DATASAIDA, LISTAFINALIZADA,
IIF(HORAINICIO IS NULL, 'null', 'set'), IIF(HORAFIM IS NULL, 'null', 'set') FROM StatusLista ORDER BY ID;" 2>&1
        else
            Isql "$engine" "$dir" <<<"SET HEADING OFF; SELECT * FROM $table;" 2>&1 | LC_ALL=C sort
        fi | sed '/^[[:space:]]*$/d'
    done
}

Normalise() { sed -e "s|$base/fb[34]|SITE|g" -e "s|$fb4host|HOST|g" -e "s|localhost|HOST|g"; }
