#include "base/DateTime.h"

#include "base/Error.h"

namespace base {

namespace {

// Day 0 is 30/12/1899; the civil conversions count from 01/03/0000 so that
// the leap day falls at the end of each counted year.
constexpr std::int64_t DaysFromCivilEpochTo18991230 = 693899;

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - DaysFromCivilEpochTo18991230;
}

CivilDate CivilFromDays(std::int64_t z)
{
    z += DaysFromCivilEpochTo18991230;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

void DateTime::OutOfRange()
{
    throw ConvertError("A date outside 01/01/0001 to 31/12/9999 cannot be held");
}

DateTime DateTime::FromDays(std::int64_t days)
{
    if (days < MinDays || days > MaxDays) OutOfRange();
    return FromMilliseconds(days * MsPerDay);
}

DateTime DateTime::AddDays(std::int64_t days) const
{
    // A step longer than the whole range can only leave it; shorter ones
    // cannot overflow the product or the sum.
    if (days < MinDays - MaxDays || days > MaxDays - MinDays) OutOfRange();
    return FromMilliseconds(ms_ + days * MsPerDay);
}

DateTime DateTime::FromDate(int year, int month, int day)
{
    // The calendar check is the caller's (IsValidDate); whatever is passed,
    // the arithmetic stays in 64 bits and only the result is bounded.
    return FromDays(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
}

DateTime DateTime::FromDateAndTime(const CivilDate& date, const TimeOfDay& time)
{
    return FromMilliseconds(FromDate(date.year, date.month, date.day).Milliseconds() +
                            FromTime(time.hour, time.minute, time.second, time.millisecond).Milliseconds());
}

DateTime DateTime::FromTime(int hour, int minute, int second, int millisecond)
{
    // int64 throughout: even INT_MAX hours stay far inside 64 bits.
    return FromMilliseconds(((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millisecond);
}

std::int64_t DateTime::Days() const { return FloorDiv(ms_, MsPerDay); }

int DateTime::MillisecondOfDay() const { return static_cast<int>(ms_ - Days() * MsPerDay); }

CivilDate DateTime::Date() const { return CivilFromDays(Days()); }

TimeOfDay DateTime::Time() const
{
    int ms = MillisecondOfDay();
    TimeOfDay t;
    t.millisecond = ms % 1000;
    ms /= 1000;
    t.second = ms % 60;
    ms /= 60;
    t.minute = ms % 60;
    t.hour = ms / 60;
    return t;
}

DateTime DateTime::DatePart() const { return FromMilliseconds(Days() * MsPerDay); }

DateTime DateTime::TimePart() const { return FromMilliseconds(MillisecondOfDay()); }

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

}  // namespace base
