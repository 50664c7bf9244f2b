#pragma once
// The one clock of the program. Everything that asks for "now" or for the
// current year (the run's start and end times, a date written without its
// year, a two-digit year's century) reads it here, so a test can pin it.
#include <functional>

#include "base/DateTime.h"

namespace base {

// The machine's local date and time, to the millisecond.
DateTime MachineNow();

// The local date and time from the clock in force.
DateTime Now();
int CurrentYear();

// Replaces the clock until the next call; an empty function restores the
// machine's own.
using Clock = std::function<DateTime()>;
void SetClock(Clock clock);

}  // namespace base
