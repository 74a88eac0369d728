#include "testing/fixtures.h"

#include "stamps/timestamp.h"

namespace {

LocalTime FixedReading() { return LocalTime{2000, 1, 2, 3, 4, 5, 999}; }

}  // namespace

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

FixedClockScope::FixedClockScope() : saved_(TimestampSeparators()) {
  SetClockReader(&FixedReading);
  SetTimestampSeparators(DateTimeSeparators{'/', ':'});
}

FixedClockScope::~FixedClockScope() {
  SetClockReader(nullptr);
  SetTimestampSeparators(saved_);
}
