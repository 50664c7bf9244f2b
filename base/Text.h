#pragma once
// Text helpers that must not depend on the machine's locale: names of
// tables, columns, sections and keys compare in ASCII, whatever the
// regional settings say about other letters.
#include <string>
#include <string_view>
#include <vector>

namespace base {

constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// Equal but for the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);

// Whether names holds name, compared as SameText does.
bool HoldsText(const std::vector<std::string>& names, std::string_view name);

// The parts with separator between them.
std::string Joined(const std::vector<std::string>& parts, std::string_view separator);

// Between two quote characters, each one inside doubled: an SQL text
// literal with '\'', a delimited SQL name with '"'.
std::string Quoted(std::string_view text, char quote);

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
