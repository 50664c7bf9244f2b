#!/bin/bash
# Quivora.exe as the user gets it, under Wine: its resources (GUI program,
# version 1.0.0.0 "Quivora", manifest, no MinGW DLL needed); with no
# configuration file and an unknown action, the window "Quivora" with its label
# and an end by itself with exit code 0; with a configuration file whose client
# library does not exist, the connection error in a box that waits to be
# closed, the action's own error after it, and exit code 1.
source "$(dirname "$0")/../support/testbed.sh"
WineRequire

WineLayout --program --artifacts BoxReader RunPaused

echo "== resources of $exe" >&2
python3 "$here/check-pe.py" "$exe" >&2 || Fail "resources of Quivora.exe"

WineStart || exit 1
work=$(mktemp -d)
trap 'WineStop; rm -rf "$work"' EXIT
# Alone in its folder: nothing beside it may be needed to start it.
mkdir -p "$WINEPREFIX/drive_c/Quivora"
cp "$exe" "$WINEPREFIX/drive_c/Quivora/Quivora.exe"
program='C:\Quivora\Quivora.exe'
config=$WINEPREFIX/drive_c/Darvex/ConnectionDefs_Darvex.ini

echo "== no configuration file, 12|05/03/2022|insert: the window, then the end" >&2
rm -f "$config"
: >"$work/out"
WineRun "$checks/RunPaused.exe" "$(WinePath "$work/release")" "$program" '12|05/03/2022|insert' >"$work/out" 2>&1 &
pid=$!
for _ in $(seq 300); do grep -q '^paused' "$work/out" && break; sleep 0.1; done
if grep -q '^paused' "$work/out"; then
    if id=$(XvfbFindWindow Quivora); then
        XvfbScreenshot quivora-window.png
        CheckLabelCentred "$XVFB_ARTIFACTS/quivora-window.png" "$id" 469 111
    else
        Fail "no window titled Quivora when the program asks to end"
    fi
else
    Fail "the program never asked to end: $(tr -d '\r' <"$work/out")"
fi
touch "$work/release"
if WaitForExit "$pid" 30; then Expect "exit code without configuration" 0 "$EXIT_CODE"; else Fail "no end without configuration"; fi

echo "== a client library that does not exist, 12|05/03/2022|INSERT: one error box, then exit 1" >&2
mkdir -p "$(dirname "$config")"
WriteIni --crlf "$config" 'Database=C:\Dados\VENDAS.FDB' 'LibraryLocation=C:\Darvex\nao-existe\fbclient.dll' HostName=
WineRun "$program" '12|05/03/2022|INSERT' >"$work/program.log" 2>&1 &
pid=$!
boxes=0
skip=0
while [ "$boxes" -lt 5 ]; do
    # The next box, or the end of the program, whichever comes first.
    found=0
    for _ in $(seq 15); do
        if WineRun "$checks/BoxReader.exe" Quivora 2 "$skip" >"$work/box" 2>/dev/null; then
            found=1
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
    done
    [ "$found" = 1 ] || break
    boxes=$((boxes + 1))
    skip=$(sed -n '1s/^box //p' "$work/box" | tr -d '\r')
    text=$(sed 1d "$work/box" | tr -d '\r')
    echo "box $boxes: $text" >&2
    XvfbScreenshot "quivora-error-$boxes.png"
    windows=$(xdotool search --onlyvisible --name '^Quivora$' 2>/dev/null | wc -l)
    if [ "$boxes" = 1 ]; then
        # Start-up connects before the window is shown.
        [ "$windows" = 1 ] || Fail "box 1: the main window is already on screen"
        case "$text" in
        "Erro de conexão com o banco de dados! C:\\Dados\\VENDAS.FDB - "*) ;;
        *) Fail "the first box is not the connection error: $text" ;;
        esac
        case "$text" in
        *'nao-existe\fbclient.dll'*) ;;
        *) Fail "the connection error does not name the missing library: $text" ;;
        esac
    else
        # The window is on screen behind the action's error.
        [ "$windows" -ge 2 ] || Fail "box $boxes: the main window is not on screen behind it"
    fi
    sleep 1
    kill -0 "$pid" 2>/dev/null || { Fail "the program ended while box $boxes was open"; break; }
    xdotool key Return
done
# The failed connection is the only report: the action attaches nothing more.
[ "$boxes" = 1 ] || Fail "expected the connection error alone, saw $boxes box(es)"
if WaitForExit "$pid" 30; then Expect "exit code after the errors" 1 "$EXIT_CODE"; else Fail "no end after the boxes were closed"; fi

Passed
