#!/bin/bash
# The prefix a Wine test works in (WineStart): a copy of the wine fixture's,
# or one booted here. Windows programs that start in it at the same moment,
# as RunExe starts the program and BoxReader, all run and end with their own
# exit codes; and its Wine server's socket folder is its own, not the
# fixture's prefix's, since WineStop removes that folder.
source "$(dirname "$0")/../support/testbed.sh"
WineRequire

WineStart || exit 1
work=$(mktemp -d)
trap 'WineStop; rm -rf "$work"' EXIT

if [ -n "${QUIVORA_WINE_TEMPLATE:-}" ]; then
    mine=$(cat "$WINEPREFIX/wineserver" 2>/dev/null)
    theirs=$(cat "$QUIVORA_WINE_TEMPLATE/wineserver" 2>/dev/null)
    [ -z "$mine" ] || [ "$mine" != "$theirs" ] ||
        Fail "the copy's Wine server uses the socket folder of the fixture's prefix ($mine)"
fi

# Eight at once: a prefix whose server folder is not settled yet lost at
# least one of eight in every try.
pids=()
for i in $(seq 8); do
    WineRun cmd /c "exit $((10 + i))" >"$work/out.$i" 2>"$work/err.$i" &
    pids+=($!)
done
for i in $(seq 8); do
    if WaitForExit "${pids[i - 1]}" 60; then
        Expect "exit code of program $i of 8 started together" "$((10 + i))" "$EXIT_CODE"
        [ "$EXIT_CODE" = "$((10 + i))" ] || cat "$work/err.$i" >&2
    else
        Fail "program $i of 8 started together did not end"
    fi
done

Passed
