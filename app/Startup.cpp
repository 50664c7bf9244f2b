#include "app/Startup.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/ErrorDisplay.h"
#include "app/MenuPrincipal.h"
#include "app/RunLog.h"
#include "base/Clock.h"
#include "base/Error.h"
#include "base/Locale.h"
#include "base/Text.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "data/RunWait.h"
#include "db/sql/Lock.h"
#include "generation/RowTally.h"
#include "ui/Application.h"
#include "ui/CommandLine.h"

namespace {

bool IsLockRefusal(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const db::LockTimeout&) {
        return true;
    } catch (...) {
        return false;
    }
}

// A refused run parameter: nothing was done, and the caller can tell it from
// a finished list (0) and from a failure that was shown (1).
constexpr int RefusedExitCode = 2;

// Where nothing else is left to show an error: standard error, one line.
void WriteToStandardError(const std::string& text) noexcept {
    try {
        std::string line = base::OneLine(text);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    } catch (...) {
    }
}

// The application's default error handler. Every error shown makes the exit
// code 1, so the calling application can tell a failed run from a good one.
class ErrorHandler {
public:
    void SetApplication(ui::Application* application) { application_ = application; }

    // Never raises: it is called from the window's show handler and as the
    // last resort, where nothing else would catch.
    void Show(const std::exception_ptr& error) noexcept {
        failed_ = true;
        try {
            if (IsLockRefusal(error)) NoteRequestedAction();
            shown_.push_back(WithFullStop(InnermostMessage(error)));
        } catch (...) {
            return;
        }
        const auto opened = std::chrono::steady_clock::now();
        bool boxShown = false;
        if (application_ != nullptr) {
            try {
                application_->ShowError(shown_.back());
                boxShown = true;
            } catch (...) {
            }
        }
        // No box could be shown (no application yet, or the toolkit failed):
        // the text must still reach someone.
        if (!boxShown) WriteToStandardError(shown_.back());
        waited_ += std::chrono::steady_clock::now() - opened;
    }

    bool Failed() const { return failed_; }
    // The texts shown, in order.
    const std::vector<std::string>& Shown() const { return shown_; }
    // How long the boxes stood open, waiting for the user.
    std::chrono::steady_clock::duration Waited() const { return waited_; }

private:
    ui::Application* application_ = nullptr;
    bool failed_ = false;
    std::vector<std::string> shown_;
    std::chrono::steady_clock::duration waited_{};
};

// The run's duration leaves out the time the error boxes waited for the
// user: it is the time the program worked.
std::int64_t WorkedMilliseconds(std::chrono::steady_clock::time_point start, const ErrorHandler& errors) {
    const auto worked = std::chrono::steady_clock::now() - start - errors.Waited();
    return std::chrono::duration_cast<std::chrono::milliseconds>(worked).count();
}

// The globals point at objects of RunProgram's scope; an exception leaving
// that scope must not leave them pointing at destroyed objects.
struct GlobalsReset {
    ~GlobalsReset() {
        MD = nullptr;
        ui::SetTheApplication(nullptr);
    }
};

// Creates the window and the data module, connects, and runs the loop.
// Returns why the run parameter was refused, empty when it was not.
std::string RunWindowAndAction(ui::Application& application, ErrorHandler& errors) {
    // After an error in the action the program ends once the box is closed,
    // instead of leaving a window without a close button that the calling
    // application would wait on for ever.
    TMenuPrincipalForm1 mainWindow(application, [&](const std::exception_ptr& error) {
        errors.Show(error);
        application.Terminate();
    });

    // A second run of a seller, or a run beside another program that has the
    // database open embedded, waits before its window would be shown: it
    // shows it now, saying what it waits for, and keeps it live meanwhile.
    SetRunWaitHandler({[&application](const std::string& line) { application.SetWaitingLine(line); },
                       [&application] { application.ProcessMessages(); },
                       [&application] { application.SetWaitingLine(""); }});
    struct WaitHandlerReset {
        ~WaitHandlerReset() { SetRunWaitHandler({}); }
    } resetWaitHandler;

    TMD dataModule;
    MD = &dataModule;
    // A start-up error is shown and start-up goes on to the window; after a
    // failed connection the action then does nothing (TMD::LockSeller).
    try {
        dataModule.DataModuleCreate();
    } catch (...) {
        errors.Show(std::current_exception());
    }

    application.Run();
    // Each step runs whatever the one before raised: a database that failed
    // is still let go of and then validated.
    for (void (TMD::*step)() : {&TMD::CloseWorkingDatabase, &TMD::CloseSourceDatabase, &TMD::VerifyAfterFailedIo}) {
        try {
            (dataModule.*step)();
        } catch (...) {
            errors.Show(std::current_exception());
        }
    }
    MD = nullptr;
    return mainWindow.Refusal();
}

}  // namespace

int RunProgram(int argc, char** argv, const ApplicationFactory& createApplication) noexcept {
    const auto start = std::chrono::steady_clock::now();
    ErrorHandler errors;
    RunRecord record;
    std::string logPath;
    std::unique_ptr<ui::Application> application;
    try {
        // Dates and numbers are converted under fixed formats that never
        // consult the machine's regional settings, so there is nothing to
        // overwrite here; only the character type is set, for the database
        // paths.
        base::SetProgramLocale();
        record.started = base::Now();
        record.runParameter = ui::FirstArgument(argc, argv);
        SetRunParameter(record.runParameter);
        // Read once, before the action: the log goes where the run began saying.
        logPath = RunLogPath();
        NoteRunAction("none");
        generation::ClearRowsWritten();

        GlobalsReset resetGlobals;
        application = createApplication();
        if (!application) throw base::Error("Nenhuma interface pôde ser criada");
        ui::SetTheApplication(application.get());
        application->SetTitle(ApplicationTitle(argc > 0 && argv[0] ? argv[0] : "Quivora"));
        errors.SetApplication(application.get());

        record.refusal = RunWindowAndAction(*application, errors);
        if (!record.refusal.empty())
            application->TellCaller(base::EscapeControls(record.refusal, base::LineBreaks::Kept));
    } catch (...) {
        // Last resort: whatever escaped the window, the data module or the
        // loop is shown (or written to standard error) and logged, and the
        // run ends with exit code 1 instead of std::terminate.
        errors.Show(std::current_exception());
    }

    try {
        record.action = RunAction();
        record.errors = errors.Shown();
        record.rows = generation::RowsWritten();
        record.milliseconds = WorkedMilliseconds(start, errors);
        WriteRunLog(logPath, record);
    } catch (...) {
        // The log is a help for support; the run's outcome stays what it was.
    }
    errors.SetApplication(nullptr);
    application.reset();
    if (errors.Failed()) return 1;
    return record.refusal.empty() ? 0 : RefusedExitCode;
}
