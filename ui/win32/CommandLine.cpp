#include "ui/CommandLine.h"

#include <windows.h>

#include "ui/win32/ArgumentSplit.h"
#include "ui/win32/Utf16.h"

namespace ui {

// argv holds the arguments in the ANSI code page, which loses every character
// outside it; the wide command line keeps them all.
std::string FirstArgument(int, char**)
{
    return win32::Utf16ToUtf8(win32::FirstArgumentOfCommandLine(GetCommandLineW()));
}

}  // namespace ui
