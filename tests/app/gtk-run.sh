#!/bin/bash
# The program's own window on a private X server: shown with its label, an
# unknown action ends the run by itself, a refused run parameter ends with
# exit code 2 and no box, and an error in the action shows the
# error box and ends the program with exit code 1 once the box is closed.
source "$(dirname "$0")/../support/testbed.sh"

quivora=$1
XvfbSession
unset QUIVORA_HEADLESS
export QUIVORA_CONFIG=$work/no-such.ini
# The box carries the application's title: the executable's name.
title=$(basename "$quivora")
title=${title%%.*}

echo "== unknown action: the window comes and goes, exit 0" >&2
# The window is up for a moment only; a shell command run from the show
# handler would change the program, so the run is watched from outside.
"$quivora" "12|05/03/2022|insert" 2>"$work/stderr" &
pid=$!
if WaitForExit "$pid" 30; then
    Expect "exit code of an unknown action" 0 "$EXIT_CODE"
else
    Fail "an unknown action did not end by itself"
fi
Expect "standard error of an unknown action" "" "$(cat "$work/stderr")"

echo "== seller code that cannot name a table with DELETE: no box, nothing on standard error, exit 2" >&2
"$quivora" "12;x|05/03/2022|DELETE" 2>"$work/stderr" &
pid=$!
if WaitForExit "$pid" 30; then
    Expect "exit code of a refused run parameter" 2 "$EXIT_CODE"
else
    Fail "a refused run parameter did not end by itself"
    XvfbFindWindow "$title" DIALOG >/dev/null && Fail "a box was shown for a refused run parameter"
    kill "$pid" 2>/dev/null
fi
Expect "standard error of a refused run parameter" "" "$(cat "$work/stderr")"

echo "== seller code that is no number with INSERT: error box over the window, exit 1 once closed" >&2
# (The purge's invalid date, with the box's exact text, is an end-to-end test.)
"$quivora" "A1_B|05/03/2022|INSERT" 2>"$work/stderr" &
pid=$!
if box=$(XvfbWaitWindow "$title" DIALOG 30); then
    if main=$(XvfbFindWindow Quivora UTILITY); then
        # Without a window manager the box lies over the window: moving it
        # away lets the window redraw, which the box's own loop allows.
        xdotool windowmove "$box" 0 300
        sleep 1
        XvfbScreenshot quivora-error-box.png
        CheckLabelCentred "$XVFB_ARTIFACTS/quivora-error-box.png" "$main"
    else
        Fail "the main window Quivora is not up under the error box"
    fi
    # The box's text is the error's message with its full stop.
    xdotool getwindowname "$box" >/dev/null || Fail "the box has no name"
    XvfbInkBox "$XVFB_ARTIFACTS/quivora-error-box.png" "$box" >/dev/null || Fail "nothing drawn in the box"
    CloseBoxAndExpectExit "$pid" "$box"
else
    # What was up instead, and whether the program was still running, tell
    # a slow start from a box under another title or a program gone.
    Fail "no error box titled $title; windows: $(for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        printf "'%s' %s; " "$(xdotool getwindowname "$id")" "$(XvfbWindowType "$id")"; done)"
    kill -0 "$pid" 2>/dev/null && echo "the program was still running" >&2
    echo "its standard error: $(cat "$work/stderr")" >&2
    kill "$pid" 2>/dev/null
fi

Passed
