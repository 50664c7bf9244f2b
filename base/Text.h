#pragma once
// Text helpers that must not depend on the machine's locale: names of
// tables, columns, sections and keys compare in ASCII, whatever the
// regional settings say about other letters.
#include <cstddef>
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

// The length of the well-formed UTF-8 sequence that starts at text[at], with
// its code point; 0 when the bytes there are not one (a stray continuation
// byte, an overlong form, a surrogate, anything above U+10FFFF, a sequence
// cut short). An ASCII byte is a sequence of length 1.
std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& codePoint);

// Well-formed UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

// How EscapeControls treats CR and LF: the error box shows them as line
// breaks, while a log line must not be ended by them.
enum class LineBreaks { Kept, Escaped };

// Outside input (a run parameter, a server's text, a path) reaches the box,
// standard error and the log; a control character in it must neither act on
// a terminal nor end or split a log line. Tab, CR and LF become \t, \r and
// \n (CR and LF stay as they are when kept); every other control character
// (C0, DEL, the C1 range U+0080..U+009F, the line and paragraph separators
// U+2028 and U+2029) and every byte that is not part of well-formed UTF-8 is
// written as \xNN per byte: plain ASCII that tells the exact bytes.
// Backslashes stay as they are, so Windows paths read as written.
std::string EscapeControls(std::string_view text, LineBreaks lineBreaks);

// One line for a reader that takes a line per message: CR LF, CR and LF each
// become one blank.
std::string OneLine(std::string_view text);

}  // namespace base
