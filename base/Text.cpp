/*
 * Builds new strings or answers from text read byte by byte, with no state between calls. Case
 * folding and comparison rest on the one-character AsciiUpper and AsciiLower, so the bytes of
 * accented letters in UTF-8 pass unchanged. Utf8Sequence is the decoder behind IsValidUtf8 and
 * EscapeControls; both step by the length it returns and must deal with 0 first, or their loops
 * would stand still.
 */
#include "base/Text.h"

namespace base {

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool SameText(std::string_view a, std::string_view b)
{
    // Folding ASCII case never changes the length, so unequal sizes settle the answer and the loop
    // can index both texts.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

bool HoldsText(const std::vector<std::string>& names, std::string_view name)
{
    for (const std::string& n : names)
        if (SameText(n, name)) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Empty parts keep their separators: "a", "" and "b" joined with "," give "a,,b".
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

std::string Quoted(std::string_view text, char quote)
{
    std::string out(1, quote);
    for (char c : text) {
        out += c;
        if (c == quote) out += quote;
    }
    return out + quote;
}

std::string TrimControl(std::string_view text)
{
    // The casts to unsigned char matter where char is signed: bytes from 0x80 up would be negative
    // there and trimmed as blanks. In an all-blank text begin meets end, giving the empty text.
    std::size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return std::string(text.substr(begin, end - begin));
}

bool IsBlank(std::string_view text)
{
    for (unsigned char c : text)
        if (c > ' ') return false;
    return true;
}

std::size_t Utf8Sequence(std::string_view text, std::size_t at, char32_t& codePoint)
{
    // The caller must pass at below text.size(); the lead byte is read unchecked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07u;
    } else {
        return 0;  // continuation byte, C0/C1 overlong lead, F5..FF
    }
    if (text.size() - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(at + k);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3Fu);
    }
    // Indexed by length: E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    codePoint = value;
    return length;
}

bool IsValidUtf8(std::string_view text)
{
    char32_t codePoint;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Sequence(text, i, codePoint);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string EscapeControls(std::string_view text, LineBreaks lineBreaks)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const auto escapeBytes = [](std::string& out, std::string_view bytes) {
        for (const char b : bytes) {
            const auto c = static_cast<unsigned char>(b);
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = Utf8Sequence(text, i, c);
        if (length == 0) {
            // Only one byte is consumed, so decoding resumes at the next: E2 followed by "A" gives
            // \xE2 and then A.
            escapeBytes(out, text.substr(i, 1));
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        i += length;
        // The named escapes must precede the range test, which would otherwise write a tab as
        // \x09.
        if ((c == '\r' || c == '\n') && lineBreaks == LineBreaks::Kept) out += sequence;
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029) escapeBytes(out, sequence);
        else out += sequence;
    }
    return out;
}

std::string OneLine(std::string_view text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The LF that follows writes the single blank for the pair.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    return line;
}

}  // namespace base
