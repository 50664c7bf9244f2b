#include "app/Startup.h"

#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/ErrorDisplay.h"
#include "app/MenuPrincipal.h"
#include "app/RunLog.h"
#include "base/Clock.h"
#include "base/Locale.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "data/RunLocks.h"
#include "db/Lock.h"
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

// The application's default error handler. Every error shown makes the exit
// code 1, so the calling application can tell a failed run from a good one.
class ErrorHandler {
public:
    explicit ErrorHandler(ui::Application& application) : application_(application) {}

    void Show(const std::exception_ptr& error) {
        failed_ = true;
        if (IsLockRefusal(error)) NoteRequestedAction();
        shown_.push_back(WithFullStop(InnermostMessage(error)));
        const auto opened = std::chrono::steady_clock::now();
        application_.ShowError(shown_.back());
        waited_ += std::chrono::steady_clock::now() - opened;
    }

    int ExitCode() const { return failed_ ? 1 : 0; }
    // The texts shown, in order.
    const std::vector<std::string>& Shown() const { return shown_; }
    // How long the boxes stood open, waiting for the user.
    std::chrono::steady_clock::duration Waited() const { return waited_; }

private:
    ui::Application& application_;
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

}  // namespace

int RunProgram(int argc, char** argv) {
    // Dates and numbers are converted under fixed formats that never consult
    // the machine's regional settings, so there is nothing to overwrite here;
    // only the character type is set, for the database paths.
    base::SetProgramLocale();
    const auto start = std::chrono::steady_clock::now();
    RunRecord record;
    record.started = base::Now();
    record.runParameter = ui::FirstArgument(argc, argv);
    SetRunParameter(record.runParameter);
    // Read once, before the action: the log goes where the run began saying.
    const std::string logPath = RunLogPath();
    NoteRunAction("none");
    generation::ClearRowsWritten();

    std::unique_ptr<ui::Application> application = ui::CreateApplication();
    ui::SetTheApplication(application.get());
    application->SetTitle(ApplicationTitle(argc > 0 && argv[0] ? argv[0] : "Quivora"));
    ErrorHandler errors(*application);

    // After an error in the action the program ends once the box is closed,
    // instead of leaving a window without a close button that the calling
    // application would wait on for ever.
    TMenuPrincipalForm1 mainWindow(*application, [&](const std::exception_ptr& error) {
        errors.Show(error);
        application->Terminate();
    });
    MenuPrincipalForm1 = &mainWindow;

    // A second run of a seller waits for the first before its window would
    // be shown: it shows it now, saying so, and keeps it live while it waits.
    ui::Application& app = *application;
    SetSellerWaitHandler({[&app] {
                              app.SetWaitingLine("Aguardando o fim da outra execução do vendedor " + SellerCode() +
                                                 "...");
                          },
                          [&app] { app.ProcessMessages(); },
                          [&app] { app.SetWaitingLine(""); }});

    {
        TMD dataModule;
        MD = &dataModule;
        // A start-up error is shown and start-up goes on: the action then
        // reports a lasting fault once more.
        try {
            dataModule.DataModuleCreate();
        } catch (...) {
            errors.Show(std::current_exception());
        }

        application->Run();
        MD = nullptr;
    }
    MenuPrincipalForm1 = nullptr;
    SetSellerWaitHandler({});
    ui::SetTheApplication(nullptr);

    record.action = RunAction();
    record.errors = errors.Shown();
    record.rows = generation::RowsWritten();
    record.milliseconds = WorkedMilliseconds(start, errors);
    WriteRunLog(logPath, record);
    return errors.ExitCode();
}
