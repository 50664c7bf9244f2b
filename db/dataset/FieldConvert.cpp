/*
 * Converts between column values and the types callers ask for. The ReadAs functions look at the
 * type a value actually holds, while the From functions switch on the column's type to build what
 * it stores. Floats out of range for an integer, single-precision or date target raise
 * ConvertError through the helpers at the top. NULL reads as empty text, zero or a default
 * date-time, so a caller who must tell them apart has to test for NULL first.
 */
#include "db/dataset/FieldConvert.h"

#include "base/Text.h"

#include <cmath>
#include <limits>

#include "base/Error.h"
#include "base/Clock.h"
#include "base/Convert.h"

namespace db {

namespace {

[[noreturn]] void NotAnInteger(const std::string& text)
{
    throw base::ConvertError("'" + text + "' is not a valid integer value");
}

// A FLOAT column holds single precision: a double beyond its range would
// become infinity, and is refused like a text that is no number.
double SinglePrecision(double v, const std::string& text)
{
    const float single = static_cast<float>(v);
    // A finite value that turns infinite has overflowed: 1e39 is refused, while an infinity passed
    // in goes through. The result is widened again, so 0.1 comes back as about 0.100000001, which
    // is what single precision holds.
    if (std::isinf(single) && !std::isinf(v))
        throw base::ConvertError("'" + text + "' não é um número de ponto flutuante válido");
    return static_cast<double>(single);
}

double SinglePrecision(double v) { return SinglePrecision(v, base::FormatFloat(v)); }

// One day is 1.0, so noon on day 2 gives 2.5; FromDays goes the other way, to the nearest
// millisecond.
double DaysOf(const base::DateTime& d) { return static_cast<double>(d.Milliseconds()) / static_cast<double>(base::DateTime::MsPerDay); }

// Days as a float, time of day in the fraction. The range is checked on the
// float first: converting a huge value or NaN to an integer is undefined.
base::DateTime FromDays(double days)
{
    // Rounded before the check, so the value tested is the one converted. The negated test sends
    // NaN, which fails both comparisons, to the throw.
    const double ms = std::round(days * static_cast<double>(base::DateTime::MsPerDay));
    if (!(ms >= static_cast<double>(base::DateTime::MinMilliseconds) &&
          ms <= static_cast<double>(base::DateTime::MaxMilliseconds)))
        throw base::ConvertError("'" + base::FormatFloat(days) + "' não é uma data e hora válida");
    return base::DateTime::FromMilliseconds(static_cast<std::int64_t>(ms));
}

base::DateTime FromWholeDays(std::int64_t days)
{
    if (days < base::DateTime::MinDays || days > base::DateTime::MaxDays)
        throw base::ConvertError("'" + std::to_string(days) + "' is not a valid date");
    return base::DateTime::FromDays(days);
}

// A whole number read from a BIGINT or a float is never cut to fit, and a
// float is range-checked before it is converted: out of range, that is
// undefined. Comparisons on the float also refuse NaN.
template <typename Int>
Int RoundTo(double v)
{
    const double rounded = std::nearbyint(v);
    // Both bounds are powers of two, exact as doubles.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    // One past the largest Int, hence the strict comparison below. For 32 bits it is 2147483648:
    // 2147483647.4 is accepted, but 2147483647.5 is refused, because in the default rounding mode
    // a tie goes to the even neighbour.
    constexpr double high = -low;
    if (!(rounded >= low && rounded < high)) NotAnInteger(base::FormatFloat(v));
    return static_cast<Int>(rounded);
}

std::int32_t ToInt32(std::int64_t v)
{
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        NotAnInteger(std::to_string(v));
    return static_cast<std::int32_t>(v);
}

// Case is ignored but spaces are not trimmed. FromText turns empty text into NULL before it gets
// here, where it would raise.
bool ParseBoolean(const std::string& text)
{
    const std::string s = base::AsciiLower(text);
    if (s == "true" || s == "1" || s == "t" || s == "s" || s == "y") return true;
    if (s == "false" || s == "0" || s == "f" || s == "n") return false;
    throw base::ConvertError("'" + text + "' não é um valor lógico válido");
}

}  // namespace

std::string ReadAsText(ColumnType type, const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) return base::FormatFloat(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* t = std::get_if<base::DateTime>(&v)) {
        // The value alone does not say whether it is a date, a time or both, so the column type
        // picks the format.
        if (type == ColumnType::Date) return base::FormatDate(*t);
        if (type == ColumnType::Time) return base::FormatTime(*t);
        return base::FormatDateTime(*t);
    }
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
    return std::string();
}

// NULL gives 0. A float is rounded, so 2.7 reads as 3, while a date-time gives its day count
// without the time of day.
std::int32_t ReadAsInteger(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return ToInt32(*i);
    if (const auto* d = std::get_if<double>(&v)) return RoundTo<std::int32_t>(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return base::ParseInteger(*s);
    if (const auto* t = std::get_if<base::DateTime>(&v)) return static_cast<std::int32_t>(t->Days());
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}

double ReadAsFloat(const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) return base::ParseFloat(*s);
    if (const auto* t = std::get_if<base::DateTime>(&v)) return DaysOf(*t);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    return 0;
}

// Numbers count days, and a float's fraction is the time of day. Empty text, a boolean and NULL
// all give the default date-time.
base::DateTime ReadAsDateTime(const Value& v)
{
    if (const auto* t = std::get_if<base::DateTime>(&v)) return *t;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return FromWholeDays(*i);
    if (const auto* d = std::get_if<double>(&v)) return FromDays(*d);
    if (const auto* s = std::get_if<std::string>(&v)) return s->empty() ? base::DateTime() : base::ParseDateTime(*s, base::CurrentYear());
    return base::DateTime();
}

// Empty text depends on the column: it becomes 0 in numeric columns, NULL in date, time and
// boolean ones, and stays empty text in the rest. Each case settles it before parsing.
Value FromText(ColumnType type, const std::string& text)
{
    switch (type) {
    case ColumnType::Integer: return text.empty() ? std::int64_t{0} : std::int64_t{base::ParseInteger(text)};
    case ColumnType::Float: return text.empty() ? 0.0 : SinglePrecision(base::ParseFloat(text), text);
    case ColumnType::Double: return text.empty() ? 0.0 : base::ParseFloat(text);
    case ColumnType::Date:
        // A date alone: a time of day makes the text invalid.
        if (text.empty()) return Value{};
        return base::ParseDate(text, base::CurrentYear());
    case ColumnType::Time:
        if (text.empty()) return Value{};
        return base::ParseTime(text);
    case ColumnType::Timestamp:
        if (text.empty()) return Value{};
        return base::ParseDateTime(text, base::CurrentYear());
    case ColumnType::Boolean:
        if (text.empty()) return Value{};
        return ParseBoolean(text);
    default: return text;
    }
}

Value FromInteger(ColumnType type, std::int64_t v)
{
    switch (type) {
    case ColumnType::Integer: return v;
    case ColumnType::Float: return SinglePrecision(static_cast<double>(v));
    case ColumnType::Double: return static_cast<double>(v);
    case ColumnType::Date:
    case ColumnType::Timestamp: return FromWholeDays(v);
    // A whole number of days carries no time of day, so v is ignored and not range-checked.
    case ColumnType::Time: return base::DateTime();
    case ColumnType::Boolean: return v != 0;
    default: return std::to_string(v);
    }
}

Value FromFloat(ColumnType type, double v)
{
    switch (type) {
    case ColumnType::Integer: return RoundTo<std::int64_t>(v);
    case ColumnType::Float: return SinglePrecision(v);
    case ColumnType::Double: return v;
    // With 2.75, a Date column gets day 2, a Time column 18:00 and a Timestamp both. The whole
    // value must be in range even where one part is kept.
    case ColumnType::Date: return FromDays(v).DatePart();
    case ColumnType::Time: return FromDays(v).TimePart();
    case ColumnType::Timestamp: return FromDays(v);
    case ColumnType::Boolean: return v != 0;
    default: return base::FormatFloat(v);
    }
}

Value FromDateTime(ColumnType type, const base::DateTime& v)
{
    switch (type) {
    case ColumnType::Date: return v.DatePart();
    case ColumnType::Time: return v.TimePart();
    case ColumnType::Timestamp: return v;
    // Noon on day 2 stores 2 here, but 2.5 in a float column.
    case ColumnType::Integer: return static_cast<std::int64_t>(v.Days());
    case ColumnType::Float: return SinglePrecision(DaysOf(v));
    case ColumnType::Double: return DaysOf(v);
    case ColumnType::Boolean: throw base::ConvertError("Uma data e hora não cabe numa coluna lógica");
    default: return base::FormatDateTime(v);
    }
}

}  // namespace db
