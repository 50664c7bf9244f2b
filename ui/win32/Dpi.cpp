/*
 * Finds a window's dpi and turns design sizes into pixels at it. Both newer calls are looked up on
 * first use, kept in function-local statics, and backed by an older route when absent or failing.
 */
#include "ui/win32/Dpi.h"

namespace ui::win32 {
namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Function>
Function User32Function(const char* name)
{
    // Takes no reference on the module, so there is none to free.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return nullptr;
    }
    // Through void* because function pointer types do not convert directly.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int DpiOfWindow(HWND window)
{
    static const auto getDpiForWindow = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    return SystemDpi();
}

SIZE WindowSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, int dpi)
{
    static const auto adjustForDpi = User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    // The sizes arrive in design pixels: a width of 200 at 144 dpi becomes 300 before the frame is
    // added.
    RECT rect{0, 0, Scale(clientWidth, dpi), Scale(clientHeight, dpi)};
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    // The frame pushes left and top below zero, so the outer size is the difference, not right and
    // bottom alone.
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

int Scale(int designPixels, int dpi)
{
    // Rounds to the nearest pixel: 5 at 120 dpi is 6.25, giving 6.
    return MulDiv(designPixels, dpi, kDesignDpi);
}

}  // namespace ui::win32
