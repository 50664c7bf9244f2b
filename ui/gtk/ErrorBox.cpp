#include "ui/gtk/ErrorBox.h"

#include <memory>

#include "ui/gtk/GtkHandles.h"

namespace ui::gtk {

namespace {

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};

// GTK refuses text that is not UTF-8 and would show an empty box; a message
// built from outside bytes must still be read.
std::string ValidUtf8(const std::string& text) {
    std::unique_ptr<gchar, GFreeDeleter> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return valid.get();
}

}  // namespace

void RunErrorBox(GtkWindow* parent, const std::string& title, const std::string& message) {
    // The text goes in as an argument of "%s", never as the format or as
    // markup, so any character in the message is shown as it is.
    TopLevelPtr dialog(gtk_message_dialog_new(parent, GTK_DIALOG_MODAL,
        GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", ValidUtf8(message).c_str()));
    // GTK 3 message boxes no longer show their type's icon by themselves;
    // the error box must carry one, and the dialog's own image slot places
    // it where message boxes have it. The slot is deprecated but stays
    // for the whole GTK 3 series.
    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog.get()), icon);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_show(icon);
    gtk_window_set_title(GTK_WINDOW(dialog.get()), ValidUtf8(title).c_str());
    gtk_window_set_position(GTK_WINDOW(dialog.get()),
        parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_OK);
    gtk_dialog_run(GTK_DIALOG(dialog.get()));
}

}  // namespace ui::gtk
