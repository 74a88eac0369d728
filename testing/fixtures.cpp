#include "testing/fixtures.h"

#include <regex>

namespace slimmk {

namespace {

LocalTime FixedReading() { return LocalTime{2000, 1, 2, 3, 4, 5, 999}; }

}  // namespace

std::string Crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

const std::string& SmallExport() {
  static const std::string bytes = Crlf({
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>",
      "<!-- This is an automatically generated file.",
      "It will be read and overwritten.",
      "Do Not Edit! -->",
      "<TITLE>Bookmarks</TITLE>",
      "<H1>Bookmarks</H1>",
      "<DL><p>",
      "    <DT><H3 FOLDED ADD_DATE=\"958021451\">\x83j\x83\x85\x81[\x83X</H3>",  // ニュース
      "    <DL><p>",
      "        <DT><A HREF=\"http://a.example/\" ADD_DATE=\"958021451\" LAST_VISIT=\"958021452\" "
      "LAST_MODIFIED=\"958021451\">A</A>",
      "    </DL><p>",
      "</DL><p>",
  });
  return bytes;
}

std::string SmallExportPage(bool new_window, const std::string& timestamp_line) {
  const std::string title = "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8";  // お気に入り
  return Crlf({
      "<!-- Reduced by Slimmark v0.5 -->",
      std::string("<!-- ") + SLIMMK_HOME_PAGE_URL + " -->",
      "",
      "<TITLE>" + title + "</TITLE>",
      "<H1>" + title + "</H1>",
      "<UL><p>",
      "    <LI><H3>\x83j\x83\x85\x81[\x83X</H3>",
      "    <UL><p>",
      std::string("        <LI><A HREF=\"http://a.example/\"") +
          (new_window ? " TARGET=\"Slimmk\"" : "") + ">A</A>",
      "    </UL><p>",
      "</UL><p>",
      "",
      "<HR>",
      "<FONT SIZE=\"2\">",
      std::string("Reduced by <A HREF=\"") + SLIMMK_HOME_PAGE_URL + "\">Slimmark v0.5</A>",
      "<BR>",
      timestamp_line,
      "</FONT>",
  });
}

std::string MaskTimestamp(const std::string& page) {
  static const std::regex stamp("Last Modified: \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\r\n");
  return std::regex_replace(page, stamp, std::string(kMaskedTimestamp) + "\r\n");
}

std::string WithoutTargets(std::string page) {
  const std::string target = " TARGET=\"Slimmk\"";
  for (std::size_t at; (at = page.find(target)) != std::string::npos;)
    page.erase(at, target.size());
  return page;
}

TimestampSource FixedTimestamp() {
  return TimestampSource(&FixedReading, DateTimeSeparators{'/', ':'});
}

}  // namespace slimmk
