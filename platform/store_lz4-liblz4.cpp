#include <lz4.h>

#include <climits>

#include "classlib/exceptions.h"
#include "platform/store_libraries.h"

namespace slimmk {

bool CanReadCompressedStores() { return true; }

void DecompressLz4Block(std::string_view block, char* out, std::size_t size) {
  using Reason = EBookmarkStoreError::Reason;
  // LZ4's block functions count in int: a backup beyond that is not one Firefox wrote.
  if (block.size() > INT_MAX || size > INT_MAX)
    throw EBookmarkStoreError(Reason::kCorruptCompressed);
  const int made = LZ4_decompress_safe(block.data(), out, static_cast<int>(block.size()),
                                       static_cast<int>(size));
  if (made < 0 || static_cast<std::size_t>(made) != size) {
    throw EBookmarkStoreError(Reason::kCorruptCompressed);
  }
}

}  // namespace slimmk
