/*
 * Sits between the conversion and another user interface, answering from the command-line options
 * what they settle and forwarding the rest. The open and save dialogs leave their paths in the
 * object, and the error and rejection lines printed later take the file they name from there, so a
 * dialog has to run before its path can appear in a message. Free functions beside the class turn
 * the way a conversion ended into an exit status, match a path against the input files, and move
 * whole exports and pages through open streams.
 */
#include "terminal-posix/batch_ui.h"

#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "app/user_message.h"
#include "classlib/exceptions.h"
#include "platform/files.h"
#include "rewrite/line_list.h"
#include "terminal-posix/messages.h"

namespace slimmk {

// A cancelled dialog leaves input_ as it was, so Input() still falls back to the command line's
// path.
bool BatchUi::Execute(TOpenDialog& dialog) {
  const bool chosen = asker_.Execute(dialog);
  if (chosen) input_ = dialog.FileName;
  return chosen;
}

bool BatchUi::Execute(TSaveDialog& dialog) {
  if (!options_.output) {
    const bool chosen = asker_.Execute(dialog);
    if (chosen) output_ = dialog.FileName;
    return chosen;
  }
  // The path goes into the dialog as well as output_: the caller finds it where a typed one would
  // be, and a later write error can name it.
  dialog.FileName = *options_.output;
  output_ = dialog.FileName;
  return true;
}

// The file the conversion is at: of several, the one being loaded or the first.
const std::string& BatchUi::Input() const {
  // The result refers into conversion_, input_ or options_, so it holds only until that string
  // changes.
  if (conversion_ && !conversion_->path.empty()) return conversion_->path;
  return input_.empty() ? options_.path : input_;
}

void BatchUi::Tell(const std::string& file, const std::string& reason) {
  std::fprintf(messages_, "%s: %s: %s\n", kProgramName, file.c_str(), reason.c_str());
  std::fflush(messages_);
}

void BatchUi::ShowErrorBox(const Exception& error) {
  // A folder the exports lack is the command line's, not a file's.
  const bool folder = dynamic_cast<const ENoSuchFolder*>(&error) != nullptr;
  // Set before the batch test below, so no_such_folder() is also true when the error is then shown
  // by asker_.
  if (folder) no_such_folder_ = true;
  if (!options_.Batch()) return asker_.ShowErrorBox(error);
  if (folder) {
    std::fprintf(messages_, "%s: %s\n", kProgramName, ErrorReason(error).c_str());
    std::fflush(messages_);
    return;
  }
  const std::string& input = Input();
  std::string file = input == kStandardStreamName ? Tr(N_("standard input")) : input;
  // The error's own argument is more exact than Input() here. A failed write blames the output
  // instead, and while no output is known the input's name stays.
  if (dynamic_cast<const EFOpenError*>(&error) || dynamic_cast<const EFCreateError*>(&error)) {
    file = error.Argument();
  } else if (dynamic_cast<const EWriteError*>(&error) && !output_.empty()) {
    file = output_ == kStandardOutputName ? Tr(N_("standard output")) : output_;
  }
  Tell(file, ErrorReason(error, conversion_ ? conversion_->lines_loaded : -1));
}

BoxResult BatchUi::ShowMessageBox(const MessageBoxRequest& request) {
  // BatchExitStatus prints nothing for kRejected, so without this line a batch run would fail
  // without a word.
  if (request.question == BoxQuestion::kNotExported && options_.Batch()) {
    const std::string& input = Input();
    Tell(input == kStandardStreamName ? Tr(N_("standard input")) : input,
         Tr(MessageForOutcome(ReduceOutcome::kRejected)->brief));
    return BoxResult::kOk;
  }
  // The option has three states: unset passes the question on, true answers Yes, and false answers
  // No without asking.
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
  return path + ": " + Tr(N_("no file matches"));
}

}  // namespace

ExportFiles::ExportFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    struct stat st;
    // A path that cannot be examined adds no identity, so Holds() stays false for it even if the
    // file appears later.
    if (stat(path.c_str(), &st) == 0) identities_.emplace_back(st.st_dev, st.st_ino);
  }
}

bool ExportFiles::Holds(const std::string& path) const {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  // Both halves are compared because an inode number is unique only within its device.
  for (const auto& [device, inode] : identities_) {
    if (device == st.st_dev && inode == st.st_ino) return true;
  }
  return false;
}

int BatchExitStatus(ReduceOutcome outcome, const std::string& program_name, const std::string& path,
                    std::FILE* messages) {
  switch (outcome) {
    case ReduceOutcome::kSaved:
      return kExitSuccess;
    case ReduceOutcome::kOpenCancelled:
      Tell(messages, program_name, Tr(N_("no file was chosen")));
      return kExitNoInput;
    case ReduceOutcome::kNoSuchFile:
      Tell(messages, program_name, WhyNotAFile(path));
      return kExitNoInput;
    case ReduceOutcome::kRejected:
      // The rejection box has said it already, in one line.
      return kExitRejected;
    case ReduceOutcome::kSaveDeclined:
    case ReduceOutcome::kSaveCancelled:
      Tell(messages, program_name, Tr(N_("the page was not saved")));
      return kExitNotSaved;
  }
  // Reached only by a value that the switch does not list.
  return kExitError;
}

std::string ReadAllInput(std::FILE* in) {
  std::string bytes;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, n);
  // fread gives 0 at the end of the input and on an error alike; ferror tells them apart, so a
  // partial export is never returned as whole.
  if (std::ferror(in)) throw EReadError();
  return bytes;
}

void WritePage(const TStringList& document, std::FILE* out) {
  LinePage page(document);
  WritePageToStream(out, page);
}

}  // namespace slimmk
