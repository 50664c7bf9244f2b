#include "ui/gtk/MainWindow.h"

#include <string>
#include <utility>

namespace ui::gtk {

namespace {

// The designed face first; where it is missing a sans face of similar
// metrics keeps the text at the designed size.
FontDescriptionPtr LabelFont(const MainWindowSettings& settings, int pointSize) {
    FontDescriptionPtr font(pango_font_description_new());
    std::string families = settings.labelFont.empty() ? std::string() : settings.labelFont + ",";
    families += "DejaVu Sans,sans";
    pango_font_description_set_family(font.get(), families.c_str());
    pango_font_description_set_size(font.get(), pointSize * PANGO_SCALE);
    pango_font_description_set_weight(font.get(), PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font.get(), PANGO_STYLE_NORMAL);
    return font;
}

void SetFont(GtkWidget* label, const MainWindowSettings& settings, int pointSize) {
    FontDescriptionPtr font = LabelFont(settings, pointSize);
    AttrListPtr attributes(pango_attr_list_new());
    pango_attr_list_insert(attributes.get(), pango_attr_font_desc_new(font.get()));
    gtk_label_set_attributes(GTK_LABEL(label), attributes.get());
}

GtkWidget* CreateLabel(const MainWindowSettings& settings) {
    GtkWidget* label = gtk_label_new(settings.labelText.c_str());
    SetFont(label, settings, settings.labelPointSize);

    gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
    gtk_label_set_xalign(GTK_LABEL(label), 0.5f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
    // The label fills the client area inside the margin and is stretched
    // with it, so the text stays centred when the window is resized.
    gtk_widget_set_halign(label, GTK_ALIGN_FILL);
    gtk_widget_set_valign(label, GTK_ALIGN_FILL);
    gtk_widget_set_hexpand(label, TRUE);
    gtk_widget_set_vexpand(label, TRUE);
    gtk_widget_set_margin_start(label, settings.labelMargin);
    gtk_widget_set_margin_end(label, settings.labelMargin);
    gtk_widget_set_margin_top(label, settings.labelMargin);
    gtk_widget_set_margin_bottom(label, settings.labelMargin);
    return label;
}

// Thin, beneath the text, inside the label's margin: it lies over the
// label's lower part so the label keeps filling the window and its text stays
// where it was designed.
GtkWidget* CreateProgressBar(const MainWindowSettings& settings) {
    GtkWidget* bar = gtk_progress_bar_new();
    gtk_widget_set_halign(bar, GTK_ALIGN_FILL);
    gtk_widget_set_valign(bar, GTK_ALIGN_END);
    gtk_widget_set_margin_start(bar, settings.progressInset);
    gtk_widget_set_margin_end(bar, settings.progressInset);
    gtk_widget_set_margin_bottom(bar, settings.progressBottom);
    // The theme's own bar is a hairline; the designed height is set here
    // for this one widget only.
    GtkCssProvider* css = gtk_css_provider_new();
    const std::string rule = "progressbar trough, progressbar progress { min-height: " +
                             std::to_string(settings.progressHeight) + "px; }";
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(bar), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    // Shown by the first progress report, not with the rest of the window.
    gtk_widget_set_no_show_all(bar, TRUE);
    return bar;
}

// Like the progress bar it lies over the label's lower part, so the label's
// text stays where it was designed; a run that waits has no progress yet.
GtkWidget* CreateWaitingLine(const MainWindowSettings& settings) {
    GtkWidget* line = gtk_label_new("");
    SetFont(line, settings, settings.waitingPointSize);
    gtk_label_set_justify(GTK_LABEL(line), GTK_JUSTIFY_CENTER);
    gtk_label_set_ellipsize(GTK_LABEL(line), PANGO_ELLIPSIZE_END);
    gtk_widget_set_halign(line, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(line, GTK_ALIGN_END);
    gtk_widget_set_margin_start(line, settings.labelMargin);
    gtk_widget_set_margin_end(line, settings.labelMargin);
    gtk_widget_set_margin_bottom(line, settings.waitingBottom);
    gtk_widget_set_no_show_all(line, TRUE);
    return line;
}

}  // namespace

MainWindow::MainWindow(const MainWindowSettings& settings, std::function<void()> onDrawn)
    : onDrawn_(std::move(onDrawn)), window_(gtk_window_new(GTK_WINDOW_TOPLEVEL)) {
    GtkWindow* window = Window();
    gtk_window_set_title(window, settings.caption.c_str());
    gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
    gtk_window_set_deletable(window, FALSE);
    gtk_window_set_resizable(window, TRUE);
    gtk_window_set_skip_taskbar_hint(window, FALSE);
    gtk_window_set_position(window, GTK_WIN_POS_NONE);
    gtk_window_set_default_size(window, settings.clientWidth, settings.clientHeight);
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), CreateLabel(settings));
    progressBar_ = CreateProgressBar(settings);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), progressBar_);
    waitingLine_ = CreateWaitingLine(settings);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), waitingLine_);
    gtk_container_add(GTK_CONTAINER(window), overlay);

    // There is nothing to close: the run ends the program itself. A window
    // manager that still offers a close command must not destroy the window
    // under the running action.
    g_signal_connect(window, "delete-event", G_CALLBACK(gtk_true), nullptr);
    g_signal_connect(window, "realize", G_CALLBACK(OnRealize), this);
    drawHandler_ = g_signal_connect_after(window, "draw", G_CALLBACK(OnDraw), this);
}

MainWindow::~MainWindow() {
    idle_.Remove();
    window_.reset();
}

void MainWindow::Show() { gtk_widget_show_all(window_.get()); }

void MainWindow::SetProgress(double fraction) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progressBar_), fraction);
    if (!gtk_widget_get_visible(progressBar_)) gtk_widget_show(progressBar_);
}

void MainWindow::SetWaitingLine(const std::string& text) {
    gtk_label_set_text(GTK_LABEL(waitingLine_), text.c_str());
    gtk_widget_set_visible(waitingLine_, !text.empty());
}

bool MainWindow::Visible() const { return gtk_widget_get_visible(window_.get()); }

void MainWindow::OnRealize(GtkWidget* widget, gpointer) {
    // Title and frame only: no menu, minimise, maximise or close.
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    gdk_window_set_decorations(gdkWindow,
        static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_RESIZEH | GDK_DECOR_TITLE));
    gdk_window_set_functions(gdkWindow, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_RESIZE));
}

gboolean MainWindow::OnDraw(GtkWidget* widget, cairo_t*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    // Connected after the default handler, so the label has been painted
    // too. The paint reaches the display when the frame ends; an idle call
    // runs after that, below the redraw priority.
    g_signal_handler_disconnect(widget, self->drawHandler_);
    self->drawHandler_ = 0;
    self->idle_.Set(g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, OnIdleAfterDraw, self, nullptr));
    return FALSE;
}

gboolean MainWindow::OnIdleAfterDraw(gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    self->idle_.Forget();
    gdk_display_sync(gtk_widget_get_display(self->window_.get()));
    if (self->onDrawn_) self->onDrawn_();
    return G_SOURCE_REMOVE;
}

}  // namespace ui::gtk
