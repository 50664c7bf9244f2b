#!/bin/bash
# Many runs, and none may end by a signal: a crash on the way out (a thread
# of the embedded engine left running while the client's exit code unloads
# it) shows only now and then, as a killed process with no box. Runs of
# the list and of the purge by turns on one site per worker, embedded,
# through the server, and embedded with a page write or read of the working
# database failing at a random point (the I/O-error shim). Every run must
# end with exit code 0 or 1 within its time; the counts are printed.
#   exit-stress.sh SOURCE_ROOT QUIVORA_EXE SHIM
# QUIVORA_STRESS_RUNS: runs per mode (120 by default), spread over
# QUIVORA_STRESS_WORKERS workers (8).
source "$(dirname "$0")/../support/testbed.sh"
root=$1
exe=$2
shim=$3
runs=${QUIVORA_STRESS_RUNS:-120}
workers=${QUIVORA_STRESS_WORKERS:-8}
source "$(dirname "$0")/sweep-lib.sh"
FaultRunStart exitstress "$exe" "$shim"

if ! (exec 3<>/dev/tcp/localhost/3050) 2>/dev/null; then
    echo "no Firebird server on localhost:3050 for the runs through the server" >&2
    exit 1
fi

MakeSampleSite "$work/site" || exit 1
unset QUIVORA_CONFIG

# The page writes and reads of the working database a healthy list makes:
# the failing runs fail one of them.
cp -a "$work/site" "$work/count"
WriteIni "$work/count.ini" "Database=$work/count/VENDAS.FDB" HostName=
IOFAULT_FILE=Quivora.FDB IOFAULT_REPORT=$work/count.report LD_PRELOAD=$preload QUIVORA_CONFIG=$work/count.ini \
    "$exe" "12|05/03/2022|INSERT" 2>/dev/null
read -r _ writes _ reads < <(tail -1 "$work/count.report")
if ! [ "${writes:-0}" -gt 0 ] 2>/dev/null || ! [ "${reads:-0}" -gt 0 ] 2>/dev/null; then
    echo "a healthy list made no page writes or reads of the working database" >&2
    exit 1
fi

# Worker MODE K COUNT: COUNT runs of MODE on a site of its own; one line per
# run, "MODE rc".
Worker() {
    local mode=$1 k=$2 count=$3 site=$work/$1-$2 host="" i rc param
    cp -a "$work/site" "$site"
    [ "$mode" = server ] && host=localhost && chown -R firebird:firebird "$site"
    WriteIni "$site.ini" "Database=$site/VENDAS.FDB" "HostName=$host"
    for ((i = 0; i < count; i++)); do
        param="12|05/03/2022|INSERT"
        ((i % 2)) && param="12|05/03/2022|DELETE"
        if [ "$mode" = failing ]; then
            local call=write at=$((RANDOM % writes + 1))
            ((RANDOM % 2)) && call=read at=$((RANDOM % reads + 1))
            IOFAULT_FILE=Quivora.FDB IOFAULT_CALL=$call IOFAULT_MODE=once IOFAULT_AT=$at \
                LD_PRELOAD=$preload QUIVORA_CONFIG=$site.ini timeout 120 "$exe" "$param" >/dev/null 2>&1
            rc=$?
        else
            QUIVORA_CONFIG=$site.ini timeout 120 "$exe" "$param" >/dev/null 2>"$site.err"
            rc=$?
            # A healthy run must also succeed.
            [ "$rc" = 0 ] || rc="$rc:$(head -c 200 "$site.err" | tr '\n' ' ')"
        fi
        echo "$mode $rc"
    done
}

status=0
for mode in embedded server failing; do
    per=$(((runs + workers - 1) / workers))
    for ((k = 0; k < workers; k++)); do Worker "$mode" "$k" "$per" >"$work/$mode-$k.out" & done
    wait
    cat "$work/$mode"-*.out >"$work/$mode.out"
    total=$(wc -l <"$work/$mode.out")
    # 124 is the timeout's, above 128 a signal's.
    signals=$(awk '{split($2, c, ":"); if (c[1] >= 124) n++} END {print n + 0}' "$work/$mode.out")
    # A healthy run must succeed; one on a failing disk may stop with its box.
    if [ "$mode" = failing ]; then
        bad=$(grep -vc -E " (0|1)$" "$work/$mode.out")
    else
        bad=$(grep -vc " 0$" "$work/$mode.out")
    fi
    echo "STRESS $mode: $total runs, $signals ended by a signal or the timeout, $bad not as they should"
    if [ "$total" -lt "$runs" ] || [ "$signals" != 0 ] || [ "$bad" != 0 ]; then
        grep -v " 0$" "$work/$mode.out" | sort | uniq -c | sort -rn | head -5 >&2
        status=1
    fi
done
exit $status
