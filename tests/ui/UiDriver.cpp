// Drives the window layer through its public interface only, the way the
// program's start-up does, so the scripts beside it can watch the real
// window and error box.
//
//   ui_driver ok                     onShow ends the run at once (exit 0)
//   ui_driver run <command>          onShow runs a shell command, then ends (exit 0)
//   ui_driver process <stop-file>    onShow lets messages through until the file exists (exit 0)
//   ui_driver error <message>        onShow shows the error box, then ends (exit 1)
//   ui_driver startup-error <msg>    the error box before the loop, then a normal run (exit 1)
//   ui_driver throw <message>        onShow throws; Run must hand the exception on (exit 3)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "ui/Application.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: ui_driver ok|run CMD|process STOPFILE|error MSG|startup-error MSG|throw MSG\n");
    return 64;
}

bool FileExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    const std::string argument = argc > 2 ? argv[2] : "";
    if (mode != "ok" && argc < 3) return Usage();

    auto application = ui::CreateApplication();
    ui::SetTheApplication(application.get());
    application->SetTitle("Quivora");

    ui::MainWindowSettings settings;
    settings.caption = "Quivora";
    settings.labelText = "Gerando Quivora...";

    int exitCode = 0;
    int shows = 0;
    auto onShow = [&] {
        ++shows;
        ui::Application* app = ui::TheApplication();
        if (mode == "ok") {
        } else if (mode == "run") {
            if (std::system(argument.c_str()) != 0) exitCode = 2;
        } else if (mode == "process") {
            // Like a long list run: the window must stay live and repaint.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!FileExists(argument)) {
                app->ProcessMessages();
                if (app->Terminated()) {
                    exitCode = 4;
                    break;
                }
                if (std::chrono::steady_clock::now() > deadline) {
                    exitCode = 5;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } else if (mode == "error") {
            app->ShowError(argument);
            exitCode = 1;
        } else if (mode == "throw") {
            throw std::runtime_error(argument);
        } else if (mode != "startup-error") {
            exitCode = Usage();
        }
        app->Terminate();
        // Terminate only marks the end: this handler still runs to its end.
        if (!app->Terminated()) exitCode = 6;
    };
    application->CreateMainWindow(settings, onShow);

    if (mode == "startup-error") {
        application->ShowError(argument);
        exitCode = 1;
    }

    try {
        application->Run();
    } catch (const std::exception& error) {
        std::printf("caught: %s\n", error.what());
        std::fflush(stdout);
        return 3;
    }
    if (shows != 1) {
        std::fprintf(stderr, "onShow ran %d times\n", shows);
        return 7;
    }
    return exitCode;
}
