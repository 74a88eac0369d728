#include "app/form1.h"

#include "platform/files.h"
#include "platform/path.h"
#include "resources/form1_settings.h"
#include "rewrite/browser_store.h"
#include "rewrite/credit_footer.h"
#include "rewrite/entry_lines.h"
#include "rewrite/export_decoding.h"
#include "rewrite/export_layout.h"
#include "rewrite/header_rewrite.h"
#include "rewrite/line_edits.h"
#include "rewrite/line_list.h"
#include "rewrite/page_encoding.h"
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

ConversionResult TForm1::ReduceFile(const std::string& path_argument) {
  result_ = ConversionResult();
  result_.outcome = Reduce(path_argument);
  return result_;
}

ReduceOutcome TForm1::Reduce(const std::string& path_argument) {
  std::string path = path_argument;
  if (path.empty()) {
    if (!ui_.Execute(OpenDialog1)) return ReduceOutcome::kOpenCancelled;
    path = OpenDialog1.FileName;
  }
  result_.path = path;
  TStringList document;
  if (OnLoadDocument) {
    OnLoadDocument(document, path);
  } else {
    if (!FirstMatchIsFile(path)) return ReduceOutcome::kNoSuchFile;
    document.LoadFromFile(path);
  }
  // A browser's own bookmark store is told by its content: it has no marker to check, nor lines.
  const StoreKind store = FindStoreKind(document.LoadedBytes());
  const ExportForm form =
      store == StoreKind::kNone ? DecodeLoadedExport(document) : ExportForm::kAsIs;
  // A NUL ends the text of an export in the classic layout, which cannot begin with one. A file
  // that a NUL ends before its first line is read on past its NULs: they are left out, and
  // what follows decides what the file is.
  const bool nul_first =
      store == StoreKind::kNone && document.Count() == 0 && !document.LoadedBytes().empty();
  result_.nul_bytes_left_out = nul_first ? document.DropNulBytes() : 0;
  result_.lines_loaded = document.Count();
  if (store == StoreKind::kNone &&
      ((nul_first && document.Count() == 0) || !IsExportedFavorites(document))) {
    ui_.ShowMessageBox({BoxOwner::kMainWindow, kNotExportedText, std::nullopt, BoxIcon::kError,
                        BoxButtons::kOk, BoxQuestion::kNotExported});
    return ReduceOutcome::kRejected;
  }

  // A decoded export (UTF-16, ISO-2022-JP) is never classic, not even on request: its bytes are
  // no longer the export's, and the classic rules would put their Shift-JIS title among entries
  // in UTF-8 or EUC-JP. Nor is a browser's store, which has no lines to keep.
  const bool decoded = form != ExportForm::kAsIs;
  result_.classic = store == StoreKind::kNone && !nul_first && !decoded &&
                    (ForceClassic || IsClassicExport(document));
  // Exports of other layouts lose nothing at a NUL: it is left out and reading goes on.
  if (!result_.classic && store == StoreKind::kNone) {
    result_.nul_bytes_left_out += document.DropNulBytes();
  }
  if (result_.classic && !ForceClassic) {
    result_.export_charset = result_.page_charset = "Shift_JIS";
  }
  if (OnExportRead) OnExportRead(result_);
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
  } else if (store != StoreKind::kNone) {
    const TidyPageReport report =
        RewriteStoreAsTidyPage(document, store, path, StoreNames, open_in_new_window,
                               PageTitle ? PageTitle : TidyPageTitle);
    result_.export_charset = "UTF-8";
    result_.page_charset = report.encoding.name;
    result_.folders = report.folders;
    result_.links = report.links;
  } else {
    const TidyPageReport report =
        RewriteAsTidyPage(document, open_in_new_window, PageTitle ? PageTitle : TidyPageTitle);
    result_.page_charset = report.encoding.name;
    result_.export_charset = DecodedFormName(form).value_or(report.encoding.name);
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
