#include "terminal-posix/messages.h"

#include <libintl.h>
#include <string.h>
#include <sys/stat.h>

#include "classlib/exceptions.h"

#include "platform/path.h"
#include "platform/program_file.h"
#include "terminal-posix/console_text.h"

namespace slimmk {

namespace {

bool HasCatalogs(const std::string& dir) {
  struct stat st;
  return stat((dir + "/ja/LC_MESSAGES/" + kTextDomain + ".mo").c_str(), &st) == 0;
}

}  // namespace

void SetUpMessages() {
  std::string dir = SLIMMK_LOCALE_DIR;
  const std::string program_dir(FolderPart(OwnModulePath(), kPosixPaths));
  if (!program_dir.empty()) {
    // A build folder, or an installed tree moved elsewhere (a staging folder, a package).
    for (const std::string& candidate : {program_dir + "locale", program_dir + "../share/locale"}) {
      if (HasCatalogs(candidate)) {
        dir = candidate;
        break;
      }
    }
  }
  bindtextdomain(kTextDomain, dir.c_str());
}

const char* Tr(const char* english) { return dgettext(kTextDomain, english); }

std::string FillIn(const std::string& text, const std::string& argument) {
  const std::string::size_type hole = text.find("%s");
  if (hole == std::string::npos) return text;
  return text.substr(0, hole) + argument + text.substr(hole + 2);
}

}  // namespace slimmk

namespace slimmk {

namespace {

// What is wrong with a browser's own store, as a sentence and as a reason after the file's name.
struct StoreTexts {
  const char* text;
  const char* reason;
};

StoreTexts StoreErrorTexts(EBookmarkStoreError::Reason reason) {
  using Reason = EBookmarkStoreError::Reason;
  switch (reason) {
    case Reason::kCutShort:
      return {N_("The bookmark file ends before its last entry"),
              N_("the bookmark file ends before its last entry")};
    case Reason::kWrongShape:
      return {N_("The file is not a browser's bookmark file of a shape this program knows"),
              N_("not a browser's bookmark file of a shape this program knows")};
    case Reason::kTooDeep:
      return {N_("The bookmark file nests its folders too deep"),
              N_("the bookmark file nests its folders too deep")};
    case Reason::kCorruptCompressed:
      return {N_("The compressed bookmark backup is damaged"),
              N_("the compressed bookmark backup is damaged")};
    case Reason::kNotDatabase:
      return {N_("The file is not a Firefox bookmark database"),
              N_("not a Firefox bookmark database")};
    case Reason::kDatabaseLocked:
      return {N_("Firefox's bookmark database is locked and cannot be read"),
              N_("the bookmark database is locked")};
    case Reason::kUnknownSchema:
      return {N_("Firefox's bookmark database is of a version this program cannot read"),
              N_("a bookmark database of a version this program cannot read")};
    case Reason::kCompressedUnreadable:
      return {N_("This build cannot read Firefox's compressed backups (.jsonlz4)"),
              N_("this build cannot read Firefox's compressed backups (.jsonlz4)")};
    case Reason::kDatabaseUnreadable:
      return {N_("This build cannot read Firefox's places.sqlite"),
              N_("this build cannot read Firefox's places.sqlite")};
  }
  return {N_("The file is not a browser's bookmark file of a shape this program knows"),
          N_("not a browser's bookmark file of a shape this program knows")};
}

}  // namespace

const char* ErrorText(const Exception& error, std::ptrdiff_t lines_loaded) {
  if (dynamic_cast<const EFOpenError*>(&error)) return N_("Cannot open file %s");
  if (dynamic_cast<const EFCreateError*>(&error)) return N_("Cannot create file %s");
  if (dynamic_cast<const EWriteError*>(&error)) return N_("Error writing the stream");
  if (dynamic_cast<const EReadError*>(&error)) return N_("Error reading the stream");
  if (dynamic_cast<const EOutOfMemory*>(&error)) return N_("Out of memory");
  if (const auto* store = dynamic_cast<const EBookmarkStoreError*>(&error)) {
    return StoreErrorTexts(store->WhatIsWrong()).text;
  }
  // The conversion reads the first lines of the file without asking how many there are.
  if (const auto* index = dynamic_cast<const EStringListError*>(&error)) {
    if (lines_loaded > 0) {
      return N_("The file has too few lines for an exported favorites file (%s of at least 6)");
    }
    return lines_loaded == 0 || index->Index() == 0
               ? N_("The file is empty")
               : N_("The file has too few lines for an exported favorites file");
  }
  return nullptr;
}

std::string ErrorArgument(const Exception& error, std::ptrdiff_t lines_loaded) {
  if (dynamic_cast<const EStringListError*>(&error) && lines_loaded > 0) {
    return std::to_string(lines_loaded);
  }
  return error.Argument();
}

std::string ErrorReason(const Exception& error, std::ptrdiff_t lines_loaded) {
  if (error.SystemError() != 0) return strerror(error.SystemError());
  if (dynamic_cast<const EFOpenError*>(&error)) return Tr(N_("cannot open the file"));
  if (dynamic_cast<const EFCreateError*>(&error)) return Tr(N_("cannot create the file"));
  if (dynamic_cast<const EWriteError*>(&error)) return Tr(N_("write error"));
  if (dynamic_cast<const EReadError*>(&error)) return Tr(N_("read error"));
  if (dynamic_cast<const EOutOfMemory*>(&error)) return Tr(N_("memory exhausted"));
  if (const auto* store = dynamic_cast<const EBookmarkStoreError*>(&error)) {
    return Tr(StoreErrorTexts(store->WhatIsWrong()).reason);
  }
  if (const auto* index = dynamic_cast<const EStringListError*>(&error)) {
    if (lines_loaded > 0) {
      std::string text = Tr(N_("too few lines for an exported favorites file (%s of at least 6)"));
      text.replace(text.find("%s"), 2, std::to_string(lines_loaded));
      return text;
    }
    return Tr(lines_loaded == 0 || index->Index() == 0
                  ? N_("the file is empty")
                  : N_("too few lines for an exported favorites file"));
  }
  return ToConsoleText(error.Message());
}

}  // namespace slimmk
