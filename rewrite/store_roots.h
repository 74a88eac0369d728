// The top-level folders of a browser's own bookmark store, named as the browser shows them.
#ifndef SLIMMK_REWRITE_STORE_ROOTS_H_
#define SLIMMK_REWRITE_STORE_ROOTS_H_

#include <string_view>

namespace slimmk {

// Whose names the roots get. A `Bookmarks` file does not say which of Chromium's family wrote
// it: unless the user named the browser, its roots get Chromium's names.
enum class StoreBrowser {
  kChromium,  // Chrome, Chromium, Brave, Vivaldi, Opera
  kEdge,
  kFirefox,
};

enum class StoreLanguage { kEnglish, kJapanese };

struct StoreNaming {
  StoreBrowser browser = StoreBrowser::kChromium;
  StoreLanguage language = StoreLanguage::kEnglish;
};

// The name of the Chromium root under `key` in "roots" ("bookmark_bar", "other", "synced"), in
// UTF-8; empty for a root that the browser added and that this program does not know.
std::string_view ChromiumRootName(std::string_view key, const StoreNaming& naming);

// Firefox's roots, told by their GUID or by the backup's "root" name.
enum class FirefoxRoot { kUnknown, kMenu, kToolbar, kUnfiled, kMobile, kTags };
FirefoxRoot FindFirefoxRoot(std::string_view guid_or_root);
// The name of a Firefox root in UTF-8 (Firefox's names whatever `naming.browser` says); empty
// for kUnknown and kTags.
std::string_view FirefoxRootName(FirefoxRoot root, StoreLanguage language);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_STORE_ROOTS_H_
