#include "rewrite/entry_lines.h"

#include "rewrite/line_edits.h"
#include "rewrite/line_list.h"

namespace {

// Cuts from the blank before the attribute at `r` up to, not including, the ">" that closes
// its tag. That ">" is searched for behind the line's first ">" (in the export, the end of the
// entry marker), not behind the attribute: a ">" between the two stops the cut.
void CutDates(std::string& line, std::ptrdiff_t r) {
  const std::ptrdiff_t g = Pos(">", line);
  const auto length = static_cast<std::ptrdiff_t>(line.size());
  std::ptrdiff_t e = length + 1;
  if (g + 1 <= length) {
    std::size_t at = line.find('>', static_cast<std::size_t>(g));
    if (at != std::string::npos) e = static_cast<std::ptrdiff_t>(at) + 1;
  }
  DeleteChars(line, r - 1, e - r + 1);
}

}  // namespace

void RewriteEntryLine(std::string& line, bool open_in_new_window) {
  if (std::ptrdiff_t p = PosNoCase("<DL>", line)) SetByte(line, p + 1, 'U');
  if (std::ptrdiff_t p = PosNoCase("</DL>", line)) SetByte(line, p + 2, 'U');
  if (std::ptrdiff_t p = PosNoCase("<DT>", line)) {
    SetByte(line, p + 1, 'L');
    SetByte(line, p + 2, 'I');
  }
  if (std::ptrdiff_t r = PosNoCase("FOLDED ADD_DATE", line)) {
    CutDates(line, r);  // a folder heading never gets the target attribute
  } else if (std::ptrdiff_t r = PosNoCase("ADD_DATE", line)) {
    CutDates(line, r);
    if (open_in_new_window) InsertChars(kTargetAttribute, line, r - 1);
  }
}

void RewriteEntryLines(TStringList& document, bool open_in_new_window) {
  const std::ptrdiff_t count = document.Count();
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    std::string line = document.Get(i);
    RewriteEntryLine(line, open_in_new_window);
    document.Put(i, std::move(line));
  }
}
