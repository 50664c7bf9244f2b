#pragma once
// How values lie in the client's messages: dates as the client counts
// them, and unaligned reads and writes. Shared by the input and output
// messages, and by nothing above them.
#include <firebird/Interface.h>

#include <cstdint>
#include <cstring>

#include "base/DateTime.h"

namespace db::wire {

// Firebird counts days from 17/11/1858, the program from 30/12/1899.
inline constexpr std::int64_t IscDateOffset = 15018;

inline ISC_DATE ToIscDate(const base::DateTime& v) { return static_cast<ISC_DATE>(v.Days() + IscDateOffset); }
inline ISC_TIME ToIscTime(const base::DateTime& v) { return static_cast<ISC_TIME>(v.MillisecondOfDay()) * 10; }

inline base::DateTime FromIsc(ISC_DATE date, ISC_TIME time)
{
    return base::DateTime::FromMilliseconds((static_cast<std::int64_t>(date) - IscDateOffset) *
                                                base::DateTime::MsPerDay +
                                            static_cast<std::int64_t>(time / 10));
}

template <class T>
void Put(unsigned char* buffer, unsigned offset, const T& value)
{
    std::memcpy(buffer + offset, &value, sizeof value);
}

template <class T>
T Get(const unsigned char* buffer, unsigned offset)
{
    T value;
    std::memcpy(&value, buffer + offset, sizeof value);
    return value;
}

}  // namespace db::wire
