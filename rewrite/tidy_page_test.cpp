#include "rewrite/tidy_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "bench/export_generator.h"
#include "rewrite/line_list.h"
#include "stamps/home_page.h"
#include "stamps/version_text.h"
#include "testing/page_markup.h"

namespace slimmk {

namespace {

const std::string kHead = std::string("<!-- Reduced by Slimmark v") + "0.5" + " -->\n<!-- " +
                          SLIMMK_HOME_PAGE_URL + " -->\n\n";

const std::string kPolicyLine =
    "<META HTTP-EQUIV=\"Content-Security-Policy\" CONTENT=\"default-src 'none'; "
    "base-uri 'none'; form-action 'none'\">\n";

TidyPageOptions Options(bool new_window) {
  TidyPageOptions options;
  options.encoding = {PageCharset::kUtf8, "UTF-8", false};
  options.title = "T";
  options.open_in_new_window = new_window;
  options.version = "0.5";
  options.home_page = SLIMMK_HOME_PAGE_URL;
  return options;
}

std::string Body(const std::string& page) {
  const std::string start = "<H1>T</H1>\n";
  return page.substr(page.find(start) + start.size());
}

TEST(TidyPage, HeadOfThePage) {
  TidyPageOptions options = Options(false);
  options.encoding = {PageCharset::kUtf8, "UTF-8", true};
  EXPECT_EQ(WriteTidyPage(ReadBookmarks(""), options),
            "\xEF\xBB\xBF" + kHead +
                "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n" +
                kPolicyLine + "<TITLE>T</TITLE>\n<H1>T</H1>\n<UL><p>\n</UL><p>\n");
}

TEST(TidyPage, ListsNestAsInTheExport) {
  struct Case {
    const char* name;
    std::string export_text;
    std::string body;
  } cases[] = {
      {"the outermost list is the page's list",
       "<DL><p><DT><H3 ADD_DATE=\"1\">F</H3><DL><p><DT><A HREF=\"u\" ICON=\"x\">t</A></DL><p>"
       "<HR><DT><A HREF=\"v\">w</A><DD>about w</DL><p>",
       "<UL><p>\n    <LI><H3>F</H3>\n    <UL><p>\n        <LI><A HREF=\"u\">t</A>\n    </UL><p>\n"
       "    <HR>\n    <LI><A HREF=\"v\">w</A>\n    <DD>about w\n</UL><p>\n"},
      {"folders outside any list keep their lists (Safari)",
       "<DT><H3 FOLDED>F</H3><DL><p><DT><A HREF=\"u\">t</A></DL><DT><A HREF=\"v\">w</A>",
       "<UL><p>\n    <LI><H3>F</H3>\n    <UL><p>\n        <LI><A HREF=\"u\">t</A>\n    </UL><p>\n"
       "    <LI><A HREF=\"v\">w</A>\n</UL><p>\n"},
      {"entries outside any list at the top level",
       "<DT><A HREF=\"1\">1</A><DL><DT><A HREF=\"2\">2</A></DL><DT><A HREF=\"3\">3</A>",
       "<UL><p>\n    <LI><A HREF=\"1\">1</A>\n    <LI><A HREF=\"2\">2</A>\n"
       "    <LI><A HREF=\"3\">3</A>\n</UL><p>\n"},
      {"a list without a folder nests where it stands", "<DL><DL><DT><A HREF=\"u\">t</A></DL></DL>",
       "<UL><p>\n    <UL><p>\n        <LI><A HREF=\"u\">t</A>\n    </UL><p>\n</UL><p>\n"},
      {"a double quote in an address stays inside it", "<DT><A HREF='a\"b'>t</A>",
       "<UL><p>\n    <LI><A HREF=\"a&quot;b\">t</A>\n</UL><p>\n"},
      {"a link without an address", "<DT><A>t</A>", "<UL><p>\n    <LI><A>t</A>\n</UL><p>\n"},
      {"an address over two lines loses the break, as a browser reads it",
       "<DT><A HREF=\"http://a.example/very/long/\npath\">T</A>",
       "<UL><p>\n    <LI><A HREF=\"http://a.example/very/long/path\">T</A>\n</UL><p>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Body(WriteTidyPage(ReadBookmarks(c.export_text), Options(false))), c.body) << c.name;
  }
}

TEST(TidyPage, TargetOnEveryLinkAndNothingElse) {
  const std::string text =
      "<DL><DT><H3>F</H3><DL><DT><A HREF=\"u\">t</A></DL><HR>"
      "<DT><A HREF=\"v\">w</A><DD>d</DL>";
  EXPECT_EQ(Body(WriteTidyPage(ReadBookmarks(text), Options(true))),
            "<UL><p>\n    <LI><H3>F</H3>\n    <UL><p>\n"
            "        <LI><A HREF=\"u\" TARGET=\"Slimmk\">t</A>\n    </UL><p>\n    <HR>\n"
            "    <LI><A HREF=\"v\" TARGET=\"Slimmk\">w</A>\n    <DD>d\n</UL><p>\n");
}

std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (std::ptrdiff_t i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

// The page speaks the export's encoding: its META line, its title and heading, its BOM.
TEST(TidyPage, PageInTheExportsEncoding) {
  const std::string marker = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n";
  const auto entry = [](const std::string& text) {
    return "<DL><p>\r\n<DT><A HREF=\"u\">" + text + "</A>\r\n</DL><p>\r\n";
  };
  const std::string references = "&#12362;&#27671;&#12395;&#20837;&#12426;";
  struct Case {
    const char* name;
    std::string text;
    std::string first_line;
    std::string meta_charset;
    std::string title;
  } cases[] = {
      {"UTF-8 with a BOM", "\xEF\xBB\xBF" + marker + "<DL><p>\r\n</DL><p>\r\n",
       "\xEF\xBB\xBF<!-- Reduced by Slimmark v", "UTF-8",
       "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A"},
      {"UTF-8 by its bytes", marker + entry("\xC3\xA9"), "<!-- Reduced by Slimmark v", "UTF-8",
       "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A"},
      // リンク
      {"Shift-JIS by its bytes", marker + entry("\x83\x8A\x83\x93\x83\x4E"),
       "<!-- Reduced by Slimmark v", "Shift_JIS", "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8"},
      {"EUC-JP by its bytes", marker + entry("\xA5\xEA\xA5\xF3\xA5\xAF"),
       "<!-- Reduced by Slimmark v", "EUC-JP", "\xA4\xAA\xB5\xA4\xA4\xCB\xC6\xFE\xA4\xEA"},
      {"Western by its bytes", marker + entry("\xE9t\xE9"), "<!-- Reduced by Slimmark v",
       "windows-1252", references},
      {"EUC-JP declared",
       marker + "<META CONTENT=\"text/html; charset=EUC-JP\">\r\n" + entry("\xE9t\xE9"),
       "<!-- Reduced by Slimmark v", "EUC-JP", "\xA4\xAA\xB5\xA4\xA4\xCB\xC6\xFE\xA4\xEA"},
      {"Western declared",
       marker + "<META CONTENT=\"text/html; charset=windows-1252\">\r\n" + entry("\xE9t\xE9"),
       "<!-- Reduced by Slimmark v", "windows-1252", references},
      // A GBK title that would pass for Shift-JIS bytes: the page keeps the declaration.
      {"Chinese declared",
       marker + "<META CONTENT=\"text/html; charset=GBK\">\r\n" + entry("\xD6\xD0\xCE\xC4"),
       "<!-- Reduced by Slimmark v", "GBK", references},
  };
  for (const Case& c : cases) {
    TStringList document;
    document.SetText(c.text);
    RewriteAsTidyPage(document, false, std::nullopt);
    const std::vector<std::string> lines = Lines(document);
    ASSERT_GE(lines.size(), 8u) << c.name;
    EXPECT_EQ(lines[0], c.first_line + OwnVersionText() + " -->") << c.name;
    EXPECT_EQ(lines[3], "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" +
                            c.meta_charset + "\">")
        << c.name;
    EXPECT_EQ(lines[4] + "\n", kPolicyLine) << c.name;
    EXPECT_EQ(lines[5], "<TITLE>" + c.title + "</TITLE>") << c.name;
    EXPECT_EQ(lines[6], "<H1>" + c.title + "</H1>") << c.name;
  }
}

// Exports made to turn the page against its reader: each one's texts show as text, and the
// page holds no markup but its own. A browser reads each of these exports as inert text.
TEST(TidyPage, TextFromTheExportStaysText) {
  struct Case {
    const char* name;
    std::string entries;
    std::string body;  // the page's lines between its heading and its last line
  } cases[] = {
      {"a script in a name", "<DT><A HREF=\"u\">a<script>alert(1)</script>b</A>",
       "    <LI><A HREF=\"u\">ab</A>\n"},
      {"an image that runs script", "<DT><A HREF=\"u\">x<img src=y onerror=alert(1)></A>",
       "    <LI><A HREF=\"u\">x</A>\n"},
      {"svg, details, iframe, math, video",
       "<DT><H3>f<svg onload=alert(1)><details open ontoggle=alert(1)><iframe srcdoc=\"<script>"
       "alert(1)</script>\"></iframe><math><mtext><img onerror=alert(1)></mtext></math>"
       "<video><source onerror=alert(1)></video></H3>",
       "    <LI><H3>f</H3>\n"},
      {"a style that fetches, a base that re-targets",
       "<DT><A HREF=\"u\"><style>@import url(//evil)</style>s<base href=\"//evil/\"></A>",
       "    <LI><A HREF=\"u\">s</A>\n"},
      {"a textarea does not swallow the links after it",
       "<DT><A HREF=\"u\">a<textarea></A>\n<DT><A HREF=\"v\">w</A>",
       "    <LI><A HREF=\"u\">a</A>\n    <LI><A HREF=\"v\">w</A>\n"},
      {"escaped markup stays escaped", "<DT><A HREF=\"u\">&lt;b&gt; 1 < 2 > 0 & so</A>",
       "    <LI><A HREF=\"u\">&lt;b&gt; 1 &lt; 2 &gt; 0 &amp; so</A>\n"},
      {"a comment does not splice a tag", "<DT><A HREF=\"u\">x<scr<!x>ipt>alert(1)</script></A>",
       "    <LI><A HREF=\"u\">xipt&gt;alert(1)</A>\n"},
      {"a refresh spliced round a comment",
       "<DT><A HREF=\"u\">x<me<!-- -->ta http-equiv=refresh content=\"0;url=//evil\"></A>",
       "    <LI><A HREF=\"u\">xta http-equiv=refresh content=\"0;url=//evil\"&gt;</A>\n"},
      {"quotes and markup in an address",
       "<DT><A HREF='x\" onmouseover=\"alert(1)'>t</A><DT><A HREF=\"a<b>&c\">t</A>",
       "    <LI><A HREF=\"x&quot; onmouseover=&quot;alert(1)\">t</A>\n"
       "    <LI><A HREF=\"a&lt;b&gt;&amp;c\">t</A>\n"},
      {"a bookmarklet is kept, to run only when clicked",
       "<DT><A HREF=\"javascript:alert(1)\">b</A>",
       "    <LI><A HREF=\"javascript:alert(1)\">b</A>\n"},
      {"a description with markup", "<DT><A HREF=\"u\">t</A><DD>d<script>x</script>e<b>f</b>",
       "    <LI><A HREF=\"u\">t</A>\n    <DD>def\n"},
      {"a META among the entries", "<DT><A HREF=\"u\">t</A><META HTTP-EQUIV=refresh CONTENT=0>",
       "    <LI><A HREF=\"u\">t</A>\n"},
  };
  for (const Case& c : cases) {
    const std::string page =
        WriteTidyPage(ReadBookmarks("<DL><p>\n" + c.entries + "\n</DL><p>\n"), Options(false));
    EXPECT_EQ(Body(page), "<UL><p>\n" + c.body + "</UL><p>\n") << c.name;
    EXPECT_EQ(ForeignMarkup(page), std::vector<std::string>()) << c.name;
  }
}

// Markup that makes no entry makes no line: lists without entries leave nothing, and no way of
// repeating a few bytes makes a page many times the export.
TEST(TidyPage, EmptyListsLeaveNothing) {
  EXPECT_EQ(Body(WriteTidyPage(
                ReadBookmarks("<DL><p><DT><H3>F</H3><DL><p><DL></DL></DL><DT><A></A><DD></DL>"),
                Options(false))),
            "<UL><p>\n    <LI><H3>F</H3>\n</UL><p>\n");
}

TEST(TidyPage, ThePageStaysInProportionToAnyExport) {
  struct Case {
    const char* name;
    std::string unit;
  } cases[] = {
      {"open lists", "<dl"},
      {"empty links", "<a"},
      {"links with an empty address", "<a href\n"},
      {"nested lists, each with an entry", "<dl><hr"},
      {"folders", "<dt><h3"},
      {"ampersands", "<a href=x>&&&&&&&&</a>"},
      {"quotes in addresses", "<a href='\"\"\"\"\"\"'>"},
      {"stray bytes in UTF-8", "<a href=x>\xC3\xA9\xC3\xA9\xFF\xFF\xFF</a>"},
      {"bytes that Shift-JIS does not have",
       "<meta charset=shift_jis><a href=x>\xFD\xFD\xFD\xFD\xFD\xFD\xFD\xFD</a>"},
  };
  const std::string marker = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
  for (const Case& c : cases) {
    std::string text = marker;
    while (text.size() < 200000) text += c.unit;
    TStringList document;
    document.SetText(text);
    RewriteAsTidyPage(document, true, std::nullopt);
    const std::size_t page = document.Text().size();
    EXPECT_LE(page, text.size() * 41 / 4 + 1024)
        << c.name << ": " << page << " from " << text.size();
  }
}

// The bound on the page: besides its head (a kilobyte), ten and a quarter bytes for each byte of
// the export. What comes closest are the smallest entries, since each line of the page costs
// the same whatever the size of its entry: a link named by one byte, with a TARGET on every
// link (29 bytes of markup and line break) and four blanks before it, and its name written as
// much as eight times longer ("&#xFFFD;" for a byte that a Japanese charset does not have).
TEST(TidyPage, TheSmallestEntriesComeClosestToTheBound) {
  struct Case {
    const char* name;
    std::string head;  // what the export declares before its entries
    std::string entry;
    bool new_window;
    std::size_t page_bytes;  // the page's bytes for each entry
    bool at_bound;           // 41 bytes of page for 4 of the export
  } cases[] = {
      {"a link named by a letter", "", "<a>x", true, 34, false},
      {"a link named by an ampersand", "", "<a>&", true, 38, false},
      {"a link named by a byte UTF-8 does not have", "<meta charset=utf-8>", "<a>\xFF", true, 36,
       false},
      {"a link named by a byte Shift-JIS does not have", "<meta charset=shift_jis>", "<a>\xFD",
       true, 41, true},
      {"a link named by a byte EUC-JP does not have", "<meta charset=euc-jp>", "<a>\x80", true, 41,
       true},
      {"the same without a TARGET", "<meta charset=euc-jp>", "<a>\x80", false, 25, false},
      {"a link with an empty address, ended by the next tag", "", "<a href", true, 41, false},
      // Four blanks for three bytes: the indentation's budget, the export's size, runs out.
      {"a folder without a name, ended by the next tag", "", "<h3", true, 18, false},
      {"a separator, ended by the next tag", "", "<hr", true, 9, false},
      {"a folder named by a byte EUC-JP does not have", "<meta charset=euc-jp>", "<h3>\x80", true,
       27, false},
      {"a description of such a byte", "<meta charset=euc-jp>", "<dd>\x80", true, 18, false},
  };
  const std::string marker = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
  const auto export_of = [&](const Case& c, int entries) {
    std::string text = marker + c.head + "\n";
    for (int i = 0; i < entries; ++i) text += c.entry;
    return text;
  };
  const auto page_of = [](const std::string& text, bool new_window) {
    TStringList document;
    document.SetText(text);
    RewriteAsTidyPage(document, new_window, std::nullopt);
    return document.Text().size();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string small = export_of(c, 1000), large = export_of(c, 2000);
    const std::size_t small_page = page_of(small, c.new_window);
    const std::size_t large_page = page_of(large, c.new_window);
    EXPECT_EQ(large_page - small_page, 1000 * c.page_bytes);
    EXPECT_LE(c.page_bytes * 4, c.entry.size() * 41);
    EXPECT_EQ(c.page_bytes * 4 == c.entry.size() * 41, c.at_bound);
    EXPECT_LE(large_page, large.size() * 41 / 4 + 1024);
  }
}

// The page's block grows at once to what a piece needs, where doubling it is not enough: a
// long name written eight times longer, right after the head.
TEST(TidyPage, OneLongTextGrowsThePageAtOnce) {
  const std::string name(3000, '\x80');
  TStringList document;
  document.SetText("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<meta charset=euc-jp>\n<a>" + name +
                   "</a>\n<a>x</a>\n");
  RewriteAsTidyPage(document, false, std::nullopt);
  std::string written;
  for (std::size_t i = 0; i < name.size(); ++i) written += "&#xFFFD;";
  const std::string page = document.Text();
  EXPECT_NE(page.find("\r\n    <LI><A>" + written + "</A>\r\n    <LI><A>x</A>\r\n</UL><p>\r\n"),
            std::string::npos);
}

// Lists nested far deeper than any browser makes them indent no further after a point: the page
// stays in proportion to the export instead of growing with the square of the depth.
TEST(TidyPage, DeepNestingKeepsThePageInProportion) {
  for (int depth : {40, 2000}) {
    SCOPED_TRACE(depth);
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<DL>\n";
    text += "<DT><A HREF=\"u\">t</A>\n";
    const std::string body = Body(WriteTidyPage(ReadBookmarks(text), Options(false)));
    EXPECT_NE(body.find(std::string(32 * 4, ' ') + "<LI><A HREF=\"u\">t</A>\n"), std::string::npos);
    EXPECT_EQ(body.find(std::string(33 * 4, ' ')), std::string::npos);
    EXPECT_LT(body.size(), text.size() * 100);
  }
}

TEST(TidyPage, TitleGivenByTheUser) {
  TStringList document;
  document.SetText("<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DT><A HREF=\"u\">\x83\x8A</A>\r\n");
  // 私の <links> in UTF-8, for a Shift-JIS page.
  RewriteAsTidyPage(document, false, std::string("\xE7\xA7\x81\xE3\x81\xAE <links>"));
  EXPECT_EQ(document.Get(5), "<TITLE>\x8E\x84\x82\xCC &lt;links&gt;</TITLE>");
  EXPECT_EQ(document.Get(6), "<H1>\x8E\x84\x82\xCC &lt;links&gt;</H1>");
}

// The export's memory is given back, block by block, while the page is written: only what the
// page has no more use for may go. An export large enough for many blocks, in Chrome's layout
// (ICON data on every other link, which the page drops), against the page written from a copy
// of it that nothing gives back.
TEST(TidyPage, GivingBackTheExportsMemoryKeepsThePage) {
  const std::string text = GenerateExport(3, 100000, GeneratedLayout::kChrome);
  TidyPageOptions options;
  options.encoding = {PageCharset::kUtf8, "UTF-8", false};
  options.title = FavoritesTitle(PageCharset::kUtf8);
  options.open_in_new_window = true;
  options.version = OwnVersionText();
  options.home_page = HomePageUrl;
  std::string expected;
  for (char c : WriteTidyPage(ReadBookmarks(text), options)) {
    if (c == '\n') expected += '\r';
    expected += c;
  }

  TStringList document;
  document.SetText(text);
  RewriteAsTidyPage(document, true, std::nullopt);
  const std::string page = document.Text();
  ASSERT_EQ(page.size(), expected.size());
  EXPECT_TRUE(page == expected) << "the page differs from byte "
                                << std::mismatch(page.begin(), page.end(), expected.begin()).first -
                                       page.begin();
}

}  // namespace

}  // namespace slimmk
