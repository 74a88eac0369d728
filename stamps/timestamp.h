// The "Last Modified" line of the page's footer.
#ifndef SLIMMK_STAMPS_TIMESTAMP_H_
#define SLIMMK_STAMPS_TIMESTAMP_H_

#include <string>

#include "platform/locale.h"

namespace slimmk {

// "Last Modified: yyyy<d>mm<d>dd hh<t>nn<t>ss", 24-hour clock, milliseconds dropped.
std::string FormatTimestamp(const LocalTime& time, DateTimeSeparators separators);

// The moment of the conversion as the footer writes it: a clock and the separators of the
// user's locale. A program keeps one for its run; a test or the fuzzer fixes its clock.
class TimestampSource {
 public:
  using ClockReader = LocalTime (*)();

  explicit TimestampSource(ClockReader clock = &ReadLocalClock,
                           DateTimeSeparators separators = DateTimeSeparators{})
      : clock_(clock), separators_(separators) {}

  // Takes the separators from the user's locale: at start-up, and whenever the system announces
  // a change of its settings.
  void RefreshSeparators() { separators_ = ReadLocaleSeparators(); }
  void SetSeparators(DateTimeSeparators separators) { separators_ = separators; }
  DateTimeSeparators Separators() const { return separators_; }

  // Reads the clock once and formats it with the separators.
  std::string TimestampText() const { return FormatTimestamp(clock_(), separators_); }

 private:
  ClockReader clock_;
  DateTimeSeparators separators_;
};

}  // namespace slimmk

#endif  // SLIMMK_STAMPS_TIMESTAMP_H_
