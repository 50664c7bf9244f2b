/*
 * Gives the local time through a replaceable function: Now calls the replacement when one is set
 * and reads the machine otherwise, and CurrentYear follows Now.
 */
#include "base/Clock.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace base {

namespace {

std::tm LocalTime(std::time_t t)
{
    std::tm result{};
#ifdef _WIN32
    localtime_s(&result, &t);
#else
    localtime_r(&t, &result);
#endif
    return result;
}

Clock& Replacement()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static Clock clock;
    return clock;
}

}  // namespace

DateTime MachineNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // Before 1970 the remainder is negative; it is raised to 0 below.
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    const std::tm local = LocalTime(seconds);
    return DateTime::FromDateAndTime(CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                                     TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, ms < 0 ? 0 : ms});
}

DateTime Now() { return Replacement() ? Replacement()() : MachineNow(); }

int CurrentYear() { return Now().Date().year; }

void SetClock(Clock clock) { Replacement() = std::move(clock); }

}  // namespace base
