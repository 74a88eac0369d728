// A browser's own bookmark store instead of an export: told by its content, whatever its name,
// and made into the page of other layouts.
#ifndef SLIMMK_REWRITE_BROWSER_STORE_H_
#define SLIMMK_REWRITE_BROWSER_STORE_H_

#include <optional>
#include <string>
#include <string_view>

#include "rewrite/bookmark_reader.h"
#include "rewrite/store_roots.h"
#include "rewrite/tidy_page.h"

namespace slimmk {

class TStringList;

enum class StoreKind {
  kNone,               // not a store this program knows: an export, or nothing of use
  kChromium,           // Chromium's `Bookmarks` JSON
  kFirefoxBackup,      // Firefox's JSON backup
  kFirefoxCompressed,  // Firefox's .jsonlz4 backup: "mozLz40\0", the size, an LZ4 block
  kFirefoxDatabase,    // an SQLite database, as Firefox's places.sqlite is
};

StoreKind FindStoreKind(std::string_view bytes);

// Replaces the store loaded into `document` (as loaded from `path`) by its page, UTF-8, the
// roots named by `naming`, titled as a page of another layout. Throws EBookmarkStoreError where
// the store cannot be read; `document` is then left as it was.
TidyPageReport RewriteStoreAsTidyPage(TStringList& document, StoreKind kind,
                                      const std::string& path, const StoreNaming& naming,
                                      bool open_in_new_window,
                                      const std::optional<std::string>& title_utf8);

// Hands `sink` the items of the store loaded as `bytes` (from `path`), each once, for a sink
// that keeps them as views: `held` then holds what they point into besides `bytes` (a
// compressed backup's JSON). Throws as RewriteStoreAsTidyPage; the sink may have been given
// items by then.
void ReadStore(StoreKind kind, std::string_view bytes, const std::string& path,
               const StoreNaming& naming, BookmarkSink& sink, std::string& held);

// The JSON inside a .jsonlz4 backup. Throws EBookmarkStoreError: kCorruptCompressed where the
// size that its head gives is not what its block makes, kCompressedUnreadable in a build
// without LZ4.
std::string DecompressMozLz4(std::string_view bytes);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_BROWSER_STORE_H_
