// The pages of the sample exports opened in a real browser (headless Chromium): the browser
// reads every link of the export from the page, with its address and text, in order and at its
// depth, the title the program gives, and targets as answered. The browser reads the export
// itself too, so the two are compared as one browser sees them.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace slimmk {

namespace {

const std::string kSamples = std::string(SLIMMK_SOURCE_DIR) + "/samples/exports/";

// Appended to a copy of a file: lists its links, one per line (depth in lists, address, text,
// target), percent-encoded into an attribute so that the dump of the DOM carries it in ASCII.
// `lists` names the list elements that give a link its depth; links in the page's footer (in
// its FONT) are not the export's.
std::string Probe(const char* lists) {
  return std::string(
             "\n<script>(function () {\n"
             "  var out = 'title\\t' + document.title + '\\n';\n"
             "  var links = document.getElementsByTagName('a');\n"
             "  for (var i = 0; i < links.length; i++) {\n"
             "    var a = links[i];\n"
             "    if (a.closest('font')) continue;\n"
             "    var depth = 0;\n"
             "    for (var e = a.parentElement; e; e = e.parentElement) {\n"
             "      if (e.matches('") +
         lists +
         "')) depth++;\n"
         "    }\n"
         "    out += depth + '\\t' + a.getAttribute('href') + '\\t' +\n"
         "        a.textContent.replace(/\\s+/g, ' ').trim() + '\\t' +\n"
         "        (a.getAttribute('target') || '') + '\\n';\n"
         "  }\n"
         "  document.documentElement.setAttribute('data-probe', encodeURIComponent(out));\n"
         "})();</script>\n";
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Link {
  int depth;
  std::string href, text, target;
  bool operator==(const Link&) const = default;
};

struct Seen {
  std::string title;
  std::vector<Link> links;
};

// What Chromium makes of the file at `path`.
Seen OpenInChromium(const TempDir& dir, const std::string& path) {
  const std::string command = "chromium --headless --no-sandbox --disable-gpu --user-data-dir='" +
                              dir.File("profile") + "' --dump-dom 'file://" + path +
                              "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string dom;
  char buffer[4096];
  for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    dom.append(buffer, n);
  }
  const int status = pipe ? pclose(pipe) : -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  Seen seen;
  const std::string key = "data-probe=\"";
  const std::size_t at = dom.find(key);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no probe in the DOM of " << path << ": " << dom.substr(0, 300);
    return seen;
  }
  const std::string probe =
      PercentDecoded(dom.substr(at + key.size(), dom.find('"', at + key.size()) - at - key.size()));
  std::size_t start = 0;
  for (std::size_t end; (end = probe.find('\n', start)) != std::string::npos; start = end + 1) {
    std::vector<std::string> fields;
    const std::string line = probe.substr(start, end - start);
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
      fields.push_back(line.substr(from, tab - from));
    }
    fields.push_back(line.substr(from));
    if (fields[0] == "title") {
      seen.title = fields[1];
    } else if (fields.size() == 4) {
      seen.links.push_back({std::stoi(fields[0]), fields[1], fields[2], fields[3]});
    }
  }
  return seen;
}

// Depths counted from the shallowest link: the page's lists start one level below the top.
void Normalize(std::vector<Link>& links) {
  int lowest = 1 << 30;
  for (const Link& link : links) lowest = std::min(lowest, link.depth);
  for (Link& link : links) link.depth -= lowest;
}

// The export as the browser reads it; its content-security policy (Firefox writes one) would
// keep the probe from running.
std::string ProbedExport(const std::string& bytes) {
  std::string copy = bytes;
  const std::string no_scripts = "script-src 'none'";
  const std::size_t at = copy.find(no_scripts);
  if (at != std::string::npos) copy.replace(at, no_scripts.size(), "script-src 'unsafe-inline'");
  return copy + Probe("dl");
}

class TidyPageInBrowser : public testing::TestWithParam<const char*> {};

TEST_P(TidyPageInBrowser, EveryLinkOfTheExportIsInThePage) {
  TempDir dir;
  const char* family = GetParam();
  const std::string input = kSamples + family + ".htm";
  const std::string probed_export = dir.Write("export.htm", ProbedExport(ReadBytes(input)));
  std::vector<Link> expected = OpenInChromium(dir, probed_export).links;
  Normalize(expected);
  ASSERT_FALSE(expected.empty());

  for (bool new_window : {true, false}) {
    const std::string page = dir.File("page.htm");
    // In Japanese: the page is titled in the language of the messages.
    const std::string command = std::string("LC_ALL=ja_JP.UTF-8 '") + SLIMMK_PROGRAM + "' " +
                                (new_window ? "--new-window" : "--same-window") + " -o '" + page +
                                "' '" + input + "' </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string probed_page = dir.Write("probed.htm", ReadBytes(page) + Probe("ul"));
    Seen seen = OpenInChromium(dir, probed_page);
    EXPECT_EQ(seen.title, "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A");
    Normalize(seen.links);
    std::vector<Link> want = expected;
    for (Link& link : want) link.target = new_window ? "Slimmk" : "";
    EXPECT_EQ(seen.links, want) << (new_window ? "new window" : "same window");
  }
}

INSTANTIATE_TEST_SUITE_P(Families, TidyPageInBrowser,
                         testing::Values("ie8-utf8-bom", "chrome", "firefox", "safari",
                                         "netscape4-sjis", "bookmark-service"));

}  // namespace

}  // namespace slimmk
