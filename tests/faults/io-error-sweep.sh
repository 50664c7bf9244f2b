#!/bin/bash
# Runs on a failing disk: a preloaded shim (IoFaultShim.c) fails the N-th
# page write or read of a database file with EIO, once or from then on,
# at every point N of a first list run, of a list on existing tables and
# of a purge, embedded, forced writes on; the first run's writes of the
# source too, and its reads of both files. At every point:
# - the database opens, and the engine's validation (gfix -v -full) finds
#   no error;
# - a rerun on a healthy disk leaves the tables a clean run leaves;
# - the failed run exited 0 with the tables of a clean run, where what
#   failed was a read, a write one of the engine's own threads made on its
#   own schedule (the engine writes the page again later and tells only
#   its log, firebird.log), or the zeros with which the engine reserves
#   pages at the end of the file (it then writes the page it needs, and
#   reports that). In a list, any other write that failed in one of the
#   program's calls (on its main thread) never ends in exit 0. A purge, and
#   a run on the source, which it only reads, leave the engine pages to
#   write when it closes the file at the last detach (writes after which it
#   reads nothing before the close): its header, its system tables, the
#   states of transactions that only read. What fails there the engine
#   tells nobody (only its log), and nothing committed depends on it. Or it
#   exited 1 with one box naming the I/O error on that file (a read at the
#   attach: saying that the file could not be read), and then had the
#   engine validate the working database (the source after a write). On a
#   disk that keeps failing the validation may fail too, and a second box
#   says so;
# - a purge stopped by a fault left its tables as they were, or purged:
#   where it did not, isql-fb alone, with the same page write failing,
#   must lose the same rows (a fault of Firebird 3.0, not the program's).
# Prints a SWEEP line of counts per case.
#   io-error-sweep.sh SOURCE_ROOT QUIVORA_EXE SHIM
# IO_SWEEP_EVERY=K tries every K-th point of the first run's writes and
# reads and of the list on existing tables (3 by default, the sticky
# writes starting one point further on, so that the two modes together
# meet two points in three); 1 tries them all. The purge's points, the
# source's writes and the first run's last eight writes (the release of
# the seller's lock) are all tried.
# Skipped (exit 77) where the engine's log cannot be read: whether a run
# validated its database is read there.
source "$(dirname "$0")/../support/testbed.sh"
root=$1
exe=$2
shim=$3
every=${IO_SWEEP_EVERY:-3}
source "$(dirname "$0")/sweep-lib.sh"
FaultRunStart ioerror "$exe" "$shim"

# The site: the sample source grown to 200 sales of the day, so each walk
# writes pages of its own, and an empty working database; and the same
# site after a clean first run, for the purge.
site=$work/site
SweepSite "$root" "$site"

# Config FOLDER: the configuration file of a site in FOLDER, embedded.
Config() {
    WriteIni "$1.ini" "Database=$1/VENDAS.FDB" HostName=
    echo "$1.ini"
}


List="12|05/03/2022|INSERT"
Purge="12|05/03/2022|DELETE"

# The clean runs: a first run on the empty site, the same list again on
# the tables it made, then a purge of its date.
listed=$work/listed
cp -a "$site" "$listed"
QUIVORA_CONFIG=$(Config "$listed") "$exe" "$List" || { echo "the clean first run failed" >&2; exit 1; }
Dump "$listed/Quivora.FDB" >"$work/list.dump"
grep -q NUMEROVENDA "$work/list.dump" || { echo "no rows in the clean run" >&2; cat "$work/list.dump" >&2; exit 1; }
relisted=$work/relisted
cp -a "$listed" "$relisted"
QUIVORA_CONFIG=$(Config "$relisted") "$exe" "$List" || { echo "the clean list on existing tables failed" >&2; exit 1; }
Dump "$relisted/Quivora.FDB" >"$work/relist.dump"
purged=$work/purged
cp -a "$listed" "$purged"
QUIVORA_CONFIG=$(Config "$purged") "$exe" "$Purge" || { echo "the clean purge failed" >&2; exit 1; }
Dump "$purged/Quivora.FDB" >"$work/purge.dump"
cmp -s "$work/purge.dump" "$work/list.dump" && { echo "the clean purge deleted nothing" >&2; exit 1; }

# The engine's log: the one where validating the clean site leaves its
# mark. The runs' validations are read there.
gfix -v -full -user "$ISC_USER" -password "$ISC_PASSWORD" "$purged/Quivora.FDB" >/dev/null 2>&1
engineLog=""
for candidate in /var/log/firebird/*.log "${FIREBIRD:-/nonexistent}/firebird.log" /tmp/firebird/firebird.log; do
    [ -r "$candidate" ] && tail -n 200 "$candidate" | grep -qF "Database: $purged/Quivora.FDB" && engineLog=$candidate
done
if [ -z "$engineLog" ]; then
    echo "SKIP: the engine's log (firebird.log), which tells whether a run validated its database, cannot be read here" >&2
    exit 77
fi

# Validations FILE FROM_LINE: how often the engine's log says it began to
# validate FILE after line FROM_LINE.
Validations() {
    tail -n "+$(($2 + 1))" "$engineLog" | grep -A1 -xF $'\t'"Database: $1" | grep -c 'Validation started'
}

# The purge's one statement as the program sends it, with the date in
# place of its parameter, and a rollback: what Firebird alone does with a
# purge whose page write fails.
cat >"$work/purge-alone.sql" <<'EOF'
SET TRANSACTION READ WRITE NO WAIT READ COMMITTED RECORD_VERSION;
SET TERM ^ ;
EXECUTE BLOCK RETURNS (ITEMS BIGINT, INVOICES BIGINT, SALES BIGINT)
AS
DECLARE SALE INTEGER;
DECLARE DELIVERY DATE = '2022-03-05';
BEGIN
  ITEMS = 0;
  INVOICES = 0;
  FOR SELECT numerovenda FROM listalancamentos12 WHERE (datasaida) = :DELIVERY INTO :SALE DO
  BEGIN
    SALE = COALESCE(SALE, 0);
    DELETE FROM listaitens12 WHERE (numerovenda) = :SALE;
    ITEMS = ITEMS + ROW_COUNT;
    DELETE FROM pendenciascli12 WHERE (numerovenda) = :SALE;
    INVOICES = INVOICES + ROW_COUNT;
  END
  DELETE FROM listalancamentos12 WHERE (datasaida) = :DELIVERY;
  SALES = ROW_COUNT;
  SUSPEND;
END^
SET TERM ; ^
ROLLBACK;
EOF

# EngineAloneLoses BASE OFFSET FAILED_DUMP: whether isql-fb, purging a copy
# of BASE with the first write at byte OFFSET failing and rolling back,
# leaves the tables of FAILED_DUMP. Firebird 3.0 itself loses a committed
# row when the write of the page a DELETE is moving record versions from
# fails: such a point is the engine's, not the program's.
EngineAloneLoses() {
    local alone=$work/alone
    rm -rf "$alone"
    cp -a "$1" "$alone"
    IOFAULT_FILE=Quivora.FDB IOFAULT_OFFSET=$2 IOFAULT_AT=1 LD_PRELOAD=$shim \
        isql-fb -q -i "$work/purge-alone.sql" "$alone/Quivora.FDB" >/dev/null 2>&1
    Dump "$alone/Quivora.FDB" >"$work/alone.dump"
    cmp -s "$work/alone.dump" "$3"
}

# Calls BASE PARAM FILE: how many page writes and reads of FILE a healthy
# run of PARAM makes on a copy of BASE.
Calls() {
    local copy=$work/count
    rm -rf "$copy"
    cp -a "$1" "$copy"
    IOFAULT_FILE=$3 IOFAULT_REPORT=$work/count.report LD_PRELOAD=$preload QUIVORA_CONFIG=$(Config "$copy") \
        "$exe" "$2" 2>/dev/null
    tail -1 "$work/count.report"
    rm -f "$work/count.report"
}

# Point BASE PARAM CLEAN_DUMP FILE CALL MODE N [closing]: one run on a copy
# of BASE whose N-th CALL of FILE fails; "closing" when the engine may have
# pages left to write as it closes the file (a write after which it reads
# nothing before closing it). Prints one line: the point, what the run did
# (exit code, boxes, failed calls, validations) and what was found wrong,
# or "whole".
Point() {
    local base=$1 param=$2 clean=$3 file=$4 call=$5 mode=$6 n=$7 closing=${8:-}
    local copy=$work/point problems="" refusal="" config rc boxes failed inCalls validations logFrom target
    rm -rf "$copy" "$work/point.report"
    cp -a "$base" "$copy"
    config=$(Config "$copy")
    target=$copy/$file
    logFrom=$(wc -l <"$engineLog")

    IOFAULT_FILE=$file IOFAULT_CALL=$call IOFAULT_MODE=$mode IOFAULT_AT=$n IOFAULT_REPORT=$work/point.report \
        LD_PRELOAD=$preload QUIVORA_CONFIG=$config timeout 300 "$exe" "$param" 2>"$work/boxes.txt"
    rc=$?
    Dump "$copy/Quivora.FDB" >"$work/failed.dump"
    boxes=$(grep -c . "$work/boxes.txt")
    failed=$(grep -c '^failed' "$work/point.report" 2>/dev/null)
    # Writes that failed in one of its calls, and of those the ones after
    # which the file was closed without another read: the engine's close.
    inCalls=$(grep '^failed write .*, on the main thread, ' "$work/point.report" 2>/dev/null | grep -vc ' of zeros at ')
    local closedAfter atClose
    closedAfter=$(sed -n 's/^closed after \([0-9]*\) reads$/\1/p' "$work/point.report" 2>/dev/null | tail -1)
    atClose=$(grep '^failed write .*, on the main thread, ' "$work/point.report" 2>/dev/null | grep -v ' of zeros at ' |
        grep -c ", after ${closedAfter:-none} reads$")
    validations=$(Validations "$target" "$logFrom")
    case "$rc" in
        0)
            [ "$boxes" = 0 ] || problems+=" a run that ended well showed $boxes boxes;"
            cmp -s "$work/failed.dump" "$clean" || problems+=" it exited 0 and its tables differ from a clean run's;"
            [ "$inCalls" = 0 ] || { [ "$closing" = closing ] && [ "$atClose" = "$inCalls" ]; } ||
                problems+=" it exited 0 though a write failed in one of its calls;"
            ;;
        1)
            [ "$failed" -gt 0 ] || problems+=" exit 1 without a failed call;"
            local first
            first=$(head -1 "$work/boxes.txt")
            # On a disk that keeps failing, the validation that follows the
            # run fails as well, and says so in a box of its own.
            if [ "$mode" = sticky ] && [ "$boxes" = 2 ] &&
                sed -n 2p "$work/boxes.txt" | grep -qF "O banco de dados $target não pôde ser verificado"; then
                refusal=" validation refused;"
            elif [ "$boxes" != 1 ]; then
                problems+=" $boxes boxes: $(tr '\n' '|' <"$work/boxes.txt" | head -c 600);"
            fi
            # The working database is validated after a failed read or
            # write, the source, which the run only reads, after a write.
            if [[ $first == *"I/O error during \"$call\" operation for file \"$target\""* ]]; then
                [ "$validations" -gt 0 ] || [ -n "$refusal" ] || { [ "$file" != Quivora.FDB ] && [ "$call" = read ]; } ||
                    problems+=" no validation after the failed $call;"
            elif [[ $first != *"O arquivo $target não pôde ser lido ao conectar"* ]]; then
                problems+=" the box does not name the I/O error on $file: ${first:0:300};"
            fi
            ;;
        *) problems+=" exit code $rc (a crash, a hang or a refusal): $(head -c 300 "$work/boxes.txt");" ;;
    esac

    problems+=$(Soundness "$target" "$file")
    # A purge stopped by a fault has committed all of it, when the fault
    # came after its commit, or nothing: its tables are those it started
    # from, unless the engine lost rows itself.
    local lost=""
    if [ "$param" = "$Purge" ] && [ "$rc" = 1 ] && ! cmp -s "$work/failed.dump" "$work/list.dump" &&
        ! cmp -s "$work/failed.dump" "$clean"; then
        local offset
        offset=$(sed -n 's/^failed write [0-9]*: [0-9]* bytes\( of zeros\)\? at \([0-9]*\), .*$/\2/p' "$work/point.report" | head -1)
        if [ -n "$offset" ] && EngineAloneLoses "$base" "$offset" "$work/failed.dump"; then
            lost=" the engine lost rows, as isql-fb alone does with that write failing;"
        else
            problems+=" the failed purge changed the tables;"
        fi
    fi
    if QUIVORA_CONFIG=$config timeout 300 "$exe" "$param" 2>"$work/rerun.txt"; then
        Dump "$copy/Quivora.FDB" >"$work/point.dump"
        cmp -s "$work/point.dump" "$clean" || [ -n "$lost" ] || problems+=" the rerun's tables differ from a clean run's;"
    else
        problems+=" the rerun failed: $(head -c 300 "$work/rerun.txt");"
    fi
    # A point that went wrong is kept for whoever reads the failure.
    if [ -n "$problems" ] && [ -n "${QUIVORA_ARTIFACTS:-}" ]; then
        local kept=$QUIVORA_ARTIFACTS/io-error-sweep/$file-$call-$mode-$n
        rm -rf "$kept"
        mkdir -p "$kept" && cp -a "$copy"/*.FDB "$work/boxes.txt" "$work/point.report" "$kept/" 2>/dev/null
    fi
    echo "$call $n: exit $rc, $boxes boxes, $failed failed ($inCalls page writes in its calls), $validations validations;$refusal$lost${problems:- whole}"
}

# Sweep NAME BASE PARAM CLEAN_DUMP FILE CALL MODE FIRST STEP [closing]: the
# points FIRST, FIRST+STEP, ... up to the calls a healthy run makes, and a
# line of counts. A FIRST of 0 or less counts from the last call back: -4 is
# the fifth call from the end.
Sweep() {
    local name=$1 base=$2 param=$3 clean=$4 file=$5 call=$6 mode=$7 first=$8 step=$9 closing=${10:-}
    local counts total points=0 whole=0 stopped=0 retried=0 validated=0 refused=0 lost=0 missed=0 line
    counts=$(Calls "$base" "$param" "$file")
    if [ "$call" = write ]; then total=$(echo "$counts" | awk '{print $2}'); else total=$(echo "$counts" | awk '{print $4}'); fi
    if ! [ "${total:-0}" -gt 0 ] 2>/dev/null; then
        Fail "$name: a healthy run made no ${call}s of $file ($counts)"
        return
    fi
    [ "$first" -gt 0 ] || first=$((total + first))
    [ "$first" -gt 0 ] || first=1
    for ((n = first; n <= total; n += step)); do
        line=$(Point "$base" "$param" "$clean" "$file" "$call" "$mode" "$n" "$closing")
        echo "$name: $line" >&2
        points=$((points + 1))
        case "$line" in
            *"; whole") whole=$((whole + 1)) ;;
            *) Fail "$name: $line" ;;
        esac
        case "$line" in
            *"exit 1, "*) stopped=$((stopped + 1)) ;;
            *"exit 0, "*", 0 failed "*) missed=$((missed + 1)) ;;
            *"exit 0, "*) retried=$((retried + 1)) ;;
        esac
        case "$line" in *"exit 1, "*", 0 validations;"*) ;; *"exit 1, "*) validated=$((validated + 1)) ;; esac
        case "$line" in *"validation refused;"*) refused=$((refused + 1)) ;; esac
        case "$line" in *"the engine lost rows"*) lost=$((lost + 1)) ;; esac
    done
    echo "SWEEP $name: $total ${call}s of $file, $points points tried, $whole whole, $stopped exit 1 with one box" \
         "naming the I/O error ($refused of them followed by the box saying the validation could not be done)," \
         "$retried exit 0 (a read, a write of the engine's own thread or of its reserve), $validated validated after a failed $call," \
         "$lost where Firebird itself lost a row, $missed past the run's last $call" >&2
}

offset=1
for mode in once sticky; do
    Sweep "first run, writes, $mode" "$site" "$List" "$work/list.dump" Quivora.FDB write "$mode" "$offset" "$every"
    # The last writes of a run are the release of the seller's lock, after
    # the list's last commit: every one of them, whatever the step above
    # meets.
    Sweep "first run, last writes, $mode" "$site" "$List" "$work/list.dump" Quivora.FDB write "$mode" -7 1
    Sweep "list on existing tables, writes, $mode" "$listed" "$List" "$work/relist.dump" Quivora.FDB write "$mode" "$offset" "$every"
    Sweep "purge, writes, $mode" "$listed" "$Purge" "$work/purge.dump" Quivora.FDB write "$mode" 1 1 closing
    Sweep "first run, source writes, $mode" "$site" "$List" "$work/list.dump" VENDAS.FDB write "$mode" 1 1 closing
    offset=$((offset % every + 1))
done
# A read that fails once; during the attach the engine tells it in other words.
Sweep "first run, reads, once" "$site" "$List" "$work/list.dump" Quivora.FDB read once 1 "$every"
Sweep "first run, source reads, once" "$site" "$List" "$work/list.dump" VENDAS.FDB read once 1 "$every"

if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES failures" >&2
    exit 1
fi
echo "all points whole" >&2
