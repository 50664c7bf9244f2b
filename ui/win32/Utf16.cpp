/*
 * Each direction makes the same system call twice: without a buffer it returns the length needed,
 * then it fills a string of exactly that length.
 */
#include "ui/win32/Utf16.h"

#include <windows.h>

namespace ui::win32 {

std::wstring Utf8ToUtf16(std::string_view text)
{
    // The system call rejects a length of zero, so empty text is answered here.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, result.data(), needed);
    return result;
}

std::string Utf16ToUtf8(std::wstring_view text)
{
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // Counted in bytes, not characters: the euro sign is one UTF-16 unit but needs three.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), needed, nullptr, nullptr);
    return result;
}

}  // namespace ui::win32
