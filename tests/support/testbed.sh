# The shell tests' own test bed, sourced by every test script:
#
#   source "$(dirname "$0")/../support/testbed.sh"
#
# It sets -u, root (the checkout) and here (the calling script's folder),
# and defines functions only; nothing starts until one is called.
#
# A failure count
#   Fail WHAT...                 prints FAIL: WHAT and counts it in FAILURES
#   Expect WHAT WANTED ACTUAL    fails unless ACTUAL is WANTED
#   Passed                       exit status: 0 when nothing failed (says so)
#
# A site and its configuration
#   MakeSampleSite DIR           the sample sales database, the working database
#                                and a configuration naming them, embedded;
#                                QUIVORA_CONFIG points at it
#   WriteIni [--crlf] FILE KEY=VALUE...
#                                a configuration file: the keys in [FireBird],
#                                LogFile in [Quivora]; --crlf for Windows
#   MakeSite ENGINE DIR [SED]    the sample site (VENDAS.FDB, Quivora.FDB) in DIR
#                                through the server of Firebird ENGINE (3 or 4),
#                                with its own isql-fb, LATIN1 text 0x80-0xFF in
#                                it; SED, a sed script, changes the source's
#                                definition first
#   HostOf ENGINE                localhost for 3, the Firebird 4 server's address for 4
#   SqlAt ENGINE DB SQL          SQL through that engine's server (Debian 12's isql)
#   Latin1Range FROM TO          the LATIN1 characters FROM..TO (numbers) as UTF-8
#   LinuxProgram                 sets linux, the Linux program the tests run
#                                (QUIVORA_LINUX_EXE, else build/quivora), and exits
#                                when it is not built
#
# A display (Xvfb)
#   XvfbStart                    the display of CTest's xvfb fixture when the test
#                                runs under it (QUIVORA_XVFB_DISPLAY_FILE), else a
#                                private Xvfb on a free display, stopped by
#                                XvfbStop (or the EXIT trap it sets); exports DISPLAY
#   XvfbLaunch LOG [--detach]    an Xvfb on a free display; detached, it outlives
#                                the script (the fixture's)
#   XvfbStop
#   XvfbSession [TEMPLATE]       XvfbStart and a scratch folder in work (mktemp -d
#                                TEMPLATE), both gone at exit; exits when the
#                                display does not start
#   XvfbWaitWindow NAME [TYPE] [SECONDS]
#                                prints the id of a mapped window whose title is
#                                exactly NAME (and whose _NET_WM_WINDOW_TYPE is
#                                _NET_WM_WINDOW_TYPE_TYPE, e.g. DIALOG, UTILITY)
#   XvfbFindWindow NAME [TYPE]   the same without waiting; fails when there is none
#   XvfbWindowGeometry ID        prints "WIDTH HEIGHT X Y" (X, Y on the root window)
#   XvfbWindowType ID            prints e.g. UTILITY or DIALOG
#   XvfbScreenshot FILE          the whole screen as PNG; a bare name goes to
#                                $XVFB_ARTIFACTS (default ./artifacts)
#   XvfbPressReturn ID           gives the window the keyboard focus and presses Return
#   WaitForExit PID SECONDS      waits for a child of this shell (call it directly,
#                                not in $(...)); sets EXIT_CODE, or fails (and kills
#                                the child) when it is still running
#
# The pixels of a window. CLIENT_W CLIENT_H, where given, are the size of a
# Wine window's client area, which Wine frames itself without a window
# manager; without them the client area is the whole X window (GTK).
#   XvfbInkBox PNG ID [CLIENT_W CLIENT_H]
#                                prints "WIDTH HEIGHT X Y" of what is drawn in the
#                                window's client area of the screenshot, apart from
#                                its background (X, Y inside that area); fails
#                                when nothing is drawn
#   XvfbInkInArea PNG W H X Y    the same for an area of the screenshot
#   CheckLabelCentred PNG ID [CLIENT_W CLIENT_H [SCALE]]
#                                the label's 16 pt text centred both ways in the
#                                client area; SCALE, in percent of 96 dpi
#   BarFill PNG ID [CLIENT_W CLIENT_H]
#                                the share of the progress bar drawn in its fill
#                                colour, as "0.00" to "1.00"
#
# The window read through the accessibility bus
#   ReadThroughAccessibility WHAT ARG...
#   CloseBoxAndExpectExit PID BOX_ID
#
# Windows programs under Wine
#   WineRequire                  exits 77 (CTest skip) when Wine is not installed
#   WineLayout [--program] [--artifacts] [TOOL...]
#                                sets build, checks and exe (the cross-built tree
#                                the CTest environment names) and exits when the
#                                program (--program) or a check tool is missing;
#                                --artifacts sends screenshots to the artifacts folder
#   WineStart                    Xvfb (XvfbStart) and a throw-away Wine prefix: a
#                                copy of the wine fixture's (QUIVORA_WINE_TEMPLATE),
#                                else one booted here; all removed again on exit
#   WineBoot TEMPLATE            boots a fresh prefix in mktemp -d TEMPLATE
#   WineRun EXE [ARG...]         runs a Windows program in that session
#   WinePath UNIX_PATH           the Windows form of a path (Z:\...)

[ -n "${QUIVORA_TESTBED_SOURCED:-}" ] && return 0
QUIVORA_TESTBED_SOURCED=1
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
here=$(cd "$(dirname "$0")" && pwd)

# --- A failure count

FAILURES=0
Fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}
Expect() {
    [ "$2" = "$3" ] || Fail "$1: expected '$2', got '$3'"
}
Passed() {
    [ "$FAILURES" -eq 0 ] && echo "all passed" >&2
    [ "$FAILURES" -eq 0 ]
}

# --- A site and its configuration

WriteIni() {
    local end=$'\n'
    [ "$1" = --crlf ] && { end=$'\r\n'; shift; }
    local file=$1 pair quivora=""
    shift
    mkdir -p "$(dirname "$file")"
    printf '[FireBird]%s' "$end" >"$file"
    for pair in "$@"; do
        case $pair in
        LogFile=*) quivora+="$pair$end" ;;
        *) printf '%s%s' "$pair" "$end" >>"$file" ;;
        esac
    done
    [ -z "$quivora" ] || printf '[Quivora]%s%s' "$end" "$quivora" >>"$file"
}

MakeSampleSite() {
    local dir=$1
    "$root/scripts/create-sample-source" "$dir" >/dev/null || return 1
    "$root/scripts/create-working-db" "$dir" >/dev/null || return 1
    WriteIni "$dir/ConnectionDefs_Darvex.ini" "Database=$dir/VENDAS.FDB" HostName=
    export QUIVORA_CONFIG=$dir/ConnectionDefs_Darvex.ini
}

LinuxProgram() {
    linux=${QUIVORA_LINUX_EXE:-$root/build/quivora}
    [ -x "$linux" ] || { echo "$linux is missing: build the project first" >&2; exit 1; }
}

HostOf() {
    if [ "$1" = 3 ]; then
        echo localhost
    else
        echo "${fb4host:-$("$root/scripts/firebird4-server" address)}"
    fi
}

SqlAt() {
    isql-fb -q -b -ch UTF8 -user "$ISC_USER" -password "$ISC_PASSWORD" "$(HostOf "$1"):$2" <<<"$3"
}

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
    [ "$engine" = 3 ] || isql=("$root/scripts/firebird4-server" exec "${isql[@]}")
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

# --- A display

XVFB_PID=""
XVFB_ARTIFACTS=${XVFB_ARTIFACTS:-$PWD/artifacts}

# XvfbLaunch LOG [--detach]: an Xvfb on a display it picks; sets XVFB_PID and
# DISPLAY. Detached, it runs in a session of its own and outlives the script.
XvfbLaunch() {
    local log=$1 detach= fifo dir number
    [ "${2:-}" = --detach ] && detach=setsid
    dir=$(mktemp -d)
    fifo=$dir/displayfd
    mkfifo "$fifo"
    # -displayfd lets the server pick a free display number itself, so
    # tests running side by side never race for one. -noreset: without it
    # the server resets each time its last client leaves, and a reset kills
    # every connection still in its set-up. The tests poll with a short-lived
    # client every tenth of a second, so now and then the program's own
    # connection was killed that way, and it ran without a window.
    $detach Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" </dev/null >"$log" 2>&1 &
    XVFB_PID=$!
    if ! read -r -t 15 number <"$fifo"; then
        echo "Xvfb did not start:" >&2
        cat "$log" >&2
        kill "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
        rm -rf "$dir"
        return 1
    fi
    rm -rf "$dir"
    export DISPLAY=":$number"
    local i
    for i in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

# The display of CTest's xvfb fixture, when the test runs under it: one
# server for every test that takes the display's lock in turn.
XvfbShared() {
    [ -n "${QUIVORA_XVFB_DISPLAY_FILE:-}" ] || return 1
    local display id
    display=$(cat "$QUIVORA_XVFB_DISPLAY_FILE" 2>/dev/null) &&
        DISPLAY=$display xdpyinfo >/dev/null 2>&1 || {
        echo "the display of the xvfb fixture ($QUIVORA_XVFB_DISPLAY_FILE) does not answer" >&2
        return 2
    }
    export DISPLAY=$display
    # A window a test left behind when it ended early would stand in this
    # test's screenshots and searches: its client is disconnected first.
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "closing the client of a window left on $DISPLAY: '$(xdotool getwindowname "$id" 2>/dev/null)'" >&2
        xkill -id "$id" >/dev/null 2>&1
    done
    return 0
}

XvfbStart() {
    XvfbShared
    case $? in 0) return 0 ;; 2) return 1 ;; esac
    local log
    log=$(mktemp)
    XvfbLaunch "$log" || { rm -f "$log"; return 1; }
    rm -f "$log"
    trap XvfbStop EXIT
    trap 'exit 143' INT TERM
}

XvfbStop() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    fi
}

XvfbSession() {
    XvfbStart || exit 1
    work=$(mktemp -d ${1:+"$1"})
    trap 'XvfbStop; rm -rf "$work"' EXIT
}

XvfbWindowType() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.*_NET_WM_WINDOW_TYPE_\([A-Z_]*\).*/\1/p'
}

XvfbFindWindow() {
    local name=$1 type=${2:-} id
    # xdotool takes a regular expression; the title is matched literally.
    local pattern
    pattern="^$(printf '%s' "$name" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"
    for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
        if [ -z "$type" ] || [ "$(XvfbWindowType "$id")" = "$type" ]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

XvfbWaitWindow() {
    local name=$1 type=${2:-} seconds=${3:-20} i
    for i in $(seq $((seconds * 10))); do
        XvfbFindWindow "$name" "$type" && return 0
        sleep 0.1
    done
    echo "no window '$name' ${type:+of type $type }within ${seconds}s" >&2
    return 1
}

XvfbWindowGeometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ {x=$NF}
        /Absolute upper-left Y:/ {y=$NF}
        /^ *Width:/ {w=$NF}
        /^ *Height:/ {h=$NF}
        END {print w, h, x, y}'
}

XvfbScreenshot() {
    local file=$1
    case "$file" in */*) ;; *) file=$XVFB_ARTIFACTS/$file ;; esac
    mkdir -p "$(dirname "$file")"
    import -window root "$file" || return 1
    echo "screenshot: $file" >&2
}

XvfbPressReturn() {
    xdotool windowfocus --sync "$1" && xdotool key --clearmodifiers Return
}

WaitForExit() {
    local pid=$1 seconds=$2 i
    for i in $(seq $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            EXIT_CODE=$?
            return 0
        fi
        sleep 0.1
    done
    echo "process $pid still running after ${seconds}s" >&2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 1
}

# --- The pixels of a window

# ClientArea ID [CLIENT_W CLIENT_H]: "WIDTH HEIGHT X Y" of the client area on
# the screen.
ClientArea() {
    local w h x y border
    read -r w h x y < <(XvfbWindowGeometry "$1")
    [ $# -ge 3 ] || { echo "$w $h $x $y"; return; }
    # Without a window manager Wine draws the frame inside the X window:
    # equal borders left, right and bottom, the title bar above.
    border=$(((w - $2) / 2))
    echo "$2 $3 $((x + border)) $((y + h - $3 - border))"
}

XvfbInkBox() {
    local png=$1 id=$2 w h x y
    shift 2
    read -r w h x y < <(ClientArea "$id" "$@")
    XvfbInkInArea "$png" "$w" "$h" "$x" "$y" || { echo "nothing drawn in the client area of window $id" >&2; return 1; }
}

# XvfbInkInArea PNG W H X Y: "WIDTH HEIGHT X Y" of what is drawn in that area
# of the screenshot apart from its background (X, Y inside the area); fails
# when nothing is.
XvfbInkInArea() {
    local png=$1 w h x y box
    # -trim takes the corner colour as the background, and the corners of
    # the client area are background in any window with a margin.
    box=$(convert "$png" -crop "${2}x${3}+${4}+${5}" +repage -fuzz 8% -format '%@' info:) || return 1
    # %@ is WIDTHxHEIGHT+X+Y; an empty area gives a 0x0 or 1x1 box.
    box=$(printf '%s' "$box" | sed 's/[x+]/ /g')
    read -r w h x y <<<"$box"
    [ "${w:-0}" -gt 1 ] && [ "${h:-0}" -gt 1 ] || return 1
    echo "$w $h $x $y"
}

CheckLabelCentred() {
    local png=$1 id=$2 scale=${5:-100} width height inkW inkH inkX inkY dx dy
    local area=("$id")
    [ $# -ge 4 ] && area+=("$3" "$4")
    read -r width height _ _ < <(ClientArea "${area[@]}")
    if ! read -r inkW inkH inkX inkY < <(XvfbInkBox "$png" "${area[@]}"); then
        Fail "$png: the label is not drawn"
        return
    fi
    echo "client ${width}x${height}, text ${inkW}x${inkH} at $inkX,$inkY" >&2
    # "Gerando Quivora..." at 16 pt (21 px at 96 dpi) is about 200 px wide and
    # 20 px high in Tahoma or DejaVu Sans; the toolkit's default 10 pt is far
    # smaller.
    if [ "$inkW" -lt $((150 * scale / 100)) ] || [ "$inkW" -gt $((300 * scale / 100)) ] ||
        [ "$inkH" -lt $((14 * scale / 100)) ] || [ "$inkH" -gt $((32 * scale / 100)) ]; then
        Fail "$png: text ${inkW}x${inkH} is not the size of the 16 pt label"
    fi
    # Twice the offset of the text's centre from the area's centre: within
    # 3 pixels, since glyphs are not symmetric.
    dx=$((2 * inkX + inkW - width))
    dy=$((2 * inkY + inkH - height))
    if [ "${dx#-}" -gt 6 ] || [ "${dy#-}" -gt 6 ]; then
        Fail "$png: text ${inkW}x${inkH}+${inkX}+${inkY} is not centred in ${width}x${height}"
    fi
}

# The bar lies 24 pixels in from either side of the client area, its middle
# row 13 above the bottom; the fill is blue well above red, the trough grey.
BarFill() {
    local png=$1 w h x y
    shift
    read -r w h x y < <(ClientArea "$@")
    convert "$png" -crop "$((w - 48))x1+$((x + 24))+$((y + h - 13))" +repage -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 { total++; if ($5 > $3 + 60) blue++ } END { printf "%.2f\n", blue / total }'
}

# --- The window read through the accessibility bus

# ReadThroughAccessibility WHAT ARG...: for a script that reads the window
# through the accessibility bus. Runs the calling script again, once, under a
# session bus of its own (the program and the reader must share one, since
# the accessibility bus is found through it), and exits when the reader's
# Python bindings are missing, naming WHAT cannot be read.
ReadThroughAccessibility() {
    local what=$1
    shift
    if [ -z "${QUIVORA_E2E_BUS:-}" ]; then
        export QUIVORA_E2E_BUS=1
        exec dbus-run-session -- bash "$0" "$@"
    fi
    if ! /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
        echo "FAIL: $what cannot be read: install python3-gi, gir1.2-atspi-2.0 and at-spi2-core" >&2
        exit 1
    fi
}

# CloseBoxAndExpectExit PID BOX_ID: the process waits while the error box is
# open, and ends with exit code 1 once Return closed the box.
CloseBoxAndExpectExit() {
    local pid=$1 box=$2
    sleep 1
    kill -0 "$pid" 2>/dev/null || Fail "the process ended while the error box was open"
    XvfbPressReturn "$box" || Fail "could not press Return on the box"
    if WaitForExit "$pid" 20; then
        Expect "exit code after the error box" 1 "$EXIT_CODE"
    else
        Fail "the process did not end after the error box was closed"
    fi
}

# --- Windows programs under Wine

WINE=${QUIVORA_WINE:-/usr/lib/wine/wine64}
WINESERVER=${QUIVORA_WINESERVER:-$(dirname "$WINE")/wineserver}
WINE_PREFIX_DIR=""

WineRequire() {
    if [ ! -x "$WINE" ]; then
        echo "SKIPPED: Wine is not installed ($WINE is missing; Debian package wine64)" >&2
        exit 77
    fi
}

WineLayout() {
    build=${QUIVORA_WINDOWS_BUILD:-$root/build-windows}
    checks=$build/checks
    exe=${QUIVORA_WINDOWS_EXE:-$build/Quivora.exe}
    while [ $# -gt 0 ]; do
        case $1 in
        --program)
            [ -f "$exe" ] || { echo "$exe is missing: run scripts/build-windows" >&2; exit 1; } ;;
        --artifacts)
            export XVFB_ARTIFACTS=${QUIVORA_ARTIFACTS:-${QUIVORA_WINDOWS_ARTIFACTS:-$PWD/artifacts}}
            mkdir -p "$XVFB_ARTIFACTS" ;;
        *)
            [ -f "$checks/$1.exe" ] || { echo "$checks/$1.exe is missing: run cross-build.sh checks" >&2; exit 1; } ;;
        esac
        shift
    done
}

# Debian's Wine keeps its server's socket in a directory of its own under
# /tmp, named in the prefix, and never removes it.
WineServerDir() {
    local name
    name=$(cat "$WINE_PREFIX_DIR/wineserver" 2>/dev/null) || return 1
    case $name in wine-??????) [ -d "/tmp/$name" ] && printf '/tmp/%s' "$name" ;; *) return 1 ;; esac
}

WinePrefixRemove() {
    [ -n "$WINE_PREFIX_DIR" ] || return 0
    local serverDir
    "$WINESERVER" -k 2>/dev/null
    "$WINESERVER" -w 2>/dev/null
    serverDir=$(WineServerDir) && rm -rf "$serverDir"
    rm -rf "$WINE_PREFIX_DIR"
    WINE_PREFIX_DIR=""
}

WineStop() {
    WinePrefixRemove
    XvfbStop
}

# The environment every Wine session here runs in.
WineEnvironment() {
    export WINEDEBUG=-all
    # No Mono or Gecko: their installers would stop wineboot with a dialog.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # Arguments reach Windows programs through the locale's character set.
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    # Wine hands the Unix environment to Windows programs: none of the
    # program's own switches may leak in from the caller.
    unset QUIVORA_CONFIG QUIVORA_HEADLESS
}

# WineBoot DIR...: boots a fresh prefix in a new folder named by mktemp's
# template DIR; sets WINE_PREFIX_DIR and WINEPREFIX.
WineBoot() {
    # Once in many runs the boot of a fresh prefix failed within a second
    # ("could not load kernel32.dll"). That is Wine's own start, not anything
    # under test, so two more fresh prefixes are tried before giving up.
    local attempt log
    for attempt in 1 2 3; do
        WINE_PREFIX_DIR=$(mktemp -d "$1")
        export WINEPREFIX=$WINE_PREFIX_DIR
        log=$WINE_PREFIX_DIR.boot.log
        if "$WINE" wineboot -i >"$log" 2>&1; then
            rm -f "$log"
            "$WINESERVER" -w
            return 0
        fi
        echo "wineboot failed in $WINE_PREFIX_DIR (attempt $attempt of 3):" >&2
        cat "$log" >&2
        rm -f "$log"
        WinePrefixRemove
    done
    return 1
}

WineStart() {
    XvfbStart || return 1
    trap WineStop EXIT
    WineEnvironment
    if [ -z "${QUIVORA_WINE_TEMPLATE:-}" ]; then
        WineBoot /tmp/quivora-wine.XXXXXX
        return
    fi
    # CTest's wine fixture booted a prefix once; each test works on a copy
    # of its own, as it would on a prefix it booted itself.
    [ -f "$QUIVORA_WINE_TEMPLATE/system.reg" ] || {
        echo "the prefix of the wine fixture ($QUIVORA_WINE_TEMPLATE) is not booted" >&2
        return 1
    }
    WINE_PREFIX_DIR=$(mktemp -d /tmp/quivora-wine.XXXXXX)
    export WINEPREFIX=$WINE_PREFIX_DIR
    cp -a "$QUIVORA_WINE_TEMPLATE/." "$WINE_PREFIX_DIR/" || return 1
    # The copy's server gets a socket folder of its own, not the template's.
    # Debian's Wine makes that folder and writes its name into the prefix
    # when the first process starts there; two processes that start together
    # in a prefix without the name each make a folder, and the one whose
    # folder lost ends at once with exit 1 ("chdir to /tmp/wine-.../server-...:
    # No such file or directory"). RunExe starts the program and BoxReader
    # together, so the program ran now and then without a box or a table.
    # The server is started here, alone, so the name is there before any
    # program starts; it ends, as any, once its last program has.
    rm -f "$WINE_PREFIX_DIR/wineserver"
    "$WINESERVER" || { echo "the Wine server of $WINE_PREFIX_DIR did not start" >&2; return 1; }
}

WineRun() {
    "$WINE" "$@"
}

WinePath() {
    printf 'Z:%s' "$1" | tr / '\\'
}
