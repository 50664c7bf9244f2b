#pragma once
// A point in time as the system counts it: milliseconds since 30/12/1899
// 00:00, the zero every NULL date-time reads as. Whole milliseconds keep
// the run's start time exact when it is written, read back and searched for.
// Only the calendar the database holds is representable, 01/01/0001 to
// 31/12/9999: bounded values keep every sum and product of days and
// milliseconds far from the limits of 64 bits.
#include <compare>
#include <cstdint>

namespace base {

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

class DateTime {
public:
    static constexpr std::int64_t MsPerDay = 86'400'000;
    static constexpr std::int64_t MinDays = -693'593;   // 01/01/0001
    static constexpr std::int64_t MaxDays = 2'958'465;  // 31/12/9999
    static constexpr std::int64_t MinMilliseconds = MinDays * MsPerDay;
    static constexpr std::int64_t MaxMilliseconds = (MaxDays + 1) * MsPerDay - 1;

    constexpr DateTime() = default;
    // Each of these raises ConvertError for a point outside the range above.
    static constexpr DateTime FromMilliseconds(std::int64_t ms)
    {
        if (ms < MinMilliseconds || ms > MaxMilliseconds) OutOfRange();
        DateTime d;
        d.ms_ = ms;
        return d;
    }
    static DateTime FromDays(std::int64_t days);
    static DateTime FromDate(int year, int month, int day);          // no calendar check: see IsValidDate
    static DateTime FromDateAndTime(const CivilDate& date, const TimeOfDay& time);
    static DateTime FromTime(int hour, int minute, int second, int millisecond);

    constexpr std::int64_t Milliseconds() const { return ms_; }
    std::int64_t Days() const;        // whole days since 30/12/1899, rounded down
    int MillisecondOfDay() const;     // 0 .. MsPerDay-1
    CivilDate Date() const;
    TimeOfDay Time() const;
    DateTime DatePart() const;        // same day at 00:00
    DateTime TimePart() const;        // 30/12/1899 at the same time of day
    DateTime AddDays(std::int64_t days) const;

    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    [[noreturn]] static void OutOfRange();

    std::int64_t ms_ = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);  // year 1..9999

}  // namespace base
