#pragma once
// The window layer: the application object with its one main window, its
// message loop and its error box. Backends: GTK 3 and Win32 draw a real
// window; headless draws nothing and writes the error box's text to
// standard error.
#include <functional>
#include <memory>
#include <string>

namespace ui {

struct MainWindowSettings {
    std::string caption;        // "Quivora"
    std::string labelText;      // "Gerando Quivora..."
    int clientWidth = 469;      // at 96 dpi
    int clientHeight = 111;
    int labelMargin = 3;
    std::string labelFont = "Tahoma";
    int labelPointSize = 16;
    // The progress bar, in client pixels at 96 dpi: its height, its distance
    // from the left and right edges and from the bottom edge.
    int progressHeight = 6;
    int progressInset = 24;
    int progressBottom = 10;
    // The waiting line: its point size and its distance from the bottom edge.
    int waitingPointSize = 10;
    int waitingBottom = 8;
};

class Application {
public:
    virtual ~Application() = default;

    // The title the error box carries.
    virtual void SetTitle(const std::string& title) = 0;
    // Creates the main window, hidden. onShow runs once, after the window is on
    // screen with its text drawn (headless: at the start of Run).
    virtual void CreateMainWindow(const MainWindowSettings& settings, std::function<void()> onShow) = 0;
    // Shows the main window and handles messages until Terminate was called.
    virtual void Run() = 0;
    // Handles every message waiting now, without waiting for new ones.
    virtual void ProcessMessages() = 0;
    // The thin bar beneath the label: the share of the work done, 0 to 1
    // (values outside are clamped). The bar appears with the first call, so a
    // run that reports nothing keeps the window as designed. It is redrawn
    // when messages are next handled; headless: nothing.
    virtual void SetProgress(double fraction) = 0;
    // A line beneath the label saying what the run waits for, in a smaller
    // face; empty takes it away. Shows the main window at once when it is
    // not on screen yet, drawn, without running onShow: that stays for Run.
    // Headless, and any application without a window: nothing.
    virtual void SetWaitingLine(const std::string& /*text*/) {}
    // Only marks the loop to stop: the caller goes on to its own end.
    virtual void Terminate() = 0;
    virtual bool Terminated() const = 0;
    // Modal error box: error icon, one OK button; returns once it is closed.
    virtual void ShowError(const std::string& message) = 0;
    // A line for the calling application where nothing may be shown (a
    // refused run parameter): headless writes it to standard error, a window
    // backend shows nothing.
    virtual void TellCaller(const std::string&) {}
};

// The application object of the run, for the code that must let pending
// messages through (the list generation) or request the end (the actions).
// Set by start-up; null before.
Application* TheApplication();
void SetTheApplication(Application* application);

// GTK 3 (Linux) or Win32 (Windows) when a display can be used, headless when
// it cannot or when the environment variable QUIVORA_HEADLESS is "1".
std::unique_ptr<Application> CreateApplication();
std::unique_ptr<Application> CreateHeadlessApplication();

}  // namespace ui
