// Drives the Win32 progress bar the way a list run does: four walks of rows,
// each row a step of the bar with messages let through. Held twice for the
// test's screenshots, until the file named by its argument with "-1" and "-2"
// appended exists: part-way ("part-way" printed) and full ("full" printed).
// Checks from inside the process that the bar is the label's one child, lies
// beneath the text inside the label, which still fills the window, and
// stands at the value it was given. Exit 0 when every check holds.
//   ProgressCheck.exe RELEASE_FILE
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "InProcessChecks.h"
#include "ui/Application.h"
#include "ui/Backends.h"

namespace {

using checks::Check;
using checks::failures;
using checks::OwnTopWindow;

void HoldUntil(ui::Application& application, const std::string& file, const char* what)
{
    std::printf("%s\n", what);
    std::fflush(stdout);
    for (int round = 0; round < 1200 && GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES; ++round) {
        application.ProcessMessages();
        Sleep(50);
    }
}

void CheckBar(HWND window, int expectedPosition, const char* when)
{
    const std::string suffix = std::string(" (") + when + ")";
    HWND label = GetWindow(window, GW_CHILD);
    Check(label != nullptr && GetWindow(label, GW_HWNDNEXT) == nullptr, "the label is still the window's one control" + suffix);
    HWND bar = label != nullptr ? GetWindow(label, GW_CHILD) : nullptr;
    Check(bar != nullptr, "the bar exists" + suffix);
    if (bar == nullptr) {
        return;
    }
    wchar_t className[32] = {};
    GetClassNameW(bar, className, 32);
    Check(lstrcmpiW(className, PROGRESS_CLASSW) == 0, "the bar is a progress control" + suffix);
    Check(IsWindowVisible(bar) != FALSE, "the bar is visible" + suffix);
    const auto position = static_cast<int>(SendMessageW(bar, PBM_GETPOS, 0, 0));
    Check(position == expectedPosition,
        "bar position " + std::to_string(position) + ", expected " + std::to_string(expectedPosition) + suffix);

    RECT client, labelRect, barRect;
    GetClientRect(window, &client);
    GetWindowRect(label, &labelRect);
    GetWindowRect(bar, &barRect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&labelRect), 2);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&barRect), 2);
    Check(labelRect.left == 3 && labelRect.top == 3 && labelRect.right == client.right - 3
            && labelRect.bottom == client.bottom - 3, "the label still fills the window" + suffix);
    // Thin, beneath the 16 pt text centred in the 111 pixels, inside the label.
    Check(barRect.bottom - barRect.top == 6, "the bar is 6 pixels high" + suffix);
    Check(barRect.top > client.bottom / 2 + 20 && barRect.bottom <= labelRect.bottom, "the bar lies beneath the text" + suffix);
    Check(barRect.left == 24 && barRect.right == client.right - 24, "the bar spans the window 24 pixels in" + suffix);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: ProgressCheck RELEASE_FILE\n");
        return 2;
    }
    const std::string release = argv[1];
    auto application = ui::CreateWin32Application();
    application->SetTitle("Quivora");
    const ui::MainWindowSettings settings = checks::ProgramWindow();
    application->CreateMainWindow(settings, [&] {
        HWND window = OwnTopWindow();
        Check(window != nullptr && GetWindow(GetWindow(window, GW_CHILD), GW_CHILD) == nullptr,
            "no bar before the first report");
        constexpr int walks = 4;
        constexpr int rows = 150;
        for (int walk = 0; walk < walks; ++walk) {
            for (int row = 0; row < rows; ++row) {
                application->SetProgress((walk + static_cast<double>(row) / rows) / walks);
                application->ProcessMessages();
                Sleep(2);
                if (walk == 2 && row == 0) {
                    CheckBar(window, 500, "part-way");
                    HoldUntil(*application, release + "-1", "part-way");
                }
            }
        }
        application->SetProgress(1.0);
        CheckBar(window, 1000, "full");
        HoldUntil(*application, release + "-2", "full");
        application->SetProgress(7.0);
        CheckBar(window, 1000, "past the end");
        application->Terminate();
    });
    application->Run();
    return failures == 0 ? 0 : 1;
}
