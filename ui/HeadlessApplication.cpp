/*
 * Runs the show handler with no window and no message loop: CreateMainWindow stores it, and Run
 * calls it directly and returns when it does. Messages for the caller go to standard error, one
 * line each.
 */
#include <cstdio>
#include <utility>

#include "base/Text.h"
#include "ui/Application.h"

namespace ui {

namespace {

class HeadlessApplication final : public Application {
public:
    // Nothing carries a title here: the error line goes out bare.
    void SetTitle(const std::string&) override {}

    void CreateMainWindow(const MainWindowSettings&, std::function<void()> onShow) override {
        onShow_ = std::move(onShow);
    }

    void Run() override {
        // After an earlier Terminate the handler never runs, and a second Run does nothing.
        if (shown_ || terminated_) return;
        // Set before the call, so a Run from inside the handler, or after it threw, cannot start
        // it again.
        shown_ = true;
        if (onShow_) onShow_();
    }

    void ProcessMessages() override {}

    void SetProgress(double) override {}

    void Terminate() override { terminated_ = true; }

    bool Terminated() const override { return terminated_; }

    void ShowError(const std::string& message) override { WriteLine(message); }

    void TellCaller(const std::string& line) override { WriteLine(line); }

private:
    // A caller reading our standard error expects one line per message.
    static void WriteLine(const std::string& message) {
        std::string line = base::OneLine(message);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }

    std::function<void()> onShow_;
    bool shown_ = false;
    bool terminated_ = false;
};

}  // namespace

std::unique_ptr<Application> CreateHeadlessApplication() {
    return std::make_unique<HeadlessApplication>();
}

}  // namespace ui
