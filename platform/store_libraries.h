// The libraries behind the browsers' compressed and database stores, where the system has them:
// LZ4 for Firefox's .jsonlz4 backups, SQLite for its places.sqlite. A build without one of them
// (the Windows program, the web page, or a system without the library) raises
// EBookmarkStoreError saying what it cannot read.
#ifndef SLIMMK_PLATFORM_STORE_LIBRARIES_H_
#define SLIMMK_PLATFORM_STORE_LIBRARIES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace slimmk {

class BookmarkSink;
struct StoreNaming;

// Whether this build reads Firefox's compressed backups and its database.
bool CanReadCompressedStores();
bool CanReadPlacesDatabases();

// Decompresses the one LZ4 block in `block` into exactly `size` bytes at `out`. Throws
// EBookmarkStoreError (kCorruptCompressed) where the block is not LZ4 or does not make exactly
// `size` bytes.
void DecompressLz4Block(std::string_view block, char* out, std::size_t size);

// Reads Firefox's bookmarks from the database at `path` (or, where `path` is no regular file,
// such as standard input, from its bytes `database` as loaded), and hands `sink` the same items
// as the reader of Firefox's JSON backups: Head("UTF-8"), the roots of the menu, the toolbar,
// other and mobile bookmarks as folders of the top level (the tags left out), and their entries
// in Firefox's order. The database is read from a copy in a private temporary folder, taken with
// its write-ahead log (`path`-wal) and rollback journal (`path`-journal) and taken again where
// Firefox wrote meanwhile, so that the copy holds the last committed state: a running Firefox
// is neither blocked nor changed, even one that holds the database locked. Throws
// EBookmarkStoreError (kDatabaseLocked where the files never held still long enough to copy).
void ReadPlacesDatabase(std::string_view database, const std::string& path,
                        const StoreNaming& naming, BookmarkSink& sink);

}  // namespace slimmk

#endif  // SLIMMK_PLATFORM_STORE_LIBRARIES_H_
