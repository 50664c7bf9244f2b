# Helpers for the tests that run Windows programs under Wine on a private
# Xvfb. Source it (after ../ui/xvfb-lib.sh); it defines functions only.
#
#   WineRequire            exits 77 (CTest skip) when Wine is not installed
#   WineLayout [--program] [--artifacts] [TOOL...]
#                          sets build, checks and exe (the cross-built tree
#                          the CTest environment names) and exits when the
#                          program (--program) or a check tool is missing;
#                          --artifacts sends screenshots to the artifacts folder
#   WineStart              private Xvfb and a throw-away Wine prefix, booted;
#                          everything is removed again on exit
#   WineRun EXE [ARG...]   runs a Windows program in that session
#   WinePath UNIX_PATH     the Windows form of a path (Z:\...)
#   WineClientInk PNG ID CLIENT_W CLIENT_H
#                          prints "WIDTH HEIGHT X Y" of what is drawn in the
#                          client area of Wine window ID apart from its
#                          background (X, Y inside the client area)
#   BarFill PNG ID         the share of the progress bar of Wine window ID
#                          drawn in its fill colour, as "0.00" to "1.00"
#   Expect WHAT WANTED ACTUAL / Fail WHAT    count failures in FAILURES

WINE=${QUIVORA_WINE:-/usr/lib/wine/wine64}
WINESERVER=${QUIVORA_WINESERVER:-$(dirname "$WINE")/wineserver}
WINE_PREFIX_DIR=""
FAILURES=0

Fail() { echo "FAIL: $1" >&2; FAILURES=$((FAILURES + 1)); }
Expect() { [ "$2" = "$3" ] || Fail "$1: expected '$2', got '$3'"; }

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

WineStart() {
    XvfbStart || return 1
    trap WineStop EXIT
    export WINEDEBUG=-all
    # No Mono or Gecko: their installers would stop wineboot with a dialog.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    # Arguments reach Windows programs through the locale's character set.
    export LANG=C.UTF-8 LC_ALL=C.UTF-8
    # Wine hands the Unix environment to Windows programs: none of the
    # program's own switches may leak in from the caller.
    unset QUIVORA_CONFIG QUIVORA_HEADLESS
    # Once in many runs the boot of a fresh prefix failed within a second
    # ("could not load kernel32.dll"). That is Wine's own start, not anything
    # under test, so two more fresh prefixes are tried before giving up.
    local attempt log
    for attempt in 1 2 3; do
        WINE_PREFIX_DIR=$(mktemp -d /tmp/quivora-wine.XXXXXX)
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

WineRun() {
    "$WINE" "$@"
}

WinePath() {
    printf 'Z:%s' "$1" | tr / '\\'
}

WineClientInk() {
    local png=$1 id=$2 cw=$3 ch=$4 w h x y border
    read -r w h x y < <(XvfbWindowGeometry "$id")
    # Without a window manager Wine draws the frame inside the X window:
    # equal borders left, right and bottom, the title bar above.
    border=$(((w - cw) / 2))
    XvfbInkInArea "$png" "$cw" "$ch" $((x + border)) $((y + h - ch - border)) ||
        { echo "nothing drawn in the client area of window $id" >&2; return 1; }
}

# Checks that the ink of the label is centred in the client area (within
# 3 pixels: glyphs are not symmetric) and wide enough to be the text.
CheckLabelCentred() {
    local png=$1 id=$2 cw=$3 ch=$4 iw ih ix iy
    if ! read -r iw ih ix iy < <(WineClientInk "$png" "$id" "$cw" "$ch"); then
        Fail "label drawn in $png"
        return
    fi
    local dx=$(((2 * ix + iw) - cw)) dy=$(((2 * iy + ih) - ch))
    [ "${dx#-}" -le 6 ] || Fail "label not centred across in $png (ink ${iw}x${ih}+${ix}+${iy} in ${cw}x${ch})"
    [ "${dy#-}" -le 6 ] || Fail "label not centred down in $png (ink ${iw}x${ih}+${ix}+${iy} in ${cw}x${ch})"
    [ "$iw" -ge 120 ] || Fail "label too narrow to be the text in $png (${iw} pixels)"
}

# BarFill PNG ID: the share of the bar's middle row drawn in the fill colour
# (blue well above red), in the 469 x 111 client area.
BarFill() {
    local w h x y border left top
    read -r w h x y < <(XvfbWindowGeometry "$2")
    border=$(((w - 469) / 2))
    left=$((x + border)) top=$((y + h - 111 - border))
    convert "$1" -crop "421x1+$((left + 24))+$((top + 111 - 13))" +repage -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 { total++; if ($5 > $3 + 60) blue++ } END { printf "%.2f\n", blue / total }'
}
