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

// The lines that IE5 writes after the head, and lines that could carry markup through the
// classic rules, which keep every byte.
TEST(ExportLayout, TellsTheLinesIe5Writes) {
  const std::string link = "<DT><A HREF=\"http://www.example.com/\" ";
  const std::string dates =
      "ADD_DATE=\"958021451\" LAST_VISIT=\"958021452\" "
      "LAST_MODIFIED=\"958021451\">";
  struct Case {
    std::string line;
    bool ie5;
  } cases[] = {
      {"", true},
      {"    ", true},
      {"<DL><p>", true},
      {"    </DL><p>", true},
      {"\t<dl><P>  ", true},
      {"<DL>", true},
      {"    <DT><H3 FOLDED ADD_DATE=\"958021451\">" + kLinksShiftJis + "</H3>", true},
      {"<DT><H3 ADD_DATE=\"1\">Links</H3>", true},
      {"<dt><h3 folded add_date=\"1\">x</h3>", true},
      {"<DT><H3>Links</H3>", true},
      {"        " + link + dates + kLinksShiftJis + "</A>", true},
      {link + "ADD_DATE=\"1\">&amp; R&D 100%</A>", true},
      {"<DT><A HREF=\"file:///C:/My Documents/a.htm\">a</A>", true},
      {"<DT><A HREF=\"\">" + std::string("\x83\x41\x83\x5C\x83\x7C") + "</A>", true},
      // Markup in a name, in an address, or as an attribute.
      {link + dates + "a<script>alert(1)</script></A>", false},
      {"<DT><H3 FOLDED ADD_DATE=\"1\">x<img src=y onerror=alert(1)></H3>", false},
      {link + dates + "x --!><svg onload=alert(1)></A>", false},
      {link + dates + "a>b</A>", false},
      {link + dates + "\"</A>", false},
      {"<DT><A HREF=\"x\" onmouseover=\"alert(1)\" " + dates + "t</A>", false},
      {"<DT><A HREF=\"x\" ADD_DATE=\"1\" autofocus onfocus=alert(1)>t</A>", false},
      {"<DT><A HREF=\"x\" ADD_DATE=1>t</A>", false},
      {"<DT><A HREF=\"x\" ADD_DATE=\"1>\">t</A>", false},
      {"<DT><A HREF=\"x\" ADD_DATE=\"FOLDED ADD_DATE\">t</A>", false},
      {"<DT><A HREF=\"x<b>\" ADD_DATE=\"1\">t</A>", false},
      {"<DT><A HREF='x' ADD_DATE=\"1\">t</A>", false},
      {"<DT><A HREF=x ADD_DATE=\"1\">t</A>", false},
      // The rules would cut from this ADD_DATE and leave the address's quote open.
      {"<DT><A HREF=\"http://x/?add_date=1\" ADD_DATE=\"1\">t</A>", false},
      // ESC would have a browser read the page as ISO-2022-JP.
      {link + dates + "\x1B$B\"\x1B(B</A>", false},
      {link + dates + "t\x01</A>", false},
      // Anything else IE5 does not write.
      {link + dates + "t</A><DT><A HREF=\"y\">u</A>", false},
      {link + dates + "t</A>x", false},
      {link + dates + "t", false},
      {link + dates + "t</H3>", false},
      {"<DT><H3 FOLDED ADD_DATE=\"1\">x</A>", false},
      {"<DT><H3X>x</H3>", false},
      {"<DD>a description", false},
      {"<HR>", false},
      {"<DL><p><script>alert(1)</script>", false},
      {"<!-- a comment -->", false},
      {"plain text", false},
      {"<META HTTP-EQUIV=\"refresh\" CONTENT=\"0;url=http://x/\">", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsIe5EntryLine(c.line), c.ie5) << c.line;
}

// One line of another kind after the head takes the whole export to the tidy path.
TEST(ExportLayout, OneLineOfAnotherKindMakesNoClassicExport) {
  const std::string head = kMarker + "\r\n" + kComment + "<TITLE>B</TITLE>\r\n<H1>B</H1>\r\n";
  const std::string folder = "    <DT><H3 FOLDED ADD_DATE=\"1\">" + kLinksShiftJis + "</H3>\r\n";
  for (const std::string& line :
       {std::string("<DL><p>"), std::string("<DT><A HREF=\"x\">a<b>b</b></A>")}) {
    for (bool last : {false, true}) {
      TStringList document;
      document.SetText(head + (last ? folder + line : line + "\r\n" + folder) + "\r\n");
      EXPECT_EQ(IsClassicExport(document), line == "<DL><p>") << line << " last " << last;
    }
  }
}

}  // namespace

}  // namespace slimmk
