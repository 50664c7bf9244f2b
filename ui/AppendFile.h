#pragma once
// Appending to a file as one write, so that lines written by several
// processes at once never interleave: the system places each write at the end
// of the file as a whole.
#include <string>

namespace ui {

// Appends text to the file at path (UTF-8), creating the file when it is
// missing. False when the file cannot be opened or not all was written.
bool AppendToFile(const std::string& path, const std::string& text);

}  // namespace ui
