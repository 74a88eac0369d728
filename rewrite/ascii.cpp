#include "rewrite/ascii.h"

#include <cstring>

namespace slimmk {

std::size_t FindNoCase(std::string_view text, std::string_view needle) {
  if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
  // Anchored on the needle's first byte that has no case ("<", "_", a blank), which can be
  // looked for with memchr; a needle of letters only is tried at every offset.
  std::size_t anchor = 0;
  while (anchor < needle.size() && IsAsciiAlpha(needle[anchor])) ++anchor;
  const std::size_t last = text.size() - needle.size();
  if (anchor == needle.size()) {
    for (std::size_t at = 0; at <= last; ++at) {
      if (EqualNoCase(text.substr(at, needle.size()), needle)) return at;
    }
    return std::string_view::npos;
  }
  const char* const begin = text.data();
  for (std::size_t at = anchor; at <= last + anchor;) {
    const void* hit = std::memchr(begin + at, needle[anchor], last + anchor - at + 1);
    if (!hit) break;
    const std::size_t start =
        static_cast<std::size_t>(static_cast<const char*>(hit) - begin) - anchor;
    if (EqualNoCase(text.substr(start, needle.size()), needle)) return start;
    at = start + anchor + 1;
  }
  return std::string_view::npos;
}

}  // namespace slimmk
