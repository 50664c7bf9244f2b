// The fixed-format conversions: integer and date texts against their second
// statements for any current year, floats and date-times through their own
// text and back, and day and millisecond arithmetic at any value.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Reference.h"
#include "base/Convert.h"
#include "base/DateTime.h"
#include "base/Error.h"

namespace {

// Takes the next value off the front of the input and moves data and size past it. When fewer
// bytes remain than T holds, the rest of the value stays zero, so an input of any length can be
// used.
template <typename T>
T Take(const std::uint8_t*& data, std::size_t& size)
{
    T value{};
    const std::size_t n = std::min(size, sizeof value);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
}

// Parsing the text of a date-time gives it back, to the second it is written with.
void CheckDateTimeText(const base::DateTime& value)
{
    // The written text has no milliseconds, so they are dropped before comparing: 750 ms past a
    // second must read back as that second.
    const base::DateTime seconds = base::DateTime::FromMilliseconds(value.Milliseconds() -
                                                                    value.MillisecondOfDay() % 1000);
    FUZZ_CHECK(base::ParseDateTime(base::FormatDateTime(value), 2025) == seconds);
    FUZZ_CHECK(base::ParseDate(base::FormatDate(value), 2025) == value.DatePart());
    const base::CivilDate d = value.Date();
    FUZZ_CHECK(d.year >= 1 && d.year <= 9999);
}

// Gives one text to every parser. Integers and dates must be accepted and refused exactly as the
// reference does; the other forms are checked only on what they accept.
void Texts(const std::string& text, int currentYear)
{
    const auto integer = ref::Integer(text);
    try {
        const std::int32_t value = base::ParseInteger(text);
        FUZZ_CHECK(integer && value == *integer);
    } catch (const base::ConvertError&) {
        FUZZ_CHECK(!integer);
    }

    const auto days = ref::Date(text, currentYear);
    try {
        const base::DateTime date = base::ParseDate(text, currentYear);
        FUZZ_CHECK(days && date.Days() == *days && date.MillisecondOfDay() == 0);
    } catch (const base::ConvertError&) {
        FUZZ_CHECK(!days);
    }

    try {
        CheckDateTimeText(base::ParseDateTime(text, currentYear));
    } catch (const base::ConvertError&) {
    }
    try {
        const base::DateTime time = base::ParseTime(text);
        FUZZ_CHECK(time.Days() == 0);
    } catch (const base::ConvertError&) {
    }
    try {
        const double value = base::ParseFloat(text);
        FUZZ_CHECK(!std::isnan(value) && !std::isinf(value));
        const std::string written = base::FormatFloat(value);
        // Compared as text, not as numbers: the first writing may round, but writing its result
        // again must change nothing.
        FUZZ_CHECK(base::FormatFloat(base::ParseFloat(written)) == written);
    } catch (const base::ConvertError&) {
    }
}

void Numbers(double value)
{
    const std::string text = base::FormatFloat(value);
    if (std::isnan(value) || std::isinf(value)) return;
    // Whatever a double is, its text reads back, to the same text and sign.
    const double back = base::ParseFloat(text);
    FUZZ_CHECK(base::FormatFloat(back) == text);
    // Zero is exempt, so a negative zero may come back without its sign.
    FUZZ_CHECK(value == 0 || std::signbit(back) == std::signbit(value));
    // The relative bound allows 1e-11 for a value of 1000. Near 1e-310 that product underflows to
    // zero, so the absolute bound takes over for tiny values.
    FUZZ_CHECK(std::fabs(back - value) <= std::fabs(value) * 1e-14 || std::fabs(back - value) < 1e-300);
}

// Checks the limits from both sides: an accepted value must lie inside them, a refused one
// outside.
void Arithmetic(std::int64_t ms, std::int64_t days)
{
    try {
        const base::DateTime point = base::DateTime::FromMilliseconds(ms);
        FUZZ_CHECK(ms >= base::DateTime::MinMilliseconds && ms <= base::DateTime::MaxMilliseconds);
        CheckDateTimeText(point);
        // A move out of range is caught here, since the outer handler would take it as a refusal
        // of ms itself.
        try {
            const base::DateTime moved = point.AddDays(days);
            FUZZ_CHECK(moved.Milliseconds() - point.Milliseconds() == days * base::DateTime::MsPerDay);
            FUZZ_CHECK(moved.MillisecondOfDay() == point.MillisecondOfDay());
        } catch (const base::ConvertError&) {
        }
    } catch (const base::ConvertError&) {
        FUZZ_CHECK(ms < base::DateTime::MinMilliseconds || ms > base::DateTime::MaxMilliseconds);
    }
    try {
        const base::DateTime day = base::DateTime::FromDays(days);
        FUZZ_CHECK(day.Days() == days);
        CheckDateTimeText(day);
    } catch (const base::ConvertError&) {
        FUZZ_CHECK(days < base::DateTime::MinDays || days > base::DateTime::MaxDays);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t mode = Take<std::uint8_t>(data, size);
    switch (mode % 3) {
    case 0: {
        // Current years from the far past to the far future, mostly near now.
        const std::int16_t offset = Take<std::int16_t>(data, size);
        // The top bit of mode picks the spread: set, the year runs from -30743 to 34792; clear,
        // the remainder keeps it within 1926 to 2124.
        const int currentYear = mode & 0x80 ? 2025 + offset : 2025 + offset % 100;
        Texts(std::string(reinterpret_cast<const char*>(data), size), currentYear);
        break;
    }
    case 1: Numbers(Take<double>(data, size)); break;
    default: {
        // Read in a statement of its own because the order in which call arguments are evaluated
        // is not fixed, and each Take moves data.
        const auto ms = Take<std::int64_t>(data, size);
        Arithmetic(ms, Take<std::int64_t>(data, size));
        break;
    }
    }
    return 0;
}
