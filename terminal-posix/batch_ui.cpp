#include "terminal-posix/batch_ui.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "classlib/exceptions.h"
#include "rewrite/line_list.h"

namespace slimmk {

bool BatchUi::Execute(TOpenDialog& dialog) { return asker_.Execute(dialog); }

bool BatchUi::Execute(TSaveDialog& dialog) {
  if (!options_.output) return asker_.Execute(dialog);
  dialog.FileName = *options_.output;
  return true;
}

BoxResult BatchUi::ShowMessageBox(const MessageBoxRequest& request) {
  if (request.question == BoxQuestion::kNewWindow && options_.open_in_new_window) {
    return *options_.open_in_new_window ? BoxResult::kYes : BoxResult::kNo;
  }
  if (request.question == BoxQuestion::kSave && options_.output) return BoxResult::kYes;
  return asker_.ShowMessageBox(request);
}

namespace {

void Tell(std::FILE* messages, const std::string& program_name, const std::string& what) {
  std::fprintf(messages, "%s: %s\n", program_name.c_str(), what.c_str());
  std::fflush(messages);
}

// Why the existence check failed, in the system's own words.
std::string WhyNotAFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return path + ": " + strerror(errno);
  if (S_ISDIR(st.st_mode)) return path + ": " + strerror(EISDIR);
  return path + ": no file matches";
}

}  // namespace

int BatchExitStatus(ReduceOutcome outcome, const std::string& program_name, const std::string& path,
                    std::FILE* messages) {
  switch (outcome) {
    case ReduceOutcome::kSaved:
      return kExitSuccess;
    case ReduceOutcome::kOpenCancelled:
      Tell(messages, program_name, "no file was chosen");
      return kExitNoInput;
    case ReduceOutcome::kNoSuchFile:
      Tell(messages, program_name, WhyNotAFile(path));
      return kExitNoInput;
    case ReduceOutcome::kRejected:
      // The rejection box has said it already, in one line.
      return kExitRejected;
    case ReduceOutcome::kSaveDeclined:
    case ReduceOutcome::kSaveCancelled:
      Tell(messages, program_name, "the page was not saved");
      return kExitNotSaved;
  }
  return kExitError;
}

std::string ReadAllInput(std::FILE* in) {
  std::string bytes;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, n);
  if (std::ferror(in)) throw EReadError();
  return bytes;
}

void WritePage(const TStringList& document, std::FILE* out) {
  const std::string text = document.Text();
  if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0 ||
      std::ferror(out)) {
    throw EWriteError();
  }
}

}  // namespace slimmk
