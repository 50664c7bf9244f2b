# Helpers for the tests that run the program on Firebird 3.0 and Firebird
# 4.0 side by side: the shared Firebird 3 server on localhost:3050 and the
# Firebird 4 server of scripts/firebird4-server (Debian 13's, in a namespace
# of its own, reached at its address). Source it after tests/support/testbed.sh
# (which has the sites and SQL on either engine); it defines functions only.
#
#   Fb4Layout              sets fb4 (the server script), fb4host, fb4root (the
#                          Debian 13 root), base (a folder both servers see,
#                          removed at exit) and exits when either server is down
#   Client4 CMD...         CMD of the Debian 13 root (Firebird 4.0's isql-fb and
#                          client) in the host's own network, where
#                          localhost:3050 is the Firebird 3 server
#   Fb4Session linux|windows
#                          the layout with the Linux program, or with
#                          Quivora.exe under Wine (ClientSession of
#                          wine-client-lib.sh); sets artifacts and the EXIT
#                          trap that removes the sites
#   DumpAll ENGINE DIR     every table of DIR/Quivora.FDB, one sorted block
#                          per table (times of day as set/null), raw LATIN1
#   Normalise              the site folders and server names of a message
#                          made alike, so the engines' messages compare

Fb4Session() {
    if [ "$1" = windows ]; then
        source "$root/tests/windows/wine-client-lib.sh"
        WineRequire
        ClientSession
        Fb4Layout
        trap 'WineStop; rm -rf "$sites" "$base"' EXIT
        artifacts=$XVFB_ARTIFACTS
    else
        Fb4Layout
        trap 'rm -rf "$base"' EXIT
        LinuxProgram
        artifacts=${QUIVORA_ARTIFACTS:-$root/build/artifacts}
        mkdir -p "$artifacts"
    fi
}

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

# A plain chroot, not the server's namespaces: a remote attachment needs
# neither /proc nor the server's mounts, and entering those costs a look at
# every process, which would slow a loop of reads several times.
Client4() { chroot "$fb4root" "$@"; }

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
