#!/bin/bash
# The GTK error box on a private X server: a modal dialog titled like the
# application over the main window, the process waiting while it is open,
# and ending with exit code 1 once Return closes it; also the box shown at
# start-up, before the main window is up.
source "$(dirname "$0")/../support/testbed.sh"

driver=$1
XvfbSession

echo "== an error in onShow: box over the window, then exit 1" >&2
"$driver" error "'31/02/2022' is not a valid date." 2>"$work/stderr" &
pid=$!
if box=$(XvfbWaitWindow Quivora DIALOG); then
    main=$(XvfbFindWindow Quivora UTILITY) || Fail "the main window is not up under the error box"
    transient=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
    Expect "box belongs to the main window" "$(printf '0x%x' "${main:-0}")" "$transient"
    xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || Fail "the box is not modal"
    XvfbScreenshot gtk-error-box.png
    read -r w h _ _ < <(XvfbInkBox "$XVFB_ARTIFACTS/gtk-error-box.png" "$box") || Fail "nothing drawn in the box"
    CloseBoxAndExpectExit "$pid" "$box"
else
    Fail "no error box"
    kill "$pid" 2>/dev/null
fi
Expect "standard error of the GTK run" "" "$(cat "$work/stderr")"

echo "== an error at start-up: box before the window, then the run goes on" >&2
# Markup and format characters must come out as written, and a byte that is
# not UTF-8 (a Latin-1 "é") must not empty the box.
"$driver" startup-error $'SQL Error: <b>100%s</b> & "x" caf\xe9' 2>"$work/stderr" &
pid=$!
if box=$(XvfbWaitWindow Quivora DIALOG); then
    XvfbFindWindow Quivora UTILITY >/dev/null && Fail "the main window is up before the loop runs"
    XvfbScreenshot gtk-error-box-startup.png
    CloseBoxAndExpectExit "$pid" "$box"
else
    Fail "no error box at start-up"
    kill "$pid" 2>/dev/null
fi
Expect "standard error of the GTK run" "" "$(cat "$work/stderr")"

Passed
