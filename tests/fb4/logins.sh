#!/bin/bash
# Firebird 4.0's login and wire defaults with the Linux program (Debian 12's
# client): with the server's defaults (Srp256, wire encryption required) and
# with a database that accepts the Srp login alone the list runs; with a
# database that accepts only a login the client cannot make, the program
# says why it cannot connect, naming the database, and writes nothing.
# The per-database logins are the server's databases.conf entries for the
# folders named there (scripts/firebird4-server start writes them).
# The table of cases goes to the artifacts folder (fb4-logins.txt).
source "$(dirname "$0")/../support/testbed.sh"
source "$here/fb4-lib.sh"
Fb4Session linux
table=$artifacts/fb4-logins.txt
sites=()
trap 'rm -rf "$base" "${sites[@]}"' EXIT

# The defaults stand: firebird.conf of the root sets neither.
conf=$("$fb4" exec cat /etc/firebird/4.0/firebird.conf)
grep -Eq '^[[:space:]]*(AuthServer|WireCrypt)[[:space:]]*=' <<<"$conf" &&
    Fail "the root's firebird.conf changes the login or wire defaults: $(grep -E '^[[:space:]]*(AuthServer|WireCrypt)' <<<"$conf")"

printf '| server side | login the client made | wire encrypted | exit | message |\n|---|---|---|---|---|\n' >"$table"

# Case WHAT DIR WANT_METHOD WANT_CODE: the list on the site in DIR.
Case() {
    local what=$1 dir=$2 method=$3 want=$4 seen="-" crypt="-" code text
    echo "== $what" >&2
    rm -rf "$dir"
    sites+=("$dir")
    MakeSite 4 "$dir"
    read -r seen crypt < <(SqlAt 4 "$dir/VENDAS.FDB" "SET HEADING OFF;
SELECT TRIM(MON\$AUTH_METHOD), IIF(MON\$WIRE_ENCRYPTED, 'yes', 'no') FROM MON\$ATTACHMENTS
WHERE MON\$ATTACHMENT_ID = CURRENT_CONNECTION;" | sed '/^[[:space:]]*$/d')
    Expect "$what: the login Debian 12's client makes" "$method" "$seen"
    Expect "$what: wire encryption" yes "$crypt"
    WriteIni "$base/${dir##*/}.ini" "Database=$dir/VENDAS.FDB" "HostName=$fb4host"
    QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$base/${dir##*/}.ini" "$linux" '12|05/03/2022|INSERT' 2>"$base/${dir##*/}.err"
    code=$?
    text=$(cat "$base/${dir##*/}.err")
    Expect "$what: exit code ($text)" "$want" "$code"
    printf '| %s | %s | %s | %s | %s |\n' "$what" "$seen" "$crypt" "$code" "$(Normalise <<<"${text:-none}")" >>"$table"
}

Case 'defaults (Srp256, wire encryption required)' "$base/defaults" Srp256 0
rows=$(SqlAt 4 "$base/defaults/Quivora.FDB" 'SET HEADING OFF; SELECT COUNT(*) FROM ListaLancamentos12;' | tr -dc 0-9)
[ "${rows:-0}" -ge 3 ] || Fail "defaults: the list left ${rows:-no} sales"

Case 'AuthServer = Srp' /tmp/quivora-fb4/login-srp Srp 0
rows=$(SqlAt 4 "/tmp/quivora-fb4/login-srp/Quivora.FDB" 'SET HEADING OFF; SELECT COUNT(*) FROM ListaLancamentos12;' | tr -dc 0-9)
[ "${rows:-0}" -ge 3 ] || Fail "Srp alone: the list left ${rows:-no} sales"

# The site is made before its entry shuts the door: through the default
# login, then moved where only Legacy_Auth is accepted.
echo "== AuthServer = Legacy_Auth (no such user)" >&2
MakeSite 4 "$base/legacy-made"
mkdir -p /tmp/quivora-fb4/login-legacy
chmod 0777 /tmp/quivora-fb4/login-legacy
sites+=(/tmp/quivora-fb4/login-legacy)
rm -f /tmp/quivora-fb4/login-legacy/*
cp -a "$base/legacy-made/VENDAS.FDB" "$base/legacy-made/Quivora.FDB" /tmp/quivora-fb4/login-legacy/
WriteIni "$base/legacy.ini" "Database=/tmp/quivora-fb4/login-legacy/VENDAS.FDB" "HostName=$fb4host"
QUIVORA_HEADLESS=1 QUIVORA_CONFIG="$base/legacy.ini" "$linux" '12|05/03/2022|INSERT' 2>"$base/legacy.err"
code=$?
text=$(cat "$base/legacy.err")
Expect "Legacy_Auth only: exit code ($text)" 1 "$code"
case "$text" in
"Erro de conexão com o banco de dados! "*/tmp/quivora-fb4/login-legacy/VENDAS.FDB*"Your user name and password are not defined"*) ;;
*) Fail "Legacy_Auth only: the message does not say the login was refused for that database: $text" ;;
esac
printf '| %s | %s | %s | %s | %s |\n' 'AuthServer = Legacy_Auth (no such user)' refused - "$code" \
    "$(Normalise <<<"$text" | sed 's|/tmp/quivora-fb4/login-legacy|SITE|g')" >>"$table"

cat "$table" >&2
Passed
