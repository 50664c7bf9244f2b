#pragma once
// Text inside the program is UTF-8; the Windows API speaks UTF-16. These are
// the only crossings, and they never consult the machine's code page.
#include <string>
#include <string_view>

namespace ui::win32 {

// Malformed input is not an error: each bad sequence becomes U+FFFD, so a
// message always reaches the screen.
std::wstring Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::wstring_view text);

}  // namespace ui::win32
