#include "ui/AppendFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace ui {

bool AppendToFile(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // One write only: a second one for the rest could land after another
    // process's line and tear this one in two.
    const ssize_t written = write(fd, text.data(), text.size());
    const bool closed = close(fd) == 0;
    return written == static_cast<ssize_t>(text.size()) && closed;
}

}  // namespace ui
