/*
 * Replaces the head of an export with Slimmark's own, working on the line list in place.
 */
#include "rewrite/header_rewrite.h"

#include "rewrite/line_list.h"
#include "stamps/home_page.h"
#include "stamps/version_text.h"

namespace slimmk {

namespace {

// <TITLE>お気に入り</TITLE> and <H1>お気に入り</H1>, as Shift-JIS bytes on every system.
const char kTitleLine[] = "<TITLE>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</TITLE>";
const char kHeadingLine[] = "<H1>\x82\xA8\x8B\x43\x82\xC9\x93\xFC\x82\xE8</H1>";

}  // namespace

void RewriteHeader(TStringList& document) {
  for (int i = 0; i < 4; ++i) document.Delete(0);
  document.Put(0, kTitleLine);
  document.Put(1, kHeadingLine);
  document.Insert(0, "<!-- Reduced by Slimmark v" + OwnVersionText() + " -->");
  document.Insert(1, "<!-- " + std::string(HomePageUrl) + " -->");
  document.Insert(2, "");
}

}  // namespace slimmk
