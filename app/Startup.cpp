#include "app/Startup.h"

#include <exception>
#include <memory>

#include "app/ErrorDisplay.h"
#include "app/MenuPrincipal.h"
#include "base/Locale.h"
#include "common/Comum.h"
#include "data/ModuloDados.h"
#include "ui/Application.h"
#include "ui/CommandLine.h"

namespace {

// The application's default error handler. Every error shown makes the exit
// code 1, so the calling application can tell a failed run from a good one.
class ErrorHandler {
public:
    explicit ErrorHandler(ui::Application& application) : application_(application) {}

    void Show(const std::exception_ptr& error) {
        failed_ = true;
        application_.ShowError(WithFullStop(InnermostMessage(error)));
    }

    int ExitCode() const { return failed_ ? 1 : 0; }

private:
    ui::Application& application_;
    bool failed_ = false;
};

}  // namespace

int RunProgram(int argc, char** argv) {
    // Dates and numbers are converted under fixed formats that never consult
    // the machine's regional settings, so there is nothing to overwrite here;
    // only the character type is set, for the database paths.
    base::SetProgramLocale();
    SetRunParameter(ui::FirstArgument(argc, argv));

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
    ui::SetTheApplication(nullptr);
    return errors.ExitCode();
}
