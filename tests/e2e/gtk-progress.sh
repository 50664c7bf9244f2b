#!/bin/bash
# The progress bar of a list run on a big site, in the GTK window on a
# private X server: read through the accessibility bus while the run goes on,
# it advances and never goes back; a screenshot part-way shows the bar filled
# as far as its value says. The working database refuses the status row's
# finish, so the run stops in an error box right after the generation: the
# bar then reads full and is drawn full under the box.
#
#   gtk-progress.sh QUIVORA_EXECUTABLE SOURCE_ROOT
source "$(dirname "$0")/../support/testbed.sh"
quivora=$1
root=$2

ReadThroughAccessibility "the bar" "$@"
export XVFB_ARTIFACTS=${QUIVORA_ARTIFACTS:-$XVFB_ARTIFACTS}
export ISC_USER=${ISC_USER:-SYSDBA} ISC_PASSWORD=${ISC_PASSWORD:-kqtzvw83}

XvfbSession /tmp/quivora-progress.XXXXXX
chmod 777 "$work"

MakeSampleSite "$work" || exit 1
LC_ALL=C.UTF-8 isql-fb -q -bail -user "$ISC_USER" "$work/VENDAS.FDB" -i "$root/tests/e2e/big-site.sql" || exit 1
# The seller's tables, made by a run of a date without sales.
QUIVORA_HEADLESS=1 "$quivora" "12|01/01/2000|INSERT" || exit 1
# Each listed item costs the engine a moment of work: the item walk then
# lasts long enough for a reader that polls the bar every twentieth of a
# second to see it part-way, however fast the machine. Without it the
# reader once saw 0.25 and then 0.74.
isql-fb -q -bail -user "$ISC_USER" "$work/Quivora.FDB" <<'SQL' || exit 1
CREATE EXCEPTION TEST_HALT 'the test stops the run here';
SET TERM ^ ;
CREATE TRIGGER StatusLista_BU_TEST FOR StatusLista ACTIVE BEFORE UPDATE AS
BEGIN
  EXCEPTION TEST_HALT;
END^
CREATE TRIGGER ListaItens12_BI_TEST FOR ListaItens12 ACTIVE BEFORE INSERT AS
  DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 15000) DO i = i + 1;
END^
SET TERM ; ^
COMMIT;
SQL
unset QUIVORA_HEADLESS NO_AT_BRIDGE
mkdir -p "$XVFB_ARTIFACTS"
partWay=$XVFB_ARTIFACTS/gtk-progress-part-way.png
full=$XVFB_ARTIFACTS/gtk-progress-full.png
rm -f "$partWay" "$full"

# WindowBarFill PNG: the filled share of the window's bar, from the pixels.
WindowBarFill() {
    local id
    id=$(XvfbFindWindow Quivora UTILITY) || return 1
    BarFill "$1" "$id"
}

"$quivora" "12|05/03/2022|INSERT" 2>"$work/stderr" &
pid=$!
/usr/bin/python3 "$root/tests/e2e/read-progress.py" 240 "$partWay" >"$work/values"
values=$(sed -n 's/^value //p' "$work/values")
echo "values read: $(echo $values)" >&2
[ "$(echo "$values" | wc -l)" -ge 3 ] || Fail "fewer than three values of the bar were read"
sort -n -c <<<"$values" 2>/dev/null || Fail "the bar went back: $(echo $values)"

# The value read before the screenshot and the one read after it: the run goes
# on meanwhile, so the bar drawn lies between the two.
read -r part partAfter < <(sed -n 's/^part-way //p' "$work/values")
if [ -n "${part:-}" ] && [ -f "$partWay" ]; then
    drawn=$(WindowBarFill "$partWay")
    echo "part-way: value $part to $partAfter, drawn $drawn" >&2
    awk -v v="$part" -v w="$partAfter" -v d="$drawn" 'BEGIN { exit !(d > v - 0.1 && d < w + 0.1) }' ||
        Fail "the bar drawn part-way ($drawn) is not its value ($part to $partAfter)"
else
    Fail "no value between 0.3 and 0.7 was read"
fi

if box=$(XvfbWaitWindow Quivora DIALOG 60); then
    Expect "the bar's value under the error box" "1.0000" "$(sed -n 's/^box //p' "$work/values")"
    # Without a window manager the box lies over the window: moved away, the
    # window redraws from the box's own loop.
    xdotool windowmove "$box" 0 300
    sleep 1
    XvfbScreenshot "$full"
    Expect "the bar drawn under the error box" "1.00" "$(WindowBarFill "$full")"
    XvfbPressReturn "$box" || Fail "could not close the box"
    if WaitForExit "$pid" 30; then Expect "exit code after the box" 1 "$EXIT_CODE"; else Fail "no end after the box"; fi
else
    Fail "the run did not stop in the error box: $(cat "$work/stderr")"
    # What a run that never showed a window had to go on: whether the
    # display answered, and which windows it held.
    xdpyinfo >/dev/null 2>&1 && echo "display $DISPLAY answers" >&2 || echo "display $DISPLAY does not answer" >&2
    xdotool search --name . 2>/dev/null | while read -r id; do
        echo "window $id: $(xprop -id "$id" WM_NAME 2>/dev/null)" >&2
    done
    kill "$pid" 2>/dev/null
fi

Passed
