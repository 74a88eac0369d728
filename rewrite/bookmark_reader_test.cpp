/*
 * Checks the bookmark reader by feeding it small exports and comparing what it finds with short
 * strings, one per item. Most checks go through the tree: a text is read whole, its items are
 * turned into notation, and the list of strings is compared, order included. The others hand the
 * reader a sink that turns each item into a string at once, which shows the moment and the order
 * of the hand-over and which texts were copied. One check has no expected list at all: it reads
 * the same text by lines and as a whole and demands equal events.
 */
#include "rewrite/bookmark_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/item_notation.h"

namespace slimmk {

namespace {

// The tree in the readers' short notation (testing/item_notation.h).
std::vector<std::string> Dump(const BookmarkTree& tree) {
  // As the expected lists show, "[" and "]" are a list's start and end, "F:" a folder, "D:" a
  // description and "-" a separator. A link is "L:address|text", or "L-text" when it has no
  // address, so "L:v|" (address, no text) and "L-t" (text, no address) stay apart.
  std::vector<std::string> out;
  for (const BookmarkItem& item : tree.items) out.push_back(ItemNotation(item));
  return out;
}

// The tree's items point into `text` or into the tree's own copies. Both live until Dump has
// returned strings that own their bytes, so the temporary tree may go away here and a caller may
// pass a temporary text.
std::vector<std::string> Read(const std::string& text) { return Dump(ReadBookmarks(text)); }

using Items = std::vector<std::string>;

// Nesting is checked by the brackets alone. For "</DL><DL><DL><DT><A HREF="u">t</A>" the stray end
// gives nothing, the two starts give "[" "[", the link follows, and the end of the text supplies
// the two missing "]". A list counts as having entries when a list inside it has one: around a
// lone <HR> both levels are kept, while lists beside it that hold nothing or only an empty <DD>
// vanish.
TEST(BookmarkReader, ReadsTheLayoutsOfTheBrowsers) {
  struct Case {
    const char* name;
    // A std::string and not a plain pointer, because one case holds a NUL. That case passes its
    // length, 41, explicitly: built from the pointer alone, the string would end after "<DL", at
    // 18 characters, and the link behind the NUL would never be read. The number must be changed
    // along with the literal.
    std::string text;
    // The full list in order, so an item too many fails the case just as a missing one does. An
    // empty list means that the input must give no item.
    Items items;
  } cases[] = {
      {"classic head, folder and link",
       "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<TITLE>Bookmarks</TITLE>\r\n<H1>Bookmarks</H1>\r\n"
       "<DL><p>\r\n<DT><H3 FOLDED ADD_DATE=\"1\">News</H3>\r\n<DL><p>\r\n"
       "<DT><A HREF=\"a.html\" ADD_DATE=\"1\">A</A>\r\n</DL><p>\r\n</DL><p>\r\n",
       {"[", "F:News", "[", "L:a.html|A", "]", "]"}},
      {"a NUL in a tag's name makes no tag the reader knows",
       std::string("<DT><H3>F</H3>\n<DL\0><DT><A HREF=\"u\">t</A>", 41),
       {"F:F", "L:u|t"}},
      {"lower case, one line, no list",
       "<dt><a href=\"x\" add_date=\"1\">X</a><dd>about x<dt><a href='y'>Y</a>",
       {"L:x|X", "D:about x", "L:y|Y"}},
      {"attributes in any order and quoting",
       "<DT><A ADD_DATE=1 TAGS='a,b' href=u1>one</A>\n<DT><A ICON=\"data:x\" HREF = 'u2'>two</A>",
       {"L:u1|one", "L:u2|two"}},
      {"a tag over lines", "<DT><A\n HREF=\"u\"\n ADD_DATE=\"1\">t</A>", {"L:u|t"}},
      {"lone CR and lone LF", "<DL>\r<DT><A HREF=\"u\">t</A>\n</DL>", {"[", "L:u|t", "]"}},
      {"separators in and out of entries",
       "<DL><p><HR><DT><HR>\n<hr/></DL>",
       {"[", "-", "-", "-", "]"}},
      {"a description over lines, ended by the next entry",
       "<DT><A HREF=\"u\">t</A>\n<DD>first\nsecond\n<DT><A HREF=\"v\">w</A>",
       {"L:u|t", "D:first\nsecond", "L:v|w"}},
      {"a folder's description",
       "<DT><H3>F</H3>\n<DD>about F\n<DL><p>\n<HR></DL><p>",
       {"F:F", "D:about F", "[", "-", "]"}},
      {"lists without entries and entries that show nothing make no items",
       "<DL><DL></DL><DT><A></A><DD><DL><DT><HR></DL></DL><DL><DD></DL>",
       {"[", "[", "-", "]", "]"}},
      {"entries outside any list stay, before and after it",
       "<DT><A HREF=\"1\">1</A>\n<DL><DT><A HREF=\"2\">2</A></DL>\n<DT><A HREF=\"3\">3</A>",
       {"L:1|1", "[", "L:2|2", "]", "L:3|3"}},
      {"lists left open are closed, stray ends dropped",
       "</DL><DL><DL><DT><A HREF=\"u\">t</A>",
       {"[", "[", "L:u|t", "]", "]"}},
      {"the export's own title and headings are no entries",
       "<TITLE>My <b>marks</b></TITLE><H1>Menu</H1><DL><DT><A HREF=\"u\">t</A></DL>",
       {"[", "L:u|t", "]"}},
      {"comments may hold > and run over lines",
       "<!-- a > b\n<DT><A HREF=\"no\">no</A> -->\n<DT><A HREF=\"u\">t</A>",
       {"L:u|t"}},
      {"an unclosed link ends at the next entry",
       "<DT><A HREF=\"u\">t\n<DT><H3>F",
       {"L:u|t", "F:F"}},
      {"a link cut off by the end of the file is kept",
       "<DT><A HREF=\"u\">t</A><DT><A HREF=\"v",
       {"L:u|t", "L:v|"}},
      {"a link without an address", "<DT><A NAME=\"x\">t</A>", {"L-t"}},
      {"markup inside a name is left out, its text kept",
       "<DT><A HREF=\"u\">a <b>bold</b> one<img src=x onerror=alert(1)></A>",
       {"L:u|a bold one"}},
      {"script, style and a textarea hide what they hold",
       "<DT><A HREF=\"u\">a<script>alert(1)</script>b<style>@import url(x)</style>c</A>",
       {"L:u|abc"}},
      {"an element left open hides only up to the next entry",
       "<DT><A HREF=\"u\">x<textarea>\n<DT><A HREF=\"v\">w<script></A>\n<DT><H3>F</H3>",
       {"L:u|x", "L:v|w", "F:F"}},
      {"a tag's name runs to a blank: <A$B> is no link", "<DT><A$B HREF=\"u\">t</A>", {}},
      {"what a dropped tag leaves does not join into a tag",
       "<DT><A HREF=\"u\">x<scr<!x>ipt>y</A>",
       {"L:u|xipt>y"}},
      {"\"--!>\" ends a comment", "<!-- note --!>\n<DT><A HREF=\"u\">t</A>", {"L:u|t"}},
      {"\"<!--!>\" is no whole comment", "<!--!>\n<DT><A HREF=\"no\">no</A>-->t", {}},
      {"a declaration or instruction ends at its first >, quotes or not",
       "<DT><A HREF=\"u\">x<!x a=\"b>c\" d>y<?p q='>'?>z</A>",
       {"L:u|xc\" d>y'?>z"}},
      {"entities stay as written",
       "<DT><A HREF=\"?a=1&amp;b=2\">&lt;t&gt; &#x41;</A>",
       {"L:?a=1&amp;b=2|&lt;t&gt; &#x41;"}},
      {"a lone < is text", "<DT><A HREF=\"u\">1 < 2</A>", {"L:u|1 < 2"}},
      {"an apostrophe in an unquoted address does not open a quote",
       "<DT><A HREF=http://x/it's>t</A><DT><A HREF=\"v\">w</A>",
       {"L:http://x/it's|t", "L:v|w"}},
      {"a quote after \"=\" inside an unquoted address opens no value",
       "<DT><A HREF=http://a.example/?q='x>Title</A><DT><A HREF=\"v\">w</A>",
       {"L:http://a.example/?q='x|Title", "L:v|w"}},
      {"an empty comment <!--> or <!---> hides nothing behind it",
       "<!-->\n<DT><A HREF=\"u\">t</A><!--->\n<DT><A HREF=\"v\">w</A>\n<!-- c -->",
       {"L:u|t", "L:v|w"}},
      {"a comment ended by dashes on the next line",
       "<!--\n<DT><A HREF=\"no\">no</A>\n--><DT><A HREF=\"u\">t</A>",
       {"L:u|t"}},
      {"a tag left open ends where the next begins",
       "<DT><A HREF=\"u\" <DT><A HREF=\"v\">w</A>\n<DT><A HREF=x\n<DT><A HREF=\"y\">z</A>",
       {"L:u|", "L:v|w", "L:x|", "L:y|z"}},
      {"a quote left open ends with its line",
       "<DT><A HREF=\"u>t</A>\n<DT><A HREF=\"v\">w</A>",
       {"L:u>t</A>\n|", "L:v|w"}},
      {"a > inside a quoted address", "<DT><A HREF=\"a>b\" ADD_DATE=\"1\">t</A>", {"L:a>b|t"}},
      {"a name over lines", "<DT><H3>two\nlines</H3>", {"F:two\nlines"}},
      {"a raw-text element of eight letters hides up to its own end tag",
       "<DT><A HREF=\"u\">a<textarea>b</textarea>c<noscript>d</noscript>e<template>f</template>g"
       "</A>",
       {"L:u|aceg"}},
      {"a separator ends what an element left open hides",
       "<DT><A HREF=\"u\">x<script>\n<HR>\n<DT><A HREF=\"v\">w</A>",
       {"L:u|x", "-", "L:v|w"}},
      {"\"-!>\" with one dash does not end a comment",
       "<!-- a -!>\n<DT><A HREF=\"no\">no</A> -->\n<DT><A HREF=\"u\">t</A>",
       {"L:u|t"}},
      {"dashes at a line's end and \">\" on the next end no comment",
       "<!-- a --\n><DT><A HREF=\"no\">no</A> --!\n><DT><A HREF=\"no\">no</A> -->\n"
       "<DT><A HREF=\"u\">t</A>",
       {"L:u|t"}},
      {"byte order mark before the marker",
       "\xEF\xBB\xBF<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DT><A HREF=\"u\">t</A>",
       {"L:u|t"}},
      {"nothing at all", "", {}},
  };
  // EXPECT and not ASSERT, so that one failing case does not hide the results of those after it;
  // the name tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(Read(c.text), c.items) << c.name;
}

TEST(BookmarkReader, FindsTheCharsetThatTheHeadDeclares) {
  struct Case {
    std::string text;
    // Spelled as the export spells it, with no change of case ("euc-jp" stays lower case). Empty
    // stands both for a head that declares nothing and for a META that comes after the body has
    // begun. Of two declarations the first wins: ISO-8859-1 followed by UTF-8 gives ISO-8859-1.
    std::string charset;
  } cases[] = {
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">", "UTF-8"},
      {"<meta charset='euc-jp'>", "euc-jp"},
      {"<META\nCONTENT=\"text/html; charset=Shift_JIS\">", "Shift_JIS"},
      {"<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">", ""},
      // Only the head counts: a META among the entries is no declaration of the file.
      {"<DL><DT><A HREF=\"u\">t</A><META CONTENT=\"charset=EUC-JP\"></DL>", ""},
      {"<META CONTENT=\"charset=ISO-8859-1\"><META CONTENT=\"charset=UTF-8\">", "ISO-8859-1"},
      // The body begins with its first list or entry, before any item is complete.
      {"<DL><p><META CONTENT=\"charset=EUC-JP\"><DT><A HREF=\"u\">t</A></DL>", ""},
      {"<DT><A HREF=\"u\"><META CHARSET=EUC-JP>t</A>", ""},
      {"<DT><H3><META CHARSET=EUC-JP>F</H3>", ""},
      {"<DD><META CHARSET=EUC-JP>about", ""},
      // The export's title and heading are still its head.
      {"<TITLE>t</TITLE><H1>h</H1><META CHARSET=EUC-JP><DL>", "EUC-JP"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBookmarks(c.text).declared_charset, c.charset) << c.text;
  }
}

// Texts that stand on one line are the export's own bytes; those over lines have their copy.
TEST(BookmarkReader, TextsPointIntoTheLinesRead) {
  // The first link stands on one line. The second has its tag broken after "<A", so its address
  // counts as run over lines although the value "v" itself does not.
  const std::string text = "<DT><A HREF=\"u\">t</A>\n<DT><A\nHREF=\"v\">w</A>";
  // Kept in a variable, since it owns the copy that the second address points to. `text` is
  // declared before it and so outlives it, as the first address needs.
  const BookmarkTree tree = ReadBookmarks(text);
  // ASSERT, because the checks below index both items and would run past the end of a shorter
  // list.
  ASSERT_EQ(tree.items.size(), 2u);
  // The address has to lie inside the buffer of `text`: here its "u" is at offset 13. A copy with
  // equal characters would pass a comparison of values, so the pointers are compared instead.
  EXPECT_GE(tree.items[0].href.data(), text.data());
  EXPECT_LT(tree.items[0].href.data(), text.data() + text.size());
  // Only the value is checked. It is read after the reader has finished, so the copy must still be
  // held by the tree.
  EXPECT_EQ(tree.items[1].href, "v");
}

// What a sink is handed, in order, as it is handed over: "head:CHARSET", then the items in
// the tree's notation, "*" after a text or an address that is the reader's own copy.
class RecordingSink : public BookmarkSink {
 public:
  void Head(std::string_view declared_charset) override {
    events.push_back("head:" + std::string(declared_charset));
  }
  void Item(const BookmarkItem& item) override {
    // A tree of this one item lets Dump do the formatting, and front() always has a string to
    // return. The copied item still holds views, which is fine because they are used up before
    // this call returns.
    BookmarkTree one;
    one.items.push_back(item);
    std::string event = Dump(one).front();
    // The marks are added after the notation, the text's before the address's, so an item with
    // both copied would end in "*^".
    if (item.text_copied) event += "*";
    if (item.href_copied) event += "^";
    events.push_back(event);
  }
  // Strings with their own bytes, so they stay right after the reader reuses its copies. Entries
  // that show nothing leave no trace here, because LeftOut is not overridden and the base does
  // nothing.
  std::vector<std::string> events;
};

// Splits at LF only; a CR would stay in its line. The lines are views into `text`, which outlives
// the reading.
Items Streamed(const std::string& text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // For "a\nb" the break is found at 1, the line "a" is taken and `start` moves to 2; the next
  // search finds nothing and ends the loop.
  for (std::size_t brk; (brk = text.find('\n', start)) != std::string::npos; start = brk + 1) {
    lines.push_back(std::string_view(text).substr(start, brk - start));
  }
  // The rest after the last LF, taken even when it is empty: a text that ends in LF gives an empty
  // last line, and an empty text gives one empty line. `start` is at most the size, which substr
  // accepts.
  lines.push_back(std::string_view(text).substr(start));
  RecordingSink sink;
  ReadBookmarks(
      lines.size(), [&lines](std::size_t i) { return lines[i]; }, sink);
  return sink.events;
}

// The head is given once, before the first item, so that a page can be begun in its encoding
// before any entry is written; an export without entries has its head given at the end.
// Texts over lines, and addresses of tags over lines, are copies ("*", "^"), valid only while
// handed over: each is right at the moment it is given, though the next reuses the copy.
TEST(BookmarkReader, HandsOverTheHeadThenEachItemAsItIsRead) {
  struct Case {
    const char* name;
    std::string text;
    // The head event comes first in each list, even when nothing is declared ("head:") or no item
    // follows. In the last case the third address has no "^": its tag stands on one line, so the
    // copies made for the two links before it must not carry over.
    Items events;
  } cases[] = {
      {"declared head, then the entries",
       "<META CONTENT=\"text/html; charset=UTF-8\">\n<DL><p>\n<DT><A HREF=\"u\">t</A>\n</DL>",
       {"head:UTF-8", "[", "L:u|t", "]"}},
      {"nothing declared",
       "<DL><DT><H3>F</H3><DL><DT><HR></DL></DL>",
       {"head:", "[", "F:F", "[", "-", "]", "]"}},
      {"no entries at all", "<META charset=\"euc-jp\">\n<DL><p>\n</DL><p>", {"head:euc-jp"}},
      {"a META among the entries comes too late",
       "<DT><A>a</A><META charset=\"euc-jp\">",
       {"head:", "L-a"}},
      {"texts over lines, each its own copy",
       "<DT><A HREF=\"u\">one\ntwo</A>\n<DT><H3>three\nfour</H3>\n<DD>five\nsix",
       {"head:", "L:u|one\ntwo*", "F:three\nfour*", "D:five\nsix*"}},
      {"addresses of tags over lines, each its own copy",
       "<DT><A\nHREF=\"first\">a</A>\n<DT><A\nHREF=\"second\">b</A>\n<DT><A HREF=\"third\">c</A>",
       {"head:", "L:first|a^", "L:second|b^", "L:third|c"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Streamed(c.text), c.events) << c.name;
  }
}

// The reader walks a loaded text where it stands instead of asking for its lines: whatever the
// breaks, and whatever runs over them (tags, quoted values, comments, texts), it hands over
// what it hands over line by line.
TEST(BookmarkReader, ReadsAWholeTextAsItsLines) {
  using namespace std::string_literals;
  // Inputs only, for the two readings are checked against each other. The text with a NUL needs
  // the `s` suffix, which keeps the literal's full length; the others can be built from plain
  // literals.
  const std::string texts[] = {
      "<DT><A HREF=\"u\">t</A>\r\n<DT><H3>f</H3>\r\n",
      "<DL><p>\r<DT><A HREF=\"u\">t</A>\r</DL>",
      "<DL><p>\n\n\r\n\r\r<DT><A HREF=\"u\">t</A>\n",
      "\xEF\xBB\xBF<DT><A HREF=\"u\">t</A>\n\xEF\xBB\xBF<DT><A>x</A>",
      "<DT><A\r\nHREF=\"u\r\nv\"\rADD_DATE=1>one\ntwo\r\nthree</A>",
      "<DT><A HREF=\"u\" ICON='x\n<DT><A HREF=\"v\">w</A>",
      "<!-- a\r\n<DT><A HREF=\"u\">t</A> --\n>\n<DT><A HREF=v>w</A>",
      "<DT><A HREF=a=b\"c NAME=\"d>e\">t</A>\r\n<DT><A HREF=\"x\"",
      "<DT><DD>d\r\n\r\ne\n<DT><A HREF=u>t\0n</A>"s,
      "",
      "\n",
      "\r\n\r\n",
  };
  for (const std::string& text : texts) {
    std::vector<std::string_view> lines;
    // The condition keeps a break at the end from adding an empty line, as the reader promises for
    // whole texts: "" gives no line, "\n" one empty line and "\r\n\r\n" two. Streamed splits
    // differently and would not do here.
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find_first_of("\r\n", start);
      // A last line without a break runs to the end of the text; `start` then becomes size + 1,
      // which ends the loop.
      if (end == std::string::npos) end = text.size();
      lines.push_back(std::string_view(text).substr(start, end - start));
      // CR LF counts as one break, a lone CR or LF as one each: "\n\n\r\n\r\r" is five breaks, not
      // six. `end` may equal the size here; compare allows that position and finds an empty piece,
      // which is no match.
      start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    RecordingSink by_line;
    ReadBookmarks(
        lines.size(), [&lines](std::size_t i) { return lines[i]; }, by_line);
    RecordingSink whole;
    ReadBookmarks(text, whole);
    // The events include the head and the "*" and "^" marks, so both ways of reading must also
    // agree on which texts and addresses are copies, not just on their characters.
    EXPECT_EQ(whole.events, by_line.events) << text;
  }
}

// Where a tag ends and which quotes open a value: a quote only right after "=", a value without
// quotes running to a blank, and a name and its quoted value read in one step.
TEST(BookmarkReader, FindsWhereATagEnds) {
  struct Case {
    const char* text;
    // In `HREF=a>b">t` the value has no opening quote, so the tag ends at the first ">": the
    // address is "a" and `b">t` is the text. In `B"C="D>E"` the quote inside the name opens
    // nothing, but the one after "=" does and hides the ">". A "<" straight after a closed value
    // ends the tag and begins the next, while in `X=1<2` it belongs to the unquoted value.
    Items items;
  } cases[] = {
      {"<DT><A HREF=\"a>b\">t</A>", {"L:a>b|t"}},
      {"<DT><A HREF='a>b'>t</A>", {"L:a>b|t"}},
      {"<DT><A HREF=a>b\">t</A>", {"L:a|b\">t"}},
      {"<DT><A T=x\"y HREF=\"u\">t</A>", {"L:u|t"}},
      {"<DT><A T=\"x\"y=\"z>w\" HREF=u>t</A>", {"L:u|t"}},
      {"<DT><A HREF = \"u>v\">t</A>", {"L:u>v|t"}},
      {"<DT><A B\"C=\"D>E\" HREF=u>t</A>", {"L:u|t"}},
      {"<DT><A HREF=\"u\"<DT><A HREF=\"v\">t</A>", {"L:u|", "L:v|t"}},
      {"<DT><A HREF=\"u\" X=1<2 Y=\"z\">t</A>", {"L:u|t"}},
      {"<DT><A HREF=\"u\" ICON=\"data:,\"ADD_DATE=\"1\">t</A>", {"L:u|t"}},
  };
  for (const Case& c : cases) {
    // These cases have no names, so the input itself is printed on a failure.
    EXPECT_EQ(Read(c.text), c.items) << c.text;
  }
}

}  // namespace

}  // namespace slimmk
