// What one conversion did, handed back to the front end that ran it: how it ended, which rules
// made the page and in which encodings, what the page holds and what was left out on the way.
// Every front end tells the user from it, rather than from the page or from its own guesses.
#ifndef SLIMMK_APP_CONVERSION_RESULT_H_
#define SLIMMK_APP_CONVERSION_RESULT_H_

#include <cstddef>
#include <string>

namespace slimmk {

// How a conversion ended, for a front end that must tell a caller whether anything was written.
enum class ReduceOutcome {
  kOpenCancelled,
  kNoSuchFile,  // also a directory, or a name typed into the open dialog for no file
  kRejected,    // not an exported favorites file; the rejection box has been shown
  kSaveDeclined,
  kSaveCancelled,
  kSaved,
};

struct ConversionResult {
  ReduceOutcome outcome = ReduceOutcome::kOpenCancelled;
  // The export's path as chosen (the argument, or the open dialog's file); empty until chosen.
  std::string path;
  // Lines of the export as loaded (decoded, NULs left out where they are); -1 until loaded.
  std::ptrdiff_t lines_loaded = -1;
  // NUL bytes left out of an export that was read on past them.
  std::size_t nul_bytes_left_out = 0;
  // Entries of the export that show nothing and so make nothing on a tidy page: links with
  // neither an address nor a name, descriptions without text.
  std::size_t entries_left_out = 0;
  // Made by the classic line rules; otherwise by the tidy page writer.
  bool classic = false;
  // The export's encoding, by the name a page declares it with: "UTF-16LE", "UTF-16BE" and
  // "ISO-2022-JP" for the exports that are decoded as they are loaded; "Shift_JIS" for an export
  // in the classic layout; for any other, the charset the tidy page found for it. Empty where
  // the classic rules were forced (--classic): the export's layout is not looked at then.
  std::string export_charset;
  // The page's encoding: the charset its META line declares, or "Shift_JIS" for a classic page,
  // which declares none (empty where export_charset is).
  std::string page_charset;
  // The folder headings and links the page holds, counted as they are written.
  std::size_t folders = 0;
  std::size_t links = 0;
  // What leaving out duplicates did: the links left out for an address that came before, the
  // folders joined into an earlier one of the same name.
  std::size_t duplicates_left_out = 0;
  std::size_t folders_joined = 0;
};

}  // namespace slimmk

#endif  // SLIMMK_APP_CONVERSION_RESULT_H_
