#!/usr/bin/python3
# Watches the progress bar of a running GTK program through the accessibility
# bus until the program shows an error box (or the time runs out). Prints
# "value V" for every new value read, "part-way V W" once a value V between
# 0.3 and 0.7 was read and a screenshot taken right then, W read right after
# it (the run goes on meanwhile, so the bar drawn lies between), and "box V" with the
# bar's value read while the box is open. Exit code 1 when no bar was found.
#   read-progress.py SECONDS PART_WAY_SCREENSHOT
import subprocess
import sys
import time

from desktop import BOX_ROLES, Atspi, Windows


def Find(node, role):
    if node is None:
        return None
    if node.get_role() == role:
        return node
    for i in range(node.get_child_count()):
        found = Find(node.get_child_at_index(i), role)
        if found is not None:
            return found
    return None


def main():
    seconds = float(sys.argv[1])
    screenshot = sys.argv[2]
    deadline = time.monotonic() + seconds
    bar = None
    last = None
    part_way = False
    while time.monotonic() < deadline:
        try:
            box = None
            for window in Windows():
                if window.get_role() in BOX_ROLES:
                    box = window
                elif bar is None:
                    bar = Find(window, Atspi.Role.PROGRESS_BAR)
            if bar is not None:
                value = bar.get_current_value()
                if value != last:
                    print("value %.4f" % value, flush=True)
                    last = value
                if not part_way and 0.3 <= value <= 0.7:
                    subprocess.run(["import", "-window", "root", screenshot], check=True)
                    part_way = True
                    print("part-way %.4f %.4f" % (value, bar.get_current_value()), flush=True)
                if box is not None:
                    print("box %.4f" % bar.get_current_value(), flush=True)
                    return 0
        except Exception:  # the program may be starting, or busy between rows
            pass
        time.sleep(0.05)
    return 0 if bar is not None else 1


sys.exit(main())
