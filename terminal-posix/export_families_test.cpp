// The terminal program on a sample export of each family of browsers and services: the page
// it saves, byte for byte, against the page expected of it.
#include <iconv.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/fixtures.h"
#include "testing/program_run-posix.h"
#include "testing/temp_dir.h"

namespace slimmk {

namespace {

using namespace std::string_literals;

const std::string kSamples = std::string(SLIMMK_SOURCE_DIR) + "/samples/exports/";
const std::string kExpected = std::string(SLIMMK_SOURCE_DIR) + "/testing/data/exports/";

const char* const kFamilies[] = {"ie8-utf8-bom", "chrome",         "firefox",
                                 "safari",       "netscape4-sjis", "bookmark-service"};

// The expected pages are titled お気に入り, as in a Japanese locale.
TEST(ExportFamilies, EachSampleGivesItsExpectedPage) {
  TempDir dir;
  for (const char* family : kFamilies) {
    const std::string input = kSamples + family + ".htm";
    const std::string expected = ReadBytes(kExpected + family + ".new-window.htm");
    const std::string out = dir.File(std::string(family) + ".htm");

    ProgramRunResult run = RunInLocale({"--new-window", "-o", out, input}, "ja_JP.UTF-8");
    EXPECT_EQ(run.status, 0) << family << ": " << run.err;
    EXPECT_EQ(MaskTimestamp(ReadBytes(out)), expected) << family;

    // Answered No, the page is the same without a single target attribute.
    run = RunInLocale({"--same-window", "-o", out, input}, "ja_JP.UTF-8");
    EXPECT_EQ(run.status, 0) << family << ": " << run.err;
    EXPECT_EQ(MaskTimestamp(ReadBytes(out)), WithoutTargets(expected)) << family;
  }
}

TEST(ExportFamilies, TitleIsTakenFromTheTerminalAndWrittenInThePagesEncoding) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  // 私の栞 typed in a UTF-8 terminal.
  const std::string typed = "--title=\xE7\xA7\x81\xE3\x81\xAE\xE6\xA0\x9E & co";
  struct Case {
    const char* family;
    std::string title;
  } cases[] = {
      {"chrome", "\xE7\xA7\x81\xE3\x81\xAE\xE6\xA0\x9E &amp; co"},
      {"netscape4-sjis", "\x8E\x84\x82\xCC\x9E\x78 &amp; co"},
  };
  for (const Case& c : cases) {
    ProgramRunResult run =
        RunInLocale({typed, "--same-window", "-o", out, kSamples + c.family + ".htm"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string page = ReadBytes(out);
    EXPECT_NE(page.find("\r\n<TITLE>" + c.title + "</TITLE>\r\n<H1>" + c.title + "</H1>\r\n"),
              std::string::npos)
        << c.family;
  }

  // Bytes that are no text in the terminal's character set: refused before anything is read.
  ProgramRunResult run =
      RunInLocale({"--title=\xFF", "--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("title"), std::string::npos);

  run = RunInLocale({"--title=", "--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("the title is empty"), std::string::npos);
}

// The tidy page is titled in the language of the messages: "Favorites" in English, お気に入り in
// Japanese. The classic page keeps its title in every language.
TEST(ExportFamilies, TidyPageIsTitledInTheLanguageOfTheMessages) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  const std::string japanese = ReadBytes(kExpected + "chrome.new-window.htm");
  std::string english = japanese;
  const std::string favorites = "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A";
  for (const char* line : {"<TITLE>%</TITLE>", "<H1>%</H1>"}) {
    std::string from = line, to = line;
    from.replace(from.find('%'), 1, favorites);
    to.replace(to.find('%'), 1, "Favorites");
    ASSERT_NE(english.find(from), std::string::npos);
    english.replace(english.find(from), from.size(), to);
  }
  for (const auto& [locale, expected] :
       {std::pair<const char*, std::string>{"C.UTF-8", english}, {"ja_JP.UTF-8", japanese}}) {
    ProgramRunResult run =
        RunInLocale({"--new-window", "-o", out, kSamples + "chrome.htm"}, locale);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(MaskTimestamp(ReadBytes(out)), expected) << locale;
  }
  const std::string classic = std::string(SLIMMK_SOURCE_DIR) + "/samples/favorites.htm";
  ProgramRunResult run = RunInLocale({"--new-window", "-o", out, classic});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(MaskTimestamp(ReadBytes(out)),
            ReadBytes(std::string(SLIMMK_SOURCE_DIR) + "/testing/data/favorites.new-window.htm"));
}

// A title given with a classic export replaces the fixed one; the rest of the page stays.
TEST(ExportFamilies, TitleOnAClassicExport) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  const std::string sample = std::string(SLIMMK_SOURCE_DIR) + "/samples/favorites.htm";
  ProgramRunResult run = RunInLocale({"--title=Links", "--new-window", "-o", out, sample});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string expected =
      ReadBytes(std::string(SLIMMK_SOURCE_DIR) + "/testing/data/favorites.new-window.htm");
  const std::string favorites = "\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8";
  for (std::size_t at; (at = expected.find(favorites)) != std::string::npos;) {
    expected.replace(at, favorites.size(), "Links");
  }
  EXPECT_EQ(MaskTimestamp(ReadBytes(out)), expected);
}

// --classic makes a modern export go by the line rules, as it did before there were others:
// the export's META line takes the title's place, its own heading stays.
TEST(ExportFamilies, ClassicOptionAppliesTheLineRulesToAnyLayout) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  ProgramRunResult run =
      RunInLocale({"--classic", "--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string page = ReadBytes(out);
  EXPECT_NE(page.find("<TITLE>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</TITLE>\r\n"
                      "<H1>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</H1>\r\n<H1>Bookmarks</H1>"),
            std::string::npos);
  EXPECT_NE(page.find("<LI><A HREF=\"https://example.org/\">Example Org</A>"), std::string::npos);

  // Without it the same export gets the tidy page.
  run = RunInLocale({"--same-window", "-o", out, kSamples + "chrome.htm"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(out).find("<H1>Bookmarks</H1>"), std::string::npos);
}

// Bytes in `from` as `to`, with iconv, back to its initial state at the end (ISO-2022-JP ends
// in ASCII); nullopt where they are not valid in `from`.
std::optional<std::string> Converted(const std::string& bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* at = out.data();
  std::size_t out_left = out.size();
  bool valid = iconv(cd, &in, &in_left, &at, &out_left) != static_cast<std::size_t>(-1);
  valid = valid && iconv(cd, nullptr, nullptr, &at, &out_left) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!valid) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// Character references as the characters they stand for (the page's own texts in a charset
// that cannot hold them).
std::string ResolvedReferences(std::string text) {
  for (std::size_t at; (at = text.find("&#")) != std::string::npos;) {
    const std::size_t end = text.find(';', at);
    const bool hex = text[at + 2] == 'x';
    const unsigned long cp = std::stoul(text.substr(at + (hex ? 3 : 2)), nullptr, hex ? 16 : 10);
    std::string utf8;
    if (cp < 0x80) {
      utf8 = static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 = {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
    }
    text.replace(at, end + 1 - at, utf8);
  }
  return text;
}

std::string Between(const std::string& text, const std::string& open, const std::string& close) {
  const std::size_t at = text.find(open);
  if (at == std::string::npos) return "(no " + open + ")";
  const std::size_t end = text.find(close, at + open.size());
  return text.substr(at + open.size(), end - at - open.size());
}

// One export written in each encoding people bring, declared or not: the page declares what
// it is, every byte of it is valid there, and decoded it shows the export's texts.
TEST(ExportFamilies, EveryEncodingReadsBackAsTheExportsText) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  // Straße, お気に入り, ニュース
  const std::string german =
                        "Stra\xC3\x9F"
                        "e M\xC3\xBCnchen",
                    japanese = "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A",
                    news = "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9";
  const auto export_text = [](const std::string& meta, const std::string& folder,
                              const std::string& link) {
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n" + meta +
           "<TITLE>Bookmarks</TITLE>\n<H1>B</H1>\n" + "<DL><p>\n<DT><H3>" + folder +
           "</H3>\n<DL><p>\n<DT><A HREF=\"https://x.example/\">" + link +
           "</A>\n</DL><p>\n</DL><p>\n";
  };
  const std::string meta_iso2022 =
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=ISO-2022-JP\">\n";
  struct Case {
    const char* name;
    const char* encoding;  // iconv's name for writing the export
    bool bom;
    std::string meta;
    std::string folder, link;  // as UTF-8
    const char* page_charset;  // the page's declaration
    const char* decode_as;     // iconv's name for reading the page
  } cases[] = {
      {"UTF-8", "UTF-8", false, "", german, japanese, "UTF-8", "UTF-8"},
      {"UTF-16 LE with a BOM", "UTF-16LE", true, "", german, japanese, "UTF-8", "UTF-8"},
      {"UTF-16 BE with a BOM", "UTF-16BE", true, "", japanese, news, "UTF-8", "UTF-8"},
      {"Shift-JIS, undeclared", "CP932", false, "", japanese, news, "Shift_JIS", "CP932"},
      {"EUC-JP, undeclared", "EUC-JP", false, "", japanese, news, "EUC-JP", "EUC-JP"},
      {"windows-1252, undeclared", "WINDOWS-1252", false, "", german, "Caf\xC3\xA9 cr\xC3\xA8me",
       "windows-1252", "WINDOWS-1252"},
      {"ISO-2022-JP, declared", "ISO-2022-JP", false, meta_iso2022, japanese, news, "EUC-JP",
       "EUC-JP"},
  };
  for (const Case& c : cases) {
    const std::string utf8 = export_text(c.meta, c.folder, c.link);
    std::optional<std::string> bytes = Converted(utf8, "UTF-8", c.encoding);
    ASSERT_TRUE(bytes.has_value()) << c.name;
    if (c.bom) *bytes = (std::string(c.encoding) == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF") + *bytes;
    const std::string input = dir.Write("export.htm", *bytes);

    // In a Japanese locale the page's own title is お気に入り: the program's own texts in the
    // page's encoding too.
    ProgramRunResult run = RunInLocale({"--same-window", "-o", out, input}, "ja_JP.UTF-8");
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    const std::string page = ReadBytes(out);
    EXPECT_EQ(Between(page, "charset=", "\""), c.page_charset) << c.name;
    std::optional<std::string> decoded = Converted(page, c.decode_as, "UTF-8");
    ASSERT_TRUE(decoded.has_value()) << c.name << ": the page is not valid " << c.decode_as;
    EXPECT_EQ(Between(*decoded, "<LI><H3>", "</H3>"), c.folder) << c.name;
    EXPECT_EQ(Between(*decoded, "<LI><A HREF=\"https://x.example/\">", "</A>"), c.link) << c.name;
    EXPECT_EQ(ResolvedReferences(Between(*decoded, "<TITLE>", "</TITLE>")), japanese) << c.name;
  }
}

// A NUL byte in an export of another layout is left out, and the text after it read on, with
// one line on the error stream; the classic layout keeps its rule that a NUL ends the text.
TEST(ExportFamilies, NulBytesLoseNothing) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  const std::string input =
      dir.Write("nul.htm",
                "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><A HREF=\"a\">A</A>\n"
                "<DT><A HREF=\"b\">B\0b</A>\n<DT><A HREF=\"c\">C\0</A>\n</DL><p>\n"s);
  ProgramRunResult run = RunInLocale({"--same-window", "-o", out, input});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string page = ReadBytes(out);
  EXPECT_NE(page.find("<LI><A HREF=\"b\">Bb</A>\r\n    <LI><A HREF=\"c\">C</A>\r\n"),
            std::string::npos)
      << page;
  EXPECT_EQ(run.err, "slimmk: " + input +
                         ": NUL bytes left out of the export, its text read on past them: 2\n");

  // A file that starts with a NUL is no export unless what follows is one.
  const std::string first = dir.Write("first.htm",
                                      "\0<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
                                      "<DT><A HREF=\"a\">A</A>\n"s);
  run = RunInLocale({"--same-window", "-o", out, first});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(ReadBytes(out).find("<LI><A HREF=\"a\">A</A>"), std::string::npos);
  for (const std::string& bytes : {"\0\0\0"s, "\0not an export\n"s}) {
    run = RunInLocale({"--same-window", "-o", out, dir.Write("nul-first.htm", bytes)});
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("not an exported favorites file"), std::string::npos) << run.err;
  }
}

// The classic rules need six lines: a shorter marked file says how many it has, an empty one
// that it is empty.
TEST(ExportFamilies, ClassicFilesTooShortSaySo) {
  TempDir dir;
  const std::string out = dir.File("page.htm");
  std::string text;
  for (int lines = 1; lines <= 5; ++lines) {
    text += lines == 1 ? "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n" : "<DL>\r\n";
    ProgramRunResult run =
        RunInLocale({"--classic", "--same-window", "-o", out, dir.Write("short.htm", text)});
    EXPECT_EQ(run.status, 1) << lines;
    EXPECT_NE(run.err.find("too few lines for an exported favorites file (" +
                           std::to_string(lines) + " of at least 6)"),
              std::string::npos)
        << lines << ": " << run.err;
  }
  ProgramRunResult run =
      RunInLocale({"--classic", "--same-window", "-o", out, dir.Write("empty.htm", "")});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("the file is empty"), std::string::npos) << run.err;
}

}  // namespace

}  // namespace slimmk
