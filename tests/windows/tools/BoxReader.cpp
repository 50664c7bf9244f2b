// Waits for a message box with the given title in the same Wine session and
// prints its text as UTF-8, so a test can read what the user would read.
//   BoxReader.exe TITLE [SECONDS [SKIP]]
// The first line is "box ID"; a later call passes that ID as SKIP to wait for
// the next box rather than read the same one again while it closes.
// Exit 0 once a box was found and printed, 1 when none came in time.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "WindowText.h"

namespace {

using checks::ClassOf;
using checks::TextOf;
using checks::ToUtf8;

struct Search {
    std::wstring title;
    unsigned long long skip = 0;
    HWND box = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    // #32770 is the dialog class every message box uses.
    if (IsWindowVisible(window) && ClassOf(window) == L"#32770" && TextOf(window) == search->title
        && reinterpret_cast<std::uintptr_t>(window) != search->skip) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK PrintText(HWND child, LPARAM)
{
    if (lstrcmpiW(ClassOf(child).c_str(), L"Static") == 0) {
        const std::wstring text = TextOf(child);
        if (!text.empty()) {
            std::printf("%s\n", ToUtf8(text).c_str());
        }
    }
    return TRUE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: BoxReader TITLE [SECONDS]\n");
        return 2;
    }
    Search search;
    const std::string title = argv[1];
    search.title.assign(title.begin(), title.end());
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    search.skip = argc > 3 ? std::strtoull(argv[3], nullptr, 16) : 0;
    for (int tenth = 0; tenth < seconds * 10; ++tenth) {
        EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.box != nullptr) {
            std::printf("box %llx\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(search.box)));
            EnumChildWindows(search.box, &PrintText, 0);
            std::fflush(stdout);
            return 0;
        }
        Sleep(100);
    }
    std::printf("no message box '%s' within %d s\n", title.c_str(), seconds);
    return 1;
}
