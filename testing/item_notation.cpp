/*
 * Turns what a reader reports into short strings, so that a test can compare a whole reading as
 * one list. NotationSink appends the head and the items in call order.
 */
#include "testing/item_notation.h"

namespace slimmk {

std::string ItemNotation(const BookmarkItem& item) {
  switch (item.kind) {
    case BookmarkKind::kListStart:
      return "[";
    case BookmarkKind::kListEnd:
      return "]";
    case BookmarkKind::kFolder:
      return "F:" + std::string(item.text);
    case BookmarkKind::kLink:
      // The flag decides, not the text: an empty address still gives "L:|text".
      return item.has_href ? "L:" + std::string(item.href) + "|" + std::string(item.text)
                           : "L-" + std::string(item.text);
    case BookmarkKind::kSeparator:
      return "-";
    case BookmarkKind::kDescription:
      return "D:" + std::string(item.text);
  }
  return "?";
}

void NotationSink::Head(std::string_view charset) { items.push_back("H:" + std::string(charset)); }

void NotationSink::Item(const BookmarkItem& item) { items.push_back(ItemNotation(item)); }

}  // namespace slimmk
