#pragma once
// The one main window: a tool window holding a centred label, and beneath
// its text a thin progress bar once there is progress to show.
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "ui/Application.h"
#include "ui/gtk/GtkHandles.h"

namespace ui::gtk {

class MainWindow {
public:
    // Builds the window hidden. onDrawn runs once, from the main loop, after
    // the window's first complete paint has reached the display.
    MainWindow(const MainWindowSettings& settings, std::function<void()> onDrawn);
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;
    ~MainWindow();

    void Show();
    // fraction within 0..1; shows the bar the first time.
    void SetProgress(double fraction);
    // The line beneath the label; empty hides it.
    void SetWaitingLine(const std::string& text);
    bool Visible() const;
    GtkWindow* Window() const { return GTK_WINDOW(window_.get()); }

private:
    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnIdleAfterDraw(gpointer self);
    static void OnRealize(GtkWidget* widget, gpointer self);

    std::function<void()> onDrawn_;
    TopLevelPtr window_;
    GtkWidget* progressBar_ = nullptr;  // a child: destroyed with the window
    GtkWidget* waitingLine_ = nullptr;  // a child: destroyed with the window
    gulong drawHandler_ = 0;
    SourceId idle_;
};

}  // namespace ui::gtk
