// Which rules an export is converted by: the classic line rules, written for the exports of
// Internet Explorer 5 on a Japanese Windows, or the tolerant reader for everything else.
#ifndef SLIMMK_REWRITE_EXPORT_LAYOUT_H_
#define SLIMMK_REWRITE_EXPORT_LAYOUT_H_

namespace slimmk {

class TStringList;

// True for an export in the classic layout: the marker on line 0 without a byte order mark, the
// title and heading on lines 4 and 5 (any letter case, after blanks), no charset declared in
// those lines other than Shift-JIS, and not a file of valid UTF-8 with non-ASCII bytes.
// Reads the lines where they stand (which is why the list is not const); changes nothing.
bool IsClassicExport(TStringList& document);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_EXPORT_LAYOUT_H_
