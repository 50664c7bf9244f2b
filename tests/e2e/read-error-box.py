#!/usr/bin/python3
# Prints the texts of the labels of the error box (a dialog or alert window)
# of a running GTK program, read through the accessibility bus; waits up to
# the given seconds for the box. Exit code 1 when no box was found.
import sys
import time

from desktop import BOX_ROLES, Atspi, Windows


def Labels(node, found):
    if node is None:
        return
    if node.get_role() == Atspi.Role.LABEL and node.get_name():
        found.append(node.get_name())
    for i in range(node.get_child_count()):
        Labels(node.get_child_at_index(i), found)


def BoxTexts():
    for window in Windows():
        if window.get_role() in BOX_ROLES:
            found = []
            Labels(window, found)
            if found:
                return found
    return None


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 20
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            texts = BoxTexts()
        except Exception:  # the program may still be registering
            texts = None
        if texts:
            print("\n".join(texts))
            return 0
        time.sleep(0.2)
    return 1


sys.exit(main())
