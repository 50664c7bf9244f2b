// Waits for a line of text to show in a window of the same Wine session and
// prints what that window shows, so a test can tell a window that waits from
// one that works: another process's static controls answer WM_GETTEXT, where
// the screen only holds pixels.
//   LineReader.exe TITLE TEXT [SECONDS]
// Looks for a visible top-level window titled TITLE (message boxes aside)
// holding a visible static control whose text is TEXT, at any depth. Prints
// "window ID" and then every visible static text of that window, a line
// each, as "TEXT @ X Y W H" with the control's place in the window's client
// area. Exit 0 once found, 1 when it did not show in time.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowText.h"

namespace {

using checks::ClassOf;
using checks::TextOf;
using checks::ToUtf8;

bool IsShownStatic(HWND control)
{
    return IsWindowVisible(control) && lstrcmpiW(ClassOf(control).c_str(), L"Static") == 0;
}

struct Search {
    std::wstring title;
    std::wstring text;
    HWND window = nullptr;
    bool seen = false;
};

BOOL CALLBACK FindLine(HWND control, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    if (IsShownStatic(control) && TextOf(control) == search->text) {
        search->seen = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindWindowWithLine(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    if (!IsWindowVisible(window) || ClassOf(window) == L"#32770" || TextOf(window) != search->title) return TRUE;
    search->seen = false;
    EnumChildWindows(window, &FindLine, parameter);
    if (!search->seen) return TRUE;
    search->window = window;
    return FALSE;
}

BOOL CALLBACK PrintLine(HWND control, LPARAM parameter)
{
    if (!IsShownStatic(control)) return TRUE;
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, reinterpret_cast<HWND>(parameter), reinterpret_cast<POINT*>(&r), 2);
    std::printf("%s @ %ld %ld %ld %ld\n", ToUtf8(TextOf(control)).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top);
    return TRUE;
}

}  // namespace

int main()
{
    // The arguments as UTF-16: argv holds them in the ANSI code page, which
    // cannot spell every text a window shows.
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) {
        std::printf("usage: LineReader TITLE TEXT [SECONDS]\n");
        return 2;
    }
    Search search;
    search.title = argv[1];
    search.text = argv[2];
    const int seconds = argc > 3 ? _wtoi(argv[3]) : 30;
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        EnumWindows(&FindWindowWithLine, reinterpret_cast<LPARAM>(&search));
        if (search.window != nullptr) {
            std::printf("window %llx\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(search.window)));
            EnumChildWindows(search.window, &PrintLine, reinterpret_cast<LPARAM>(search.window));
            std::fflush(stdout);
            return 0;
        }
        Sleep(100);
    }
    std::printf("no window '%s' showing '%s' within %d s\n", ToUtf8(search.title).c_str(), ToUtf8(search.text).c_str(), seconds);
    return 1;
}
