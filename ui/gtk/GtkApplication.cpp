#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "ui/Application.h"
#include "ui/gtk/ErrorBox.h"
#include "ui/gtk/MainWindow.h"

namespace ui {

namespace {

class GtkApplication final : public Application {
public:
    void SetTitle(const std::string& title) override { title_ = title; }

    void CreateMainWindow(const MainWindowSettings& settings, std::function<void()> onShow) override {
        onShow_ = std::move(onShow);
        window_ = std::make_unique<gtk::MainWindow>(settings, [this] { OnWindowDrawn(); });
    }

    void Run() override {
        if (!window_) throw std::logic_error("Run called before CreateMainWindow");
        if (terminated_) return;
        running_ = true;
        window_->Show();
        // Drawn already, while the run waited: onShow is due now.
        if (drawnEarly_) OnWindowDrawn();
        while (!terminated_) g_main_context_iteration(nullptr, TRUE);
        // An exception cannot cross the toolkit's C frames; it was kept when
        // it left onShow and goes on from here, where the caller can catch it.
        if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
    }

    void ProcessMessages() override {
        while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
    }

    void SetProgress(double fraction) override {
        if (window_) window_->SetProgress(std::clamp(fraction, 0.0, 1.0));
    }

    void SetWaitingLine(const std::string& text) override {
        if (!window_) return;
        window_->SetWaitingLine(text);
        if (!window_->Visible()) window_->Show();
        // Drawn now: the caller may not let messages through for a while.
        ProcessMessages();
        gdk_display_flush(gdk_display_get_default());
    }

    void Terminate() override { terminated_ = true; }

    bool Terminated() const override { return terminated_; }

    void ShowError(const std::string& message) override {
        GtkWindow* parent = window_ && window_->Visible() ? window_->Window() : nullptr;
        gtk::RunErrorBox(parent, title_, message);
    }

private:
    void OnWindowDrawn() {
        // Shown early to tell of a wait: the run has not begun, Run calls
        // again when it has.
        if (!running_) {
            drawnEarly_ = true;
            return;
        }
        if (!onShow_) return;
        try {
            onShow_();
        } catch (...) {
            pending_ = std::current_exception();
            terminated_ = true;
        }
    }

    std::string title_;
    std::function<void()> onShow_;
    std::unique_ptr<gtk::MainWindow> window_;
    std::exception_ptr pending_;
    bool terminated_ = false;
    bool running_ = false;
    bool drawnEarly_ = false;
};

std::unique_ptr<Application> Create() {
    // GTK would otherwise switch the whole process to the user's locale, and
    // then every number and date conversion in the program would follow the
    // machine's regional settings.
    static bool setlocaleDisabled = false;
    if (!setlocaleDisabled) {
        gtk_disable_setlocale();
        setlocaleDisabled = true;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        // Without a display named, running headless is what was asked for.
        // With one named, someone expected a window: the run still does its
        // work, but says why none came instead of falling silent.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* named = x11 != nullptr && *x11 != '\0' ? x11 : wayland;
        if (named != nullptr && *named != '\0')
            std::fprintf(stderr, "Quivora: no window: the display '%s' could not be opened\n", named);
        return nullptr;
    }
    return std::make_unique<GtkApplication>();
}

}  // namespace

}  // namespace ui

// The module's one entry point, looked up by name when the program wants a
// window. Null when no display can be opened.
extern "C" __attribute__((visibility("default"))) ui::Application* QuivoraCreateGtkApplication() {
    return ui::Create().release();
}
