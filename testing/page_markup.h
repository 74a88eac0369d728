// Test support: a page read as a browser's tokenizer reads it, for what markup it holds. The
// tidy page may hold only the markup the program writes: its head, its lists, and each link's
// address and target. Anything else would have come from the export's texts.
#ifndef SLIMMK_TESTING_PAGE_MARKUP_H_
#define SLIMMK_TESTING_PAGE_MARKUP_H_

#include <string>
#include <string_view>
#include <vector>

namespace slimmk {

struct PageTag {
  std::string name;  // lowered, "/" first for an end tag, "!--" for a comment
  std::vector<std::pair<std::string, std::string>> attributes;  // names lowered, values raw
};

// The tags and comments of `page` in order, as an HTML tokenizer finds them: a tag begins at
// "<" and a letter (or "</" and a letter), its name runs to a blank, "/" or ">", quoted values
// may hold ">"; comments end at "-->" or "--!>"; "<!x" and "<?x" end at the first ">".
std::vector<PageTag> TagsOf(std::string_view page);

// What in a tidy page (without its footer) is not markup the program writes: one line for each
// foreign tag, attribute or comment; empty for a page that holds none.
std::vector<std::string> ForeignMarkup(std::string_view page);

}  // namespace slimmk

#endif  // SLIMMK_TESTING_PAGE_MARKUP_H_
