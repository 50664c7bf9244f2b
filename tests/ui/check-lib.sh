# Checks shared by the window-layer scripts. Source after xvfb-lib.sh.

FAILURES=0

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

Fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}

# Expect WHAT EXPECTED ACTUAL
Expect() {
    if [ "$2" != "$3" ]; then
        Fail "$1: expected '$2', got '$3'"
    fi
}

# CheckLabelCentred PNG ID: the label's text is drawn at a 16 pt size and
# centred both ways in the window's client area.
CheckLabelCentred() {
    local png=$1 id=$2 width height inkW inkH inkX inkY dx dy
    read -r width height _ _ < <(XvfbWindowGeometry "$id")
    if ! read -r inkW inkH inkX inkY < <(XvfbInkBox "$png" "$id"); then
        Fail "$png: the label is not drawn"
        return
    fi
    echo "client ${width}x${height}, text ${inkW}x${inkH} at $inkX,$inkY" >&2
    # "Gerando Quivora..." at 16 pt (21 px) is about 200 px wide and 20 px
    # high in Tahoma or DejaVu Sans; the toolkit's default 10 pt is far smaller.
    if [ "$inkW" -lt 150 ] || [ "$inkW" -gt 300 ] || [ "$inkH" -lt 14 ] || [ "$inkH" -gt 32 ]; then
        Fail "$png: text ${inkW}x${inkH} is not the size of the 16 pt label"
    fi
    # Twice the offset of the text's centre from the area's centre.
    dx=$((2 * inkX + inkW - width))
    dy=$((2 * inkY + inkH - height))
    if [ "${dx#-}" -gt 6 ] || [ "${dy#-}" -gt 8 ]; then
        Fail "$png: text ${inkW}x${inkH}+${inkX}+${inkY} is not centred in ${width}x${height}"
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
