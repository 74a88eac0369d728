// A build without SQLite: Firefox's database is told to be unreadable here.
#include "classlib/exceptions.h"
#include "platform/store_libraries.h"

namespace slimmk {

bool CanReadPlacesDatabases() { return false; }

void ReadPlacesDatabase(std::string_view, const std::string&, const StoreNaming&, BookmarkSink&) {
  throw EBookmarkStoreError(EBookmarkStoreError::Reason::kDatabaseUnreadable);
}

}  // namespace slimmk
