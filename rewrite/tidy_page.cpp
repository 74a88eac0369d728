#include "rewrite/tidy_page.h"

#include <vector>

#include "rewrite/line_list.h"
#include "stamps/home_page.h"
#include "stamps/version_text.h"

namespace slimmk {

namespace {

// お気に入り
constexpr char kFavoritesUtf8[] = "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A";

void Indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 4, ' '); }

// The address goes between double quotes: one quoted otherwise in the export keeps its bytes
// but for the double quotes, which would end it early.
void AppendAddress(std::string& out, std::string_view href) {
  for (char c : href) {
    if (c == '"') {
      out += "&quot;";
    } else if (c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
}

}  // namespace

std::string FavoritesTitle(PageCharset charset) { return EncodeForPage(kFavoritesUtf8, charset); }

std::string WriteTidyPage(const BookmarkTree& tree, const TidyPageOptions& options) {
  // Room for the whole page at once: growing it step by step would hold the old and the new
  // block side by side, on top of the export, at the peak of the conversion's memory.
  std::size_t size = 512 + options.title.size() * 2;
  std::size_t levels = 1;
  for (const BookmarkItem& item : tree.items) {
    if (item.kind == BookmarkKind::kListStart) ++levels;
    if (item.kind == BookmarkKind::kListEnd && levels > 1) --levels;
    // Indentation, the markup around the texts, and a double quote that grows to "&quot;".
    size += levels * 4 + 48 + item.text.size() + item.href.size() * 6 / 5 + 8;
  }
  std::string out;
  out.reserve(size);
  if (options.encoding.bom) out += kUtf8Bom;
  out += "<!-- Reduced by Slimmark v" + options.version + " -->\n";
  out += "<!-- " + options.home_page + " -->\n";
  out += "\n";
  out += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + options.encoding.name +
         "\">\n";
  out += "<TITLE>" + options.title + "</TITLE>\n";
  out += "<H1>" + options.title + "</H1>\n";
  out += "<UL><p>\n";

  // The export's outermost lists become the page's one list, unless a folder heading owns them
  // (Safari writes its folders outside any list); every other list nests where it stands.
  int depth = 1;
  std::vector<bool> opened;   // per list of the export: whether it gave a list of the page
  bool after_folder = false;  // the last entry was a folder heading (or its description)
  for (const BookmarkItem& item : tree.items) {
    const bool folder_before = after_folder;
    after_folder = item.kind == BookmarkKind::kFolder ||
                   (after_folder && item.kind == BookmarkKind::kDescription);
    switch (item.kind) {
      case BookmarkKind::kListStart:
        opened.push_back(!opened.empty() || folder_before);
        if (opened.back()) {
          Indent(out, depth);
          out += "<UL><p>\n";
          ++depth;
        }
        break;
      case BookmarkKind::kListEnd:
        if (!opened.empty() && opened.back()) {
          --depth;
          Indent(out, depth);
          out += "</UL><p>\n";
        }
        if (!opened.empty()) opened.pop_back();
        break;
      case BookmarkKind::kFolder:
        Indent(out, depth);
        out += "<LI><H3>";
        out += item.text;
        out += "</H3>\n";
        break;
      case BookmarkKind::kLink:
        Indent(out, depth);
        out += "<LI><A";
        if (item.has_href) {
          out += " HREF=\"";
          AppendAddress(out, item.href);
          out += '"';
        }
        if (options.open_in_new_window) out += " TARGET=\"Slimmk\"";
        out += '>';
        out += item.text;
        out += "</A>\n";
        break;
      case BookmarkKind::kSeparator:
        Indent(out, depth);
        out += "<HR>\n";
        break;
      case BookmarkKind::kDescription:
        Indent(out, depth);
        out += "<DD>";
        out += item.text;
        out += '\n';
        break;
    }
  }
  out += "</UL><p>\n";
  return out;
}

void RewriteAsTidyPage(TStringList& document, bool open_in_new_window,
                       const std::optional<std::string>& title_utf8) {
  std::string page;
  {
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(document.Count()));
    Utf8Check check;
    for (std::ptrdiff_t i = 0; i < document.Count(); ++i) {
      const std::span<char> bytes = document.LineBytes(i);
      lines.emplace_back(bytes.data(), bytes.size());
      check.Feed(lines.back());
    }
    const bool bom = !lines.empty() && StartsWithUtf8Bom(lines.front());
    // The BOM is no part of the UTF-8 check's verdict but part of the first line.
    const BookmarkTree tree = ReadBookmarks(lines);
    TidyPageOptions options;
    options.encoding = DecidePageEncoding(bom, tree.declared_charset, check.Valid());
    options.title = title_utf8 ? EncodeForPage(EscapeMarkup(*title_utf8), options.encoding.charset)
                               : FavoritesTitle(options.encoding.charset);
    options.open_in_new_window = open_in_new_window;
    options.version = OwnVersionText();
    options.home_page = HomePageUrl;
    page = WriteTidyPage(tree, options);
  }
  // The export goes before the page is split into lines: the two never share the memory.
  document = TStringList();
  document.SetText(page);
}

}  // namespace slimmk
