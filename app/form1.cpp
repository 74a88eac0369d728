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

ReduceOutcome TForm1::ReduceFile(const std::string& path_argument) {
  std::string path = path_argument;
  if (path.empty()) {
    if (!ui_.Execute(OpenDialog1)) return ReduceOutcome::kOpenCancelled;
    path = OpenDialog1.FileName;
  }
  TStringList document;
  if (OnLoadDocument) {
    OnLoadDocument(document, path);
  } else {
    if (!FirstMatchIsFile(path)) return ReduceOutcome::kNoSuchFile;
    document.LoadFromFile(path);
  }
  // A browser's own bookmark store is told by its content: it has no marker to check, nor lines.
  const StoreKind store = FindStoreKind(document.LoadedBytes());
  if (store == StoreKind::kNone) DecodeLoadedExport(document);
  // A NUL ends the text of an export in the classic layout, which cannot begin with one. A file
  // that a NUL ends before its first line is read on past its NULs: they are left out, and
  // what follows decides what the file is.
  const bool nul_first =
      store == StoreKind::kNone && document.Count() == 0 && !document.LoadedBytes().empty();
  std::size_t nul_bytes = nul_first ? document.DropNulBytes() : 0;
  if (OnLoaded) OnLoaded(document.Count());
  if (store == StoreKind::kNone &&
      ((nul_first && document.Count() == 0) || !IsExportedFavorites(document))) {
    ui_.ShowMessageBox({BoxOwner::kMainWindow, kNotExportedText, std::nullopt, BoxIcon::kError,
                        BoxButtons::kOk, BoxQuestion::kNotExported});
    return ReduceOutcome::kRejected;
  }

  const bool classic =
      store == StoreKind::kNone && !nul_first && (ForceClassic || IsClassicExport(document));
  // Exports of other layouts lose nothing at a NUL: it is left out and reading goes on.
  if (!classic && store == StoreKind::kNone) nul_bytes += document.DropNulBytes();
  if (nul_bytes > 0 && OnNulBytesLeftOut) OnNulBytesLeftOut(nul_bytes);
  if (classic) {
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
  if (classic) {
    RewriteEntryLines(document, open_in_new_window);
  } else if (store != StoreKind::kNone) {
    RewriteStoreAsTidyPage(document, store, path, StoreNames, open_in_new_window,
                           PageTitle ? PageTitle : TidyPageTitle);
  } else {
    RewriteAsTidyPage(document, open_in_new_window, PageTitle ? PageTitle : TidyPageTitle);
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
