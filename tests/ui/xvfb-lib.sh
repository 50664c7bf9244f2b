# Helpers for bash tests that drive a real X display. Source this file; it
# defines functions only and changes nothing until one is called.
#
#   XvfbStart                    private Xvfb on a free display; exports DISPLAY;
#                                stopped by XvfbStop (or the EXIT trap it sets)
#   XvfbStop
#   XvfbWaitWindow NAME [TYPE] [SECONDS]
#                                prints the id of a mapped window whose title is
#                                exactly NAME (and whose _NET_WM_WINDOW_TYPE is
#                                _NET_WM_WINDOW_TYPE_TYPE, e.g. DIALOG, UTILITY)
#   XvfbFindWindow NAME [TYPE]   the same without waiting; fails when there is none
#   XvfbWindowGeometry ID        prints "WIDTH HEIGHT X Y" (X, Y on the root window)
#   XvfbWindowType ID            prints e.g. UTILITY or DIALOG
#   XvfbScreenshot FILE          the whole screen as PNG; a bare name goes to
#                                $XVFB_ARTIFACTS (default ./artifacts)
#   XvfbInkBox PNG ID            prints "WIDTH HEIGHT X Y" of what is drawn in the
#                                window's client area of the screenshot, apart from
#                                its background (X, Y inside the window); fails
#                                when nothing is drawn
#   XvfbInkInArea PNG W H X Y    the same for an area of the screenshot
#   XvfbPressReturn ID           gives the window the keyboard focus and presses Return
#   WaitForExit PID SECONDS      waits for a child of this shell (call it directly,
#                                not in $(...)); sets EXIT_CODE, or fails (and kills
#                                the child) when it is still running
#
# XvfbStart sets traps on EXIT, INT and TERM to stop the server.

XVFB_PID=""
XVFB_ARTIFACTS=${XVFB_ARTIFACTS:-$PWD/artifacts}

XvfbStart() {
    local fifo dir number
    dir=$(mktemp -d)
    fifo=$dir/displayfd
    mkfifo "$fifo"
    # -displayfd lets the server pick a free display number itself, so
    # tests running side by side never race for one. -noreset: without it
    # the server resets each time its last client leaves, and a reset kills
    # every connection still in its set-up. The tests poll with a short-lived
    # client every tenth of a second, so now and then the program's own
    # connection was killed that way, and it ran without a window.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    if ! read -r -t 15 number <"$fifo"; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        kill "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
        rm -rf "$dir"
        return 1
    fi
    rm -rf "$dir"
    export DISPLAY=":$number"
    trap XvfbStop EXIT
    trap 'exit 143' INT TERM
    local i
    for i in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

XvfbStop() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    fi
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

XvfbInkBox() {
    local png=$1 id=$2 w h x y
    read -r w h x y < <(XvfbWindowGeometry "$id")
    XvfbInkInArea "$png" "$w" "$h" "$x" "$y" || { echo "nothing drawn in window $id" >&2; return 1; }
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
