#!/bin/bash
# The Win32 progress bar under Wine, driven by the ProgressCheck helper the
# way a list run drives it: checked from inside the process (the label's one
# child, beneath the text, at the value given), and screenshotted part-way
# and full; the blue of the fill covers as much of the bar as its value says.
# (The run is the helper's, so the bar is checked at exact values; a real
# list run with the Windows Firebird client is screenshotted in
# wine-client-tables.sh.)
source "$(dirname "$0")/../support/testbed.sh"
WineRequire

WineLayout --artifacts ProgressCheck

WineStart || exit 1
work=$(mktemp -d)
trap 'WineStop; rm -rf "$work"' EXIT

# Shot WORD PNG LOW HIGH: waits for the helper to print WORD, screenshots, and
# expects the drawn fill between LOW and HIGH; then releases the helper.
Shot() {
    local word=$1 png=$2 low=$3 high=$4 id fill
    for _ in $(seq 300); do grep -q "^$word" "$work/out" && break; sleep 0.1; done
    if ! grep -q "^$word" "$work/out"; then
        Fail "the helper never reached $word: $(tr -d '\r' <"$work/out")"
        return
    fi
    # Wine copies what was painted to the screen at short intervals.
    sleep 1
    if id=$(XvfbFindWindow Quivora); then
        XvfbScreenshot "$png"
        fill=$(BarFill "$XVFB_ARTIFACTS/$png" "$id" 469 111)
        echo "$word: fill drawn $fill" >&2
        awk -v f="$fill" -v l="$low" -v h="$high" 'BEGIN { exit !(f >= l && f <= h) }' ||
            Fail "the bar drawn $word fills $fill, expected $low to $high"
    else
        Fail "no window titled Quivora $word"
    fi
}

: >"$work/out"
WineRun "$checks/ProgressCheck.exe" "$(WinePath "$work/release")" >"$work/out" 2>&1 &
pid=$!
Shot part-way win32-progress-part-way.png 0.40 0.60
touch "$work/release-1"
Shot full win32-progress-full.png 0.97 1.00
touch "$work/release-2"
if WaitForExit "$pid" 30; then Expect "exit code of the progress check" 0 "$EXIT_CODE"; else Fail "the progress check did not end"; fi
grep '^FAIL' "$work/out" >&2 && Fail "checks inside the process"

Passed
