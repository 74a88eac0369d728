#include "rewrite/export_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "rewrite/line_list.h"

namespace slimmk {

namespace {

const std::string kMarker = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
const std::string kComment =
    "<!-- This is an automatically generated file.\r\n"
    "It will be read and overwritten.\r\nDo Not Edit! -->\r\n";
// リンク in Shift-JIS and in UTF-8.
const std::string kLinksShiftJis = "\x83\x8A\x83\x93\x83\x4E";
const std::string kLinksUtf8 = "\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xAF";
// リンク in EUC-JP, and 链接 ("link") in GBK.
const std::string kLinksEucJp = "\xA5\xEA\xA5\xF3\xA5\xAF";
const std::string kLinksGbk = "\xC1\xB4\xBD\xD3";

std::string Export(const std::string& first, const std::string& title, const std::string& heading,
                   const std::string& folder) {
  return first + "\r\n" + kComment + title + "\r\n" + heading + "\r\n<DL><p>\r\n" +
         "    <DT><H3 FOLDED ADD_DATE=\"1\">" + folder + "</H3>\r\n</DL><p>\r\n";
}

TEST(ExportLayout, TellsClassicExportsFromOthers) {
  const std::string title = "<TITLE>Bookmarks</TITLE>";
  const std::string heading = "<H1>Bookmarks</H1>";
  struct Case {
    const char* name;
    std::string text;
    bool classic;
  } cases[] = {
      {"IE5 in Shift-JIS", Export(kMarker, title, heading, kLinksShiftJis), true},
      {"IE5 in ASCII", Export(kMarker, title, heading, "Links"), true},
      {"title and heading in lower case, indented",
       Export(kMarker, " <title>b</title>", "\t<h1>b</h1>", kLinksShiftJis), true},
      {"Shift-JIS declared on the marker line",
       Export(kMarker + "<META CONTENT=\"text/html; charset=Shift_JIS\">", title, heading,
              kLinksShiftJis),
       true},
      // Any other charset declared in the head takes an export off the classic rules, whose
      // page is Shift-JIS: the export's own bytes are no Shift-JIS then.
      {"EUC-JP declared on the marker line",
       Export(kMarker + "<META CONTENT=\"text/html; charset=EUC-JP\">", title, heading,
              kLinksEucJp),
       false},
      {"windows-1252 declared after the title",
       Export(kMarker,
              title + "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
                      "charset=windows-1252\">",
              heading, "Caf\xE9"),
       false},
      {"GBK declared on the marker line",
       Export(kMarker + "<meta charset=\"GBK\">", title, heading, kLinksGbk), false},
      {"IE8: UTF-8 with a BOM", Export("\xEF\xBB\xBF" + kMarker, title, heading, kLinksUtf8),
       false},
      {"a BOM even on ASCII", Export("\xEF\xBB\xBF" + kMarker, title, heading, "Links"), false},
      {"UTF-8 Japanese without BOM", Export(kMarker, title, heading, kLinksUtf8), false},
      {"UTF-8 declared on the marker line",
       Export(kMarker + "<meta charset=\"utf-8\">", title, heading, "Links"), false},
      {"META before the title (Chrome)",
       kMarker + "\r\n" + kComment + "<META CONTENT=\"text/html; charset=UTF-8\">\r\n" + title +
           "\r\n" + heading + "\r\n<DL><p>\r\n</DL><p>\r\n",
       false},
      {"a short head (Safari)",
       kMarker + "\r\n<HTML>\r\n<Title>B</Title>\r\n<H1>B</H1>\r\n<DL>\r\n", false},
      {"no heading on line 5", Export(kMarker, title, "<DL><p>", "Links"), false},
      {"marker and nothing else", kMarker + "\r\n", false},
  };
  for (const Case& c : cases) {
    TStringList document;
    document.SetText(c.text);
    EXPECT_EQ(IsClassicExport(document), c.classic) << c.name;
  }
}

}  // namespace

}  // namespace slimmk
