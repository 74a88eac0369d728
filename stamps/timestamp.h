// The "Last Modified" line of the page's footer.
#ifndef SLIMMK_STAMPS_TIMESTAMP_H_
#define SLIMMK_STAMPS_TIMESTAMP_H_

#include <string>

#include "platform/clock.h"
#include "platform/locale_separators.h"

// "Last Modified: yyyy<d>mm<d>dd hh<t>nn<t>ss", 24-hour clock, milliseconds dropped.
std::string FormatTimestamp(const LocalTime& time, DateTimeSeparators separators);

// The process-wide separators: read from the user's locale at start-up and whenever the system
// announces a change of its settings.
void RefreshTimestampSeparators();
void SetTimestampSeparators(DateTimeSeparators separators);
DateTimeSeparators TimestampSeparators();

// The clock is a seam: tests put a fixed reading in its place. nullptr restores the system's.
using ClockReader = LocalTime (*)();
void SetClockReader(ClockReader reader);

// Reads the clock once and formats it with the process-wide separators.
std::string TimestampText();

#endif  // SLIMMK_STAMPS_TIMESTAMP_H_
