/*
 * Turns the exceptions and outcomes that end a conversion into message ids with their arguments.
 * MessageForError tests the error's class and hands index, bookmark-store and folder errors to
 * helpers that choose among several texts, while MessageForOutcome covers an end that is not an
 * exception. Both leave the placeholders in the text, so that an id can first be looked up in a
 * translation; FillMessage then puts the arguments in. The texts are the lookup keys themselves,
 * so a change of one character here also needs the same change in the catalogs. Nothing here keeps
 * state between calls.
 */
#include "app/user_message.h"

#include <string>
#include <vector>

#include "classlib/exceptions.h"

namespace slimmk {

namespace {

// Each text once, as the catalogs have it.
constexpr char kOpenError[] = "Cannot open file %s";
// The clause has no placeholder, unlike its sentence, because the line it goes into already begins
// with the file's name.
constexpr char kOpenErrorBrief[] = "cannot open the file";
constexpr char kCreateError[] = "Cannot create file %s";
constexpr char kCreateErrorBrief[] = "cannot create the file";
constexpr char kWriteError[] = "Error writing the stream";
constexpr char kWriteErrorBrief[] = "write error";
constexpr char kReadError[] = "Error reading the stream";
constexpr char kReadErrorBrief[] = "read error";
constexpr char kOutOfMemory[] = "Out of memory";
constexpr char kOutOfMemoryBrief[] = "memory exhausted";
// The number arrives as text in the error's argument, and FillMessage treats "%d" just as "%s".
// This text has no clause beside it.
constexpr char kIndexError[] = "List index out of bounds (%d)";
constexpr char kEmpty[] = "The file is empty";
constexpr char kEmptyBrief[] = "the file is empty";
constexpr char kTooFewLines[] = "The file has too few lines for an exported favorites file";
constexpr char kTooFewLinesBrief[] = "too few lines for an exported favorites file";
constexpr char kTooFewCounted[] =
    "The file has too few lines for an exported favorites file (%s of at least 6)";
constexpr char kTooFewCountedBrief[] =
    "too few lines for an exported favorites file (%s of at least 6)";
constexpr char kNotExported[] = "This is not a valid exported favorites file.";
constexpr char kNotExportedBrief[] = "not an exported favorites file";
constexpr char kStoreCutShort[] = "The bookmark file ends before its last entry";
constexpr char kStoreCutShortBrief[] = "the bookmark file ends before its last entry";
constexpr char kStoreWrongShape[] =
    "The file is not a browser's bookmark file of a shape this program knows";
constexpr char kStoreWrongShapeBrief[] =
    "not a browser's bookmark file of a shape this program knows";
constexpr char kStoreTooDeep[] = "The bookmark file nests its folders too deep";
constexpr char kStoreTooDeepBrief[] = "the bookmark file nests its folders too deep";
constexpr char kStoreCorrupt[] = "The compressed bookmark backup is damaged";
constexpr char kStoreCorruptBrief[] = "the compressed bookmark backup is damaged";
constexpr char kStoreNotDatabase[] = "The file is not a Firefox bookmark database";
constexpr char kStoreNotDatabaseBrief[] = "not a Firefox bookmark database";
constexpr char kStoreLocked[] = "Firefox's bookmark database is locked and cannot be read";
constexpr char kStoreLockedBrief[] = "the bookmark database is locked";
constexpr char kStoreUnknownSchema[] =
    "Firefox's bookmark database is of a version this program cannot read";
constexpr char kStoreUnknownSchemaBrief[] =
    "a bookmark database of a version this program cannot read";
constexpr char kStoreNoLz4[] = "This build cannot read Firefox's compressed backups (.jsonlz4)";
constexpr char kStoreNoLz4Brief[] =
    "this build cannot read Firefox's compressed backups (.jsonlz4)";
// Where the database cannot be read (the Windows program, the web page), the user is told what
// the file is and how Firefox gives the same bookmarks in a file that can be.
constexpr char kStoreNoSqlite[] =
    "This is Firefox's bookmark database (places.sqlite), which this build cannot read. In "
    "Firefox, open the Library (Ctrl+Shift+O), choose Import and Backup, then Export Bookmarks to "
    "HTML or Backup, and open the file it saves";
constexpr char kStoreNoSqliteBrief[] =
    "Firefox's bookmark database, which this build cannot read: export the bookmarks to HTML "
    "or back them up in Firefox's Library (Ctrl+Shift+O, Import and Backup)";
constexpr char kNoSuchFolder[] = "There is no folder %s; the top-level folders are %s";
constexpr char kNoSuchFolderBrief[] = "no folder %s; the top-level folders are %s";
constexpr char kNoFolders[] = "There is no folder %s: the export has no folders";
constexpr char kNoFoldersBrief[] = "no folder %s: the export has no folders";
constexpr char kBadFolderPath[] =
    "%s is no folder path: folder names from the top down joined by /, a / or \\ in a name "
    "written \\/ or \\\\";
// Word for word the same as the sentence, so AllMessageIds gives this text twice. The doubled
// backslashes are C++ escapes: the user reads \/ and \\.
constexpr char kBadFolderPathBrief[] =
    "%s is no folder path: folder names from the top down joined by /, a / or \\ in a name "
    "written \\/ or \\\\";

// Kept by hand: a text added above and returned by a map has to be entered here too, or
// AllMessageIds does not report it and nothing fails to compile.
constexpr const char* kAllIds[] = {
    kOpenError,
    kOpenErrorBrief,
    kCreateError,
    kCreateErrorBrief,
    kWriteError,
    kWriteErrorBrief,
    kReadError,
    kReadErrorBrief,
    kOutOfMemory,
    kOutOfMemoryBrief,
    kIndexError,
    kEmpty,
    kEmptyBrief,
    kTooFewLines,
    kTooFewLinesBrief,
    kTooFewCounted,
    kTooFewCountedBrief,
    kNotExported,
    kNotExportedBrief,
    kStoreCutShort,
    kStoreCutShortBrief,
    kStoreWrongShape,
    kStoreWrongShapeBrief,
    kStoreTooDeep,
    kStoreTooDeepBrief,
    kStoreCorrupt,
    kStoreCorruptBrief,
    kStoreNotDatabase,
    kStoreNotDatabaseBrief,
    kStoreLocked,
    kStoreLockedBrief,
    kStoreUnknownSchema,
    kStoreUnknownSchemaBrief,
    kStoreNoLz4,
    kStoreNoLz4Brief,
    kStoreNoSqlite,
    kStoreNoSqliteBrief,
    kNoSuchFolder,
    kNoSuchFolderBrief,
    kNoFolders,
    kNoFoldersBrief,
    kBadFolderPath,
    kBadFolderPathBrief,
};

// What is wrong with a browser's own store, as a sentence and as a clause.
UserMessage StoreMessage(EBookmarkStoreError::Reason reason) {
  using Reason = EBookmarkStoreError::Reason;
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new reason. Until it gets a case, such a reason falls through to the wrong-shape message
  // below.
  switch (reason) {
    case Reason::kCutShort:
      return {kStoreCutShort, kStoreCutShortBrief, ""};
    case Reason::kWrongShape:
      break;
    case Reason::kTooDeep:
      return {kStoreTooDeep, kStoreTooDeepBrief, ""};
    case Reason::kCorruptCompressed:
      return {kStoreCorrupt, kStoreCorruptBrief, ""};
    case Reason::kNotDatabase:
      return {kStoreNotDatabase, kStoreNotDatabaseBrief, ""};
    case Reason::kDatabaseLocked:
      return {kStoreLocked, kStoreLockedBrief, ""};
    case Reason::kUnknownSchema:
      return {kStoreUnknownSchema, kStoreUnknownSchemaBrief, ""};
    case Reason::kCompressedUnreadable:
      return {kStoreNoLz4, kStoreNoLz4Brief, ""};
    case Reason::kDatabaseUnreadable:
      return {kStoreNoSqlite, kStoreNoSqliteBrief, ""};
  }
  // Reached by kWrongShape through its break, and by a value that no case names.
  return {kStoreWrongShape, kStoreWrongShapeBrief, ""};
}

// A folder's PATH as the messages show it.
std::string Quoted(std::string_view path) { return "'" + std::string(path) + "'"; }

// The path and the folder names are UTF-8 text, hence the final true in both results.
UserMessage FolderMessage(const ENoSuchFolder& error) {
  const std::vector<std::string>& top = error.TopLevelFolders();
  // Without top-level folders there is nothing to list, so a text with a single placeholder is
  // used.
  if (top.empty()) return {kNoFolders, kNoFoldersBrief, Quoted(error.Argument()), "", true};
  std::string list;
  // The separator goes before each name but the first: News and Work give "'News', 'Work'". The
  // list cannot be empty after this loop, since even an empty name adds its two quotes;
  // FillMessage relies on that, as it takes an empty second argument for a missing one.
  for (const std::string& folder : top) list += (list.empty() ? "" : ", ") + Quoted(folder);
  return {kNoSuchFolder, kNoSuchFolderBrief, Quoted(error.Argument()), list, true};
}

// The line list's index error: the conversion reads the first lines of the file without asking
// how many there are, so an index out of range means a file too short.
UserMessage ShortFileMessage(const EStringListError& error, std::ptrdiff_t lines_loaded,
                             ShortFileWording wording) {
  // The clause is null here, so a front end that uses this wording has to test brief before
  // printing it.
  if (wording == ShortFileWording::kIndex) {
    return {kIndexError, nullptr, error.Argument()};
  }
  // A known count is the most exact answer and goes first: 3 lines loaded give "(3 of at least
  // 6)".
  if (lines_loaded > 0) return {kTooFewCounted, kTooFewCountedBrief, std::to_string(lines_loaded)};
  // With the count unknown (-1), the index decides: a failure at index 0 means that not even the
  // first line was there, so the file is empty. A count of -1 with index 3 goes on to the text
  // that gives no number.
  if (lines_loaded == 0 || error.Index() == 0) return {kEmpty, kEmptyBrief, ""};
  return {kTooFewLines, kTooFewLinesBrief, ""};
}

}  // namespace

// The first matching class wins, so a class derived from another one tested here must be tested
// before its base. The casts are on pointers, which give null on a mismatch instead of throwing.
// The line count and the wording matter only to the index error.
std::optional<UserMessage> MessageForError(const Exception& error, std::ptrdiff_t lines_loaded,
                                           ShortFileWording wording) {
  if (dynamic_cast<const EFOpenError*>(&error)) {
    return UserMessage{kOpenError, kOpenErrorBrief, error.Argument()};
  }
  if (dynamic_cast<const EFCreateError*>(&error)) {
    return UserMessage{kCreateError, kCreateErrorBrief, error.Argument()};
  }
  if (dynamic_cast<const EWriteError*>(&error)) {
    return UserMessage{kWriteError, kWriteErrorBrief, ""};
  }
  if (dynamic_cast<const EReadError*>(&error)) return UserMessage{kReadError, kReadErrorBrief, ""};
  if (dynamic_cast<const EOutOfMemory*>(&error)) {
    return UserMessage{kOutOfMemory, kOutOfMemoryBrief, ""};
  }
  if (const auto* index = dynamic_cast<const EStringListError*>(&error)) {
    return ShortFileMessage(*index, lines_loaded, wording);
  }
  if (const auto* store = dynamic_cast<const EBookmarkStoreError*>(&error)) {
    return StoreMessage(store->WhatIsWrong());
  }
  if (const auto* folder = dynamic_cast<const ENoSuchFolder*>(&error))
    return FolderMessage(*folder);
  // The rejected path is quoted and marked as UTF-8 text, as in FolderMessage.
  if (dynamic_cast<const EFolderPathError*>(&error)) {
    return UserMessage{kBadFolderPath, kBadFolderPathBrief, Quoted(error.Argument()), "", true};
  }
  // No general text is put in for an unknown class, so the caller has to handle an empty result.
  return std::nullopt;
}

std::optional<UserMessage> MessageForOutcome(ReduceOutcome outcome) {
  if (outcome == ReduceOutcome::kRejected) {
    return UserMessage{kNotExported, kNotExportedBrief, ""};
  }
  return std::nullopt;
}

// Works in one pass from left to right. Arguments are matched by position, not by name, so a
// translation has to keep the two placeholders in the order of the English text.
std::string FillMessage(std::string_view text, std::string_view argument,
                        std::string_view second_argument) {
  std::string out;
  const std::string_view arguments[] = {argument, second_argument};
  // A text of one argument keeps a second "%s" as it is.
  const std::size_t wanted = second_argument.empty() ? 1 : 2;
  // used counts the arguments already put in and is also the index of the next one; from is where
  // the text not yet copied begins.
  std::size_t used = 0;
  std::size_t from = 0;
  // The arguments are put in as they are: a "%s" inside one is not filled in again.
  for (std::size_t i = 0; i + 1 < text.size() && used < wanted; ++i) {
    // Looking one character ahead is within bounds because the loop stops before the last
    // character. A lone "%" at the end is therefore kept, and "%%" is no escape: both signs stay.
    if (text[i] == '%' && (text[i + 1] == 's' || text[i + 1] == 'd')) {
      out += text.substr(from, i - from);
      out += arguments[used++];
      // Both characters of the placeholder are skipped: from moves past them, and the extra
      // increment together with the loop's own does the same for i.
      from = i + 2;
      ++i;
    }
  }
  // Copies the rest, or the whole text when no placeholder was found. In "Cannot open file %s" the
  // placeholder starts at 17, so from becomes 19, the text's length; substr accepts that position
  // and gives an empty piece.
  out += text.substr(from);
  return out;
}

// The span refers to a constant array of static lifetime, so it stays valid for the whole run.
std::span<const char* const> AllMessageIds() { return kAllIds; }

}  // namespace slimmk
