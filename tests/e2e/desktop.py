# The accessibility bus as the two readers see it: the top-level windows of
# every program on the desktop, and the roles an error box has.
import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

BOX_ROLES = (Atspi.Role.ALERT, Atspi.Role.DIALOG)


def Windows():
    desktop = Atspi.get_desktop(0)
    for a in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(a)
        if app is None:
            continue
        for w in range(app.get_child_count()):
            window = app.get_child_at_index(w)
            if window is not None:
                yield window
