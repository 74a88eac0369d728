#include "web/page_conversion.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/error_box.h"
#include "app/form1.h"
#include "app/user_interface.h"
#include "classlib/exceptions.h"
#include "rewrite/line_edits.h"
#include "rewrite/line_list.h"
#include "stamps/timestamp.h"

namespace slimmk {

namespace {

// The footer's seven lines: a rule, the small print with the credit link, the time stamp.
constexpr std::ptrdiff_t kFooterLines = 7;

bool StartsWithNoCase(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    if (c != lower_prefix[i]) return false;
  }
  return true;
}

// Counts the folder headings and links of one line: each tag begins with "<", found by memchr,
// which is where the time goes in an export of millions of lines.
void CountTags(std::string_view line, WebSummary* summary) {
  const char* p = line.data();
  const char* const end = p + line.size();
  while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p))))) {
    const std::string_view rest(p + 1, static_cast<std::size_t>(end - p - 1));
    if (StartsWithNoCase(rest, "h3")) ++summary->folders;
    if (StartsWithNoCase(rest, "a href")) ++summary->links;
    ++p;
  }
}

// The page's form has answered the questions before the conversion starts: the new-window
// question as its checkbox says, the save question and the save dialog with yes, the proposed
// name taken as it is (the download names the file). The open dialog is never shown: the
// export is already in hand.
class AnsweredUi : public UserInterface {
 public:
  AnsweredUi(bool open_in_new_window, WebConversionSink& sink)
      : open_in_new_window_(open_in_new_window), sink_(sink) {}

  bool Execute(TOpenDialog&) override { return false; }
  bool Execute(TSaveDialog&) override { return true; }
  BoxResult ShowMessageBox(const MessageBoxRequest& request) override {
    switch (request.question) {
      case BoxQuestion::kNewWindow:
        sink_.Progress(WebConversionSink::Step::kLoaded);
        return open_in_new_window_ ? BoxResult::kYes : BoxResult::kNo;
      case BoxQuestion::kSave:
        sink_.Progress(WebConversionSink::Step::kRewritten);
        return BoxResult::kYes;
      case BoxQuestion::kNotExported:
        rejected_ = true;
        return BoxResult::kOk;
      case BoxQuestion::kNone:
        break;
    }
    return BoxResult::kNo;
  }
  void ShowErrorBox(const Exception& error) override {
    if (dynamic_cast<const EOutOfMemory*>(&error)) {
      outcome_ = WebOutcome::kOutOfMemory;
    } else if (const auto* index = dynamic_cast<const EStringListError*>(&error)) {
      outcome_ = index->Index() == 0 ? WebOutcome::kEmpty : WebOutcome::kTooFewLines;
    } else {
      outcome_ = WebOutcome::kOtherError;
      message_ = error.Message();
    }
  }

  bool rejected() const { return rejected_; }
  WebOutcome outcome() const { return outcome_; }
  const std::string& message() const { return message_; }

 private:
  bool open_in_new_window_;
  WebConversionSink& sink_;
  bool rejected_ = false;
  WebOutcome outcome_ = WebOutcome::kConverted;
  std::string message_;
};

}  // namespace

void SummarizePage(const TStringList& page, WebSummary* summary) {
  static constexpr std::string_view kCharset = "charset=";
  *summary = WebSummary{};
  const std::ptrdiff_t end = page.Count() - kFooterLines;
  for (std::ptrdiff_t i = 0; i < end; ++i) {
    const std::string_view line = page.LineView(i);
    CountTags(line, summary);
    // The page's own META line stands in its head, before the first list.
    if (i < 8 && summary->charset.empty() && FindAsciiNoCase("<META", line) == 0) {
      const std::size_t at = FindAsciiNoCase(kCharset, line);
      if (at != std::string_view::npos) {
        std::string_view name = line.substr(at + kCharset.size());
        name = name.substr(0, name.find_first_of("\"'; >"));
        summary->charset = std::string(name);
      }
    }
  }
}

WebOutcome ConvertForPage(BigBuffer bytes, bool open_in_new_window, bool japanese,
                          WebConversionSink& sink, WebSummary* summary, std::string* message) {
  AnsweredUi ui(open_in_new_window, sink);
  TimestampSource timestamp;
  TForm1 form(ui, timestamp);
  form.FormCreate();
  // お気に入り is the page's own title; "Favorites" in English, as the other programs give it.
  if (!japanese) form.TidyPageTitle = "Favorites";
  form.StoreNames.language = japanese ? StoreLanguage::kJapanese : StoreLanguage::kEnglish;
  form.OnLoadDocument = [&bytes](TStringList& document, const std::string&) {
    document.SetText(std::move(bytes));
  };
  form.OnSavePage = [&](TStringList& document, const std::string&) {
    SummarizePage(document, summary);
    // The classic page is written in the classic export's Shift-JIS and declares nothing.
    summary->classic = FindAsciiNoCase("<META", document.LineView(3)) == std::string_view::npos;
    sink.Progress(WebConversionSink::Step::kPageMade);
    LinePage page(document);
    std::vector<std::string_view> pieces;
    while (page.NextBatch(pieces)) {
      for (std::string_view piece : pieces) sink.PagePiece(piece);
    }
  };
  // The name is the one the save dialog would propose; the page names the download itself.
  RunReportingErrors(ui, [&] { form.ReduceFile("export.htm"); });
  if (ui.rejected()) return WebOutcome::kNotExported;
  *message = ui.message();
  return ui.outcome();
}

}  // namespace slimmk
