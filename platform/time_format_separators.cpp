#include "platform/time_format_separators.h"

#include <cstring>
#include <string>

namespace slimmk {

namespace {

// The composite conversions, as the POSIX locale spells them out.
std::string_view Expansion(char conversion) {
  switch (conversion) {
    case 'D':
      return "%m/%d/%y";
    case 'F':
      return "%Y-%m-%d";
    case 'T':
      return "%H:%M:%S";
    case 'R':
      return "%H:%M";
    case 'r':
      return "%I:%M:%S %p";
    default:
      return {};
  }
}

bool IsField(char conversion, FieldKind kind) {
  const char* fields = kind == FieldKind::kDate ? "YyCGgmbBhdej" : "HIklMS";
  return std::strchr(fields, conversion) != nullptr;
}

// Walks a format and stops at the second field, keeping the text between the first and second.
class GapFinder {
 public:
  explicit GapFinder(FieldKind kind) : kind_(kind) {}

  // False once the second field has been found.
  bool Scan(std::string_view format) {
    std::size_t i = 0;
    while (i < format.size()) {
      if (format[i] != '%') {
        Literal(format.substr(i, 1));
        ++i;
        continue;
      }
      // glibc's flags and field width, then the E and O modifiers, come before the conversion.
      std::size_t at = i + 1;
      while (at < format.size() && std::strchr("_-0^#+", format[at]) != nullptr) ++at;
      while (at < format.size() && format[at] >= '0' && format[at] <= '9') ++at;
      while (at < format.size() && (format[at] == 'E' || format[at] == 'O')) ++at;
      if (at >= format.size()) {  // a lone '%' at the end stands for itself
        Literal(format.substr(i));
        break;
      }
      i = at + 1;
      if (!Conversion(format[at])) return false;
    }
    return true;
  }

  bool found() const { return fields_ >= 2; }
  bool plain() const { return plain_; }
  const std::string& gap() const { return gap_; }

 private:
  void Literal(std::string_view text) {
    if (fields_ == 1) gap_ += text;
  }

  bool Conversion(char c) {
    switch (c) {
      case '%':
        Literal("%");
        return true;
      case 'n':
        Literal("\n");
        return true;
      case 't':
        Literal("\t");
        return true;
    }
    std::string_view expansion = Expansion(c);
    if (!expansion.empty()) return Scan(expansion);
    if (!IsField(c, kind_)) {
      // The weekday or a time zone between two fields makes the gap no separator.
      if (fields_ == 1) plain_ = false;
      return true;
    }
    ++fields_;
    return fields_ < 2;
  }

  FieldKind kind_;
  int fields_ = 0;
  bool plain_ = true;
  std::string gap_;
};

}  // namespace

char FieldSeparator(std::string_view format, FieldKind kind, char fallback) {
  GapFinder finder(kind);
  finder.Scan(format);
  if (!finder.found() || !finder.plain() || finder.gap().size() != 1 ||
      !IsPrintableSeparator(finder.gap()[0])) {
    return fallback;
  }
  return finder.gap()[0];
}

DateTimeSeparators SeparatorsFromFormats(std::string_view date_format,
                                         std::string_view time_format) {
  DateTimeSeparators separators;
  separators.date = FieldSeparator(date_format, FieldKind::kDate, separators.date);
  separators.time = FieldSeparator(time_format, FieldKind::kTime, separators.time);
  return separators;
}

}  // namespace slimmk
