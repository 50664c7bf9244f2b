// Start-up's last resort: whatever escapes the creation of the application or
// of the window, or the message loop, is shown (standard error when there is
// no application to show it), logged, and ends the run with exit code 1
// instead of std::terminate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestBed.h"
#include "app/Startup.h"
#include "base/Error.h"

namespace {

enum class Failing { Nothing, Window, Loop, Box };

// Stands for a window backend that fails where told; it records the boxes.
class FailingApplication final : public ui::Application {
public:
    FailingApplication(Failing failing, std::vector<std::string>& boxes) : failing_(failing), boxes_(boxes) {}

    void SetTitle(const std::string&) override {}
    void CreateMainWindow(const ui::MainWindowSettings&, std::function<void()> onShow) override {
        if (failing_ == Failing::Window) throw base::Error("a janela não pôde ser criada");
        onShow_ = std::move(onShow);
    }
    void Run() override {
        if (failing_ == Failing::Loop) throw std::runtime_error("loop broke\x1b[2J");
        if (failing_ == Failing::Box) throw std::bad_alloc();
        onShow_();
    }
    void ProcessMessages() override {}
    void SetProgress(double) override {}
    void Terminate() override {}
    bool Terminated() const override { return false; }
    void ShowError(const std::string& message) override {
        if (failing_ == Failing::Box) throw std::runtime_error("no box either");
        boxes_.push_back(message);
    }

private:
    Failing failing_;
    std::vector<std::string>& boxes_;
    std::function<void()> onShow_;
};

class LastResortTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = testing::TempDir() + "/quivora-startup-" + std::to_string(::getpid());
        std::system(("rm -rf '" + folder_ + "' && mkdir -p '" + folder_ + "'").c_str());
        // A log, and a client library that cannot be loaded: the start fails
        // at once, with its own box, before the loop.
        testbed::WriteConfig(folder_ + "/config.ini",
                             {.libraryLocation = folder_ + "/none.so", .logFile = folder_ + "/runs.log"});
        setenv("QUIVORA_CONFIG", (folder_ + "/missing.ini").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("QUIVORA_CONFIG");
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    // The configuration that names the log; the run reads it at its start.
    void UseLogConfiguration() { setenv("QUIVORA_CONFIG", (folder_ + "/config.ini").c_str(), 1); }

    std::string LogText() const {
        std::ifstream in(folder_ + "/runs.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The fourth field of the log's last line.
    std::string OutcomeOfLastRun() const {
        std::istringstream lines(LogText());
        std::string line, last;
        while (std::getline(lines, line)) last = line;
        std::istringstream fields(last);
        std::string field;
        for (int i = 0; i < 4; ++i) std::getline(fields, field, '\t');
        return field;
    }

    int Run(const ApplicationFactory& factory) {
        char program[] = "quivora";
        char parameter[] = "12|05/03/2022|PURGE";
        char* argv[] = {program, parameter, nullptr};
        return RunProgram(2, argv, factory);
    }

    std::string folder_;
};

TEST_F(LastResortTest, FailuresOfTheWindowOrTheLoopAreShownLoggedAndExitOne) {
    struct Case {
        const char* what;
        Failing failing;
        std::string box;  // empty: no box, the line goes to standard error
        std::string line;
    };
    const std::vector<Case> cases = {
        {"the window cannot be created", Failing::Window, "a janela não pôde ser criada.", ""},
        {"the loop raises", Failing::Loop, "loop broke\\x1B[2J.", ""},
        {"neither the loop nor the box works", Failing::Box, "", "std::bad_alloc.\n"},
    };
    UseLogConfiguration();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> boxes;
        testing::internal::CaptureStderr();
        const int exitCode = Run([&] { return std::make_unique<FailingApplication>(c.failing, boxes); });
        const std::string standardError = testing::internal::GetCapturedStderr();
        EXPECT_EQ(exitCode, 1);
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back(), c.box);
        }
        ASSERT_GE(standardError.size(), c.line.size());
        EXPECT_EQ(standardError.substr(standardError.size() - c.line.size()), c.line) << standardError;
        // The run's log line: its outcome field ends with the last text shown.
        const std::string shown = c.box.empty() ? c.line.substr(0, c.line.size() - 1) : c.box;
        const std::string outcome = OutcomeOfLastRun();
        ASSERT_GE(outcome.size(), shown.size()) << LogText();
        EXPECT_EQ(outcome.substr(outcome.size() - shown.size()), shown) << LogText();
    }
}

TEST_F(LastResortTest, NoApplicationAtAllWritesTheLineToStandardError) {
    testing::internal::CaptureStderr();
    const int exitCode = Run([]() -> std::unique_ptr<ui::Application> { throw base::Error("sem tela"); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "sem tela.\n");
    EXPECT_EQ(exitCode, 1);

    testing::internal::CaptureStderr();
    EXPECT_EQ(Run([] { return std::unique_ptr<ui::Application>(); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Nenhuma interface pôde ser criada.\n");
}

// The same fake that fails nowhere: the run ends as any run without an
// action does, so the failures above come from where they were put.
TEST_F(LastResortTest, ARunThatFailsNowhereEndsWithZero) {
    std::vector<std::string> boxes;
    EXPECT_EQ(Run([&] { return std::make_unique<FailingApplication>(Failing::Nothing, boxes); }), 0);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
