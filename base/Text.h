#pragma once
// Text helpers that must not depend on the machine's locale: names of
// tables, columns, sections and keys compare in ASCII, whatever the
// regional settings say about other letters.
#include <string>
#include <string_view>

namespace base {

constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// Equal but for the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);

// Without the characters of code 32 or less at both ends (blanks, tabs, line
// breaks and other control characters).
std::string TrimControl(std::string_view text);
// Whether the text holds nothing but characters of code 32 or less.
bool IsBlank(std::string_view text);

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// One line for a reader that takes a line per message: CR LF, CR and LF each
// become one blank.
std::string OneLine(std::string_view text);

}  // namespace base
