// Drives the Win32 window layer from inside a Windows process (under Wine in
// CI) and checks what only the process itself can see: styles, sizes at the
// current dpi, the label's font and place, the order of show and end. The
// mode comes from QUIVORA_CHECK so that the command line stays free for the
// run parameter:
//   window    show the window, check it, end; exit 0 when every check holds
//   error     show an error box with a non-ASCII text, end once it is closed
//   argument  print the first argument as hexadecimal UTF-8 bytes
//   throw     throw from the show handler; exit 3 when Run passes it on
//   close     close the window (Alt+F4) during the show handler: the end is
//             requested, the window stays until the handler is done
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "InProcessChecks.h"
#include "ui/Application.h"
#include "ui/Backends.h"
#include "ui/CommandLine.h"

namespace {

using checks::Check;
using checks::failures;
using checks::OwnTopWindow;

void CheckEqual(long actual, long expected, const char* what)
{
    if (actual != expected) {
        std::printf("FAIL: %s: %ld, expected %ld\n", what, actual, expected);
        ++failures;
    }
}

std::wstring TextOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

RECT ChildRect(HWND parent, HWND child)
{
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void CheckLabelFills(HWND window, HWND label, int margin, const char* when)
{
    RECT client;
    GetClientRect(window, &client);
    const RECT rect = ChildRect(window, label);
    std::string what = std::string("label place ") + when;
    CheckEqual(rect.left, margin, (what + " left").c_str());
    CheckEqual(rect.top, margin, (what + " top").c_str());
    CheckEqual(rect.right, client.right - margin, (what + " right").c_str());
    CheckEqual(rect.bottom, client.bottom - margin, (what + " bottom").c_str());
}

void CheckWindow(ui::Application& application, int expectedDpi)
{
    HWND window = OwnTopWindow();
    Check(window != nullptr, "main window exists");
    if (window == nullptr) {
        return;
    }
    Check(IsWindowVisible(window) != FALSE, "window visible when the show handler runs");
    Check(TextOf(window) == L"Quivora", "caption");

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    Check((style & WS_CAPTION) == WS_CAPTION, "title bar");
    Check((style & WS_THICKFRAME) != 0, "sizeable frame");
    Check((style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0, "no system menu or buttons");
    Check((exStyle & WS_EX_TOOLWINDOW) != 0, "tool-window title bar");
    Check((exStyle & WS_EX_APPWINDOW) != 0, "own task-bar button");
    Check(GetWindow(window, GW_OWNER) == nullptr, "unowned");
    CheckEqual(static_cast<long>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)), COLOR_BTNFACE + 1, "background");

    RECT client;
    GetClientRect(window, &client);
    CheckEqual(client.right, MulDiv(469, expectedDpi, 96), "client width");
    CheckEqual(client.bottom, MulDiv(111, expectedDpi, 96), "client height");

    HWND label = GetWindow(window, GW_CHILD);
    Check(label != nullptr, "label exists");
    if (label == nullptr) {
        return;
    }
    Check(GetWindow(label, GW_HWNDNEXT) == nullptr, "one control only");
    wchar_t className[32] = {};
    GetClassNameW(label, className, 32);
    Check(lstrcmpiW(className, L"Static") == 0, "label is a static control");
    Check(TextOf(label) == L"Gerando Quivora...", "label text");
    const LONG labelStyle = GetWindowLongW(label, GWL_STYLE);
    CheckEqual(labelStyle & SS_TYPEMASK, SS_CENTER, "centred across");
    Check((labelStyle & SS_CENTERIMAGE) != 0, "centred down");

    LOGFONTW font{};
    const auto fontHandle = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    Check(fontHandle != nullptr && GetObjectW(fontHandle, sizeof font, &font) == sizeof font, "label font");
    Check(std::wstring(font.lfFaceName) == L"Tahoma", "label font face");
    CheckEqual(font.lfHeight, -MulDiv(16, expectedDpi, 72), "label font height");
    CheckEqual(font.lfWeight, FW_NORMAL, "label font weight");

    const int margin = MulDiv(3, expectedDpi, 96);
    CheckLabelFills(window, label, margin, "as created");

    // Drawn before the handler runs: nothing is left to paint.
    Check(GetUpdateRect(window, nullptr, FALSE) == FALSE, "window painted before the show handler");
    Check(GetUpdateRect(label, nullptr, FALSE) == FALSE, "label painted before the show handler");

    RECT outer;
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 120, outer.bottom - outer.top + 60,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Wine copies what was painted to the screen at short intervals: wait
    // for one, so a screenshot taken at the end shows the new layout.
    for (int round = 0; round < 3; ++round) {
        application.ProcessMessages();
        Sleep(60);
    }
    GetClientRect(window, &client);
    CheckEqual(client.right, MulDiv(469, expectedDpi, 96) + 120, "client width after resizing");
    CheckLabelFills(window, label, margin, "after resizing");
}

int RunWindowCheck(int expectedDpi)
{
    auto application = ui::CreateWin32Application();
    application->SetTitle("Quivora");
    int shows = 0;
    bool wentOnAfterTerminate = false;
    const ui::MainWindowSettings settings = checks::ProgramWindow();
    application->CreateMainWindow(settings, [&] {
        ++shows;
        CheckWindow(*application, expectedDpi);
        // Letting messages through must not run the handler a second time.
        application->ProcessMessages();
        application->Terminate();
        Check(application->Terminated(), "terminated once requested");
        wentOnAfterTerminate = true;
    });
    Check(OwnTopWindow() != nullptr && !IsWindowVisible(OwnTopWindow()), "created hidden");
    Check(shows == 0, "no show handler before the loop");
    application->Run();
    CheckEqual(shows, 1, "show handler runs");
    Check(wentOnAfterTerminate, "the handler goes on after requesting the end");
    return failures == 0 ? 0 : 1;
}

int RunErrorCheck()
{
    auto application = ui::CreateWin32Application();
    application->SetTitle("Quivora");
    const ui::MainWindowSettings settings = checks::ProgramWindow();
    application->CreateMainWindow(settings, [&] {
        application->ShowError("Erro de conexão com o banco de dados! São Paulo - falhou.");
        application->Terminate();
    });
    application->Run();
    return 0;
}

int RunThrowCheck()
{
    auto application = ui::CreateWin32Application();
    const ui::MainWindowSettings settings = checks::ProgramWindow();
    application->CreateMainWindow(settings, [] { throw std::runtime_error("boom"); });
    try {
        application->Run();
    } catch (const std::runtime_error& error) {
        std::printf("caught: %s\n", error.what());
        return 3;
    }
    return 0;
}

int RunCloseCheck()
{
    auto application = ui::CreateWin32Application();
    const ui::MainWindowSettings settings = checks::ProgramWindow();
    bool stillThere = false;
    application->CreateMainWindow(settings, [&] {
        HWND window = OwnTopWindow();
        SendMessageW(window, WM_CLOSE, 0, 0);
        Check(application->Terminated(), "closing requests the end");
        application->ProcessMessages();
        stillThere = IsWindow(window) && IsWindowVisible(window);
    });
    application->Run();
    Check(stillThere, "the window stays while the handler runs");
    return failures == 0 ? 0 : 1;
}

int RunArgumentCheck(int argc, char** argv)
{
    for (unsigned char c : ui::FirstArgument(argc, argv)) {
        std::printf("%02x", c);
    }
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = std::getenv("QUIVORA_CHECK");
    const std::string check = mode != nullptr ? mode : "";
    if (check == "window") {
        const char* dpi = std::getenv("QUIVORA_CHECK_DPI");
        return RunWindowCheck(dpi != nullptr ? std::atoi(dpi) : 96);
    }
    if (check == "error") {
        return RunErrorCheck();
    }
    if (check == "throw") {
        return RunThrowCheck();
    }
    if (check == "close") {
        return RunCloseCheck();
    }
    if (check == "argument") {
        return RunArgumentCheck(argc, argv);
    }
    std::printf("QUIVORA_CHECK must be window, error, throw, close or argument\n");
    return 2;
}
