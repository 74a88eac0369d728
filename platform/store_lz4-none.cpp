// A build without LZ4: Firefox's compressed backups are told to be unreadable here.
#include "classlib/exceptions.h"
#include "platform/store_libraries.h"

namespace slimmk {

bool CanReadCompressedStores() { return false; }

void DecompressLz4Block(std::string_view, char*, std::size_t) {
  throw EBookmarkStoreError(EBookmarkStoreError::Reason::kCompressedUnreadable);
}

}  // namespace slimmk
