/*
 * Scans the line once with a shared position, so the second read resumes where the first stopped;
 * a missing argument comes out as an empty string.
 */
#include "ui/win32/ArgumentSplit.h"

namespace ui::win32 {
namespace {

bool IsSeparator(wchar_t c)
{
    return c <= L' ';
}

// Reads the word that starts at or after position; leaves position after it.
std::wstring NextWord(std::wstring_view line, std::size_t& position)
{
    while (position < line.size() && IsSeparator(line[position])) {
        ++position;
    }
    std::wstring word;
    bool quoted = false;
    for (; position < line.size(); ++position) {
        const wchar_t c = line[position];
        // Quotes toggle anywhere in a word: a"b c"d yields ab cd, and an unclosed quote runs to
        // the line's end.
        if (c == L'"') {
            quoted = !quoted;
        } else if (!quoted && IsSeparator(c)) {
            break;
        } else {
            word += c;
        }
    }
    return word;
}

}  // namespace

std::wstring FirstArgumentOfCommandLine(std::wstring_view commandLine)
{
    std::size_t position = 0;
    NextWord(commandLine, position);
    return NextWord(commandLine, position);
}

}  // namespace ui::win32
