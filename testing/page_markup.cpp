/*
 * Scans a page for its markup and lists what falls outside a fixed set of tags and attributes.
 * TagsOf walks from one "<" to the next, with ReadTag taking tags apart, and keeps comments and
 * declarations as entries named "!--" and "!". ForeignMarkup checks those entries in page order,
 * so an empty result means that none was out of the set. Names are lower-cased on the way; values
 * keep their case.
 */
#include "testing/page_markup.h"

#include "rewrite/ascii.h"

namespace slimmk {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads the tag that begins at page[at] ("<" and a letter, or "</" and a letter); returns
// where the page goes on after it.
std::size_t ReadTag(std::string_view page, std::size_t at, PageTag& tag) {
  // The caller has checked that a character follows "<", so the next read stays inside the page.
  std::size_t i = at + 1;
  if (page[i] == '/') {
    tag.name = "/";
    ++i;
  }
  while (i < page.size() && !IsBlank(page[i]) && page[i] != '/' && page[i] != '>') {
    tag.name += AsciiLower(page[i++]);
  }
  while (i < page.size() && page[i] != '>') {
    if (IsBlank(page[i]) || page[i] == '/') {
      ++i;
      continue;
    }
    std::string name;
    // The first character of a name may be "="; after that "=" ends it.
    do {
      name += AsciiLower(page[i++]);
    } while (i < page.size() && !IsBlank(page[i]) && page[i] != '/' && page[i] != '>' &&
             page[i] != '=');
    while (i < page.size() && IsBlank(page[i])) ++i;
    std::string value;
    if (i < page.size() && page[i] == '=') {
      ++i;
      while (i < page.size() && IsBlank(page[i])) ++i;
      if (i < page.size() && (page[i] == '"' || page[i] == '\'')) {
        const char quote = page[i++];
        while (i < page.size() && page[i] != quote) value += page[i++];
        if (i < page.size()) ++i;
      } else {
        while (i < page.size() && !IsBlank(page[i]) && page[i] != '>') value += page[i++];
      }
    }
    // Repeated attributes are all kept, in page order; one without "=" gets an empty value.
    tag.attributes.emplace_back(name, value);
  }
  return i < page.size() ? i + 1 : i;
}

}  // namespace

std::vector<PageTag> TagsOf(std::string_view page) {
  std::vector<PageTag> tags;
  std::size_t i = 0;
  while ((i = page.find('<', i)) != std::string_view::npos) {
    const std::string_view rest = page.substr(i);
    if (rest.starts_with("<!--")) {
      // "<!-->" and "<!--->" are whole comments.
      std::size_t end = i + 4;
      if (page.substr(end).starts_with(">")) {
        end += 1;
      } else if (page.substr(end).starts_with("->")) {
        end += 2;
      } else {
        std::size_t close = page.find("--", end);
        while (close != std::string_view::npos && !page.substr(close + 2).starts_with(">") &&
               !page.substr(close + 2).starts_with("!>")) {
          // Moves on by one, not two, because dashes may overlap: in "--->" the match at 0 fails
          // and the one at 1 closes the comment.
          close = page.find("--", close + 1);
        }
        // The end lies 3 past the dashes' start for "-->" and 4 for "--!>"; an unclosed comment
        // takes the rest of the page.
        end = close == std::string_view::npos
                  ? page.size()
                  : close + (page.substr(close + 2).starts_with(">") ? 3 : 4);
      }
      tags.push_back({"!--", {}});
      i = end;
    } else if (rest.size() > 1 &&
               (rest[1] == '!' || rest[1] == '?' ||
                (rest[1] == '/' && (rest.size() < 3 || !IsAsciiAlpha(rest[2]))))) {
      // These end at the first ">", even one inside quotes.
      tags.push_back({"!", {}});
      const std::size_t close = page.find('>', i);
      i = close == std::string_view::npos ? page.size() : close + 1;
    } else if (rest.size() > 1 && (IsAsciiAlpha(rest[1]) ||
                                   (rest[1] == '/' && rest.size() > 2 && IsAsciiAlpha(rest[2])))) {
      PageTag tag;
      i = ReadTag(page, i, tag);
      tags.push_back(std::move(tag));
    } else {
      // A "<" before anything else, as in "1 < 2", is text; stepping past it keeps the search from
      // finding it again.
      ++i;
    }
  }
  return tags;
}

std::vector<std::string> ForeignMarkup(std::string_view page) {
  std::vector<std::string> foreign;
  std::size_t comments = 0, metas = 0;
  for (const PageTag& tag : TagsOf(page)) {
    const std::string& n = tag.name;
    if (n == "!--") {
      if (++comments > 2) foreign.push_back("a comment after the two credit comments");
      continue;
    }
    if (n == "meta") {
      if (++metas > 2) foreign.push_back("a third META");
      for (const auto& [name, value] : tag.attributes) {
        if (name != "http-equiv" && name != "content") foreign.push_back("META " + name);
      }
      continue;
    }
    if (n == "a") {
      for (const auto& [name, value] : tag.attributes) {
        // The value's case counts: a target of "Slimmk" passes, "slimmk" is reported.
        if (name != "href" && !(name == "target" && value == "Slimmk")) {
          foreign.push_back("A " + name + "=" + value);
        }
      }
      continue;
    }
    const bool known = n == "title" || n == "/title" || n == "h1" || n == "/h1" || n == "ul" ||
                       n == "/ul" || n == "p" || n == "li" || n == "h3" || n == "/h3" ||
                       n == "/a" || n == "hr" || n == "dd";
    if (!known) {
      // Entries named "!" end up here too, so a DOCTYPE is reported as "<!>".
      foreign.push_back("<" + n + ">");
    } else if (!tag.attributes.empty()) {
      // Only the first attribute is named: an LI with CLASS and ID gives "<li> class".
      foreign.push_back("<" + n + "> " + tag.attributes.front().first);
    }
  }
  return foreign;
}

}  // namespace slimmk
