#pragma once
// Second statements of the rules the fuzzed code follows, written apart from
// it and in another way, so a fault shows as a disagreement. Each is kept as
// plain as the rule it states; speed does not matter here.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

namespace ref {

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

inline std::string Lower(std::string_view s)
{
    std::string out;
    for (char c : s) out += Lower(c);
    return out;
}

// Fields of a text: every separator (ASCII case ignored) becomes CR LF, and
// the result is read as lines, where CR LF, CR and LF each end one and a last
// break opens no further line.
inline std::vector<std::string> Fields(const std::string& separator, const std::string& text)
{
    std::string replaced;
    if (separator.empty()) {
        replaced = text;
    } else {
        const auto same = [](char a, char b) { return Lower(a) == Lower(b); };
        auto from = text.begin();
        for (;;) {
            const auto hit = std::search(from, text.end(), separator.begin(), separator.end(), same);
            replaced.append(from, hit);
            if (hit == text.end()) break;
            replaced += "\r\n";
            from = hit + static_cast<std::ptrdiff_t>(separator.size());
        }
    }
    std::string lf;  // every line break as one LF
    for (std::size_t i = 0; i < replaced.size(); ++i) {
        if (replaced[i] == '\r') {
            lf += '\n';
            if (i + 1 < replaced.size() && replaced[i + 1] == '\n') ++i;
        } else {
            lf += replaced[i];
        }
    }
    std::vector<std::string> lines;
    if (lf.empty()) return lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = lf.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(lf.substr(start, nl - start));
    if (start < lf.size()) lines.push_back(lf.substr(start));
    return lines;
}

inline bool TableNameSafe(std::string_view code)
{
    static constexpr std::string_view allowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    // "ListaLancamentos" and "CadClientesComod" take 16 of a name's 31.
    return code.size() <= 31 - 16 && code.find_first_not_of(allowed) == std::string_view::npos;
}

// Blanks, a sign, then decimal digits, or hexadecimal ones after "$", "x" or
// "0x"; nothing else, and the value must fit 32 bits.
inline std::optional<std::int32_t> Integer(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    s.remove_prefix(first);
    bool negative = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.substr(0, 2) == "0x" || s.substr(0, 2) == "0X") {
        base = 16;
        s.remove_prefix(2);
    } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        base = 16;
        s.remove_prefix(1);
    }
    const std::string_view digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (s.empty() || s.find_first_not_of(digits) != std::string_view::npos) return std::nullopt;
    __int128 value = 0;
    for (char c : s) {
        const int d = static_cast<int>(std::string_view("0123456789abcdef").find(Lower(c)));
        value = value * base + d;
        if (value > (__int128{1} << 32)) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// Days since 30/12/1899 of a date written day/month[/year[/]] with blanks
// anywhere between its parts, numbers of 1 to 4 digits; a year of 1 or 2
// digits lies within 50 years before and 49 after the current year. The
// calendar is the standard library's.
inline std::optional<std::int64_t> Date(std::string_view text, int currentYear)
{
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
        } else if (c == '/') {
            tokens.emplace_back("/");
            ++i;
        } else if (c >= '0' && c <= '9') {
            std::size_t j = i;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            if (j - i > 4) return std::nullopt;
            tokens.emplace_back(text.substr(i, j - i));
            i = j;
        } else {
            return std::nullopt;
        }
    }
    const auto isNumber = [&](std::size_t k) { return k < tokens.size() && tokens[k] != "/"; };
    const auto isSlash = [&](std::size_t k) { return k < tokens.size() && tokens[k] == "/"; };
    const std::size_t n = tokens.size();
    const bool shortForm = n == 3 && isNumber(0) && isSlash(1) && isNumber(2);
    const bool longForm = (n == 5 || (n == 6 && isSlash(5))) && isNumber(0) && isSlash(1) && isNumber(2) &&
                          isSlash(3) && isNumber(4);
    if (!shortForm && !longForm) return std::nullopt;
    const int day = std::stoi(tokens[0]), month = std::stoi(tokens[2]);
    std::int64_t year = currentYear;
    if (longForm) {
        year = std::stoi(tokens[4]);
        if (tokens[4].size() <= 2) {
            // The smallest year ending in those digits at or after cur - 50.
            const std::int64_t low = std::int64_t{currentYear} - 50;
            std::int64_t steps = (low - year) / 100;
            while (year + steps * 100 < low) ++steps;
            while (year + (steps - 1) * 100 >= low) --steps;
            year += steps * 100;
        }
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    using namespace std::chrono;
    const year_month_day ymd{std::chrono::year{static_cast<int>(year)}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    if (!ymd.ok()) return std::nullopt;
    return (sys_days{ymd} - sys_days{1899y / December / 30}).count();
}

// UTF-8 read by code point ranges. Each malformed byte gives "?", as does a
// character beyond Latin-1; valid tells whether nothing was malformed.
inline std::string Utf8ToLatin1(std::string_view s, bool* valid = nullptr)
{
    std::string out;
    bool ok = true;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned b = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        std::uint32_t cp = 0, smallest = 0;
        if (b < 0x80) length = 1, cp = b;
        else if ((b & 0xE0) == 0xC0) length = 2, cp = b & 0x1F, smallest = 0x80;
        else if ((b & 0xF0) == 0xE0) length = 3, cp = b & 0x0F, smallest = 0x800;
        else if ((b & 0xF8) == 0xF0) length = 4, cp = b & 0x07, smallest = 0x10000;
        bool good = length > 0 && i + length <= s.size();
        for (std::size_t k = 1; good && k < length; ++k) {
            const unsigned c = static_cast<unsigned char>(s[i + k]);
            good = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        good = good && cp >= smallest && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (!good) {
            ok = false;
            out += '?';
            ++i;
            continue;
        }
        out += cp <= 0xFF ? static_cast<char>(cp) : '?';
        i += length;
    }
    if (valid) *valid = ok;
    return out;
}

inline std::string Latin1ToUtf8(std::string_view s)
{
    std::string out;
    for (char ch : s) {
        const unsigned c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(c < 0xC0 ? 0xC2 : 0xC3);
            out += static_cast<char>(0x80 + (c & 0x3F));
        }
    }
    return out;
}

}  // namespace ref
