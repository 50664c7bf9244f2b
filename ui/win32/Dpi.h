#pragma once
// Per-monitor scaling where the system offers it (Windows 10 1607 and later),
// the system-wide setting elsewhere. The newer functions are looked up at run
// time so that the program still starts on systems without them.
#include <windows.h>

namespace ui::win32 {

inline constexpr int kDesignDpi = 96;

int DpiOfWindow(HWND window);
// The outer size of a window whose client area is clientWidth x clientHeight
// pixels at that dpi.
SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi);
int Scale(int designPixels, int dpi);

}  // namespace ui::win32
