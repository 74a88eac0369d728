// The pages of the sample exports opened in a real browser (headless Chromium): the browser
// reads every link of the export from the page, with its address and text, in order and at its
// depth, the title the program gives, and targets as answered. The browser reads the export
// itself too, so the two are compared as one browser sees them.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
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
         "  var live = document.querySelectorAll('script,style,img,svg,math,iframe,video,audio,"
         "source,object,embed,base,link,textarea,details,form,input,meta[http-equiv=refresh]');\n"
         "  out += 'live\\t' + (live.length - 1) + '\\n';\n"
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

void PrintTo(const Link& link, std::ostream* out) {
  *out << link.depth << " [" << link.href << "] [" << link.text << "] [" << link.target << "]";
}

struct Seen {
  std::string title;
  std::vector<Link> links;
  int live = -1;  // elements that run script, fetch or take input, besides the probe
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
    } else if (fields[0] == "live") {
      seen.live = std::stoi(fields[1]);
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

// The page with its content-security policy opened up for scripts, so that the probe runs:
// what the page's texts would do on their own shows, with no second wall in front of them.
std::string WithoutPolicy(std::string page) {
  const std::string policy = "default-src 'none'";
  const std::size_t at = page.find(policy);
  if (at != std::string::npos) page.replace(at, policy.size(), "script-src 'unsafe-inline'");
  return page;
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
    const std::string probed_page =
        dir.Write("probed.htm", WithoutPolicy(ReadBytes(page)) + Probe("ul"));
    Seen seen = OpenInChromium(dir, probed_page);
    EXPECT_EQ(seen.title, "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A");
    Normalize(seen.links);
    std::vector<Link> want = expected;
    for (Link& link : want) link.target = new_window ? "Slimmk" : "";
    EXPECT_EQ(seen.links, want) << (new_window ? "new window" : "same window");
  }
}

// A server on the loopback address that notes every request, to tell whether a page fetched
// anything. It stops when the test closes its input.
class RequestLog {
 public:
  explicit RequestLog(const TempDir& dir) : log_(dir.File("requests.log")) {
    const std::string port_file = dir.File("port");
    const std::string command =
        "python3 -c '\n"
        "import http.server, sys, threading\n"
        "class Note(http.server.BaseHTTPRequestHandler):\n"
        "    def do_GET(self):\n"
        "        open(sys.argv[1], \"a\").write(self.path + \"\\n\")\n"
        "        self.send_response(404)\n"
        "        self.end_headers()\n"
        "    def log_message(self, *args):\n"
        "        pass\n"
        "server = http.server.ThreadingHTTPServer((\"127.0.0.1\", 0), Note)\n"
        "open(sys.argv[2], \"w\").write(str(server.server_address[1]))\n"
        "threading.Thread(target=server.serve_forever, daemon=True).start()\n"
        "sys.stdin.read()\n"
        "' '" +
        log_ + "' '" + port_file + "'";
    server_ = popen(command.c_str(), "w");
    for (int i = 0; i < 100 && port_.empty(); ++i) {
      usleep(50000);
      if (FILE* file = std::fopen(port_file.c_str(), "r")) {
        char digits[16] = {};
        if (std::fgets(digits, sizeof digits, file)) port_ = digits;
        std::fclose(file);
      }
    }
  }
  ~RequestLog() {
    if (server_) pclose(server_);
  }
  std::string Address() const { return "http://127.0.0.1:" + port_ + "/"; }
  std::string Requests() const {
    FILE* file = std::fopen(log_.c_str(), "r");
    std::string out;
    char buffer[256];
    while (file && std::fgets(buffer, sizeof buffer, file)) out += buffer;
    if (file) std::fclose(file);
    return out;
  }

 private:
  std::string log_;
  std::string port_;
  FILE* server_ = nullptr;
};

// Exports made to turn the page against its reader, converted by the program and opened in the
// browser with the page's own policy taken off: the texts alone must be inert. No script runs
// (it would change the title), nothing is fetched, nothing takes the links after it, and every
// link is there with its text. With the policy left on, a script could not run at all.
TEST(TidyPageInBrowser, HostileExportsStayText) {
  TempDir dir;
  RequestLog server(dir);
  ASSERT_FALSE(server.Address().empty());
  const std::string at = server.Address();
  const std::string run = "document.title=\"ran\"";
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"a<script>" + run + "</script>b", "ab"},
      {"x<img src=\"" + at + "img\" onerror='" + run + "'>", "x"},
      {"<svg onload='" + run + "'></svg>s", "s"},
      {"<details open ontoggle='" + run + "'>d</details>", "d"},
      {"<iframe srcdoc=\"<script>parent." + run + "</script>\"></iframe>i", "i"},
      {"<math><mtext><img src=x onerror='" + run + "'></mtext></math>m", "m"},
      {"<video><source src=x onerror='" + run + "'></video>v", "v"},
      {"<style>@import url(" + at + "css);</style>c", "c"},
      {"<img src=\"" + at + "plain\">p", "p"},
      {"<base href=\"" + at + "\">b", "b"},
      {"a<textarea>", "a"},
      {"x<scr<!x>ipt>" + run + "</script>", "xipt>" + run},
      {"x<me<!-- -->ta http-equiv=refresh content=\"0;url=" + at + "refresh\">",
       "xta http-equiv=refresh content=\"0;url=" + at + "refresh\">"},
      {"&lt;script&gt;1 < 2 & 3", "<script>1 < 2 & 3"},
  };
  std::string text =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<META HTTP-EQUIV=\"Content-Type\" "
      "CONTENT=\"text/html; charset=UTF-8\">\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
      "<DL><p>\n";
  std::vector<Link> want;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string href = "https://example.org/" + std::to_string(i);
    text += "<DT><A HREF=\"" + href + "\">" + texts[i].first + "</A>\n";
    want.push_back({1, href, texts[i].second, ""});
  }
  const std::string bookmarklet = "javascript:void(document.title='ran')";
  text += "<DT><A HREF=\"" + bookmarklet + "\">bookmarklet</A>\n</DL><p>\n";
  want.push_back({1, bookmarklet, "bookmarklet", ""});
  const std::string input = dir.Write("hostile.htm", text);

  const std::string page = dir.File("page.htm");
  const std::string command = std::string("LC_ALL=ja_JP.UTF-8 '") + SLIMMK_PROGRAM +
                              "' --same-window -o '" + page + "' '" + input + "' </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string bytes = ReadBytes(page);
  const std::string open = WithoutPolicy(bytes);
  ASSERT_NE(open, bytes);
  Seen seen = OpenInChromium(dir, dir.Write("open.htm", open + Probe("ul")));
  EXPECT_EQ(seen.title, "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A");
  EXPECT_EQ(seen.live, 0);
  Normalize(seen.links);
  Normalize(want);
  EXPECT_EQ(seen.links, want);
  EXPECT_EQ(server.Requests(), "");

  // The policy itself: a script put into the page as it was written does not run.
  const std::string with_script =
      bytes + "<script>document.documentElement.setAttribute('data-probe', 'ran')</script>\n";
  const std::string dumped = dir.Write("with_script.htm", with_script);
  const std::string dump_command =
      "chromium --headless --no-sandbox --disable-gpu --user-data-dir='" + dir.File("profile") +
      "' --dump-dom 'file://" + dumped + "' 2>/dev/null";
  FILE* pipe = popen(dump_command.c_str(), "r");
  std::string dom;
  char buffer[4096];
  for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    dom.append(buffer, n);
  if (pipe) pclose(pipe);
  EXPECT_NE(dom.find("</ul>"), std::string::npos) << dom.substr(0, 300);
  EXPECT_EQ(dom.find("data-probe=\"ran\""), std::string::npos);
}

// The same kind of texts in exports of IE5's layout (Shift-JIS, no charset declared, the title
// and heading on lines 4 and 5), in names and addresses as IE5 writes them. Converted as they
// are, they take the tidy path and stay text; with --classic the user asked for the bytes as
// they are, and the page runs them.
TEST(TidyPageInBrowser, HostileExportsOfIe5sLayoutStayText) {
  TempDir dir;
  RequestLog server(dir);
  ASSERT_FALSE(server.Address().empty());
  const std::string at = server.Address();
  const std::string run = "document.title=\"ran\"";
  const std::string dates =
      " ADD_DATE=\"958021451\" LAST_VISIT=\"958021452\" "
      "LAST_MODIFIED=\"958021451\">";
  // Each an entry line: (address, name) of a link, or a folder where the address is empty.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"", "a<script>" + run + "</script>b"},
      {"https://example.org/1", "x<img src=\"" + at + "img\" onerror='" + run + "'>"},
      {"https://example.org/2", "<svg onload='" + run + "'></svg>s"},
      {"https://example.org/3",
       "<iframe srcdoc=\"<script>parent." + run + "</script>\"></iframe>i"},
      {"https://example.org/4", "<meta http-equiv=refresh content=\"0;url=" + at + "refresh\">"},
      {"https://example.org/5", "<base href=\"" + at + "\">b"},
      {"https://example.org/6\" autofocus onfocus=\"" + run + "\" tabindex=\"0", "t"},
      {"https://example.org/7", "<!-- x --!><img src=\"" + at + "comment\" onerror='" + run + "'>"},
      {"https://example.org/8", "<details open ontoggle='" + run + "'>d</details>"},
      {"https://example.org/9", "<style>@import url(" + at + "css);</style>c"},
      // An ADD_DATE in an address: the rules' cut would leave its quote open, and the next
      // address, itself of IE5's form, would stand among the attributes.
      {"https://example.org/?ADD_DATE", "q"},
      {"x autofocus onfocus=document.title=this.tagName tabindex=0 x", "r"},
  };
  std::string text =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<!-- This is an automatically generated file.\r\n"
      "It will be read and overwritten.\r\nDo Not Edit! -->\r\n<TITLE>Bookmarks</TITLE>\r\n"
      "<H1>Bookmarks</H1>\r\n<DL><p>\r\n";
  for (const auto& [address, name] : entries) {
    text += address.empty() ? "    <DT><H3 FOLDED ADD_DATE=\"958021451\">" + name + "</H3>\r\n"
                            : "    <DT><A HREF=\"" + address + "\"" + dates + name + "</A>\r\n";
  }
  text += "</DL><p>\r\n";
  const std::string input = dir.Write("hostile-ie5.htm", text);

  const std::string page = dir.File("page.htm");
  for (bool classic : {false, true}) {
    const std::string command = std::string("LC_ALL=ja_JP.UTF-8 '") + SLIMMK_PROGRAM + "' " +
                                (classic ? "--classic " : "") + "--new-window -o '" + page + "' '" +
                                input + "' </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string bytes = ReadBytes(page);
    if (classic) {
      // Every byte kept: the markup is live, as the manual warns.
      EXPECT_NE(bytes.find("<LI><H3>a<script>" + run + "</script>b</H3>"), std::string::npos);
      continue;
    }
    Seen seen = OpenInChromium(dir, dir.Write("open.htm", WithoutPolicy(bytes) + Probe("ul")));
    ASSERT_NE(WithoutPolicy(bytes), bytes) << "the tidy page, with its policy";
    EXPECT_EQ(seen.title, "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A");
    EXPECT_EQ(seen.live, 0);
    std::vector<std::string> hrefs;
    for (const Link& link : seen.links) {
      hrefs.push_back(link.href);
      EXPECT_EQ(link.target, "Slimmk") << link.href;
    }
    std::vector<std::string> want;
    for (const auto& [address, name] : entries) {
      if (!address.empty()) want.push_back(address.substr(0, address.find('"')));
    }
    EXPECT_EQ(hrefs, want);
    EXPECT_EQ(server.Requests(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Families, TidyPageInBrowser,
                         testing::Values("ie8-utf8-bom", "chrome", "firefox", "safari",
                                         "netscape4-sjis", "bookmark-service"));

}  // namespace

}  // namespace slimmk
