// The bookmarks that Chromium's family keeps in its `Bookmarks` file and that Firefox writes to
// its JSON backups, read as a stream: each folder, link and separator handed over as it is
// read, never a tree of the whole file.
#ifndef SLIMMK_REWRITE_STORE_JSON_H_
#define SLIMMK_REWRITE_STORE_JSON_H_

#include <optional>
#include <string_view>

#include "rewrite/bookmark_reader.h"
#include "rewrite/store_roots.h"

namespace slimmk {

enum class StoreJson {
  kChromium,  // an object with "roots"
  kFirefox,   // an object with "guid", "root" or "children": the backup's outermost folder
};

// Which of the two stores the JSON in `bytes` is, told by the first key of its outermost object
// that tells them apart (read no further than that); nullopt for other bytes and other JSON.
std::optional<StoreJson> FindStoreJson(std::string_view bytes);

// Hands `sink` the store's items in the order the browser shows them: Head("UTF-8") first, each
// root with entries as a folder of the top level named as the browser shows it (Firefox's tags
// root is left out), then the folders, links and separators within, lists paired. Dates, GUIDs
// and the other fields are passed over. Texts are UTF-8 with any "&" written "&amp;", so that
// the page shows them as the browser does. Throws EBookmarkStoreError on JSON cut short, of
// another shape, or nested deeper than kDeepestStoreNesting; the sink may have been given
// items by then. The JSON is read twice: a folder's name may follow its entries.
void ReadStoreJson(StoreJson kind, std::string_view bytes, const StoreNaming& naming,
                   BookmarkSink& sink);

// The same in one reading, for a store whose folders are named before their entries, as
// Firefox writes its backups. Returns false where a folder's entries come first (Chromium's
// order): the sink has then been handed part of the items only, and ReadStoreJson is the one
// to read the store.
bool ReadStoreJsonOnce(StoreJson kind, std::string_view bytes, const StoreNaming& naming,
                       BookmarkSink& sink);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_STORE_JSON_H_
