/*
 * Converts dates, times, integers and floating-point numbers to and from text under formats fixed
 * in the code. The date and time scanners move a position through the text and answer false when a
 * part is missing; the parsers turn that into a ConvertError that quotes the whole input. A parser
 * accepts a text only when it is used up to its end, so trailing rubbish is refused, not ignored.
 * ParseDateTime combines ParseDate with the time scanner, and ParseFloat makes room for the
 * rounding FormatFloat does at the top of the range.
 */
#include "base/Convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <system_error>

#include "base/Error.h"

namespace base {

namespace {

std::string TwoDigits(int v)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only the space counts as a blank; a tab stays where it is and makes the parse fail.
void SkipBlanks(const std::string& s, std::size_t& pos)
{
    while (pos < s.size() && s[pos] == ' ') ++pos;
}

// One number of a date: blanks, then 1 to 4 digits.
bool ScanDateNumber(const std::string& s, std::size_t& pos, int& value, int& digits)
{
    SkipBlanks(s, pos);
    value = 0;
    digits = 0;
    // The limit of four digits keeps the value within 9999. In "1/1/12345" the year stops at 1234,
    // and the leftover 5 fails ParseDate's end-of-text check.
    while (pos < s.size() && IsDigit(s[pos]) && digits < 4) {
        value = value * 10 + (s[pos] - '0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

// Blanks are passed over even when no slash follows, so pos may have moved although the answer is
// false.
bool ScanSeparator(const std::string& s, std::size_t& pos)
{
    SkipBlanks(s, pos);
    if (pos < s.size() && s[pos] == '/') {
        ++pos;
        return true;
    }
    return false;
}

[[noreturn]] void InvalidDate(const std::string& text)
{
    throw ConvertError("'" + text + "' is not a valid date");
}

}  // namespace

// The year is padded to four digits, so ParseDate takes it literally: year 24 is written 0024 and
// does not fall under the two-digit rule.
std::string FormatDate(const DateTime& value)
{
    const CivilDate d = value.Date();
    char year[16];
    std::snprintf(year, sizeof year, "%04d", d.year);
    return TwoDigits(d.day) + "/" + TwoDigits(d.month) + "/" + year;
}

// Milliseconds are cut off, not rounded: 500 ms after midnight gives 500 / 1000 = 0, and the date
// stands alone.
std::string FormatDateTime(const DateTime& value)
{
    std::string text = FormatDate(value);
    // The time is written to the second: one that would read 00:00:00 is
    // left out, or the same value copied as text twice would change its text.
    if (value.MillisecondOfDay() / 1000 != 0) {
        const TimeOfDay t = value.Time();
        // Appended piece by piece: "literal" + string trips a false -Wrestrict in GCC 12.
        text.append(" ").append(TwoDigits(t.hour)).append(":").append(TwoDigits(t.minute)).append(":").append(
            TwoDigits(t.second));
    }
    return text;
}

std::string FormatFloat(double value)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Negative zero compares equal to zero, so it too is written without a sign.
    if (value == 0) return "0";

    // 15 significant digits in scientific form give the rounded digits and
    // the decimal exponent; the general form is then laid out from them.
    char buf[64];
    // One digit before the point and 14 after it make the 15. The sum 0.1 + 0.2 becomes
    // 3.00000000000000e-01 and ends as "0.3".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const auto ePos = sci.find('e');
    const int exponent = std::stoi(sci.substr(ePos + 1));
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (IsDigit(sci[i])) digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    const int pointPos = exponent + 1;  // digits before the decimal point
    // Exponents from -4 to 14 are written out in full, others in scientific form: 1e14 has
    // pointPos 15 and gives 100000000000000, 1e15 gives 1E15; 0.0001 has pointPos -3 and stays,
    // 0.00001 gives 1E-5.
    if (pointPos > 15 || pointPos < -3) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out.append("E").append(std::to_string(exponent));
    } else if (pointPos <= 0) {
        out.append("0.").append(static_cast<std::size_t>(-pointPos), '0').append(digits);
    } else if (static_cast<std::size_t>(pointPos) >= digits.size()) {
        // The trailing zeros dropped above are put back where they hold a place: 1200 has digits
        // "12" and pointPos 4, so two zeros are added.
        out += digits + std::string(static_cast<std::size_t>(pointPos) - digits.size(), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(pointPos)) + "." +
               digits.substr(static_cast<std::size_t>(pointPos));
    }
    return out;
}

// Accepts leading blanks, a sign, then decimal digits or hexadecimal ones after $, x or 0x.
// Trailing blanks are refused. The sign stands before the prefix: "-$10" is -16.
std::int32_t ParseInteger(const std::string& text)
{
    auto fail = [&]() -> std::int32_t { throw ConvertError("'" + text + "' is not a valid integer value"); };
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos < text.size() && (text[pos] == 'x' || text[pos] == 'X')) {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // A sign or a prefix with no digit after it is not a number.
    if (pos >= text.size()) return fail();
    // The negative side reaches one further, so -2147483648 is accepted. Hexadecimal gets no
    // wrap-around: "$FFFFFFFF" is over the limit and refused.
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    std::uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = base == 16 ? HexDigit(text[pos]) : (IsDigit(text[pos]) ? text[pos] - '0' : -1);
        if (digit < 0) return fail();
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checked after each digit, so the magnitude is at most 2147483648 before the next
        // multiplication and cannot overflow 64 bits, however long the text.
        if (magnitude > limit) return fail();
    }
    // Negated in 64 bits, because 2147483648 itself does not fit in 32.
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

DateTime ParseDate(const std::string& text, int currentYear)
{
    std::size_t pos = 0;
    int day = 0, month = 0, year = 0, digits = 0, yearDigits = 0;
    if (!ScanDateNumber(text, pos, day, digits) || !ScanSeparator(text, pos) ||
        !ScanDateNumber(text, pos, month, digits))
        InvalidDate(text);
    // A slash after the month demands a year: "5/3" takes the current year, "5/3/" is an error.
    if (ScanSeparator(text, pos)) {
        if (!ScanDateNumber(text, pos, year, yearDigits)) InvalidDate(text);
        // The digits written decide, not the value: "24" is placed in a century, while "024" means
        // the year 24.
        if (yearDigits <= 2) {
            // The 100 years that begin 50 years before the current year. In
            // 64 bits: a wild current year must fail the calendar check, not
            // overflow.
            const std::int64_t centuryBase = std::int64_t{currentYear} - 50;
            // With current year 2024 the base is 1974: "74" gives 1974, and "73" gives a remainder
            // of -1, hence 99 and 2073. The added 100 is needed because the remainder of a
            // negative number is negative in C++.
            const std::int64_t full = centuryBase + ((year - centuryBase) % 100 + 100) % 100;
            year = full >= 1 && full <= 9999 ? static_cast<int>(full) : 0;
        }
        // One slash after the year is tolerated, as in "5/3/2024/"; its absence is no error.
        ScanSeparator(text, pos);
    } else {
        year = currentYear;
    }
    SkipBlanks(text, pos);
    if (pos != text.size() || !IsValidDate(year, month, day)) InvalidDate(text);
    return DateTime::FromDate(year, month, day);
}

namespace {

// "H:MM[:SS[.zzz]]" from pos to the end, blanks around allowed.
bool ScanTime(const std::string& s, std::size_t pos, DateTime& out)
{
    int part[3] = {0, 0, 0};
    int ms = 0;
    int parts = 0;
    SkipBlanks(s, pos);
    while (parts < 3) {
        int v = 0, digits = 0;
        while (pos < s.size() && IsDigit(s[pos]) && digits < 2) {
            v = v * 10 + (s[pos] - '0');
            ++digits;
            ++pos;
        }
        // Also refuses a colon with nothing behind it, such as "10:".
        if (digits == 0) return false;
        part[parts++] = v;
        if (pos < s.size() && s[pos] == ':' && parts < 3) {
            ++pos;
            continue;
        }
        break;
    }
    // An hour alone is not a time.
    if (parts < 2) return false;
    // A fraction may follow only the seconds; in "10:20.5" the point is left over and fails the
    // end check.
    if (parts == 3 && pos < s.size() && s[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < s.size() && IsDigit(s[pos]) && digits < 3) {
            ms = ms * 10 + (s[pos] - '0');
            ++digits;
            ++pos;
        }
        // A point needs a digit after it. Fewer than three are then scaled up to milliseconds:
        // ".5" goes from 5 to 50 to 500.
        if (digits == 0) return false;
        while (digits++ < 3) ms *= 10;
    }
    SkipBlanks(s, pos);
    // A fourth fraction digit is still unread here, so it is refused, not rounded. The result is
    // written only on success.
    if (pos != s.size() || part[0] > 23 || part[1] > 59 || part[2] > 59) return false;
    out = DateTime::FromTime(part[0], part[1], part[2], ms);
    return true;
}

}  // namespace

DateTime ParseTime(const std::string& text)
{
    DateTime t;
    if (!ScanTime(text, 0, t)) throw ConvertError("'" + text + "' não é uma hora válida");
    return t;
}

// A text that is a date alone is taken first and gets no time of day. Otherwise each blank is
// tried as the border, so "5 / 3 / 2024 10:30" splits at its last one.
DateTime ParseDateTime(const std::string& text, int currentYear)
{
    try {
        return ParseDate(text, currentYear);
    } catch (const ConvertError&) {
    }
    // The date ends at the first blank that follows a digit and precedes a
    // time; what comes before it must be a date on its own.
    for (std::size_t split = text.find(' '); split != std::string::npos; split = text.find(' ', split + 1)) {
        DateTime time;
        if (!ScanTime(text, split, time)) continue;
        try {
            const DateTime date = ParseDate(text.substr(0, split), currentYear);
            return DateTime::FromMilliseconds(date.Milliseconds() + time.Milliseconds());
        } catch (const ConvertError&) {
        }
    }
    throw ConvertError("'" + text + "' não é uma data e hora válida");
}

std::string FormatTime(const DateTime& value)
{
    const TimeOfDay t = value.Time();
    return TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

namespace {

// Whether a plain decimal number (digits, an optional point, an optional
// exponent) too large for a double lies no further than 1.79769313486232E308,
// the largest double written with 15 significant digits. FormatFloat rounds
// the largest doubles up to that text, and it must still read back.
bool IsLargestWrittenDouble(std::string_view s)
{
    // The number is brought to 0.digits times a power of ten, so at equal scale the digits compare
    // as plain strings. 1.79769313486232E308 gives pointAt 1 and exponent 308, the 309 tested at
    // the end.
    std::string digits;  // significant digits, leading zeros dropped
    std::int64_t pointAt = 0;  // decimal exponent of the first digit, plus one
    bool seenPoint = false;
    std::size_t i = 0;
    for (; i < s.size() && (IsDigit(s[i]) || s[i] == '.'); ++i) {
        if (s[i] == '.') {
            seenPoint = true;
        } else if (digits.empty() && s[i] == '0') {
            // Zeros between the point and the first significant digit lower the scale: 0.00179
            // gives digits "179" and pointAt -2.
            if (seenPoint) --pointAt;
        } else {
            digits += s[i];
            if (!seenPoint) ++pointAt;
        }
    }
    std::int64_t exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // ParseFloat calls this only after from_chars has matched the whole text, so the rest is
        // digits. The cap keeps a very long exponent from overflowing.
        for (; i < s.size(); ++i)
            exponent = std::min<std::int64_t>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
        if (negative) exponent = -exponent;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // value = 0.digits * 10^(pointAt + exponent)
    return !digits.empty() && pointAt + exponent == 309 && digits <= std::string("179769313486232");
}

}  // namespace

double ParseFloat(const std::string& text)
{
    auto fail = [&]() -> double { throw ConvertError("'" + text + "' não é um número de ponto flutuante válido"); };
    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    std::string s = text.substr(begin, end - begin);
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    // The sign is already gone, so this refuses a second one, and also words from_chars would
    // accept, such as "inf" and "nan". FormatFloat's INF and NAN therefore do not read back.
    if (s.empty() || !(IsDigit(s[0]) || s[0] == '.' || s[0] == ',')) return fail();
    // Comma and point both mark decimals, and there is no thousands separator: "1.234,5" becomes
    // "1.234.5", where from_chars stops early and the text is refused.
    for (char& c : s)
        if (c == ',') c = '.';
    double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (res.ptr != s.data() + s.size()) return fail();
    // Numbers too small for a double report the same error as those too large; 1E-400 misses the
    // scale of 309 and is refused.
    if (res.ec == std::errc::result_out_of_range && IsLargestWrittenDouble(s))
        value = std::numeric_limits<double>::max();
    else if (res.ec != std::errc())
        return fail();
    return negative ? -value : value;
}

}  // namespace base
