#ifndef SLIMMK_REWRITE_HEADER_REWRITE_H_
#define SLIMMK_REWRITE_HEADER_REWRITE_H_

namespace slimmk {

class TStringList;

// Drops the export's four head lines, sets the title and heading and puts the credit comment,
// the home-page comment and an empty line on top. The export's layout is assumed, not checked:
// a document of fewer than six lines raises the line list's index error part way.
void RewriteHeader(TStringList& document);

}  // namespace slimmk

#endif  // SLIMMK_REWRITE_HEADER_REWRITE_H_
