#pragma once
#include <gtk/gtk.h>

#include <string>

namespace ui::gtk {

// Shows a modal error box with one OK button and returns when it is closed.
// parent may be null.
void RunErrorBox(GtkWindow* parent, const std::string& title, const std::string& message);

}  // namespace ui::gtk
