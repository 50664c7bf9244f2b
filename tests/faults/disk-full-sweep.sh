#!/bin/bash
# A first list run on a disk that fills up, at every point from no free
# space at all to past what the run needs, a page apart: the table
# creation, every walk and the finish each meet the full disk somewhere.
# Embedded and through the server. At every point the working database
# still opens, the engine's validation (gfix -v -full) finds no error, the
# server is still the same process, a run that failed showed one box whose
# text begins with the engine's I/O error, and a rerun once the disk has
# room leaves the seller's tables exactly as a clean run does.
#   disk-full-sweep.sh SOURCE_ROOT QUIVORA_EXE
# Needs root (to mount a small tmpfs); skipped (exit 77) without it.
source "$(dirname "$0")/../support/testbed.sh"
root=$1
exe=$2
export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD=${ISC_PASSWORD:-kqtzvw83} LC_ALL=C.UTF-8
export QUIVORA_HEADLESS=1
unset QUIVORA_CONFIG
PAGE_KB=8  # the page size of the working database the scripts make

work=$(mktemp -d /tmp/quivora-diskfull.XXXXXX)
disk=$work/disk
mkdir -p "$disk"
chmod 0777 "$work" "$disk"
Cleanup() {
    umount -l "$disk" 2>/dev/null
    rm -rf "$work"
}
trap Cleanup EXIT
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=16m,mode=0777 tmpfs "$disk" 2>/dev/null; then
    echo "SKIP: cannot mount a small file system here (needs root)" >&2
    exit 77
fi
umount "$disk"

source "$(dirname "$0")/sweep-lib.sh"

# The site: the sample source grown to 200 sales of the day, so each walk
# writes pages of its own, and an empty working database.
site=$work/site
SweepSite "$root" "$site"
chown firebird:firebird "$site"/*.FDB

# Config FOLDER HOST: the configuration file of a site in FOLDER.
Config() {
    WriteIni "$work/site.ini" "Database=$1/VENDAS.FDB" "HostName=$2"
    echo "$work/site.ini"
}
Locator() { if [ -n "$2" ]; then echo "$2:$1/Quivora.FDB"; else echo "$1/Quivora.FDB"; fi; }

# The clean run, and how far a first run grows the working database.
clean=$work/clean
cp -a "$site" "$clean"
before=$(stat -c %s "$clean/Quivora.FDB")
QUIVORA_CONFIG=$(Config "$clean" "") "$exe" "12|05/03/2022|INSERT" || { echo "the clean run failed" >&2; exit 1; }
growthKb=$(( ($(stat -c %s "$clean/Quivora.FDB") - before) / 1024 ))
Dump "$clean/Quivora.FDB" >"$work/clean.dump"
grep -q NUMEROVENDA "$work/clean.dump" || { echo "no rows in the clean run" >&2; cat "$work/clean.dump" >&2; exit 1; }
siteKb=$(du -sk "$site" | cut -f1)
echo "A first run grows the working database by $growthKb KB; free space tried from 0 to $((growthKb + 2 * PAGE_KB)) KB, every $PAGE_KB KB" >&2

EnginePids() { pgrep -x firebird | sort | tr '\n' ' '; }

# Point HOST FREE_KB: one run on a disk left with FREE_KB free. Prints one
# line: the point, the run's exit code and what was found wrong.
Point() {
    local host=$1 free=$2 problems="" config locator rc boxes enginesBefore
    if ! mount -t tmpfs -o "size=$((siteKb + growthKb + 1024))k,mode=0777" tmpfs "$disk"; then
        echo "$free KB free: the small disk could not be mounted"
        return
    fi
    cp "$site/VENDAS.FDB" "$site/Quivora.FDB" "$disk/"
    chown firebird:firebird "$disk"/*.FDB
    config=$(Config "$disk" "$host")
    locator=$(Locator "$disk" "$host")
    local avail
    avail=$(df -k --output=avail "$disk" | tail -1)
    [ "$avail" -gt "$free" ] && dd if=/dev/zero of="$disk/filler" bs=1k count=$((avail - free)) status=none 2>/dev/null
    enginesBefore=$(EnginePids)

    QUIVORA_CONFIG=$config timeout 300 "$exe" "12|05/03/2022|INSERT" 2>"$work/boxes.txt"
    rc=$?
    boxes=$(grep -c . "$work/boxes.txt")
    if [ "$rc" = 0 ]; then
        [ "$boxes" = 0 ] || problems+=" a run that ended well showed $boxes boxes;"
    else
        [ "$rc" = 1 ] || problems+=" exit code $rc;"
        [ "$boxes" = 1 ] || problems+=" $boxes boxes;"
        head -1 "$work/boxes.txt" | grep -q '^SQL Error: I/O error during' ||
            problems+=" the box does not begin with the I/O error: $(head -c 200 "$work/boxes.txt");"
    fi
    if [ -n "$host" ] && [ "$(EnginePids)" != "$enginesBefore" ]; then
        problems+=" the server's engine changed ($enginesBefore -> $(EnginePids));"
    fi

    rm -f "$disk/filler"
    problems+=$(Soundness "$locator" "the working database")
    if QUIVORA_CONFIG=$config timeout 300 "$exe" "12|05/03/2022|INSERT" 2>"$work/rerun.txt"; then
        Dump "$locator" >"$work/point.dump"
        cmp -s "$work/point.dump" "$work/clean.dump" || problems+=" the rerun's tables differ from a clean run's;"
    else
        problems+=" the rerun failed: $(head -c 200 "$work/rerun.txt");"
    fi
    umount "$disk"
    echo "$free KB free: exit $rc;${problems:- whole}"
}

for mode in embedded server; do
    host=""
    if [ "$mode" = server ]; then
        host=localhost
        if ! (exec 3<>/dev/tcp/localhost/3050) 2>/dev/null; then
            Fail "no Firebird server on localhost:3050 for the sweep through the server"
            continue
        fi
    fi
    points=0 whole=0 failedRuns=0
    for ((free = 0; free <= growthKb + 2 * PAGE_KB; free += PAGE_KB)); do
        line=$(Point "$host" "$free")
        echo "$mode: $line" >&2
        points=$((points + 1))
        case "$line" in
            *"; whole") whole=$((whole + 1)) ;;
            *) Fail "$mode: $line" ;;
        esac
        case "$line" in *"exit 0;"*) ;; *) failedRuns=$((failedRuns + 1)) ;; esac
    done
    echo "SWEEP $mode: $points points tried, $failedRuns runs stopped by the full disk, the database whole at $whole" >&2
    [ "$failedRuns" -gt 0 ] || Fail "$mode: the disk was never full enough to stop a run"
done

if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES failures" >&2
    exit 1
fi
echo "all points whole" >&2
