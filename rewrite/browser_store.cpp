/*
 * Turns the raw bytes of a browser's bookmark store into bookmark items or a finished page.
 * FindStoreKind tells the kind from the content; RewriteStoreAsTidyPage and ReadStore take that
 * kind and pick the reader for it. A compressed backup is first unpacked to JSON and then goes the
 * way of a plain Firefox backup. A kind of kNone ends in EBookmarkStoreError.
 */
#include "rewrite/browser_store.h"

#include <cstdint>

#include "classlib/exceptions.h"
#include "platform/store_libraries.h"
#include "rewrite/line_list.h"
#include "rewrite/store_json.h"
#include "rewrite/tidy_page.h"

namespace slimmk {

namespace {

// Both lengths are given because each magic ends in a zero byte, which a view made from the
// literal alone would drop: 8 bytes here, not 7, and 16 below, not 15.
constexpr std::string_view kMozLz4Magic{"mozLz40\0", 8};
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
// The magic and the size of the JSON, four bytes little-endian.
constexpr std::size_t kMozLz4Head = 12;

// Thrown out of a page begun in one reading of a store that needs two: the page is dropped.
struct NeedsTwoReadings {};

// The page of a JSON store: in one reading where its folders are named before their entries,
// else in two.
TidyPageReport RewriteJsonStore(TStringList& document, StoreJson json, std::string_view bytes,
                                const StoreNaming& naming, bool open_in_new_window,
                                const std::optional<std::string>& title_utf8) {
  try {
    return RewriteAsTidyPage(
        document,
        [&](BookmarkSink& sink) {
          if (!ReadStoreJsonOnce(json, bytes, naming, sink)) throw NeedsTwoReadings();
        },
        open_in_new_window, title_utf8);
  } catch (const NeedsTwoReadings&) {
    // Starts over with a new sink and reads `bytes` again. For an uncompressed store these are a
    // view of `document`, so the abandoned attempt must have left the document unchanged.
    return RewriteAsTidyPage(
        document, [&](BookmarkSink& sink) { ReadStoreJson(json, bytes, naming, sink); },
        open_in_new_window, title_utf8);
  }
}

// The JSON backup inside a compressed one: nothing else will do.
std::string DecompressedBackup(std::string_view bytes) {
  std::string json = DecompressMozLz4(bytes);
  // An empty optional also compares unequal, so JSON of no known shape is refused along with
  // Chromium's.
  if (FindStoreJson(json) != StoreJson::kFirefox) {
    throw EBookmarkStoreError(EBookmarkStoreError::Reason::kWrongShape);
  }
  return json;
}

StoreNaming FirefoxNaming(StoreNaming naming) {
  naming.browser = StoreBrowser::kFirefox;
  return naming;
}

}  // namespace

StoreKind FindStoreKind(std::string_view bytes) {
  if (bytes.starts_with(kMozLz4Magic)) return StoreKind::kFirefoxCompressed;
  if (bytes.starts_with(kSqliteMagic)) return StoreKind::kFirefoxDatabase;
  if (const std::optional<StoreJson> json = FindStoreJson(bytes)) {
    return *json == StoreJson::kChromium ? StoreKind::kChromium : StoreKind::kFirefoxBackup;
  }
  return StoreKind::kNone;
}

std::string DecompressMozLz4(std::string_view bytes) {
  using Reason = EBookmarkStoreError::Reason;
  if (!CanReadCompressedStores()) throw EBookmarkStoreError(Reason::kCompressedUnreadable);
  // Without twelve bytes, reading the size would run past the end and the substr below would throw
  // std::out_of_range instead.
  if (bytes.size() < kMozLz4Head) throw EBookmarkStoreError(Reason::kCorruptCompressed);
  const auto byte = [&](std::size_t i) {
    // Goes through unsigned char so that a byte of 0x80 or more is not sign-extended into the
    // higher bits of the size.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[8 + i]));
  };
  // The bytes 00 10 00 00 give 0x1000, that is 4096.
  const std::uint32_t size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  const std::string_view block = bytes.substr(kMozLz4Head);
  // An LZ4 block makes at most 255 bytes of each byte it holds: a larger size is a lie, and the
  // memory it would take is never asked for.
  if (size / 255 > block.size()) {
    throw EBookmarkStoreError(Reason::kCorruptCompressed);
  }
  std::string json(size, '\0');
  DecompressLz4Block(block, json.data(), json.size());
  return json;
}

TidyPageReport RewriteStoreAsTidyPage(TStringList& document, StoreKind kind,
                                      const std::string& path, const StoreNaming& naming,
                                      bool open_in_new_window,
                                      const std::optional<std::string>& title_utf8) {
  const std::string_view bytes = document.LoadedBytes();
  switch (kind) {
    case StoreKind::kChromium:
    case StoreKind::kFirefoxBackup: {
      const StoreJson json =
          kind == StoreKind::kChromium ? StoreJson::kChromium : StoreJson::kFirefox;
      return RewriteJsonStore(document, json, bytes, naming, open_in_new_window, title_utf8);
    }
    case StoreKind::kFirefoxCompressed: {
      // Kept in a local because RewriteJsonStore only views it, possibly twice; it must outlive
      // that call.
      const std::string json = DecompressedBackup(bytes);
      const StoreNaming firefox = FirefoxNaming(naming);
      return RewriteJsonStore(document, StoreJson::kFirefox, json, firefox, open_in_new_window,
                              title_utf8);
    }
    case StoreKind::kFirefoxDatabase:
      return RewriteAsTidyPage(
          document, [&](BookmarkSink& sink) { ReadPlacesDatabase(bytes, path, naming, sink); },
          open_in_new_window, title_utf8);
    case StoreKind::kNone:
      break;
  }
  throw EBookmarkStoreError(EBookmarkStoreError::Reason::kWrongShape);
}

void ReadStore(StoreKind kind, std::string_view bytes, const std::string& path,
               const StoreNaming& naming, BookmarkSink& sink, std::string& held) {
  switch (kind) {
    case StoreKind::kChromium:
      return ReadStoreJson(StoreJson::kChromium, bytes, naming, sink);
    case StoreKind::kFirefoxBackup:
      return ReadStoreJson(StoreJson::kFirefox, bytes, naming, sink);
    case StoreKind::kFirefoxCompressed:
      // Unpacked into the caller's string, not a local, so that views kept by the sink stay valid
      // after the return. The other kinds leave `held` untouched.
      held = DecompressedBackup(bytes);
      return ReadStoreJson(StoreJson::kFirefox, held, FirefoxNaming(naming), sink);
    case StoreKind::kFirefoxDatabase:
      return ReadPlacesDatabase(bytes, path, naming, sink);
    case StoreKind::kNone:
      break;
  }
  throw EBookmarkStoreError(EBookmarkStoreError::Reason::kWrongShape);
}

}  // namespace slimmk
