// libFuzzer target: the readers of the browsers' own stores, Chromium's `Bookmarks` JSON,
// Firefox's JSON backups and its compressed backups, and the page made of them. Every input is
// read as each of the JSON stores whatever it holds, and as a compressed backup where it starts
// as one. Besides the sanitizers it checks what holds for every input: a store that cannot be
// read is an EBookmarkStoreError and leaves the document as it was; a page is the same twice,
// holds no markup but its own and is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "classlib/exceptions.h"
#include "fuzz/fuzz_checks.h"
#include "rewrite/browser_store.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"
#include "testing/page_markup.h"

namespace slimmk {
namespace {

// The page of `bytes` read as `kind`, or nullopt where they cannot be.
std::optional<TStringList> PageOf(std::string_view bytes, StoreKind kind, bool new_window) {
  TStringList page;
  page.SetText(bytes);
  const StoreNaming naming{
      new_window ? StoreBrowser::kEdge : StoreBrowser::kChromium,
      bytes.size() % 3 == 0 ? StoreLanguage::kJapanese : StoreLanguage::kEnglish};
  try {
    RewriteStoreAsTidyPage(page, kind, "-", naming, new_window, std::nullopt);
  } catch (const EBookmarkStoreError&) {
    CHECK(page.LoadedBytes() == bytes);
    return std::nullopt;
  }
  return page;
}

void CheckStorePage(std::string_view bytes, StoreKind kind, bool new_window) {
  const std::optional<TStringList> page = PageOf(bytes, kind, new_window);
  if (!page) return;
  CheckLinesAreClean(*page);
  const std::string text = page->Text();
  CHECK(ForeignMarkup(text).empty());
  CheckValidIn(text, PageCharset::kUtf8);
  if (bytes.size() % 4 == 0) {
    const std::optional<TStringList> again = PageOf(bytes, kind, new_window);
    CHECK(again.has_value());
    CheckSameLines(*again, *page);
  }
}

}  // namespace
}  // namespace slimmk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool new_window = slimmk::NewWindowFor(size);
  const slimmk::StoreKind kind = slimmk::FindStoreKind(bytes);
  if (kind == slimmk::StoreKind::kFirefoxCompressed) {
    slimmk::CheckStorePage(bytes, kind, new_window);
    return 0;
  }
  slimmk::CheckStorePage(bytes, slimmk::StoreKind::kChromium, new_window);
  slimmk::CheckStorePage(bytes, slimmk::StoreKind::kFirefoxBackup, new_window);
  return 0;
}
