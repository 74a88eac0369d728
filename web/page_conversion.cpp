#include "web/page_conversion.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/error_box.h"
#include "app/form1.h"
#include "app/user_interface.h"
#include "app/user_message.h"
#include "classlib/exceptions.h"
#include "rewrite/line_list.h"
#include "stamps/timestamp.h"

namespace slimmk {

namespace {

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
    const std::ptrdiff_t lines = conversion_ ? conversion_->lines_loaded : -1;
    if (dynamic_cast<const EOutOfMemory*>(&error)) {
      outcome_ = WebOutcome::kOutOfMemory;
    } else if (dynamic_cast<const EStringListError*>(&error)) {
      // The conversion reads the export's first lines without asking how many there are.
      outcome_ = lines == 0 ? WebOutcome::kEmpty : WebOutcome::kTooFewLines;
    } else {
      outcome_ = WebOutcome::kOtherError;
      message_ = error.Message();
    }
    error_message_ = MessageForError(error, lines, ShortFileWording::kLines);
  }

  void set_conversion(const ConversionResult* conversion) { conversion_ = conversion; }
  bool rejected() const { return rejected_; }
  WebOutcome outcome() const { return outcome_; }
  const std::string& message() const { return message_; }
  const std::optional<UserMessage>& error_message() const { return error_message_; }

 private:
  bool open_in_new_window_;
  WebConversionSink& sink_;
  const ConversionResult* conversion_ = nullptr;
  bool rejected_ = false;
  WebOutcome outcome_ = WebOutcome::kConverted;
  std::string message_;
  std::optional<UserMessage> error_message_;
};

}  // namespace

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
  ui.set_conversion(&form.Result());
  form.OnSavePage = [&](TStringList& document, const std::string&) {
    sink.Progress(WebConversionSink::Step::kPageMade);
    LinePage page(document);
    std::vector<std::string_view> pieces;
    while (page.NextBatch(pieces)) {
      for (std::string_view piece : pieces) sink.PagePiece(piece);
    }
  };
  // The name is the one the save dialog would propose; the page names the download itself.
  RunReportingErrors(ui, [&] { form.ReduceFile("export.htm"); });
  const ConversionResult& result = form.Result();
  *summary = WebSummary{};
  summary->folders = result.folders;
  summary->links = result.links;
  summary->classic = result.classic;
  // The classic page is written in the classic export's Shift-JIS and declares nothing.
  if (!result.classic) summary->charset = result.page_charset;
  const std::optional<UserMessage> told =
      ui.rejected() ? MessageForOutcome(ReduceOutcome::kRejected) : ui.error_message();
  if (told) {
    summary->message_id = told->id;
    summary->message_argument = told->argument;
  }
  if (ui.rejected()) return WebOutcome::kNotExported;
  *message = ui.message();
  return ui.outcome();
}

}  // namespace slimmk
