#include "bench/export_generator.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "rewrite/bookmark_reader.h"

namespace slimmk {

namespace {

// The twin holds the IE5 export's entries, so that the two paths are timed on the same ones:
// the same folders, links and addresses in the same order, the same titles (those in ASCII
// byte for byte), in Chrome's dress.
TEST(ExportGenerator, TheTwinHoldsTheEntriesOfTheIe5Export) {
  const std::string ie5 = GenerateExport(5, 2000, GeneratedLayout::kIe5);
  const std::string twin = GenerateExport(5, 2000, GeneratedLayout::kChromeTwin);
  const BookmarkTree classic = ReadBookmarks(ie5);
  const BookmarkTree tidy = ReadBookmarks(twin);
  ASSERT_EQ(classic.items.size(), tidy.items.size());
  std::size_t links = 0;
  std::size_t ascii_titles = 0;
  for (std::size_t i = 0; i < classic.items.size(); ++i) {
    const BookmarkItem& a = classic.items[i];
    const BookmarkItem& b = tidy.items[i];
    ASSERT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.href, b.href) << i;
    if (a.kind == BookmarkKind::kLink) ++links;
    if (a.text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ") ==
        std::string_view::npos) {
      EXPECT_EQ(a.text, b.text) << i;
      ++ascii_titles;
    }
  }
  EXPECT_EQ(links, 2000u);
  EXPECT_GT(ascii_titles, 100u);

  EXPECT_EQ(tidy.declared_charset, "UTF-8");
  EXPECT_EQ(twin.find('\r'), std::string::npos);
  EXPECT_EQ(twin.find("FOLDED"), std::string::npos);
  std::size_t icons = 0;
  for (std::size_t at = 0; (at = twin.find(" ICON=\"data:", at)) != std::string::npos; ++at) {
    ++icons;
  }
  EXPECT_GT(icons, 2000u / 5);
  EXPECT_LT(icons, 2000u * 2 / 5);
}

}  // namespace

}  // namespace slimmk
