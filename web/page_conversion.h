// The conversion as the web page runs it: the export's bytes in, the page's bytes out in
// pieces, the questions answered by the page's form beforehand, and every end told as an
// outcome the page can put into words.
#ifndef SLIMMK_WEB_PAGE_CONVERSION_H_
#define SLIMMK_WEB_PAGE_CONVERSION_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory.h"
#include "rewrite/bookmark_choice.h"

namespace slimmk {

// Kept in step with web/slimmk.js, which words each of them.
enum class WebOutcome {
  kConverted = 0,
  kNotExported = 1,  // line 0 lacks the bookmark-file marker
  kEmpty = 2,        // no lines at all
  kTooFewLines = 3,  // the marker, but fewer lines than an export's head
  kOutOfMemory = 4,
  kOtherError = 5,
};

// What the page shows beside the result, from the conversion's own result.
struct WebSummary {
  std::size_t folders = 0;
  std::size_t links = 0;
  // Left out by the choice: links whose address came before, folders joined into an earlier
  // one of the same name.
  std::size_t duplicates_left_out = 0;
  std::size_t folders_joined = 0;
  // Of several exports, the one the conversion was at when it ended (its index); -1 where it
  // never began one.
  std::ptrdiff_t export_index = -1;
  bool classic = false;  // converted by the classic line rules, or else as a tidy page
  std::string charset;   // as the page declares it; empty where it declares none
  // What the user is told where the conversion did not end in a page: the catalog's English
  // text (po/, a message id with at most one "%s" or "%d") and what goes in its place. Empty
  // for an error the core has no message for (then `message` holds the error's own text).
  std::string message_id;
  std::string message_argument;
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

// Converts the exports in `exports` (which the conversion takes over), one page of them all in
// their order, as the terminal program would with the same files, the same choice (--folder,
// --exclude, --no-duplicates; nullopt: none given) and the same answer to the new-window
// question, in the page's language (`japanese`: the title of a page of another layout and the
// names of a browser's roots, as the terminal program's language gives them); the page goes to
// `sink`, which has it whole when the outcome is kConverted. `summary` is filled from the
// conversion's result, with the message for any other outcome; `message` holds the error's own
// text for kOtherError.
WebOutcome ConvertForPage(std::vector<BigBuffer> exports,
                          const std::optional<ChoiceOptions>& choice, bool open_in_new_window,
                          bool japanese, WebConversionSink& sink, WebSummary* summary,
                          std::string* message);

// The folders of the exports, as the terminal program lists them (--list-folders), into
// `folders`; the outcome and `summary` as for a conversion, `summary` without counts.
WebOutcome ListFoldersForPage(std::vector<BigBuffer> exports, bool japanese,
                              std::vector<FolderListEntry>* folders, WebSummary* summary,
                              std::string* message);

}  // namespace slimmk

#endif  // SLIMMK_WEB_PAGE_CONVERSION_H_
