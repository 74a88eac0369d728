// How the export's texts and addresses are written into a page: as the characters they stand for
// and nothing else. A browser that opens the export reads a link's name as text; the page must
// not turn it into markup of its own, whatever bytes the export holds.
#ifndef SLIMMK_REWRITE_PAGE_TEXT_H_
#define SLIMMK_REWRITE_PAGE_TEXT_H_

#include <string>
#include <string_view>

#include "rewrite/page_encoding.h"

namespace slimmk {

enum class TextPlace {
  kContent,    // a folder's or a link's name, a description
  kAttribute,  // an address, between double quotes
};

// Appends `raw`, bytes of the export in the page's charset, so that a browser shows the same
// characters as from the export and finds no markup in them:
// - "<" and ">" become "&lt;" and "&gt;"; in an attribute, '"' becomes "&quot;" too;
// - a character reference ("&#38;", "&#x26;", "&name;") is kept, one of the old names written
//   without ";" ("&copy") gets its ";" where a browser would read it as that character, and any
//   other "&" becomes "&amp;";
// - a byte that is not valid in the charset becomes U+FFFD (its UTF-8 bytes, elsewhere a
//   character reference), as a browser would show it;
// - NUL bytes are left out, and so are line breaks inside an address (a browser's address
//   parser leaves them out too).
void AppendPageText(std::string& out, std::string_view raw, PageCharset charset, TextPlace place);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_PAGE_TEXT_H_
