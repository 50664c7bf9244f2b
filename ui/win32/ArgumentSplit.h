#pragma once
// The first argument of a Windows command line, split the way the calling
// application expects: blanks and control characters separate arguments, and
// a stretch in double quotes may hold blanks (the quotes are dropped). A
// backslash has no special meaning, so a run parameter or path ending in "\"
// arrives as written. The program's own name is the first word and is skipped.
// Free of Windows headers so that it is tested on every platform.
#include <string>
#include <string_view>

namespace ui::win32 {

std::wstring FirstArgumentOfCommandLine(std::wstring_view commandLine);

}  // namespace ui::win32
