// The conversion as the web page runs it: the export's bytes in, the page's bytes out in
// pieces, the questions answered by the page's form beforehand, and every end told as an
// outcome the page can put into words.
#ifndef SLIMMK_WEB_PAGE_CONVERSION_H_
#define SLIMMK_WEB_PAGE_CONVERSION_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/memory.h"

namespace slimmk {

class TStringList;

// Kept in step with web/slimmk.js, which words each of them.
enum class WebOutcome {
  kConverted = 0,
  kNotExported = 1,  // line 0 lacks the bookmark-file marker
  kEmpty = 2,        // no lines at all
  kTooFewLines = 3,  // the marker, but fewer lines than an export's head
  kOutOfMemory = 4,
  kOtherError = 5,
};

// What the page shows beside the result.
struct WebSummary {
  std::size_t folders = 0;
  std::size_t links = 0;
  bool classic = false;  // converted by the classic line rules, or else as a tidy page
  std::string charset;   // as the page declares it; empty where it declares none
};

// Where the conversion reports to: its steps as they pass and the page as it is written.
class WebConversionSink {
 public:
  enum class Step { kLoaded, kRewritten, kPageMade };
  virtual void Progress(Step step) = 0;
  // The next bytes of the page, valid only during the call.
  virtual void PagePiece(std::string_view bytes) = 0;

 protected:
  ~WebConversionSink() = default;
};

// Converts the export in `bytes` (which the conversion takes over) as the terminal program
// would with the same answer to the new-window question, in the page's language (`japanese`:
// the title of a page of another layout, as the terminal program's language gives it); the page
// goes to `sink`, which has it whole when the outcome is kConverted. `summary` is filled then;
// `message` holds the error's own text for kOtherError.
WebOutcome ConvertForPage(BigBuffer bytes, bool open_in_new_window, bool japanese,
                          WebConversionSink& sink, WebSummary* summary, std::string* message);

// The folders and links of a converted page (its credit footer left out), and the charset its
// META line declares. The folders and links are counted by their tags, which the page's texts
// never hold unescaped.
void SummarizePage(const TStringList& page, WebSummary* summary);

}  // namespace slimmk

#endif  // SLIMMK_WEB_PAGE_CONVERSION_H_
