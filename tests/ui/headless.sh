#!/bin/bash
# The headless backend: chosen by QUIVORA_HEADLESS=1 even where a display
# is open, and by itself where none can be opened; no window; the error box
# becomes one line on standard error.
source "$(dirname "$0")/../support/testbed.sh"

driver=$1
XvfbSession

# A command for the run mode that fails when a window titled Quivora is up.
noWindow="! xdotool search --onlyvisible --name '^Quivora\$' >/dev/null"

echo "== QUIVORA_HEADLESS=1 with a display: no window" >&2
QUIVORA_HEADLESS=1 "$driver" run "$noWindow"
Expect "exit code (a window was found when 2)" 0 $?

echo "== QUIVORA_HEADLESS=0 with a display: the GTK window" >&2
QUIVORA_HEADLESS=0 "$driver" run "xdotool search --onlyvisible --name '^Quivora\$' >/dev/null"
Expect "exit code (no window was found when 2)" 0 $?

# Each case: environment, message, expected line on standard error.
while IFS='|' read -r setting message expected; do
    echo "== error with $setting" >&2
    message=$(printf '%b' "$message")
    if [ "$setting" = "no-display" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u QUIVORA_HEADLESS "$driver" error "$message" >"$work/out" 2>"$work/err"
    else
        QUIVORA_HEADLESS=1 "$driver" error "$message" >"$work/out" 2>"$work/err"
    fi
    Expect "exit code" 1 $?
    Expect "standard error" "$expected" "$(cat "$work/err")"
    Expect "line count of standard error" 1 "$(wc -l <"$work/err")"
    Expect "standard output" "" "$(cat "$work/out")"
done <<'CASES'
QUIVORA_HEADLESS=1|'31/02/2022' is not a valid date.|'31/02/2022' is not a valid date.
QUIVORA_HEADLESS=1|SQL Error: a\r\nb\nc. Error Code: -204|SQL Error: a b c. Error Code: -204
no-display|'12x' is not a valid integer value.|'12x' is not a valid integer value.
no-display|Erro de conexão com o banco de dados! x\ny|Erro de conexão com o banco de dados! x y
CASES

echo "== a display named that cannot be opened: the error line, after one saying why there is no window" >&2
# The server's socket folder holds no such display.
QUIVORA_HEADLESS=0 DISPLAY=:65000 "$driver" error "'12x' is not a valid integer value." >"$work/out" 2>"$work/err"
Expect "exit code" 1 $?
Expect "standard error" "Quivora: no window: the display ':65000' could not be opened
'12x' is not a valid integer value." "$(cat "$work/err")"

echo "== no display, nothing wrong: exit 0 at once, silent" >&2
env -u DISPLAY -u WAYLAND_DISPLAY -u QUIVORA_HEADLESS "$driver" ok >"$work/out" 2>&1
Expect "exit code" 0 $?
Expect "output" "" "$(cat "$work/out")"

echo "== headless: an exception leaving onShow reaches the caller of Run" >&2
out=$(QUIVORA_HEADLESS=1 "$driver" throw boom)
Expect "exit code of the throw mode" 3 $?
Expect "output of the throw mode" "caught: boom" "$out"

Passed
