/*
 * Holds the names that browsers show for their top-level bookmark folders, in English and
 * Japanese, and picks one by browser, root and language. A Chromium root is looked up in one step
 * by its key; a Firefox root is first told by FindFirefoxRoot and then named by FirefoxRootName.
 * The views returned point into constants, so they stay valid for the whole run.
 */
#include "rewrite/store_roots.h"

namespace slimmk {

namespace {

// One root's name in both languages. The Japanese is spelled out as UTF-8 bytes, so it does not
// depend on the character set the compiler assumes for the source.
struct Names {
  std::string_view english;
  std::string_view japanese;
};

// Any language other than Japanese gets the English name.
std::string_view In(const Names& names, StoreLanguage language) {
  return language == StoreLanguage::kJapanese ? names.japanese : names.english;
}

// ブックマーク バー, その他のブックマーク, モバイルのブックマーク
constexpr Names kChromiumBar = {
    "Bookmarks bar",
    "\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x9E\xE3\x83\xBC\xE3\x82\xAF\x20\xE3\x83\x90\xE3"
    "\x83\xBC"};
constexpr Names kChromiumOther = {
    "Other bookmarks",
    "\xE3\x81\x9D\xE3\x81\xAE\xE4\xBB\x96\xE3\x81\xAE\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83"
    "\x9E\xE3\x83\xBC\xE3\x82\xAF"};
constexpr Names kChromiumMobile = {
    "Mobile bookmarks",
    "\xE3\x83\xA2\xE3\x83\x90\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE\xE3\x83\x96\xE3\x83\x83\xE3\x82"
    "\xAF\xE3\x83\x9E\xE3\x83\xBC\xE3\x82\xAF"};
// お気に入りバー, その他のお気に入り, モバイルのお気に入り
constexpr Names kEdgeBar = {
    "Favorites bar",
    "\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85\xA5\xE3\x82\x8A\xE3\x83\x90\xE3\x83\xBC"};
constexpr Names kEdgeOther = {
    "Other favorites",
    "\xE3\x81\x9D\xE3\x81\xAE\xE4\xBB\x96\xE3\x81\xAE\xE3\x81\x8A\xE6\xB0\x97\xE3\x81\xAB\xE5\x85"
    "\xA5\xE3\x82\x8A"};
constexpr Names kEdgeMobile = {
    "Mobile favorites",
    "\xE3\x83\xA2\xE3\x83\x90\xE3\x82\xA4\xE3\x83\xAB\xE3\x81\xAE\xE3\x81\x8A\xE6\xB0\x97\xE3\x81"
    "\xAB\xE5\x85\xA5\xE3\x82\x8A"};
// ブックマークメニュー, ブックマークツールバー, 他のブックマーク, モバイルブックマーク
constexpr Names kFirefoxMenu = {
    "Bookmarks Menu",
    "\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x9E\xE3\x83\xBC\xE3\x82\xAF\xE3\x83\xA1\xE3\x83"
    "\x8B\xE3\x83\xA5\xE3\x83\xBC"};
constexpr Names kFirefoxToolbar = {
    "Bookmarks Toolbar",
    "\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x9E\xE3\x83\xBC\xE3\x82\xAF\xE3\x83\x84\xE3\x83"
    "\xBC\xE3\x83\xAB\xE3\x83\x90\xE3\x83\xBC"};
// Differs from kChromiumOther in both languages, in English by the capital B alone, so the two
// cannot share an entry.
constexpr Names kFirefoxOther = {
    "Other Bookmarks",
    "\xE4\xBB\x96\xE3\x81\xAE\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83\x9E\xE3\x83\xBC\xE3\x82"
    "\xAF"};
constexpr Names kFirefoxMobile = {
    "Mobile Bookmarks",
    "\xE3\x83\xA2\xE3\x83\x90\xE3\x82\xA4\xE3\x83\xAB\xE3\x83\x96\xE3\x83\x83\xE3\x82\xAF\xE3\x83"
    "\x9E\xE3\x83\xBC\xE3\x82\xAF"};

}  // namespace

// Keys must match exactly. With Edge in Japanese, "other" gives kEdgeOther's second name; a
// browser value other than kEdge, kFirefox included, gets Chromium's names.
std::string_view ChromiumRootName(std::string_view key, const StoreNaming& naming) {
  const bool edge = naming.browser == StoreBrowser::kEdge;
  if (key == "bookmark_bar") return In(edge ? kEdgeBar : kChromiumBar, naming.language);
  if (key == "other") return In(edge ? kEdgeOther : kChromiumOther, naming.language);
  if (key == "synced") return In(edge ? kEdgeMobile : kChromiumMobile, naming.language);
  return {};
}

// Takes either spelling, so a caller can pass whichever field it has. The GUIDs are padded with
// underscores to 12 characters ("menu" and eight of them) and are compared whole. The outermost
// folder's "root________" and "placesRoot" give kUnknown, as an ordinary folder's GUID does.
FirefoxRoot FindFirefoxRoot(std::string_view guid_or_root) {
  if (guid_or_root == "menu________" || guid_or_root == "bookmarksMenuFolder") {
    return FirefoxRoot::kMenu;
  }
  if (guid_or_root == "toolbar_____" || guid_or_root == "toolbarFolder") {
    return FirefoxRoot::kToolbar;
  }
  if (guid_or_root == "unfiled_____" || guid_or_root == "unfiledBookmarksFolder") {
    return FirefoxRoot::kUnfiled;
  }
  if (guid_or_root == "mobile______" || guid_or_root == "mobileFolder") {
    return FirefoxRoot::kMobile;
  }
  if (guid_or_root == "tags________" || guid_or_root == "tagsFolder") return FirefoxRoot::kTags;
  return FirefoxRoot::kUnknown;
}

std::string_view FirefoxRootName(FirefoxRoot root, StoreLanguage language) {
  switch (root) {
    case FirefoxRoot::kMenu:
      return In(kFirefoxMenu, language);
    case FirefoxRoot::kToolbar:
      return In(kFirefoxToolbar, language);
    case FirefoxRoot::kUnfiled:
      return In(kFirefoxOther, language);
    case FirefoxRoot::kMobile:
      return In(kFirefoxMobile, language);
    // Both end in an empty name, so a caller that must leave out the tags but keep an unknown
    // folder has to look at the root itself, not at the name.
    case FirefoxRoot::kUnknown:
    case FirefoxRoot::kTags:
      break;
  }
  return {};
}

}  // namespace slimmk
