/*
 * Runs the JSON reader over stores put together as strings and compares what it hands to a sink
 * with a written-out list. Small builders give the JSON of a link, a folder or a full set of roots
 * and nest by concatenation, so Folder("F", Url("a", "b")) reads like the tree it stands for. The
 * tests cover full reading of both stores, the single reading and its refusal, telling the stores
 * apart, and the reasons given for bad JSON.
 */
#include "rewrite/store_json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/exceptions.h"
#include "testing/item_notation.h"

namespace slimmk {

namespace {

using Items = std::vector<std::string>;

// Returns what the sink noted, in the order of the reader's calls. An exception is not caught here
// but goes through to the test that called.
Items Read(StoreJson kind, const std::string& json,
           StoreNaming naming = {StoreBrowser::kChromium, StoreLanguage::kEnglish}) {
  NotationSink sink;
  ReadStoreJson(kind, json, naming, sink);
  return sink.items;
}

// A Chromium node as Chrome writes it: its keys in alphabetical order, so that a folder's
// entries come before its name.
std::string Url(const std::string& name, const std::string& url) {
  return R"({"date_added":"13300000000000000","guid":"0f0e","id":"7","meta_info":{"k":"v"},)"
         R"("name":")" +
         name + R"(","type":"url","url":")" + url + R"("})";
}
// `children` is the inside of the list: objects that the caller has joined with commas, or an
// empty string for a folder without entries.
std::string Folder(const std::string& name, const std::string& children) {
  return R"({"children":[)" + children + R"(],"date_added":"1","guid":"g","id":"3","name":")" +
         name + R"(","type":"folder"})";
}
// All three roots are written even when they have no entries, so most calls also test that empty
// roots are dropped. Fields stand on both sides of "roots". The names in the file are English, so
// the Japanese ones that a test expects must come from the root's key.
std::string Chromium(const std::string& bar, const std::string& other = "",
                     const std::string& synced = "") {
  return R"({"checksum":"00","roots":{"bookmark_bar":)" + Folder("Bookmarks bar", bar) +
         R"(,"other":)" + Folder("Other bookmarks", other) + R"(,"synced":)" +
         Folder("Mobile bookmarks", synced) + R"(},"sync_metadata":"AAAA","version":1})";
}

TEST(StoreJson, ReadsChromiumsBookmarks) {
  struct Case {
    const char* name;
    std::string json;
    StoreNaming naming;
    // The notation: "H:" is the head, "F:" a folder's heading, "L:" a link as address, bar and
    // title, and "[" and "]" enclose a list. A folder without entries gets no brackets.
    Items items;
  } cases[] = {
      {"roots as folders, empty roots left out",
       Chromium(Url("A", "http://a/") + "," + Folder("F", Url("B", "http://b/")), "",
                Url("M", "http://m/")),
       {},
       {"H:UTF-8", "F:Bookmarks bar", "[", "L:http://a/|A", "F:F", "[", "L:http://b/|B", "]", "]",
        "F:Mobile bookmarks", "[", "L:http://m/|M", "]"}},
      {"a folder's name after its entries, nested",
       Chromium(Folder("Outer", Folder("Inner", Url("x", "u")) + "," + Url("y", "v"))),
       {},
       {"H:UTF-8", "F:Bookmarks bar", "[", "F:Outer", "[", "F:Inner", "[", "L:u|x", "]", "L:v|y",
        "]", "]"}},
      {"an empty folder is a heading without a list",
       Chromium(Folder("E", "")),
       {},
       {"H:UTF-8", "F:Bookmarks bar", "[", "F:E", "]"}},
      {"a name before the entries",
       R"({"roots":{"other":{"name":"x","children":[)" + Url("a", "b") + R"(]}}})",
       {},
       {"H:UTF-8", "F:Other bookmarks", "[", "L:b|a", "]"}},
      {"Edge's names in Japanese",
       Chromium(Url("a", "b"), Url("c", "d")),
       {StoreBrowser::kEdge, StoreLanguage::kJapanese},
       {"H:UTF-8",
        "F:\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A\xE3\x83\x90\xE3\x83\xBC",
        "[", "L:b|a", "]",
        "F:\xE3\x81\x9D\xE3\x81\xAE\xE4\xBB\x96\xE3\x81\xAE\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB"
        "\xE5\x85\xA5\xE3\x82\x8A",
        "[", "L:d|c", "]"}},
      {"a root a browser added keeps its own name",
       R"({"roots":{"workspaces":)" + Folder("Workspaces", Url("a", "b")) +
           R"(,"sync_transaction_version":"4"},"version":1})",
       {},
       {"H:UTF-8", "F:Workspaces", "[", "L:b|a", "]"}},
      {"escapes, surrogate pairs and Japanese in names",
       Chromium(Url(R"(\"Q\" \u00e9 \ud83d\ude00 \u65e5\u672c \\ \/)", "http://a/?x=1&copy=2") +
                "," + Url("\xE6\x97\xA5 & <b>", "u")),
       {},
       {"H:UTF-8", "F:Bookmarks bar", "[",
        "L:http://a/?x=1&amp;copy=2|\"Q\" \xC3\xA9 \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC \\ /",
        "L:u|\xE6\x97\xA5 &amp; <b>", "]"}},
      {"blanks anywhere, a byte order mark",
       "\xEF\xBB\xBF \n{ \"roots\" : { \"other\" : { \"children\" : [ { \"type\" : \"url\" , "
       "\"url\" : \"u\" , \"name\" : \"n\" } ] } } }\r\n",
       {},
       {"H:UTF-8", "F:Other bookmarks", "[", "L:u|n", "]"}},
      {"no roots with entries", R"({"roots":{"bookmark_bar":{"children":[]}}})", {}, {"H:UTF-8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(StoreJson::kChromium, c.json, c.naming), c.items);
  }
}

std::string Place(const std::string& title, const std::string& uri) {
  return R"({"guid":"abcdefghijkl","title":")" + title +
         R"(","index":0,"dateAdded":1,"lastModified":2,"id":9,"typeCode":1,"type":"text/x-moz-place","uri":")" +
         uri + R"("})";
}
// An empty `root` leaves that field out, as for an ordinary folder. GUID, title and "root" stand
// before "children", which is what lets a single reading name the folder in time.
std::string Container(const std::string& guid, const std::string& title, const std::string& root,
                      const std::string& children) {
  return R"({"guid":")" + guid + R"(","title":")" + title +
         R"(","index":0,"dateAdded":1,"id":2,"typeCode":2,"type":"text/x-moz-place-container")" +
         (root.empty() ? "" : R"(,"root":")" + root + "\"") + R"(,"children":[)" + children + "]}";
}
const char kSeparator[] =
    R"({"guid":"sepsepsepsep","index":1,"typeCode":3,"type":"text/x-moz-place-separator"})";
// The roots' own titles are short words such as "menu", while the tests expect "Bookmarks Menu":
// the name handed to the sink must come from which root it is, not from its title.
std::string Firefox(const std::string& menu, const std::string& toolbar, const std::string& tags,
                    const std::string& unfiled, const std::string& mobile) {
  return Container("root________", "", "placesRoot",
                   Container("menu________", "menu", "bookmarksMenuFolder", menu) + "," +
                       Container("toolbar_____", "toolbar", "toolbarFolder", toolbar) + "," +
                       Container("tags________", "tags", "tagsFolder", tags) + "," +
                       Container("unfiled_____", "unfiled", "unfiledBookmarksFolder", unfiled) +
                       "," + Container("mobile______", "mobile", "mobileFolder", mobile));
}

TEST(StoreJson, ReadsFirefoxsBackups) {
  struct Case {
    const char* name;
    std::string json;
    StoreLanguage language;
    Items items;
  } cases[] = {
      {"menu, toolbar, other, mobile; tags left out",
       Firefox(Place("A", "http://a/") + "," + kSeparator + "," +
                   Container("abcabcabcabc", "F", "", Place("B", "b")),
               Place("T", "t"), Container("tagtagtagtag", "tag", "", Place("A", "http://a/")),
               Place("O", "o"), Place("M", "m")),
       StoreLanguage::kEnglish,
       {"H:UTF-8",
        "F:Bookmarks Menu",
        "[",
        "L:http://a/|A",
        "-",
        "F:F",
        "[",
        "L:b|B",
        "]",
        "]",
        "F:Bookmarks Toolbar",
        "[",
        "L:t|T",
        "]",
        "F:Other Bookmarks",
        "[",
        "L:o|O",
        "]",
        "F:Mobile Bookmarks",
        "[",
        "L:m|M",
        "]"}},
      {"empty roots and folders; Japanese names",
       Firefox("", Container("abcabcabcabc", "E", "", ""), "", "", ""),
       StoreLanguage::kJapanese,
       {"H:UTF-8",
        "F:\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x9E\xE3\x83\xBC\xE3\x82\xAF\xE3\x83\x84"
        "\xE3\x83\xBC\xE3\x83\xAB\xE3\x83\x90\xE3\x83\xBC",
        "[", "F:E", "]"}},
      {"entries before the title, a title left out, typeCode only",
       R"({"guid":"root________","children":[{"children":[{"typeCode":1,"uri":"u"},)"
       R"({"children":[{"uri":"v","title":"w"}],"title":"Sub","typeCode":2}],)"
       R"("guid":"toolbar_____"}]})",
       StoreLanguage::kEnglish,
       {"H:UTF-8", "F:Bookmarks Toolbar", "[", "L:u|", "F:Sub", "[", "L:v|w", "]", "]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(StoreJson::kFirefox, c.json, {StoreBrowser::kFirefox, c.language}), c.items);
  }
}

TEST(StoreJson, OneReadingWhereEveryFolderIsNamedBeforeItsEntries) {
  struct Case {
    const char* name;
    StoreJson kind;
    std::string json;
    bool once;
  } cases[] = {
      {"Firefox's order", StoreJson::kFirefox,
       Firefox(Place("A", "a") + "," + Container("abcabcabcabc", "F", "", Place("B", "b")),
               Place("T", "t"), "", "", ""),
       true},
      {"Chromium's roots alone need no names", StoreJson::kChromium,
       Chromium(Url("a", "b"), Url("c", "d")), true},
      {"Chromium's folders name themselves after their entries", StoreJson::kChromium,
       Chromium(Url("a", "b") + "," + Folder("F", Url("c", "d"))), false},
      {"a Firefox folder titled after its entries", StoreJson::kFirefox,
       R"({"guid":"root________","children":[{"guid":"toolbar_____","children":[)"
       R"({"children":[{"uri":"v","title":"w"}],"title":"Sub","typeCode":2}]}]})",
       false},
      {"a root told after its entries", StoreJson::kFirefox,
       R"({"guid":"root________","children":[{"children":[{"uri":"v"}],"guid":"toolbar_____"}]})",
       false},
  };
  // Chromium's roots are named by their keys, which stand before the entries, so links alone can
  // be read in one go although "name" comes later. One inner folder with entries turns that into
  // false. A Firefox root told by a GUID after its entries fails as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotationSink once;
    EXPECT_EQ(ReadStoreJsonOnce(c.kind, c.json, {}, once), c.once);
    // After false the sink holds only part of the items, so there is nothing whole to compare.
    // Both readings use the default naming, so their names must agree too.
    if (c.once) {
      EXPECT_EQ(once.items, Read(c.kind, c.json));
    }
  }
}

TEST(StoreJson, TellsTheStoresApartByTheirKeys) {
  struct Case {
    std::string bytes;
    std::optional<StoreJson> kind;
  } cases[] = {
      {Chromium(""), StoreJson::kChromium},
      {Firefox("", "", "", "", ""), StoreJson::kFirefox},
      {"\xEF\xBB\xBF  {\"version\":1,\"x\":{\"roots\":1},\"roots\":{", StoreJson::kChromium},
      {R"({"title":"","children":[)", StoreJson::kFirefox},
      {R"({"a":1,"b":[{"roots":2}]})", std::nullopt},
      {R"([{"roots":{}}])", std::nullopt},
      {"<!DOCTYPE NETSCAPE-Bookmark-file-1>", std::nullopt},
      {"", std::nullopt},
      {"{\"a\" 1, \"roots\":{}}", std::nullopt},
  };
  // The third case breaks off just inside the outer "roots" and is still told, since the key is
  // enough. A "roots" within a nested value does not count, and a missing colon gives nullopt even
  // though "roots" follows it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FindStoreJson(c.bytes), c.kind);
  }
}

TEST(StoreJson, BadJsonIsAnErrorOfItsOwn) {
  using Reason = EBookmarkStoreError::Reason;
  const std::string whole = Chromium(Folder("F", Url("a", "b")));
  // A hundred thousand values deep under a field that is passed over, and in folders (each an
  // object and its list of entries).
  const std::string deep =
      R"({"roots":{},"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The "@" marks where the entries go: the text before it ends in "[", and the text after it
  // begins with "]".
  const std::string folder = Folder("f", "@");
  const std::size_t hole = folder.find('@');
  std::string nested;
  // 50,000 openings, one link, then 50,000 closings. A folder adds two levels, its object and its
  // list, so the link lies 100,000 levels below the bar's own list.
  for (int i = 0; i < 100000 / 2; ++i) nested += folder.substr(0, hole);
  nested += Url("a", "b");
  for (int i = 0; i < 100000 / 2; ++i) nested += folder.substr(hole + 1);
  struct Case {
    const char* name;
    StoreJson kind;
    std::string json;
    Reason reason;
  } cases[] = {
      {"cut short in a name", StoreJson::kChromium, whole.substr(0, whole.find("\"a\"") + 2),
       Reason::kCutShort},
      {"cut short between values", StoreJson::kChromium, whole.substr(0, whole.size() - 1) + "\n",
       Reason::kCutShort},
      {"no roots", StoreJson::kChromium, R"({"checksum":"0","version":1})", Reason::kWrongShape},
      {"roots not an object", StoreJson::kChromium, R"({"roots":[]})", Reason::kWrongShape},
      {"a number where a name belongs", StoreJson::kChromium,
       Chromium(Url("a", "b"))
           .replace(Chromium(Url("a", "b")).find("\"name\":\"a\""), 10, "\"name\":12"),
       Reason::kWrongShape},
      {"children not a list", StoreJson::kChromium,
       R"({"roots":{"other":{"children":{"name":"x"}}}})", Reason::kWrongShape},
      {"an entry that is not an object", StoreJson::kFirefox,
       R"({"guid":"root________","children":["x"]})", Reason::kWrongShape},
      {"a backup without entries", StoreJson::kFirefox, R"({"guid":"root________"})",
       Reason::kWrongShape},
      {"not JSON after all", StoreJson::kChromium, R"({"roots":{}} trailing)", Reason::kWrongShape},
      {"a hundred thousand lists deep", StoreJson::kChromium, deep, Reason::kTooDeep},
      {"a hundred thousand folders deep", StoreJson::kChromium, Chromium(nested), Reason::kTooDeep},
  };
  // The first case ends inside a name: find gives the opening quote, and 2 more characters keep
  // that quote and the letter. The second drops the last brace and ends on a line break instead.
  // The replaced text, "name":"a" with its quotes, is 10 characters long.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NotationSink sink;
    try {
      ReadStoreJson(c.kind, c.json, {}, sink);
      // Without this line a case that is read to its end would pass unnoticed, as the reason is
      // checked only in the handler.
      ADD_FAILURE() << "read without an error";
    } catch (const EBookmarkStoreError& error) {
      EXPECT_EQ(error.WhatIsWrong(), c.reason);
    }
  }
}

}  // namespace

}  // namespace slimmk
