// The separators that a locale's C date and time formats (strftime patterns such as "%d.%m.%Y")
// put between their fields.
#ifndef SLIMMK_PLATFORM_TIME_FORMAT_SEPARATORS_H_
#define SLIMMK_PLATFORM_TIME_FORMAT_SEPARATORS_H_

#include <string_view>

#include "platform/locale.h"

namespace slimmk {

enum class FieldKind { kDate, kTime };

// Whether `byte` can stand between the fields of the time stamp: any byte but a control byte
// (such as a line break, which would break the page's CR LF lines) or DEL.
constexpr bool IsPrintableSeparator(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  return b >= 0x20 && b != 0x7F;
}

// The text between the first two fields of `kind` in `format` ("%d.%m.%Y" gives '.'), when that
// text is exactly one printable byte; `fallback` when it is a control byte, empty, longer (a
// multi-byte character, say), or holds a conversion, and when the format has fewer than two such
// fields. Text before the first field, and conversions that are not fields (weekday, am/pm, time
// zone), do not count. "%D",
// "%F", "%T", "%R" and "%r" count as the fields they stand for.
char FieldSeparator(std::string_view format, FieldKind kind, char fallback);

// The date separator from a date format and the time separator from a time format, with the
// defaults "/" and ":".
DateTimeSeparators SeparatorsFromFormats(std::string_view date_format,
                                         std::string_view time_format);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_TIME_FORMAT_SEPARATORS_H_
