#ifndef SLIMMK_REWRITE_ENTRY_LINES_H_
#define SLIMMK_REWRITE_ENTRY_LINES_H_

#include <cstddef>
#include <string>

namespace slimmk {

class TStringList;

// What the rules met on their way: the folder headings and the links whose dates they cut (the
// lines of "FOLDED ADD_DATE" and of "ADD_DATE" without it).
struct EntryCounts {
  std::size_t folders = 0;
  std::size_t links = 0;
};

// The attribute that makes a link open in the program's own named browser window.
inline constexpr char kTargetAttribute[] = " TARGET=\"Slimmk\"";

// Applies the entry-line rules to one line: "<DL>", "</DL>" and "<DT>" become "<UL>", "</UL>"
// and "<LI>", and the date attributes of a folder heading or a link are cut, the link gaining
// the target attribute when `open_in_new_window`. Each rule acts on its first match only.
void RewriteEntryLine(std::string& line, bool open_in_new_window);

// The same rules one after the other, each finding its needle in lowered copies of the line:
// the reference that the one-pass rules are held against.
void RewriteEntryLineByEachRule(std::string& line, bool open_in_new_window,
                                EntryCounts* counts = nullptr);

// Applies the rules to every line the document holds when the pass begins. Never adds, removes
// or moves a line. Returns what the rules met.
EntryCounts RewriteEntryLines(TStringList& document, bool open_in_new_window);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_ENTRY_LINES_H_
