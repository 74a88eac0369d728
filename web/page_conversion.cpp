#include "web/page_conversion.h"

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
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

// Where a run has no page to make (the folder list): the steps and pieces go nowhere.
class NoPage final : public WebConversionSink {
 public:
  void Progress(Step) override {}
  void PagePiece(std::string_view) override {}
};

// One run of the flow for the page: the form set up as the page's answers and language have
// them, each export handed over when the flow loads it, by the name it was given as.
class PageRun {
 public:
  PageRun(std::vector<BigBuffer> exports, bool open_in_new_window, bool japanese,
          WebConversionSink& sink)
      : ui_(open_in_new_window, sink), form_(ui_, timestamp_), exports_(std::move(exports)) {
    form_.FormCreate();
    // お気に入り is the page's own title; "Favorites" in English, as the other programs give it.
    if (!japanese) form_.TidyPageTitle = "Favorites";
    form_.StoreNames.language = japanese ? StoreLanguage::kJapanese : StoreLanguage::kEnglish;
    // The names are the ones the save dialog would propose; the page names the download itself.
    if (exports_.size() == 1) {
      paths_.push_back("export.htm");
    } else {
      for (std::size_t i = 0; i < exports_.size(); ++i) {
        paths_.push_back("export-" + std::to_string(i + 1) + ".htm");
      }
    }
    form_.OnLoadDocument = [this](TStringList& document, const std::string& path) {
      document.SetText(std::move(exports_[IndexOf(path)]));
    };
    ui_.set_conversion(&form_.Result());
  }

  TForm1& form() { return form_; }
  const std::vector<std::string>& paths() const { return paths_; }

  // Runs `work` with the form, the errors that end it told to the page's interface.
  void Run(const std::function<void(TForm1&)>& work) {
    RunReportingErrors(ui_, [&] { work(form_); });
  }

  // How the run ended, in `summary` and the outcome.
  WebOutcome Finish(WebSummary* summary, std::string* message) const {
    const ConversionResult& result = form_.Result();
    *summary = WebSummary{};
    summary->folders = result.folders;
    summary->links = result.links;
    summary->duplicates_left_out = result.duplicates_left_out;
    summary->folders_joined = result.folders_joined;
    const std::size_t index = IndexOf(result.path);
    if (index < paths_.size()) summary->export_index = static_cast<std::ptrdiff_t>(index);
    summary->classic = result.classic;
    // The classic page is written in the classic export's Shift-JIS and declares nothing.
    if (!result.classic) summary->charset = result.page_charset;
    const std::optional<UserMessage> told =
        ui_.rejected() ? MessageForOutcome(ReduceOutcome::kRejected) : ui_.error_message();
    if (told) {
      summary->message_id = told->id;
      summary->message_argument = told->argument;
    }
    if (ui_.rejected()) return WebOutcome::kNotExported;
    *message = ui_.message();
    return ui_.outcome();
  }

 private:
  // The export's index by its name; past the end for a name that is none of them.
  std::size_t IndexOf(const std::string& path) const {
    return static_cast<std::size_t>(std::find(paths_.begin(), paths_.end(), path) - paths_.begin());
  }

  AnsweredUi ui_;
  TimestampSource timestamp_;
  TForm1 form_;
  std::vector<BigBuffer> exports_;
  std::vector<std::string> paths_;
};

}  // namespace

WebOutcome ConvertForPage(std::vector<BigBuffer> exports,
                          const std::optional<ChoiceOptions>& choice, bool open_in_new_window,
                          bool japanese, WebConversionSink& sink, WebSummary* summary,
                          std::string* message) {
  PageRun run(std::move(exports), open_in_new_window, japanese, sink);
  run.form().Choice = choice;
  run.form().OnSavePage = [&](TStringList& document, const std::string&) {
    sink.Progress(WebConversionSink::Step::kPageMade);
    LinePage page(document);
    std::vector<std::string_view> pieces;
    while (page.NextBatch(pieces)) {
      for (std::string_view piece : pieces) sink.PagePiece(piece);
    }
  };
  // One export takes the terminal program's way for one FILE: a classic export stays classic
  // unless a choice is made.
  run.Run([&](TForm1& form) {
    if (run.paths().size() == 1) {
      form.ReduceFile(run.paths().front());
    } else {
      form.ReduceFiles(run.paths());
    }
  });
  return run.Finish(summary, message);
}

WebOutcome ListFoldersForPage(std::vector<BigBuffer> exports, bool japanese,
                              std::vector<FolderListEntry>* folders, WebSummary* summary,
                              std::string* message) {
  NoPage no_page;
  PageRun run(std::move(exports), false, japanese, no_page);
  folders->clear();
  run.Run([&](TForm1& form) {
    std::optional<std::vector<FolderListEntry>> listed = form.ListFolders(run.paths());
    if (listed) *folders = std::move(*listed);
  });
  return run.Finish(summary, message);
}

}  // namespace slimmk
