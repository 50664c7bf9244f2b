#pragma once
// What the in-process checks share: failures counted and printed, the main
// window as the program sets it up, and that window found among the windows
// of the calling thread.
#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/Application.h"

namespace checks {

inline int failures = 0;

inline void Check(bool condition, const std::string& what)
{
    if (!condition) {
        std::printf("FAIL: %s\n", what.c_str());
        ++failures;
    }
}

inline ui::MainWindowSettings ProgramWindow()
{
    ui::MainWindowSettings settings;
    settings.caption = "Quivora";
    settings.labelText = "Gerando Quivora...";
    return settings;
}

inline HWND OwnTopWindow()
{
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            wchar_t name[64];
            GetClassNameW(window, name, 64);
            if (std::wstring(name) == L"QuivoraMainWindow") {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace checks
