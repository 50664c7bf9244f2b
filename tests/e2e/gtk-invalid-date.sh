#!/bin/bash
# The GTK window on a private X server with real databases: the purge with the
# date 31/02/2022 shows "'31/02/2022' is not a valid date." in the error box,
# the program waits while the box is open and ends with exit code 1 once it
# is closed. The box's text is read through the accessibility bus.
#
#   gtk-invalid-date.sh QUIVORA_EXECUTABLE SOURCE_ROOT
source "$(dirname "$0")/../support/testbed.sh"
quivora=$1
root=$2

ReadThroughAccessibility "the box's text" "$@"

XvfbSession

MakeSampleSite "$work" || exit 1
unset QUIVORA_HEADLESS NO_AT_BRIDGE
title=$(basename "$quivora")
title=${title%%.*}

"$quivora" "12|31/02/2022|DELETE" 2>"$work/stderr" &
pid=$!
if box=$(XvfbWaitWindow "$title" DIALOG 30); then
    XvfbScreenshot e2e-invalid-date.png
    if texts=$(/usr/bin/python3 "$root/tests/e2e/read-error-box.py" 20); then
        Expect "text of the error box" "'31/02/2022' is not a valid date." "$(printf '%s\n' "$texts" | head -n 1)"
    else
        Fail "the error box's text could not be read through the accessibility bus"
    fi
    CloseBoxAndExpectExit "$pid" "$box"
else
    Fail "no error box titled $title"
    kill "$pid" 2>/dev/null
fi
Expect "standard error of the GTK run" "" "$(cat "$work/stderr")"

Passed
