#include "ui/AppendFile.h"

#include <windows.h>

#include "ui/win32/Utf16.h"

namespace ui {

bool AppendToFile(const std::string& path, const std::string& text)
{
    // Append rights alone: the system puts every write at the end of the file
    // as a whole, whoever else writes to it at the same moment.
    const std::wstring widePath = win32::Utf8ToUtf16(path);
    HANDLE file = CreateFileW(widePath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    // One write only: a second one could land after another process's line.
    const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    const BOOL closed = CloseHandle(file);
    return ok && closed && written == text.size();
}

}  // namespace ui
