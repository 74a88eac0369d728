#include "bench/export_generator.h"

#include <iterator>
#include <string_view>

namespace slimmk {

namespace {

// splitmix64: small, fast, and the same on every system, so a seed names one file.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }

 private:
  std::uint64_t state_;
};

// Shift-JIS words, among them some whose second bytes are ASCII letters, "\" or "_".
constexpr std::string_view kJapaneseWords[] = {
    "\x83j\x83\x85\x81[\x83X",  // ニュース
    "\x93V\x8B"
    "C\x97\\\x95\xF1",  // 天気予報
    "\x83\\\x83t\x83g\x83"
    "E\x83"
    "F\x83"
    "A",  // ソフトウェア
    "\x83_\x83"
    "E\x83\x93\x83\x8D\x81[\x83h",  // ダウンロード
    "\x8C\x9F\x8D\xF5",             // 検索
    "\x97\xB7\x8Ds",                // 旅行
    "\x97\xBF\x97\x9D",             // 料理
    "\x89\xB9\x8Ay",                // 音楽
    "\x89"
    "f\x89\xE6",                 // 映画
    "\x83Q\x81[\x83\x80",        // ゲーム
    "\x92n\x90}",                // 地図
    "\x8B\xE2\x8Ds",             // 銀行
    "\x94\x83\x82\xA2\x95\xA8",  // 買い物
    "\x90V\x95\xB7",             // 新聞
    "\x8E\xAB\x8F\x91",          // 辞書
    "\x95\\\x8Cv\x8EZ",          // 表計算
    "\x83"
    "A\x83j\x83\x81",    // アニメ
    "\x93\x8C\x8B\x9E",  // 東京
    "\x91\xE5\x8D\xE3",  // 大阪
    "\x8E\xEF\x96\xA1",  // 趣味
};
// The same words in UTF-8, in the same order, for the twin of an IE5 export.
constexpr std::string_view kJapaneseWordsUtf8[] = {
    "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9",                          // ニュース
    "\xE5\xA4\xA9\xE6\xB0\x97\xE4\xBA\x88\xE5\xA0\xB1",                          // 天気予報
    "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE3\x82\xA6\xE3\x82\xA7\xE3\x82\xA2",  // ソフトウェア
    "\xE3\x83\x80\xE3\x82\xA6\xE3\x83\xB3\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x89",  // ダウンロード
    "\xE6\xA4\x9C\xE7\xB4\xA2",                                                  // 検索
    "\xE6\x97\x85\xE8\xA1\x8C",                                                  // 旅行
    "\xE6\x96\x99\xE7\x90\x86",                                                  // 料理
    "\xE9\x9F\xB3\xE6\xA5\xBD",                                                  // 音楽
    "\xE6\x98\xA0\xE7\x94\xBB",                                                  // 映画
    "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0",                                      // ゲーム
    "\xE5\x9C\xB0\xE5\x9B\xB3",                                                  // 地図
    "\xE9\x8A\x80\xE8\xA1\x8C",                                                  // 銀行
    "\xE8\xB2\xB7\xE3\x81\x84\xE7\x89\xA9",                                      // 買い物
    "\xE6\x96\xB0\xE8\x81\x9E",                                                  // 新聞
    "\xE8\xBE\x9E\xE6\x9B\xB8",                                                  // 辞書
    "\xE8\xA1\xA8\xE8\xA8\x88\xE7\xAE\x97",                                      // 表計算
    "\xE3\x82\xA2\xE3\x83\x8B\xE3\x83\xA1",                                      // アニメ
    "\xE6\x9D\xB1\xE4\xBA\xAC",                                                  // 東京
    "\xE5\xA4\xA7\xE9\x98\xAA",                                                  // 大阪
    "\xE8\xB6\xA3\xE5\x91\xB3",                                                  // 趣味
};
static_assert(std::size(kJapaneseWordsUtf8) == std::size(kJapaneseWords));
// The same kind of words in UTF-8, for Chrome's layout.
constexpr std::string_view kUtf8Words[] = {
    "\xE3\x83\x8B\xE3\x83\xA5\xE3\x83\xBC\xE3\x82\xB9",  // ニュース
    "\xE5\xA4\xA9\xE6\xB0\x97",                          // 天気
    "\xE6\xA4\x9C\xE7\xB4\xA2",                          // 検索
    "\xE6\x97\x85\xE8\xA1\x8C",                          // 旅行
    "\xE6\x96\x99\xE7\x90\x86",                          // 料理
    "\xE9\x9F\xB3\xE6\xA5\xBD",                          // 音楽
    "\xE5\x9C\xB0\xE5\x9B\xB3",                          // 地図
    "\xE6\x9D\xB1\xE4\xBA\xAC",                          // 東京
    "Caf\xC3\xA9",                                       // Café
    "M\xC3\xBCnchen",                                    // München
};
constexpr std::string_view kAsciiWords[] = {
    "Home",  "Search", "News",    "Weather", "Mail",    "Music",  "Travel", "Recipes",
    "Maps",  "Books",  "Support", "Docs",    "Forum",   "Photos", "Games",  "Shop",
    "Radio", "Sports", "Finance", "Jobs",    "Science", "Movies", "Wiki",   "Blog",
};
constexpr std::string_view kHosts[] = {
    "www.example.com", "www.example.org",    "news.example.net",   "weather.example.net",
    "www.example.jp",  "search.example.com", "shop.example.co.jp", "mail.example.ne.jp",
};
constexpr std::string_view kPathParts[] = {
    "index.html",       "software/", "tokyo.html", "free/",  "archive/2000/05/",
    "cgi-bin/view?id=", "pub/docs/", "top.htm",    "~user/", "default.asp?page=",
};

template <std::size_t N>
std::string_view Pick(Random& random, const std::string_view (&words)[N]) {
  return words[random.Below(N)];
}

void AppendTitle(Random& random, std::string& out, GeneratedLayout layout) {
  const std::uint64_t words = 1 + random.Below(3);
  const bool japanese = random.Below(3) != 0;
  for (std::uint64_t i = 0; i < words; ++i) {
    if (layout == GeneratedLayout::kChrome) {
      if (i) out += ' ';
      out += japanese ? Pick(random, kUtf8Words) : Pick(random, kAsciiWords);
      continue;
    }
    if (layout == GeneratedLayout::kChromeTwin) {
      if (i) out += japanese ? "\xE3\x80\x80" : " ";
      out += japanese ? kJapaneseWordsUtf8[random.Below(std::size(kJapaneseWords))]
                      : Pick(random, kAsciiWords);
      continue;
    }
    if (i) out += japanese ? "\x81\x40" : " ";  // the full-width blank among Japanese words
    out += japanese ? Pick(random, kJapaneseWords) : Pick(random, kAsciiWords);
  }
}

// A favicon as Chrome writes it: a PNG in base64 after `head`, least + Below(spread) bytes (300
// to 1,100 in Chrome's layout; 40 to 100 on a twin's links, drawn from a seed of their own so
// that the entries stay the IE5 export's).
void AppendIcon(Random& random, std::string& out, std::string_view head, std::uint64_t least,
                std::uint64_t spread) {
  static constexpr char kBase64[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out += " ICON=\"data:image/png;base64,";
  out += head;
  const std::uint64_t length = least + random.Below(spread);
  for (std::uint64_t i = 0; i < length; i += 8) {
    std::uint64_t bits = random.Next();
    for (int k = 0; k < 8; ++k, bits >>= 6) out += kBase64[bits & 63];
  }
  out += "=\"";
}

void AppendDate(Random& random, std::string& out, std::uint64_t base) {
  out += '"';
  out += std::to_string(base + random.Below(40000000));
  out += '"';
}

}  // namespace

std::string GenerateExport(std::uint64_t seed, std::uint64_t entries, GeneratedLayout layout) {
  const bool chrome = layout == GeneratedLayout::kChrome;
  const bool twin = layout == GeneratedLayout::kChromeTwin;
  const char* const br = chrome || twin ? "\n" : "\r\n";
  Random random(seed);
  Random icons(~seed);
  std::string out;
  out.reserve(static_cast<std::size_t>(entries * (chrome ? 560 : twin ? 200 : 180) + 1024));
  if (chrome || twin) {
    out +=
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
        "<!-- This is an automatically generated file.\n"
        "     It will be read and overwritten.\n"
        "     DO NOT EDIT! -->\n"
        "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
        "<TITLE>Bookmarks</TITLE>\n"
        "<H1>Bookmarks</H1>\n"
        "<DL><p>\n";
  } else {
    out +=
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
        "<!-- This is an automatically generated file.\r\n"
        "It will be read and overwritten.\r\n"
        "Do Not Edit! -->\r\n"
        "<TITLE>Bookmarks</TITLE>\r\n"
        "<H1>Bookmarks</H1>\r\n"
        "<DL><p>\r\n";
  }

  int depth = 1;
  for (std::uint64_t made = 0; made < entries;) {
    const std::uint64_t roll = random.Below(100);
    const std::string indent(static_cast<std::size_t>(depth) * 4, ' ');
    if (roll < 4 && depth < 8) {
      out += indent;
      out += chrome || twin ? "<DT><H3 ADD_DATE=" : "<DT><H3 FOLDED ADD_DATE=";
      AppendDate(random, out, 940000000);
      if (chrome) {
        out += " LAST_MODIFIED=";
        AppendDate(random, out, 980000000);
      }
      out += '>';
      AppendTitle(random, out, layout);
      out += "</H3>";
      out += br;
      out += indent;
      out += "<DL><p>";
      out += br;
      ++depth;
    } else if (roll < 8 && depth > 1) {
      --depth;
      out.append(static_cast<std::size_t>(depth) * 4, ' ');
      out += "</DL><p>";
      out += br;
    } else {
      out += indent;
      out += "<DT><A HREF=\"http://";
      out += Pick(random, kHosts);
      out += '/';
      const std::uint64_t parts = 1 + random.Below(3);
      for (std::uint64_t i = 0; i < parts; ++i) out += Pick(random, kPathParts);
      out += std::to_string(random.Below(100000));
      out += "\" ADD_DATE=";
      AppendDate(random, out, 940000000);
      if (chrome) {
        if (random.Below(2)) AppendIcon(random, out, "iVBORw0KGgoAAAANSUhEUgAAABAAAAAQ", 300, 800);
      } else {
        out += " LAST_VISIT=";
        AppendDate(random, out, 980000000);
        out += " LAST_MODIFIED=";
        AppendDate(random, out, 940000000);
        if (twin && icons.Below(10) < 3) AppendIcon(icons, out, "iVBORw0KGgo", 24, 64);
      }
      out += '>';
      AppendTitle(random, out, layout);
      out += "</A>";
      out += br;
      ++made;
    }
  }
  while (depth > 1) {
    --depth;
    out.append(static_cast<std::size_t>(depth) * 4, ' ');
    out += "</DL><p>";
    out += br;
  }
  out += "</DL><p>";
  out += br;
  return out;
}

std::string GenerateEmptyLines(std::uint64_t lines, bool crlf) {
  const std::string_view breaks = crlf ? "\r\n" : "\n";
  std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
  out.reserve(out.size() + (lines + 1) * breaks.size());
  for (std::uint64_t i = 0; i <= lines; ++i) out += breaks;
  return out;
}

std::string GenerateOneByteLines(std::uint64_t lines) {
  std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
  out.reserve(out.size() + lines * 2);
  for (std::uint64_t i = 0; i < lines; ++i) out += "a\n";
  return out;
}

std::string GenerateOneLongLine(std::uint64_t bytes) {
  std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";
  out.append(static_cast<std::size_t>(bytes), 'a');
  return out;
}

}  // namespace slimmk
