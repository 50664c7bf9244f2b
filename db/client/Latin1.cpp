#include "db/client/Latin1.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/Text.h"

namespace db {

namespace {

// Most texts of a run are plain ASCII, the same bytes in both encodings:
// they are copied whole instead of byte by byte.
bool IsAscii(const std::string& text)
{
    // Eight bytes at a time: a text column is read for every row.
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        any |= word;
    }
    for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
    return (any & 0x8080808080808080u) == 0;
}

}  // namespace

std::string Latin1ToUtf8(std::string latin1)
{
    if (IsAscii(latin1)) return latin1;
    std::string out(latin1.size() * 2, '\0');
    std::size_t n = 0;
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out[n++] = static_cast<char>(c);
        } else {
            out[n++] = static_cast<char>(0xC0 | (c >> 6));
            out[n++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(n);
    return out;
}

std::string Utf8ToLatin1(std::string utf8)
{
    if (IsAscii(utf8)) return utf8;
    std::string out;
    out.reserve(utf8.size());
    const std::string_view text(utf8);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Only a well-formed sequence is decoded: an overlong form such as
        // C0 AF must never turn into "/", nor C0 80 into a NUL.
        if (!base::IsValidUtf8(text.substr(i, length))) {
            out += '?';
            ++i;
            continue;
        }
        std::uint32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        i += length;
    }
    return out;
}

}  // namespace db
