/*
 * Decides whether a value is a whole number that fits a signed 64-bit integer, so that keys stored
 * in different types can be compared as one. A value in memory and a column still in its message
 * go through the same text and floating-point checks. When the answer is false, out is left
 * untouched.
 */
#include "db/client/WholeNumbers.h"

#include <cmath>
#include <string>

#include "db/client/MessageWire.h"
#include "db/client/OutputMessage.h"

namespace db {

using wire::Get;

namespace {

// Blanks, an optional sign, decimal digits, blanks: nothing else.
bool ParseWholeNumber(const char* p, std::size_t n, std::int64_t& out)
{
    std::size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (p[i] == '+' || p[i] == '-')) negative = p[i++] == '-';
    const std::size_t digitsFrom = i;
    std::uint64_t magnitude = 0;
    // The negative side reaches one further: -9223372036854775808 fits, while the same digits
    // without the sign do not.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(p[i] - '0');
        // Tested before multiplying, so the magnitude cannot pass the limit. On the positive side,
        // 922337203685477580 followed by an 8 is refused, followed by a 7 accepted.
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    if (i == digitsFrom) return false;
    while (i < n && p[i] == ' ') ++i;
    if (i != n) return false;
    // Negating while still unsigned avoids the signed overflow that the lowest value would cause.
    out = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

bool WholeDouble(double d, std::int64_t& out)
{
    // The negated range test also refuses NaN, which fails both comparisons; the bounds lie inside
    // the 64-bit range, so the cast below is defined.
    if (!(d >= -9.2e18 && d <= 9.2e18) || d != std::floor(d)) return false;
    out = static_cast<std::int64_t>(d);
    return true;
}

}  // namespace

bool WholeNumberOf(const Value& v, std::int64_t& out)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        out = *i;
        return true;
    }
    if (const auto* d = std::get_if<double>(&v)) return WholeDouble(*d, out);
    if (const auto* s = std::get_if<std::string>(&v)) return ParseWholeNumber(s->data(), s->size(), out);
    return false;
}

// The null indicator is not read here; the caller must have ruled out a null.
bool WholeNumberValue(const OutColumn& c, const unsigned char* m, std::int64_t& out)
{
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.scale == 0) {
            out = c.type == SQL_SHORT ? Get<ISC_SHORT>(m, c.offset)
                  : c.type == SQL_LONG ? Get<ISC_LONG>(m, c.offset)
                                       : Get<ISC_INT64>(m, c.offset);
            return true;
        }
        // With scale -2, a raw 1200 decodes to 12.0 and counts as 12, while 1250 is refused.
        return WholeNumberOf(DecodeValue(c, m), out);
    case SQL_FLOAT: return WholeDouble(Get<float>(m, c.offset), out);
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return WholeDouble(Get<double>(m, c.offset), out);
    // Digits, blanks and signs are the same bytes in LATIN1 and UTF-8.
    case SQL_TEXT: return ParseWholeNumber(reinterpret_cast<const char*>(m + c.offset), c.length, out);
    case SQL_VARYING:
        return ParseWholeNumber(reinterpret_cast<const char*>(m + c.offset + 2), Get<unsigned short>(m, c.offset), out);
    default: return false;
    }
}

}  // namespace db
