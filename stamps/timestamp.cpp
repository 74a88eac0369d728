/*
 * Builds the footer's line from left to right, padding each number with zeros so that in-range
 * fields keep fixed columns.
 */
#include "stamps/timestamp.h"

namespace slimmk {

namespace {

void AppendDigits(std::string& out, int value, int width) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  // The width is a minimum: 5 in width 4 gives 0005, but 12345 keeps all five digits.
  if (static_cast<int>(digits.size()) < width) out.append(width - digits.size(), '0');
  out += digits;
}

}  // namespace

std::string FormatTimestamp(const LocalTime& t, DateTimeSeparators sep) {
  std::string out = "Last Modified: ";
  AppendDigits(out, t.year, 4);
  out += sep.date;
  AppendDigits(out, t.month, 2);
  out += sep.date;
  AppendDigits(out, t.day, 2);
  out += ' ';
  AppendDigits(out, t.hour, 2);
  out += sep.time;
  AppendDigits(out, t.minute, 2);
  out += sep.time;
  AppendDigits(out, t.second, 2);
  return out;
}

}  // namespace slimmk
