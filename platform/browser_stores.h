// Where each browser keeps its own bookmark store for a user: the default profile's, or a
// named one's, in the places of Linux (the packages', the snap's and the flatpak's) and macOS.
#ifndef SLIMMK_PLATFORM_BROWSER_STORES_H_
#define SLIMMK_PLATFORM_BROWSER_STORES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rewrite/store_roots.h"

namespace slimmk {

// The browsers found by name, as --from takes them: chrome, chromium, edge, brave, vivaldi,
// opera, firefox.
const std::vector<std::string_view>& KnownBrowsers();

// Whose names the roots of `browser`'s store get.
StoreBrowser NamingOf(std::string_view browser);

struct BrowserStoreSearch {
  std::optional<std::string> found;    // the store's path
  std::vector<std::string> looked_at;  // every file looked for, in order, when none was found
};

// The store of `browser` for the user whose home folder is `home`: Chromium's family keeps a
// `Bookmarks` file in the profile's folder ("Default" unless `profile` names another; Opera's
// own folder is its default profile), Firefox its places.sqlite in the profile that
// profiles.ini names (the default of its Install section, else the profile marked default;
// `profile` picks one by its Name). The first place that has the store wins.
BrowserStoreSearch FindBrowserStore(std::string_view browser,
                                    const std::optional<std::string>& profile,
                                    const std::string& home);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_BROWSER_STORES_H_
