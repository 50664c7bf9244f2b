/*
 * Converts text between LATIN1 and UTF-8. Every LATIN1 byte has a UTF-8 form, so that direction
 * loses nothing; the other puts a question mark for what LATIN1 cannot hold or what is malformed.
 */
#include "db/Latin1.h"

#include <cstdint>
#include <string_view>

#include "base/Text.h"

namespace db {

std::string Latin1ToUtf8(const std::string& latin1)
{
    std::string out;
    out.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // E9 becomes C3 A9: its top two bits go into the first byte, the low six into the
            // second.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Utf8ToLatin1(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const std::string_view text(utf8);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A stray continuation byte also gets length 2 here and is turned down by the check below.
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Only a well-formed sequence is decoded: an overlong form such as
        // C0 AF must never turn into "/", nor C0 80 into a NUL.
        if (!base::IsValidUtf8(text.substr(i, length))) {
            // Only one byte is skipped, so C0 AF gives two question marks and reading resumes at
            // the next byte.
            out += '?';
            ++i;
            continue;
        }
        // The mask strips the length bits: for C3 A9, C3 & 1F is 3, and 3 shifted by six plus 29
        // gives E9.
        std::uint32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        i += length;
    }
    return out;
}

}  // namespace db
