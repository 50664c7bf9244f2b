#!/bin/bash
# The Win32 window layer under Wine, driven by the BackendCheck helper: the
# window's styles, sizes, label and font at 96 and 144 dpi checked from inside
# the process, the drawn window found by its title and screenshotted while
# held at the end of its show handler, the error box's text (non-ASCII
# included) and the wait until it is closed, an exception leaving the show
# handler, closing the window, and a non-ASCII run parameter read from the
# wide command line.
source "$(dirname "$0")/../support/testbed.sh"
WineRequire

WineLayout --artifacts BackendCheck BoxReader RunPaused

WineStart || exit 1
work=$(mktemp -d)
trap 'WineStop; rm -rf "$work"' EXIT

# Runs BackendCheck's window mode held at its end, screenshots it and checks
# the label is centred in the client area it was left with (the check widens
# it by 120 x 60 pixels).
WindowCase() {
    local dpi=$1 png=$2 clientWidth=$3 clientHeight=$4 pid id
    rm -f "$work/release"
    : >"$work/out"
    QUIVORA_CHECK=window QUIVORA_CHECK_DPI=$dpi \
        WineRun "$checks/RunPaused.exe" "$(WinePath "$work/release")" "$(WinePath "$checks/BackendCheck.exe")" \
        >"$work/out" 2>&1 &
    pid=$!
    for _ in $(seq 300); do grep -q '^paused' "$work/out" && break; sleep 0.1; done
    if grep -q '^paused' "$work/out"; then
        if id=$(XvfbFindWindow Quivora); then
            XvfbScreenshot "$png"
            CheckLabelCentred "$XVFB_ARTIFACTS/$png" "$id" "$((clientWidth + 120))" "$((clientHeight + 60))" \
                "$((dpi * 100 / 96))"
        else
            Fail "no window titled Quivora while the show handler runs at $dpi dpi"
        fi
    else
        Fail "the window check never reached the end of its show handler at $dpi dpi"
    fi
    touch "$work/release"
    if WaitForExit "$pid" 30; then
        Expect "exit code of the window check at $dpi dpi" 0 "$EXIT_CODE"
    else
        Fail "window check at $dpi dpi did not end"
    fi
    grep '^FAIL' "$work/out" >&2 && Fail "checks inside the process at $dpi dpi"
}

echo "== the window at 96 dpi" >&2
WindowCase 96 win32-window.png 469 111

echo "== an error box: its text, and the wait until it is closed" >&2
QUIVORA_CHECK=error WineRun "$checks/BackendCheck.exe" >/dev/null 2>&1 &
pid=$!
text=$(WineRun "$checks/BoxReader.exe" Quivora 30 | tr -d '\r' | sed 1d)
Expect "error box text" "Erro de conexão com o banco de dados! São Paulo - falhou." "$text"
XvfbScreenshot win32-error.png
sleep 1
kill -0 "$pid" 2>/dev/null || Fail "the program ended while its error box was open"
xdotool key Return
if WaitForExit "$pid" 20; then Expect "exit code after the box" 0 "$EXIT_CODE"; else Fail "no end after the box was closed"; fi

echo "== an exception leaving the show handler reaches the caller of Run" >&2
QUIVORA_CHECK=throw WineRun "$checks/BackendCheck.exe" >"$work/out" 2>&1
Expect "exit code of the throw mode" 3 $?
Expect "output of the throw mode" "caught: boom" "$(tr -d '\r' <"$work/out")"

echo "== closing the window (Alt+F4) requests the end; the handler finishes first" >&2
QUIVORA_CHECK=close WineRun "$checks/BackendCheck.exe" >"$work/out" 2>&1 &
pid=$!
if WaitForExit "$pid" 30; then Expect "exit code of the close mode" 0 "$EXIT_CODE"; else Fail "close mode did not end"; fi
grep '^FAIL' "$work/out" >&2 && Fail "checks of the close mode"

echo "== the run parameter from the wide command line" >&2
argument='12|05/03/2022|ação ü€'
wanted=$(printf '%s' "$argument" | od -An -tx1 | tr -d ' \n')
out=$(QUIVORA_CHECK=argument WineRun "$checks/BackendCheck.exe" "$argument" second | tr -d '\r')
Expect "first argument as UTF-8" "$wanted" "$out"

echo "== the window at 144 dpi" >&2
WineRun reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
"$WINESERVER" -w
WindowCase 144 win32-window-144dpi.png 704 167

Passed
