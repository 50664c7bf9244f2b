#!/bin/bash
# The GTK main window on a private X server: found by its title, the
# designed client size, a tool window without window-menu buttons, the label
# drawn and centred by the time onShow runs, the label following a resize
# while onShow lets messages through, and the loop ending by itself.
#   gtk_window.sh UI_DRIVER          (the test)
#   gtk_window.sh --at-show          (run by the driver from inside onShow)
source "$(dirname "$0")/../support/testbed.sh"

if [ "${1:-}" = "--at-show" ]; then
    # No waiting here: onShow must not run before the window is up and drawn.
    id=$(XvfbFindWindow Quivora UTILITY) || { echo "FAIL: no window 'Quivora' when onShow runs" >&2; exit 1; }
    read -r width height _ _ < <(XvfbWindowGeometry "$id")
    Expect "client size" "469x111" "${width}x${height}"
    png=$XVFB_ARTIFACTS/gtk-window-at-show.png
    XvfbScreenshot "$png" || Fail "screenshot"
    CheckLabelCentred "$png" "$id"
    # Motif hints: functions (2nd value) only resize and move; decorations
    # (3rd) only border, resize handles and title: no menu, minimise,
    # maximise or close.
    hints=$(xprop -id "$id" _MOTIF_WM_HINTS | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r flags functions decorations _ <<<"$hints"
    Expect "motif hints set" "3" "$((flags & 3))"
    Expect "window functions beyond move/resize" "0" "$((functions & ~6))"
    Expect "decorations beyond border/resize/title" "0" "$((decorations & ~14))"
    [ "$FAILURES" -eq 0 ]
    exit
fi

driver=$1
XvfbSession

echo "== onShow sees the drawn window" >&2
"$driver" run "bash '$here/gtk_window.sh' --at-show"
Expect "exit code of the run mode" 0 $?

echo "== the label follows a resize while messages are let through" >&2
"$driver" process "$work/stop" &
pid=$!
if id=$(XvfbWaitWindow Quivora UTILITY); then
    XvfbScreenshot gtk-window.png && CheckLabelCentred "$XVFB_ARTIFACTS/gtk-window.png" "$id"
    xdotool windowsize "$id" 700 250
    for i in $(seq 50); do
        read -r width height _ _ < <(XvfbWindowGeometry "$id")
        [ "${width}x${height}" = 700x250 ] && break
        sleep 0.1
    done
    Expect "size after resize" "700x250" "${width}x${height}"
    sleep 0.5
    XvfbScreenshot gtk-window-resized.png && CheckLabelCentred "$XVFB_ARTIFACTS/gtk-window-resized.png" "$id"
fi
touch "$work/stop"
if WaitForExit "$pid" 20; then Expect "exit code of the process mode" 0 "$EXIT_CODE"; else Fail "process mode did not end"; fi

echo "== onShow ending the run at once: the program ends by itself" >&2
"$driver" ok &
pid=$!
if WaitForExit "$pid" 20; then Expect "exit code of the ok mode" 0 "$EXIT_CODE"; else Fail "ok mode did not end"; fi

echo "== an exception leaving onShow reaches the caller of Run" >&2
out=$("$driver" throw boom)
Expect "exit code of the throw mode" 3 $?
Expect "output of the throw mode" "caught: boom" "$out"

Passed
