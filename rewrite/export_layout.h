// Which rules an export is converted by: the classic line rules, written for the exports of
// Internet Explorer 5 on a Japanese Windows, or the tolerant reader for everything else.
#ifndef SLIMMK_REWRITE_EXPORT_LAYOUT_H_
#define SLIMMK_REWRITE_EXPORT_LAYOUT_H_

#include <string_view>

namespace slimmk {

class TStringList;

// True for a line of the forms Internet Explorer 5 writes after the export's six head lines,
// each after blanks and with blanks after it allowed, tags and attribute names in any letter
// case: an empty line; "<DL><p>" or "</DL><p>" (the "<p>" may be missing); a folder
// "<DT><H3 FOLDED ADD_DATE="958021451">NAME</H3>"; a link
// "<DT><A HREF="ADDR" ADD_DATE=".." LAST_VISIT=".." LAST_MODIFIED="..">NAME</A>". The
// attributes are those four (FOLDED bare, the dates digits), any of them, in any order. NAME
// and ADDR hold no "<", ">", double quote or control byte (Windows allows none of them in the
// name of a favorite; in Shift-JIS none is ever a second byte), and ADDR no "ADD_DATE". Such
// lines keep their markup whatever the classic rules do to them; other lines could carry live
// markup through the rules, which keep every byte.
bool IsIe5EntryLine(std::string_view line);

// True for an export in the classic layout: the marker on line 0 without a byte order mark, the
// title and heading on lines 4 and 5 (any letter case, after blanks), no charset declared in
// those lines other than Shift-JIS, not a file of valid UTF-8 with non-ASCII bytes, and every
// line after the six head lines of IE5's forms (IsIe5EntryLine).
// Reads the lines where they stand (which is why the list is not const); changes nothing.
bool IsClassicExport(TStringList& document);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_EXPORT_LAYOUT_H_
