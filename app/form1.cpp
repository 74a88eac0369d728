#include "app/form1.h"

#include <algorithm>

#include "classlib/exceptions.h"

#include "platform/files.h"
#include "platform/path.h"
#include "platform/store_libraries.h"
#include "resources/form1_settings.h"
#include "rewrite/ascii.h"
#include "rewrite/bookmark_reader.h"
#include "rewrite/browser_store.h"
#include "rewrite/credit_footer.h"
#include "rewrite/entry_lines.h"
#include "rewrite/export_decoding.h"
#include "rewrite/export_layout.h"
#include "rewrite/header_rewrite.h"
#include "rewrite/line_edits.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"
#include "rewrite/text_decoder.h"
#include "rewrite/tidy_page.h"

namespace slimmk {

namespace {

// 有効なエクスポートされたお気に入りファイルではありません。
const char kNotExportedText[] =
    "\x97L\x8C\xF8\x82\xC8\x83G\x83N\x83X\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xBD\x82\xA8\x8B\x43"
    "\x82\xC9\x93\xFC\x82\xE8\x83t\x83@\x83\x43\x83\x8B\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\x81\x42";
// アドレスをクリックしたときに新しいウィンドウで開くようにしますか？
const char kNewWindowText[] =
    "\x83\x41\x83h\x83\x8C\x83X\x82\xF0\x83N\x83\x8A\x83\x62\x83N\x82\xB5\x82\xBD\x82\xC6\x82\xAB"
    "\x82\xC9\x90V\x82\xB5\x82\xA2\x83\x45\x83\x42\x83\x93\x83h\x83\x45\x82\xC5\x8AJ\x82\xAD\x82"
    "\xE6\x82\xA4\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
// 処理が完了しました。 CR LF CR LF 保存しますか？
const char kSaveText[] =
    "\x8F\x88\x97\x9D\x82\xAA\x8A\xAE\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42\r\n\r\n"
    "\x95\xDB\x91\xB6\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81H";
// 質問
const char kQuestionCaption[] = "\x8E\xBF\x96\xE2";

const char kMarker[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>";

// The name of the encoding a decoded export was written in.
std::optional<std::string> DecodedFormName(ExportForm form) {
  switch (form) {
    case ExportForm::kUtf16Le:
      return "UTF-16LE";
    case ExportForm::kUtf16Be:
      return "UTF-16BE";
    case ExportForm::kIso2022Jp:
      return "ISO-2022-JP";
    case ExportForm::kAsIs:
      break;
  }
  return std::nullopt;
}

}  // namespace

bool IsExportedFavorites(const TStringList& document) {
  return PosNoCase(kMarker, document.LineView(0)) != 0;
}

TForm1::TForm1(UserInterface& ui, const TimestampSource& timestamp)
    : OpenDialog1(MakeOpenDialog1()),
      SaveDialog1(MakeSaveDialog1()),
      Width(Form1Description().client_width),
      Height(Form1Description().client_height),
      ui_(ui),
      timestamp_(timestamp) {}

void TForm1::FormCreate() {
  Width = 0;
  Height = 0;
}

void TForm1::FormShow(const std::string& first_argument) {
  ReduceFile(first_argument);
  if (OnClose) OnClose();
}

// One export as loaded, with what was found of it on the way.
struct TForm1::LoadedExport {
  std::string path;
  TStringList document;
  StoreKind store = StoreKind::kNone;
  ExportForm form = ExportForm::kAsIs;
  // A NUL ended the text before its first line.
  bool nul_first = false;
  // What the items of a compressed backup point into.
  std::string held;
};

namespace {

// The encoding the page of an export alone would have: a BOM decides first, then the head's
// declaration, then the bytes.
PageEncoding ExportPageEncoding(const TStringList& document, std::string_view declared) {
  const bool bom = document.Count() > 0 && StartsWithUtf8Bom(document.LineView(0));
  EncodingSniffer sniffer;
  if (BytesDecideEncoding(bom, declared)) {
    for (std::ptrdiff_t i = 0; i < document.Count(); ++i) sniffer.FeedLine(document.LineView(i));
  }
  return DecidePageEncoding(bom, declared, sniffer);
}

// Hands the choice an export's items, its texts' encoding told as soon as the head is read.
class ExportIntoChoice : public BookmarkSink {
 public:
  ExportIntoChoice(const TStringList& document, BookmarkChoice& choice)
      : document_(document), choice_(choice) {}

  void Head(std::string_view declared_charset) override {
    encoding_ = ExportPageEncoding(document_, declared_charset);
    choice_.Head(declared_charset);
    choice_.SetEncoding(choice_.ExportCount() - 1, TextEncodingFor(encoding_.charset));
    // An export's lines make about as many items.
    choice_.Reserve(static_cast<std::size_t>(document_.Count()));
  }
  void Item(const BookmarkItem& item) override { choice_.Item(item); }
  void LeftOut() override { ++left_out_; }

  const PageEncoding& encoding() const { return encoding_; }
  std::size_t left_out() const { return left_out_; }

 private:
  const TStringList& document_;
  BookmarkChoice& choice_;
  PageEncoding encoding_;
  std::size_t left_out_ = 0;
};

bool SameEncoding(const PageEncoding& a, const PageEncoding& b) {
  if (a.charset != b.charset) return false;
  // Any of the single-byte charsets is written as ASCII with references, but declared by name.
  return a.charset != PageCharset::kOtherAscii || EqualNoCase(a.name, b.name);
}

}  // namespace

ConversionResult TForm1::ReduceFile(const std::string& path_argument) {
  return ReduceFiles({path_argument});
}

ConversionResult TForm1::ReduceFiles(const std::vector<std::string>& paths) {
  result_ = ConversionResult();
  result_.outcome = Reduce(paths);
  return result_;
}

std::optional<std::vector<FolderListEntry>> TForm1::ListFolders(
    const std::vector<std::string>& paths) {
  result_ = ConversionResult();
  std::vector<LoadedExport> exports;
  if (const std::optional<ReduceOutcome> ended = LoadAll(paths, true, exports)) {
    result_.outcome = *ended;
    return std::nullopt;
  }
  BookmarkChoice choice{ChoiceOptions{}};
  ReadInto(exports, choice);
  return choice.FolderList();
}

std::optional<ReduceOutcome> TForm1::Load(LoadedExport& loaded, bool as_tree) {
  const std::string& path = loaded.path;
  TStringList& document = loaded.document;
  result_.path = path;
  result_.lines_loaded = -1;
  result_.nul_bytes_left_out = 0;
  if (OnLoadDocument) {
    OnLoadDocument(document, path);
  } else {
    if (!FirstMatchIsFile(path)) return ReduceOutcome::kNoSuchFile;
    document.LoadFromFile(path);
  }
  // A browser's own bookmark store is told by its content: it has no marker to check, nor lines.
  loaded.store = FindStoreKind(document.LoadedBytes());
  const bool store = loaded.store != StoreKind::kNone;
  // A store this build cannot read is told before any question is asked for nothing.
  using Reason = EBookmarkStoreError::Reason;
  if (loaded.store == StoreKind::kFirefoxCompressed && !CanReadCompressedStores()) {
    throw EBookmarkStoreError(Reason::kCompressedUnreadable);
  }
  if (loaded.store == StoreKind::kFirefoxDatabase && !CanReadPlacesDatabases()) {
    throw EBookmarkStoreError(Reason::kDatabaseUnreadable);
  }
  loaded.form = store ? ExportForm::kAsIs : DecodeLoadedExport(document);
  // A NUL ends the text of an export in the classic layout, which cannot begin with one. A file
  // that a NUL ends before its first line is read on past its NULs: they are left out, and
  // what follows decides what the file is.
  loaded.nul_first = !store && document.Count() == 0 && !document.LoadedBytes().empty();
  result_.nul_bytes_left_out = loaded.nul_first ? document.DropNulBytes() : 0;
  result_.lines_loaded = document.Count();
  if (!store && ((loaded.nul_first && document.Count() == 0) || !IsExportedFavorites(document))) {
    ui_.ShowMessageBox({BoxOwner::kMainWindow, kNotExportedText, std::nullopt, BoxIcon::kError,
                        BoxButtons::kOk, BoxQuestion::kNotExported});
    return ReduceOutcome::kRejected;
  }
  // A decoded export (UTF-16, ISO-2022-JP) is never classic, not even on request: its bytes are
  // no longer the export's, and the classic rules would put their Shift-JIS title among entries
  // in UTF-8 or EUC-JP. Nor is a browser's store, which has no lines to keep, nor an export
  // read as a tree.
  const bool decoded = loaded.form != ExportForm::kAsIs;
  result_.classic = !as_tree && !store && !loaded.nul_first && !decoded &&
                    (ForceClassic || IsClassicExport(document));
  // Exports of other layouts lose nothing at a NUL: it is left out and reading goes on.
  if (!result_.classic && !store) result_.nul_bytes_left_out += document.DropNulBytes();
  if (result_.classic && !ForceClassic) {
    result_.export_charset = result_.page_charset = "Shift_JIS";
  }
  if (OnExportRead) OnExportRead(result_);
  return std::nullopt;
}

std::optional<ReduceOutcome> TForm1::LoadAll(const std::vector<std::string>& paths, bool as_tree,
                                             std::vector<LoadedExport>& exports) {
  std::ptrdiff_t lines = 0;
  std::size_t nul_bytes = 0;
  // Each export stays where it was loaded: a choice's items point into it.
  exports.reserve(paths.size());
  for (const std::string& path : paths) {
    exports.emplace_back().path = path;
    if (const std::optional<ReduceOutcome> ended = Load(exports.back(), as_tree)) return ended;
    lines += result_.lines_loaded;
    nul_bytes += result_.nul_bytes_left_out;
  }
  result_.path = exports.front().path;
  result_.lines_loaded = lines;
  result_.nul_bytes_left_out = nul_bytes;
  return std::nullopt;
}

std::vector<PageEncoding> TForm1::ReadInto(std::vector<LoadedExport>& exports,
                                           BookmarkChoice& choice) {
  std::vector<PageEncoding> encodings;
  for (LoadedExport& loaded : exports) {
    if (loaded.store != StoreKind::kNone) {
      ReadStore(loaded.store, loaded.document.LoadedBytes(), loaded.path, StoreNames, choice,
                loaded.held);
      encodings.push_back({PageCharset::kUtf8, "UTF-8", false});
      continue;
    }
    const TStringList& document = loaded.document;
    ExportIntoChoice into(document, choice);
    const std::size_t index = choice.ExportCount();
    ReadBookmarks(
        static_cast<std::size_t>(document.Count()),
        [&document](std::size_t i) { return document.LineView(static_cast<std::ptrdiff_t>(i)); },
        into);
    // The export is read to nothing but the page: its memory goes back as the page is written.
    if (choice.ExportCount() == index + 1) choice.SetLoadedBytes(index, document.LoadedBytes());
    encodings.push_back(into.encoding());
    result_.entries_left_out += into.left_out();
  }
  return encodings;
}

ReduceOutcome TForm1::Reduce(std::vector<std::string> paths) {
  if (paths.empty()) paths.emplace_back();
  if (paths.size() == 1 && paths.front().empty()) {
    if (!ui_.Execute(OpenDialog1)) return ReduceOutcome::kOpenCancelled;
    paths.front() = OpenDialog1.FileName;
  }
  const bool as_tree = Choice || paths.size() > 1;
  // A PATH that is no PATH is told before any file is read.
  std::optional<BookmarkChoice> choice;
  if (as_tree) choice.emplace(Choice.value_or(ChoiceOptions{}));

  std::vector<LoadedExport> exports;
  if (const std::optional<ReduceOutcome> ended = LoadAll(paths, as_tree, exports)) return *ended;
  LoadedExport& first = exports.front();
  const std::string& path = first.path;
  TStringList& document = first.document;

  std::vector<PageEncoding> encodings;
  if (choice) {
    encodings = ReadInto(exports, *choice);
    choice->CheckPaths();
  }
  if (result_.classic) {
    RewriteHeader(document);
    if (PageTitle) {
      const std::string title = EncodeForPage(EscapeMarkup(*PageTitle), PageCharset::kShiftJis);
      document.Put(3, "<TITLE>" + title + "</TITLE>");
      document.Put(4, "<H1>" + title + "</H1>");
    }
  }
  const bool open_in_new_window =
      ui_.ShowMessageBox({BoxOwner::kMainWindow, kNewWindowText, kQuestionCaption,
                          BoxIcon::kQuestion, BoxButtons::kYesNo, BoxQuestion::kNewWindow}) ==
      BoxResult::kYes;
  if (result_.classic) {
    const EntryCounts counts = RewriteEntryLines(document, open_in_new_window);
    result_.folders = counts.folders;
    result_.links = counts.links;
  } else if (choice) {
    const bool mixed = std::any_of(encodings.begin(), encodings.end(), [&](const PageEncoding& e) {
      return !SameEncoding(e, encodings.front());
    });
    const PageEncoding encoding =
        mixed ? PageEncoding{PageCharset::kUtf8, "UTF-8", false} : encodings.front();
    std::size_t source_bytes = 0;
    for (const LoadedExport& loaded : exports) {
      source_bytes += loaded.document.LoadedBytes().size() + loaded.held.size();
    }
    std::optional<std::string> title = PageTitle;
    if (!title) title = choice->ChosenTitle();
    if (!title) title = TidyPageTitle;
    ChoiceCounts counts;
    const TidyPageReport report = RewriteAsTidyPage(
        document, [&](BookmarkSink& page) { counts = choice->Deliver(page, mixed); }, encoding,
        source_bytes, open_in_new_window, title);
    // The page holds what it needs of the exports now.
    choice.reset();
    exports.erase(exports.begin() + 1, exports.end());
    result_.export_charset = first.store != StoreKind::kNone
                                 ? "UTF-8"
                                 : DecodedFormName(first.form).value_or(encodings.front().name);
    result_.page_charset = report.encoding.name;
    result_.folders = report.folders;
    result_.links = report.links;
    result_.duplicates_left_out = counts.links_left_out;
    result_.folders_joined = counts.folders_joined;
  } else if (first.store != StoreKind::kNone) {
    const TidyPageReport report =
        RewriteStoreAsTidyPage(document, first.store, path, StoreNames, open_in_new_window,
                               PageTitle ? PageTitle : TidyPageTitle);
    result_.export_charset = "UTF-8";
    result_.page_charset = report.encoding.name;
    result_.folders = report.folders;
    result_.links = report.links;
  } else {
    const TidyPageReport report =
        RewriteAsTidyPage(document, open_in_new_window, PageTitle ? PageTitle : TidyPageTitle);
    result_.page_charset = report.encoding.name;
    result_.export_charset = DecodedFormName(first.form).value_or(report.encoding.name);
    result_.folders = report.folders;
    result_.links = report.links;
    result_.entries_left_out = report.entries_left_out;
  }
  AppendCreditFooter(document, timestamp_);

  if (ui_.ShowMessageBox({BoxOwner::kApplication, kSaveText, kQuestionCaption, BoxIcon::kQuestion,
                          BoxButtons::kYesNo, BoxQuestion::kSave}) != BoxResult::kYes) {
    return ReduceOutcome::kSaveDeclined;
  }
  SaveDialog1.InitialDir = SaveDialogFolder(path, NativePathSyntax());
  SaveDialog1.FileName = path;
  if (!ui_.Execute(SaveDialog1)) return ReduceOutcome::kSaveCancelled;
  if (OnSavePage) {
    OnSavePage(document, SaveDialog1.FileName);
  } else {
    document.SaveToFile(SaveDialog1.FileName);
  }
  return ReduceOutcome::kSaved;
}

}  // namespace slimmk
