// The main window: it has no surface of its own and exists to run one conversion when it is
// shown for the first time.
#ifndef SLIMMK_APP_FORM1_H_
#define SLIMMK_APP_FORM1_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/conversion_result.h"
#include "app/user_interface.h"
#include "rewrite/bookmark_choice.h"
#include "rewrite/page_encoding.h"
#include "rewrite/store_roots.h"

namespace slimmk {

class TStringList;
class TimestampSource;

// True when line 0 holds the bookmark-file marker, in any letter case, anywhere in the line.
// Throws EStringListError (index 0) for a document without lines. Line 0 is looked at where it
// stands: an export that is one long line must not be held twice.
bool IsExportedFavorites(const TStringList& document);

class TForm1 {
 public:
  // `timestamp` gives the footer the moment of the conversion.
  TForm1(UserInterface& ui, const TimestampSource& timestamp);

  TOpenDialog OpenDialog1;
  TSaveDialog SaveDialog1;
  int Width;
  int Height;

  // The window exists only to carry the conversion; it takes no room on the screen.
  void FormCreate();
  // Runs the conversion for the first command-line argument, then closes the window. An error
  // leaves through here before the close, for the front end to report.
  void FormShow(const std::string& first_argument);

  // One whole conversion: choose, check, load, rewrite, ask, save. Returns what it did on every
  // planned outcome; errors of the line list and the file services pass through.
  ConversionResult ReduceFile(const std::string& path);

  // The same for several exports made into one page, their entries in the order given; each
  // is loaded and checked as ReduceFile does before anything is asked. Exports of different
  // encodings make a UTF-8 page. An empty path alone opens the open dialog.
  ConversionResult ReduceFiles(const std::vector<std::string>& paths);

  // The exports' folders, in order, for the user to choose from: loaded and checked as by
  // ReduceFiles, nothing asked or saved. Nullopt where a file could not be had or was rejected
  // (the rejection box has been shown; Result() says which and how).
  std::optional<std::vector<FolderListEntry>> ListFolders(const std::vector<std::string>& paths);

  // What the conversion under way, or the last one, has done so far: after an error that ended
  // it too (how many lines the file had, say).
  const ConversionResult& Result() const { return result_; }

  // What closing the window means to the program around it (ending the message loop).
  std::function<void()> OnClose;

  // Where the document comes from. Unset, from the file at the path, once it has been found
  // to exist; a front end may read it elsewhere (standard input), raising the file services'
  // errors where that fails.
  std::function<void(TStringList& document, const std::string& path)> OnLoadDocument;

  // Where an agreed save puts the page. Unset, it goes to the file chosen in the save dialog;
  // a front end may send it elsewhere (standard output) once the dialog has been answered.
  std::function<void(TStringList& document, const std::string& file_name)> OnSavePage;

  // Told once the export has been read and accepted, before any question: the result so far
  // says how it was read (its lines, the NUL bytes left out, which rules will make the page).
  std::function<void(const ConversionResult& result)> OnExportRead;

  // Converts by the classic line rules whatever the export's layout, for scripts that rely on
  // them. Unset, only exports in the classic layout are.
  bool ForceClassic = false;
  // What of the exports the page holds. Set, every export is read as a tree (the classic rules
  // can't choose) and the page is of the other layout; so is a page of several exports.
  // A PATH that names no folder raises ENoSuchFolder before any question.
  std::optional<ChoiceOptions> Choice;
  // The page's title and heading in place of the fixed one, as UTF-8; written in the page's
  // encoding.
  std::optional<std::string> PageTitle;
  // The title and heading of a page of another layout than the classic one when PageTitle is
  // unset, as UTF-8: the front end's word for favorites in the user's language. Unset,
  // "お気に入り".
  std::optional<std::string> TidyPageTitle;
  // Whose names, in which language, the roots of a browser's own bookmark store get as the
  // page's top-level folders: the front end's language; Chromium's names unless the user said
  // which browser the store is from.
  StoreNaming StoreNames;

 private:
  struct LoadedExport;
  ReduceOutcome Reduce(std::vector<std::string> paths);
  // Loads each of `paths` into `exports`; the outcome that ends the conversion where one can't
  // be had or is no export.
  std::optional<ReduceOutcome> LoadAll(const std::vector<std::string>& paths, bool as_tree,
                                       std::vector<LoadedExport>& exports);
  std::optional<ReduceOutcome> Load(LoadedExport& loaded, bool as_tree);
  // Hands `choice` the items of every export; the encoding of each export's page.
  std::vector<PageEncoding> ReadInto(std::vector<LoadedExport>& exports, BookmarkChoice& choice);

  UserInterface& ui_;
  const TimestampSource& timestamp_;
  ConversionResult result_;
};

}  // namespace slimmk

#endif  // SLIMMK_APP_FORM1_H_
