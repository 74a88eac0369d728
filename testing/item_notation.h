// The reader's items in a short notation that the tests of every reader compare: "[" and "]" for
// lists, "F:name", "L:href|text" ("L-text" for a link without an address), "-" for a separator,
// "D:text" for a description, and "H:charset" for the head.
#ifndef SLIMMK_TESTING_ITEM_NOTATION_H_
#define SLIMMK_TESTING_ITEM_NOTATION_H_

#include <string>
#include <string_view>
#include <vector>

#include "rewrite/bookmark_reader.h"

namespace slimmk {

std::string ItemNotation(const BookmarkItem& item);

// Writes down what a reader hands over, in order.
class NotationSink : public BookmarkSink {
 public:
  void Head(std::string_view charset) override;
  void Item(const BookmarkItem& item) override;

  std::vector<std::string> items;
};

}  // namespace slimmk

#endif  // SLIMMK_TESTING_ITEM_NOTATION_H_
