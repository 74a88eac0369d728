// Choosing what the page holds: --folder, --exclude and --no-duplicates over one export or
// several, of one encoding or several, and the folder list.
#include "rewrite/bookmark_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "classlib/exceptions.h"
#include "platform/memory.h"
#include "rewrite/address_key.h"
#include "rewrite/line_list.h"

namespace slimmk {

namespace {

// Small exports in the Netscape layout, written from a short notation.
std::string A(const std::string& href, const std::string& text) {
  // Both arguments go in as they are, unescaped, so a case writes references such as &amp; itself,
  // and a double quote in `href` would end the value early. The newline puts the next entry on its
  // own line, as callers join entries with nothing between.
  return "<DT><A HREF=\"" + href + "\" ADD_DATE=\"1\">" + text + "</A>\n";
}
std::string Hr() { return "<HR>\n"; }
std::string Dd(const std::string& text) { return "<DD>" + text + "\n"; }
std::string F(const std::string& name, std::initializer_list<std::string> entries) {
  std::string out = "<DT><H3 ADD_DATE=\"1\">" + name + "</H3>\n";
  // A folder without entries gets a heading and no <DL> at all, so the reader hands out a folder
  // item with no list after it: F("E", {}) reads back as "F:E", not "F:E [ ]".
  if (entries.size() == 0) return out;
  out += "<DL><p>\n";
  for (const std::string& e : entries) out += e;
  return out + "</DL><p>\n";
}
std::string Export(std::initializer_list<std::string> entries, const std::string& charset = "") {
  std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
  if (!charset.empty()) {
    // The declaration has to stand before the first <DL>: the reader ignores a META once the body
    // has begun. With an empty `charset` no tag is written and the export counts as undeclared.
    out += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + charset + "\">\n";
  }
  // The reader skips the text of TITLE and H1, so neither shows up in the items a case expects;
  // the outer <DL> gives the first "[".
  out += "<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n<DL><p>\n";
  for (const std::string& e : entries) out += e;
  return out + "</DL><p>\n";
}

// What the page is handed, in the reader's test notation, one string.
class Recorder final : public BookmarkSink {
 public:
  // The ";" marks the call itself: an empty charset still leaves ";", so an empty `head` proves
  // that Head was not called, and a second call would show as a second name.
  void Head(std::string_view charset) override { head += std::string(charset) + ";"; }
  void Item(const BookmarkItem& item) override {
    if (!items.empty()) items += ' ';
    switch (item.kind) {
      case BookmarkKind::kListStart:
        items += "[";
        break;
      case BookmarkKind::kListEnd:
        items += "]";
        break;
      case BookmarkKind::kFolder:
        items += "F:" + std::string(item.text);
        break;
      case BookmarkKind::kLink:
        // An absent address and an empty one look the same here: both give "L:|n" for a link named
        // n.
        items += "L:" + std::string(item.href) + "|" + std::string(item.text);
        break;
      case BookmarkKind::kSeparator:
        items += "-";
        break;
      case BookmarkKind::kDescription:
        items += "D:" + std::string(item.text);
        break;
    }
  }
  std::string head;
  std::string items;
};

// The exports read line by line into `choice`, as the program reads them: the lines must outlive
// it, the reader's own copies need not.
class Exports {
 public:
  // Splits each text at its line feeds and runs the reader once per text with the same `choice` as
  // the sink, so the exports reach it in the order of the vector.
  void ReadInto(BookmarkChoice& choice, const std::vector<std::string>& exports) {
    for (const std::string& text : exports) {
      std::vector<std::string_view> lines;
      std::size_t begin = 0;
      const std::string& kept = texts_.emplace_back(text);
      for (std::size_t i = 0; i <= kept.size(); ++i) {
        if (i == kept.size() || kept[i] == '\n') {
          // Drops just the empty piece behind a final line feed and keeps blank lines within the
          // text: "a\n" gives the one line "a", while "a\n\nb" gives "a", "" and "b".
          if (i > begin || i < kept.size()) lines.emplace_back(kept.data() + begin, i - begin);
          begin = i + 1;
        }
      }
      ReadBookmarks(
          lines.size(), [&](std::size_t k) { return lines[k]; }, choice);
    }
  }

 private:
  // A deque leaves its elements where they are when it grows at the end. In a vector a later
  // export could move the earlier strings, and the line views already handed out would point at
  // freed bytes.
  std::deque<std::string> texts_;
};

struct Result {
  std::string items;
  std::size_t links_left_out = 0;
  std::size_t folders_joined = 0;
};

// Runs one whole choice: read the exports, deliver to a Recorder, return what it wrote. `held` is
// declared before `choice` and so is destroyed after it, which keeps the lines valid throughout;
// the Result owns its string and outlives both.
Result Choose(const ChoiceOptions& options, const std::vector<std::string>& exports) {
  Exports held;
  BookmarkChoice choice(options);
  held.ReadInto(choice, exports);
  Recorder page;
  const ChoiceCounts counts = choice.Deliver(page, false);
  return {page.items, counts.links_left_out, counts.folders_joined};
}

// These three are initialised from top to bottom, and kOne copies the other two, so it has to stay
// last. The link "top" stands between the folders so that a change of order shows in the result.
const std::string kNews = F("News", {A("http://n1/", "n1"), F("Daily", {A("http://d/", "d")})});
const std::string kShop = F("Shop", {A("http://s/", "s")});
const std::string kOne = Export({kNews, A("http://top/", "top"), kShop});

TEST(BookmarkChoice, FoldersAndExclusionsChooseWhatThePageHolds) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> excludes;
    std::string items;
  };
  // A single chosen folder gives up its heading: "News" yields its list alone, without "F:News".
  // With two chosen, each keeps its heading inside one outer list, in the order of the options
  // rather than of the export. The last row shows that a chosen path wins over an exclusion of the
  // folder above it.
  const Case cases[] = {
      {"nothing chosen: everything, as read",
       {},
       {},
       "[ F:News [ L:http://n1/|n1 F:Daily [ L:http://d/|d ] ] L:http://top/|top F:Shop "
       "[ L:http://s/|s ] ]"},
      {"one folder: its entries are the page's",
       {"News"},
       {},
       "[ L:http://n1/|n1 F:Daily [ L:http://d/|d ] ]"},
      {"a folder below another", {"News/Daily"}, {}, "[ L:http://d/|d ]"},
      {"several folders: each a top-level entry, in the order given",
       {"Shop", "News/Daily"},
       {},
       "[ F:Shop [ L:http://s/|s ] F:Daily [ L:http://d/|d ] ]"},
      {"an exclusion leaves the folder and all under it out",
       {},
       {"News"},
       "[ L:http://top/|top F:Shop [ L:http://s/|s ] ]"},
      {"an exclusion within a chosen folder", {"News"}, {"News/Daily"}, "[ L:http://n1/|n1 ]"},
      {"excluding all a folder holds keeps the folder",
       {},
       {"News/Daily", "Shop"},
       "[ F:News [ L:http://n1/|n1 ] L:http://top/|top ]"},
      {"a folder chosen within an excluded one is still chosen",
       {"News/Daily"},
       {"News"},
       "[ L:http://d/|d ]"},
  };
  for (const Case& c : cases) {
    ChoiceOptions options;
    options.folders = c.folders;
    options.excludes = c.excludes;
    EXPECT_EQ(Choose(options, {kOne}).items, c.items) << c.name;
  }
}

TEST(BookmarkChoice, NamesAreComparedAsTextWhateverTheEncoding) {
  // ニュース in each encoding, and its UTF-8 as typed.
  const std::string typed = "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9";
  struct Case {
    const char* name;
    std::string export_text;
    std::string path;
  };
  // The path is UTF-8 in each row, while the export spells the name in its own bytes. In Shift_JIS
  // three of the four characters end in an ASCII byte (j, [ and X), so the name cannot be matched
  // bytewise. The literal "AC\\/DC" is the path AC\/DC; without the backslash it would mean a
  // folder DC below AC.
  const Case cases[] = {
      {"Shift_JIS declared", Export({F("\x83j\x83\x85\x81[\x83X", {A("u", "x")})}, "Shift_JIS"),
       typed},
      {"EUC-JP declared", Export({F("\xA5\xCB\xA5\xE5\xA1\xBC\xA5\xB9", {A("u", "x")})}, "EUC-JP"),
       typed},
      {"UTF-8 without a declaration", Export({F(typed, {A("u", "x")})}), typed},
      {"windows-1252", Export({F("Caf\xE9", {A("u", "x")})}, "windows-1252"), "Caf\xC3\xA9"},
      {"a character reference", Export({F("A &amp; B &#x263A;", {A("u", "x")})}),
       "A & B \xE2\x98\xBA"},
      {"a slash in a name", Export({F("AC/DC", {A("u", "x")})}), "AC\\/DC"},
  };
  for (const Case& c : cases) {
    ChoiceOptions options;
    options.folders = {c.path};
    // One expected string serves all rows, since a single chosen folder is delivered without its
    // heading. A name that failed to match would make Deliver throw ENoSuchFolder instead of
    // giving other items.
    EXPECT_EQ(Choose(options, {c.export_text}).items, "[ L:u|x ]") << c.name;
  }
}

TEST(BookmarkChoice, TheEncodingTheBytesDecidedIsSetAfterReading) {
  const std::string sjis = Export({F("\x83j\x83\x85\x81[\x83X", {A("u", "x")})});
  Exports held;
  ChoiceOptions options;
  options.folders = {"\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9"};
  BookmarkChoice choice(options);
  held.ReadInto(choice, {sjis});
  // Stops the test here if no export was counted, as index 0 in the next call would then name
  // nothing.
  ASSERT_EQ(choice.ExportCount(), 1u);
  // The export declares no charset, so its encoding is supplied between reading and delivery. That
  // is early enough because paths are matched against folder names in Deliver, not while the lines
  // are read.
  choice.SetEncoding(0, TextEncoding::kShiftJis);
  Recorder page;
  choice.Deliver(page, false);
  EXPECT_EQ(page.items, "[ L:u|x ]");
}

TEST(BookmarkChoice, APathThatNamesNoFolderIsAnErrorListingTheTopLevel) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> excludes;
    std::string path;
  };
  const Case cases[] = {
      {"no such top-level folder", {"Nope"}, {}, "Nope"},
      {"no such folder below", {"News/Nope"}, {}, "News/Nope"},
      {"a link's name is no folder", {"top"}, {}, "top"},
      {"an exclusion too", {}, {"Shop/Nope"}, "Shop/Nope"},
      {"the second of several", {"News", "Nope"}, {}, "Nope"},
      {"names are compared with their case", {"news"}, {}, "news"},
  };
  for (const Case& c : cases) {
    ChoiceOptions options;
    options.folders = c.folders;
    options.excludes = c.excludes;
    Exports held;
    BookmarkChoice choice(options);
    // Two exports, so that the list of top-level folders has to be gathered from both. The second
    // one's folder is named A\B and is listed as A\\B, with the backslash escaped as a path would
    // write it.
    held.ReadInto(choice, {kOne, Export({F("A\\B", {})})});
    Recorder page;
    try {
      choice.Deliver(page, false);
      // Reached only when Deliver returns without throwing, which would otherwise let the row pass
      // with nothing checked.
      ADD_FAILURE() << c.name;
    } catch (const ENoSuchFolder& e) {
      EXPECT_EQ(e.Argument(), c.path) << c.name;
      EXPECT_EQ(e.TopLevelFolders(), (std::vector<std::string>{"News", "Shop", "A\\\\B"}))
          << c.name;
      // Recorder's `head` would hold at least ";" after any Head call, so this shows that the
      // paths are all resolved before the first hand-over, even in the row where "News" is found
      // and "Nope" is not.
      EXPECT_EQ(page.head, "") << c.name << ": nothing handed over";
    }
  }
}

TEST(BookmarkChoice, MalformedPathsAreRefusedAtOnce) {
  ChoiceOptions options;
  options.excludes = {"News//Daily"};
  // The constructor itself refuses the path, because of the empty name between its two slashes,
  // before any export is read. The braces matter: BookmarkChoice(options) as a statement would
  // declare a new variable called options.
  EXPECT_THROW(BookmarkChoice{options}, EFolderPathError);
}

TEST(BookmarkChoice, NoDuplicatesJoinsFoldersAndLeavesOutRepeatedAddresses) {
  struct Case {
    const char* name;
    std::vector<std::string> exports;
    std::string items;
    // Counts links alone: a description that goes with its link, a dropped separator and an
    // emptied folder add nothing.
    std::size_t links_left_out;
    // Counts each folder merged into an earlier one, at any depth: two folders X that each hold a
    // Y give 2, one for X and one for Y.
    std::size_t folders_joined;
  };
  // Joining comes before the search for duplicates: in X{a}, b, X{b} the second X moves up into
  // the first, so its b stands earlier on the page and the top-level b is the one left out.
  // Separators are tidied after that: a - a - b - a loses two links, which leaves a - - b -, then
  // one of the neighbouring pair and the last one go, giving a - b.
  const Case cases[] = {
      {"a repeated address anywhere on the page",
       {Export({A("http://a/", "1"), F("X", {A("HTTP://A:80", "2"), A("http://b/", "3")})})},
       "[ L:http://a/|1 F:X [ L:http://b/|3 ] ]",
       1,
       0},
      {"a query or a fragment is another address",
       {Export({A("http://a/", "1"), A("http://a/?q", "2"), A("http://a/#f", "3")})},
       "[ L:http://a/|1 L:http://a/?q|2 L:http://a/#f|3 ]",
       0,
       0},
      {"same-named siblings join, entries after the first's",
       {Export({F("X", {A("a", "1")}), A("t", "t"), F("X", {A("b", "2")})})},
       "[ F:X [ L:a|1 L:b|2 ] L:t|t ]",
       0,
       1},
      {"joined folders' subfolders join too",
       {Export({F("X", {F("Y", {A("a", "1")})}), F("X", {F("Y", {A("b", "2")}), A("c", "3")})})},
       "[ F:X [ F:Y [ L:a|1 L:b|2 ] L:c|3 ] ]",
       0,
       2},
      {"every later folder of a name joins the first, whatever stands between",
       {Export({F("X", {A("a", "1")}), F("Y", {A("b", "2")}), F("X", {A("c", "3")}), F("Z", {}),
                F("X", {A("d", "4")})})},
       "[ F:X [ L:a|1 L:c|3 L:d|4 ] F:Y [ L:b|2 ] F:Z ]",
       0,
       2},
      {"names are compared as the characters their references stand for",
       {Export({F("A &amp; B", {A("a", "1")}), F("A & B", {A("b", "2")})})},
       "[ F:A &amp; B [ L:a|1 L:b|2 ] ]",
       0,
       1},
      {"names of different case stay apart",
       {Export({F("X", {A("a", "1")}), F("x", {A("b", "2")})})},
       "[ F:X [ L:a|1 ] F:x [ L:b|2 ] ]",
       0,
       0},
      {"a folder left empty goes, with its description",
       {Export({A("a", "1"),
                "<DT><H3>X</H3>\n" + Dd("about X") + "<DL><p>\n" + A("a", "2") + "</DL><p>\n"})},
       "[ L:a|1 ]",
       1,
       0},
      {"a folder empty in the export stays",
       {Export({F("E", {}), A("a", "1")})},
       "[ F:E L:a|1 ]",
       0,
       0},
      {"a folder holding only emptied folders goes",
       {Export({A("a", "1"), F("X", {F("Y", {A("a", "2")})})})},
       "[ L:a|1 ]",
       1,
       0},
      {"separators left dangling go",
       {Export({A("a", "1"), Hr(), A("a", "2"), Hr(), A("b", "3"), Hr(), A("a", "4")})},
       "[ L:a|1 - L:b|3 ]",
       2,
       0},
      {"of separators one after another, the first stays between links",
       {Export({A("a", "1"), Hr(), Hr(), A("b", "2"), A("a", "3")})},
       "[ L:a|1 - L:b|2 ]",
       1,
       0},
      {"separators left between links stay",
       {Export({A("a", "1"), Hr(), A("b", "2"), A("b", "3")})},
       "[ L:a|1 - L:b|2 ]",
       1,
       0},
      {"a separator where nothing was left out stays",
       {Export({Hr(), A("a", "1")})},
       "[ - L:a|1 ]",
       0,
       0},
      {"a link's description goes with it",
       {Export({A("a", "1"), Dd("one"), A("a", "2"), Dd("two")})},
       "[ L:a|1 D:one ]",
       1,
       0},
      {"links without an address are never duplicates",
       {Export({"<DT><A>n</A>\n", "<DT><A>n</A>\n"})},
       "[ L:|n L:|n ]",
       0,
       0},
      {"the first on the page stays, not the first in the export",
       {Export({F("X", {A("a", "1")}), A("b", "t"), F("X", {A("b", "2")})})},
       "[ F:X [ L:a|1 L:b|2 ] ]",
       1,
       1},
      {"a link in a joined folder's subfolder comes before a later one",
       {Export({F("X", {F("Y", {A("a", "1")})}), F("X", {A("b", "2")}), A("a", "3")})},
       "[ F:X [ F:Y [ L:a|1 ] L:b|2 ] ]",
       1,
       1},
      {"several exports: folders of the same name join across them",
       {Export({F("Bar", {A("a", "1")}), A("m", "m")}),
        Export({F("Bar", {A("a", "2"), A("b", "3")})})},
       "[ F:Bar [ L:a|1 L:b|3 ] L:m|m ]",
       1,
       1},
  };
  for (const Case& c : cases) {
    ChoiceOptions options;
    options.no_duplicates = true;
    const Result r = Choose(options, c.exports);
    EXPECT_EQ(r.items, c.items) << c.name;
    EXPECT_EQ(r.links_left_out, c.links_left_out) << c.name;
    EXPECT_EQ(r.folders_joined, c.folders_joined) << c.name;
  }
}

// A link's duplicates are those on the page: one in a folder left out keeps none out, and the
// first on the page is the one that stays.
TEST(BookmarkChoice, DuplicatesAreThoseOnThePage) {
  const std::string old = F("Old", {A("http://a/", "old"), A("http://b/", "old b")});
  const std::string news = F("News", {A("http://a/", "news"), A("HTTP://B", "news b"),
                                      F("Sport", {A("http://s/", "sport")})});
  const std::string bytes = Export({old, news, A("http://a/", "top")});
  struct Case {
    const char* name;
    std::vector<std::string> folders;
    std::vector<std::string> excludes;
    std::string items;
    std::size_t left_out;
  };
  // With everything on the page, News loses both its links to Old and the top-level link goes too,
  // which makes 3. With Old excluded, News keeps both and just the top-level link repeats, which
  // makes 1. With News chosen before Old, both of Old's links are repeats, so Old is left empty
  // and disappears with its heading.
  const Case cases[] = {
      {"all",
       {},
       {},
       "[ F:Old [ L:http://a/|old L:http://b/|old b ] F:News [ F:Sport [ L:http://s/|sport ] ] ]",
       3},
      {"the first one's folder excluded",
       {},
       {"Old"},
       "[ F:News [ L:http://a/|news L:HTTP://B|news b F:Sport [ L:http://s/|sport ] ] ]",
       1},
      {"one folder chosen",
       {"News"},
       {},
       "[ L:http://a/|news L:HTTP://B|news b F:Sport [ L:http://s/|sport ] ]",
       0},
      {"folders chosen in another order",
       {"News", "Old"},
       {},
       "[ F:News [ L:http://a/|news L:HTTP://B|news b F:Sport [ L:http://s/|sport ] ] ]",
       2},
      {"a folder chosen with one inside it: each link once",
       {"News", "News/Sport"},
       {},
       "[ F:News [ L:http://a/|news L:HTTP://B|news b F:Sport [ L:http://s/|sport ] ] ]",
       1},
      {"the same folder chosen twice",
       {"News/Sport", "News/Sport"},
       {},
       "[ F:Sport [ L:http://s/|sport ] ]",
       2},
  };

  for (const Case& c : cases) {
    ChoiceOptions options;
    options.no_duplicates = true;
    options.folders = c.folders;
    options.excludes = c.excludes;
    const Result r = Choose(options, {bytes});
    EXPECT_EQ(r.items, c.items) << c.name;
    EXPECT_EQ(r.links_left_out, c.left_out) << c.name;
  }
}

// Links are grouped by 32 bits of their addresses' hashes before their bytes are compared: two
// addresses of one hash stay apart, and each still finds its own duplicates, in any order.
TEST(BookmarkChoice, AddressesOfOneHashStayApart) {
  std::unordered_map<std::uint32_t, std::string> seen;
  std::string x, y;
  // Tries numbered addresses until two share the upper half of their hash. With 32 bits that are
  // well spread this takes some 80,000 tries on average, since any two of those seen so far may
  // meet.
  for (int n = 0; x.empty(); ++n) {
    const std::string address = "http://h/" + std::to_string(n);
    // Has to take the same 32 bits that BookmarkChoice groups links by; with other bits the pair
    // found here would not meet in one group, and the rows below would pass without testing
    // anything.
    const auto top = static_cast<std::uint32_t>(AddressHash(address) >> 32);
    // emplace leaves an existing entry alone, so on a clash `at` still holds the earlier address.
    // The two differ, as each number gives its own address.
    const auto [at, fresh] = seen.emplace(top, address);
    if (!fresh) {
      x = at->second;
      y = address;
    }
  }
  struct Case {
    std::vector<std::string> links;
    std::string kept;
    std::size_t left_out;
  };
  const Case cases[] = {
      {{x, y}, "x y", 0},
      {{x, y, y, x}, "x y", 2},
      {{y, x, x, y, x}, "y x", 3},
      {{x, x, y}, "x y", 1},
  };
  for (const Case& c : cases) {
    std::string entries;
    // Names are one character long because the loop below reads just the byte after each "|".
    for (const std::string& link : c.links) entries += A(link, link == x ? "x" : "y");
    ChoiceOptions options;
    options.no_duplicates = true;
    const Result r = Choose(options, {Export({entries})});
    std::string kept;
    for (const char* at = r.items.c_str(); (at = std::strchr(at, '|')) != nullptr; ++at) {
      if (!kept.empty()) kept += ' ';
      kept += at[1];
    }
    EXPECT_EQ(kept, c.kept) << r.items;
    EXPECT_EQ(r.links_left_out, c.left_out) << r.items;
  }
}

TEST(BookmarkChoice, SeveralExportsFollowEachOther) {
  const std::vector<std::string> exports = {
      Export({F("Bar", {A("a", "1")})}), Export({A("b", "2")}), Export({F("Bar", {A("a", "3")})})};
  // Without no_duplicates the two Bar folders stay apart and the repeated address stays as well.
  EXPECT_EQ(Choose({}, exports).items, "[ F:Bar [ L:a|1 ] L:b|2 F:Bar [ L:a|3 ] ]");
  ChoiceOptions one;
  one.folders = {"Bar"};
  // The one path matches a folder in the first and in the third export; their entries run together
  // in a single list, with no heading for either.
  EXPECT_EQ(Choose(one, exports).items, "[ L:a|1 L:a|3 ]")
      << "a PATH names the folder in every export";
  ChoiceOptions exclude;
  exclude.excludes = {"Bar"};
  EXPECT_EQ(Choose(exclude, exports).items, "[ L:b|2 ]");
}

TEST(BookmarkChoice, ExportsOfDifferentEncodingsGiveUtf8Texts) {
  Exports held;
  ChoiceOptions options;
  options.no_duplicates = true;
  BookmarkChoice choice(options);
  // The folder name is the same word in Shift_JIS and in EUC-JP. The links hold one character in
  // three spellings: the bytes 82 A0, the escapes %E3%81%82 and the bytes A4 A2. The first and
  // last become the same UTF-8 bytes on the page, yet both links stay, so the comparison has to
  // use the bytes of the export and not the converted text.
  held.ReadInto(
      choice,
      {Export({F("\x83j\x83\x85\x81[\x83X", {A("http://x/?\x82\xA0", "\x82\xA0")})}, "Shift_JIS"),
       Export({F("\xA5\xCB\xA5\xE5\xA1\xBC\xA5\xB9",
                 {A("HTTP://X/?%E3%81%82", "\xA4\xA2"), A("HTTP://X/?\xA4\xA2", "\xA4\xA2")}),
               F("Caf&eacute;", {})},
              "EUC-JP"),
       Export({A("u", "Caf\xE9")}, "windows-1252")});
  Recorder page;
  // Passing true asks for one encoding for the whole page: Head is told UTF-8 and the texts are
  // converted. The byte E9 becomes C3 A9, while the reference &eacute; is plain ASCII and passes
  // through as written.
  const ChoiceCounts counts = choice.Deliver(page, true);
  EXPECT_EQ(page.head, "UTF-8;");
  // The same folder once decoded: joined. Addresses are compared as written: the same
  // character in two encodings is two addresses, as a browser sends its bytes.
  EXPECT_EQ(page.items,
            "[ F:\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9 [ "
            "L:http://x/?\xE3\x81\x82|\xE3\x81\x82 "
            "L:HTTP://X/?%E3%81%82|\xE3\x81\x82 L:HTTP://X/?\xE3\x81\x82|\xE3\x81\x82 ] "
            "F:Caf&eacute; L:u|Caf\xC3\xA9 ]");
  EXPECT_EQ(counts.folders_joined, 1u);
  EXPECT_EQ(counts.links_left_out, 0u);
}

TEST(BookmarkChoice, OneFolderNamesThePage) {
  ChoiceOptions one;
  one.folders = {"News/Daily"};
  // The title is the last name of the path and comes from the options alone: no export has been
  // read here. With two folders or none there is no single name to give.
  EXPECT_EQ(BookmarkChoice(one).ChosenTitle(), "Daily");
  ChoiceOptions two;
  two.folders = {"News", "Shop"};
  EXPECT_EQ(BookmarkChoice(two).ChosenTitle(), std::nullopt);
  EXPECT_EQ(BookmarkChoice({}).ChosenTitle(), std::nullopt);
}

TEST(BookmarkChoice, TextsOverLinesAreKeptPastTheReadersHandOver) {
  // The reader joins a text that runs over lines in one buffer and reuses it for the next entry.
  // "one\ntwo" therefore overwrites "Long\nname", and the folder's name survives until Deliver
  // only if the choice took its own copy.
  const std::string export_text =
      Export({F("Long\nname", {A("http://a/", "one\ntwo"), A("http://a/", "x")})});
  ChoiceOptions options;
  options.no_duplicates = true;
  EXPECT_EQ(Choose(options, {export_text}).items, "[ F:Long\nname [ L:http://a/|one\ntwo ] ]");
}

TEST(BookmarkChoice, FolderListGivesPathsDepthsAndLinks) {
  Exports held;
  BookmarkChoice choice({});
  held.ReadInto(choice, {kOne, Export({F("A/B", {A("x", "x"), F("C\\", {})})})});
  const std::vector<FolderListEntry> list = choice.FolderList();
  struct Expected {
    std::string path;
    // `depth` is 0 for a top-level folder, `own` counts the links directly in the folder and `all`
    // adds those of its subfolders: News holds n1 itself and d through Daily, so 1 and 2.
    std::size_t depth, own, all;
  };
  // As paths these read A\/B and A\/B/C\\: a slash or backslash within a name is escaped, the
  // slash between two names is not. The link "top" lies in no folder and is counted nowhere.
  const std::vector<Expected> expected = {
      {"News", 0, 1, 2},  {"News/Daily", 1, 1, 1},  {"Shop", 0, 1, 1},
      {"A\\/B", 0, 1, 1}, {"A\\/B/C\\\\", 1, 0, 0},
  };
  // Ends the test on a difference in length, as the loop indexes both lists by the same number.
  ASSERT_EQ(list.size(), expected.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].path, expected[i].path);
    EXPECT_EQ(list[i].depth, expected[i].depth) << expected[i].path;
    EXPECT_EQ(list[i].own_links, expected[i].own) << expected[i].path;
    EXPECT_EQ(list[i].links, expected[i].all) << expected[i].path;
  }
}

TEST(BookmarkChoice, DeepNestingNeedsNoDeepStack) {
  std::string text = "<DL><p>\n";
  constexpr int kDepth = 100000;
  // Each round opens a folder and its list, adds one link and closes neither; the reader closes
  // the lists left open at the end of the text. Code that went down one call per level would need
  // 100,000 frames.
  for (int i = 0; i < kDepth; ++i) text += "<DT><H3>X</H3>\n<DL><p>\n<DT><A HREF=\"a\">a</A>\n";
  ChoiceOptions options;
  options.no_duplicates = true;
  const Result r = Choose(options, {text});
  // The links share the address "a", so the outermost one stays and the rest are left out.
  EXPECT_EQ(r.links_left_out, static_cast<std::size_t>(kDepth - 1));
}

// Whether the system takes back pages offered by DiscardPages here: where it does, they read as
// zeros afterwards.
bool DiscardedPagesReadAsZeros() {
  constexpr std::size_t kSize = std::size_t{16} << 20;
  BigBuffer block(kSize);
  // Writing to the whole block puts real pages behind it with no zero in them, so a zero read
  // afterwards can come only from the discard.
  std::fill(block.data(), block.data() + kSize, 'x');
  DiscardPages(block.data(), block.data() + kSize);
  // The middle byte lies 8 MiB from either end, so a page that the range covers only in part
  // cannot decide the answer.
  return block.data()[kSize / 2] == 0;
}

// Hands the items on, watching one byte of the loaded export while they come.
class Watcher final : public BookmarkSink {
 public:
  Watcher(BookmarkSink& page, const char* watched) : page_(page), watched_(watched) {}
  void Head(std::string_view charset) override { page_.Head(charset); }
  void Item(const BookmarkItem& item) override {
    // Looks before the item is passed on, and stays true once a zero was seen. A zero that first
    // appears after the last item is not noticed, which is what sets giving back on the way apart
    // from freeing at the end.
    zero_on_the_way = zero_on_the_way || *watched_ == 0;
    page_.Item(item);
  }
  bool zero_on_the_way = false;

 private:
  BookmarkSink& page_;
  const char* watched_;
};

// The page of a large export read from its loaded lines, with or without its memory given back
// on the way; whether a byte a quarter in read as zero before the last item came.
std::string PageOfLoadedExport(const std::string& bytes, bool release, bool* given_back) {
  // Declared before `choice` and so destroyed after it, since the choice works on the lines of
  // this document until Deliver is done.
  TStringList document;
  document.SetText(bytes);
  ChoiceOptions options;
  options.no_duplicates = true;
  BookmarkChoice choice(options);
  const auto count = static_cast<std::size_t>(document.Count());
  ReadBookmarks(
      count,
      [&document](std::size_t i) { return document.LineView(static_cast<std::ptrdiff_t>(i)); },
      choice);
  // Index 0 is the one export read above. From Deliver on, the document's bytes may be gone, so
  // the code below uses only the text that the Recorder copied.
  if (release) choice.SetLoadedBytes(0, document.LoadedBytes());
  Recorder page;
  // The watched byte is part of the export's text, which holds no NUL, so reading zero there means
  // that its page was given back. The pointer is followed at each item and has to stay readable
  // until Deliver returns.
  Watcher watcher(page, document.LoadedBytes().data() + bytes.size() / 4);
  choice.Deliver(watcher, false);
  if (given_back) *given_back = watcher.zero_on_the_way;
  return page.items;
}

TEST(BookmarkChoice, GivingTheExportBackOnTheWayLeavesThePageAsItWas) {
  // A folder near the start joined by its namesake near the end: the page takes the end's links
  // (thousands, over several blocks of the plan) first, then goes back for the many links
  // between, a quarter of them repeated.
  std::string bytes =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>B</TITLE>\n<H1>B</H1>\n<DL><p>\n";
  bytes += F("Same", {A("http://first/", "first")});
  std::string middle;
  constexpr int kLinks = 400000;
  for (int i = 0; i < kLinks; ++i) {
    // Numbers 3, 11, 19 and so on repeat an earlier address: 11 gives 5, which link 5 already has.
    // Numbers 7, 15 and so on get one that no other link has: 7 gives 3, while link 3 itself went
    // to 1. That makes 50,000 duplicates, each behind the link it repeats.
    const std::string n = std::to_string(i % 4 == 3 ? i / 2 : i);
    middle += A("http://site" + n + ".example/page/" + n, "Link " + std::to_string(i));
  }
  bytes += F("Middle", {middle});
  std::string joined;
  for (int i = 0; i < 5000; ++i) joined += A("http://end.example/" + std::to_string(i), "end");
  bytes +=
      F("Same", {joined, A("http://last/", "last"), Dd("described"), A("http://first/", "again")});
  bytes += "</DL><p>\n";
  // Guards the set-up: a much smaller export might be delivered before any of its memory is given
  // back, and the watched byte would then show nothing.
  ASSERT_GT(bytes.size(), std::size_t{24} << 20);

  // Both flags start as the opposite of what is expected below, so a run that failed to set its
  // flag would fail the test.
  bool kept_early = true;
  const std::string kept = PageOfLoadedExport(bytes, false, &kept_early);
  bool given_back_early = false;
  const std::string given_back = PageOfLoadedExport(bytes, true, &given_back_early);
  EXPECT_FALSE(kept_early);
  // Where discarded pages keep their contents the watched byte tells nothing, so that check is
  // skipped; the two pages must still be equal.
  if (DiscardedPagesReadAsZeros()) {
    EXPECT_TRUE(given_back_early);
  }
  // Checks the order that makes the test worth running: the end of the second Same, less its
  // repeated first link, comes directly before the start of Middle.
  EXPECT_NE(kept.find("L:http://last/|last D:described ] F:Middle [ L:http://site0.example/page/0|"
                      "Link 0 "),
            std::string::npos);
  // Not EXPECT_EQ: a difference would print both pages whole.
  const auto differ = std::mismatch(kept.begin(), kept.end(), given_back.begin(), given_back.end());
  EXPECT_TRUE(kept == given_back) << "the pages differ from byte " << differ.first - kept.begin();
}

}  // namespace

}  // namespace slimmk
