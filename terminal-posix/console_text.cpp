/*
 * Converts text between the program's encodings and the terminal's character set with iconv. The
 * locale names that set, so setlocale must run first. Display text goes through one shared loop
 * that puts "?" for what fails and carries on, while typed text is refused whole at the first
 * failure.
 */
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "terminal-posix/console_text.h"

namespace slimmk {

namespace {

std::string ConvertForConsole(const std::string& text, const char* from) {
  const char* codeset = nl_langinfo(CODESET);
  std::string target = std::string(codeset && *codeset ? codeset : "UTF-8") + "//TRANSLIT";
  iconv_t cd = iconv_open(target.c_str(), from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::string in = text;
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char buf[256];
  while (in_left > 0) {
    // A full buffer (E2BIG) is no failure: each round empties it and resumes at in_ptr, so 600
    // ASCII bytes take rounds of 256, 256 and 88.
    char* out_ptr = buf;
    std::size_t out_left = sizeof buf;
    std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buf, static_cast<std::size_t>(out_ptr - buf));
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte that is not text in its charset, or a character the terminal lacks: show "?".
      out += '?';
      // Stepping over the failed byte guarantees progress; a lone lead byte at the end gives one
      // "?" and ends the loop.
      ++in_ptr;
      --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string ToConsoleText(const std::string& shift_jis) {
  return ConvertForConsole(shift_jis, "CP932");
}

std::string Utf8ToConsoleText(const std::string& utf8) { return ConvertForConsole(utf8, "UTF-8"); }

std::optional<std::string> FromConsoleText(const std::string& text) {
  const char* codeset = nl_langinfo(CODESET);
  iconv_t cd = iconv_open("UTF-8", codeset && *codeset ? codeset : "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::string in = text;
  char* in_ptr = in.data();
  std::size_t in_left = in.size();
  char buf[256];
  bool ok = true;
  while (in_left > 0) {
    char* out_ptr = buf;
    std::size_t out_left = sizeof buf;
    const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.append(buf, static_cast<std::size_t>(out_ptr - buf));
    // A character cut off at the end (EINVAL) is refused too.
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      ok = false;
      // Leaves the loop rather than returning, so that cd is still closed.
      break;
    }
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace slimmk
