// The module the web page's worker runs: the export's bytes are put into a buffer that the
// module hands out, the conversion runs over them, and the page's pieces, the progress and the
// summary go back to the worker's script (web/slimmk.js) through the functions it provides.
#include <emscripten.h>

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory.h"
#include "platform/text_encoding.h"
#include "web/page_conversion.h"

namespace slimmk {
namespace {

// The exports read so far, in the order they were chosen; the choice made among their folders.
std::vector<BigBuffer> g_exports;
std::optional<ChoiceOptions> g_choice;

// clang-format off
// Addresses and sizes come to the script as signed 32-bit numbers: past 2 GB of memory they
// would be negative, so each is taken unsigned (>>> 0) before it is used.
EM_JS(void, TellProgress, (int step), { Module["onStep"](step); });
EM_JS(void, TellPiece, (const char* data, size_t size), {
  Module["onPiece"](data >>> 0, size >>> 0);
});
// The core's own messages are Shift-JIS, like the program's other texts. The message id is the
// catalog's English text (ASCII), which the page puts into its language; its argument (a path
// or a number) is UTF-8. Addresses are taken unsigned: past 2 GB of heap they are negative.
EM_JS(void, TellSummary, (int classic, double folders, double links, double duplicates_left_out,
                          double folders_joined, int export_index, const char* charset,
                          const char* message, size_t message_size, const char* message_id,
                          const char* message_argument), {
  charset >>>= 0;
  message >>>= 0;
  message_size >>>= 0;
  message_id >>>= 0;
  message_argument >>>= 0;
  Module["onSummary"]({
    classic: classic != 0,
    folders: folders,
    links: links,
    duplicatesLeftOut: duplicates_left_out,
    foldersJoined: folders_joined,
    exportIndex: export_index,
    charset: UTF8ToString(charset),
    message: new TextDecoder("shift_jis").decode(HEAPU8.slice(message, message + message_size)),
    messageId: UTF8ToString(message_id),
    messageArgument: UTF8ToString(message_argument)
  });
});
// One folder of the exports' folder list: its PATH (UTF-8), its depth, its own links and all.
EM_JS(void, TellFolder, (const char* path, size_t path_size, double depth, double own_links,
                         double links), {
  path >>>= 0;
  path_size >>>= 0;
  Module["onFolder"]({
    path: new TextDecoder("utf-8").decode(HEAPU8.slice(path, path + path_size)),
    depth: depth,
    ownLinks: own_links,
    links: links
  });
});
// clang-format on

void TellSummaryOf(const WebSummary& summary, const std::string& message) {
  TellSummary(summary.classic ? 1 : 0, static_cast<double>(summary.folders),
              static_cast<double>(summary.links), static_cast<double>(summary.duplicates_left_out),
              static_cast<double>(summary.folders_joined), static_cast<int>(summary.export_index),
              summary.charset.c_str(), message.data(), message.size(), summary.message_id.c_str(),
              summary.message_argument.c_str());
}

// The page's pieces are many and small (a line or a few): they are gathered here into blocks,
// so that the script is called once a block rather than once a piece.
class ModuleSink : public WebConversionSink {
 public:
  ModuleSink() { block_.reserve(kBlock); }
  void Progress(Step step) override { TellProgress(static_cast<int>(step)); }
  void PagePiece(std::string_view bytes) override {
    if (block_.size() + bytes.size() > kBlock) Flush();
    if (bytes.size() >= kBlock) {
      TellPiece(bytes.data(), bytes.size());
    } else {
      block_.append(bytes);
    }
  }
  // Hands over what is gathered; the page is whole once the conversion has returned and this
  // has been called.
  void Flush() {
    if (block_.empty()) return;
    TellPiece(block_.data(), block_.size());
    block_.clear();
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{8} << 20;
  std::string block_;
};

}  // namespace
}  // namespace slimmk

extern "C" {

// Room for the next export's `size` bytes, after those of the exports before it; null when
// memory cannot hold them.
EMSCRIPTEN_KEEPALIVE char* slimmk_export_buffer(double size) {
  using slimmk::BigBuffer;
  // A file larger than the module's address space (a double holds sizes past 4 GB).
  if (!(size >= 0 && size < static_cast<double>(SIZE_MAX))) return nullptr;
  try {
    BigBuffer buffer(static_cast<std::size_t>(size));
    buffer.set_size(static_cast<std::size_t>(size));
    slimmk::g_exports.push_back(std::move(buffer));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return slimmk::g_exports.back().data();
}

// Begins a choice among the exports' folders, as --no-duplicates (`no_duplicates`) and the
// --folder and --exclude that slimmk_choose_folder adds make it.
EMSCRIPTEN_KEEPALIVE void slimmk_choose(int no_duplicates) {
  slimmk::g_choice = slimmk::ChoiceOptions();
  slimmk::g_choice->no_duplicates = no_duplicates != 0;
}

// Adds a --folder PATH (`exclude` 0) or an --exclude PATH to the choice begun; `path` is UTF-8.
EMSCRIPTEN_KEEPALIVE void slimmk_choose_folder(int exclude, const char* path, size_t size) {
  if (!slimmk::g_choice) return;
  (exclude ? slimmk::g_choice->excludes : slimmk::g_choice->folders).emplace_back(path, size);
}

// Converts the exports in the buffers (which it gives back), as the choice, if any, chooses,
// and returns the outcome; the summary is told before the return.
// `japanese`: the page speaks Japanese, and a page of another layout than the classic one is
// titled お気に入り; else "Favorites", as the terminal program in an English locale titles it.
EMSCRIPTEN_KEEPALIVE int slimmk_convert(int open_in_new_window, int japanese) {
  slimmk::ModuleSink sink;
  slimmk::WebSummary summary;
  std::string message;
  const slimmk::WebOutcome outcome = slimmk::ConvertForPage(
      std::exchange(slimmk::g_exports, {}), std::exchange(slimmk::g_choice, std::nullopt),
      open_in_new_window != 0, japanese != 0, sink, &summary, &message);
  sink.Flush();
  slimmk::TellSummaryOf(summary, message);
  return static_cast<int>(outcome);
}

// Tells the exports' folders, one by one, then the summary, and returns the outcome; gives the
// buffers back. `japanese`: a browser's roots are named in Japanese.
EMSCRIPTEN_KEEPALIVE int slimmk_list_folders(int japanese) {
  std::vector<slimmk::FolderListEntry> folders;
  slimmk::WebSummary summary;
  std::string message;
  const slimmk::WebOutcome outcome = slimmk::ListFoldersForPage(
      std::exchange(slimmk::g_exports, {}), japanese != 0, &folders, &summary, &message);
  for (const slimmk::FolderListEntry& folder : folders) {
    slimmk::TellFolder(folder.path.data(), folder.path.size(), static_cast<double>(folder.depth),
                       static_cast<double>(folder.own_links), static_cast<double>(folder.links));
  }
  slimmk::TellSummaryOf(summary, message);
  return static_cast<int>(outcome);
}

// The bytes of one character in Shift-JIS (0) or EUC-JP (1), written to `out` (4 bytes); their
// count, 0 where the encoding lacks it. For the test that holds the module's encoders against
// the system converter of the terminal program.
EMSCRIPTEN_KEEPALIVE int slimmk_encode_character(int code_point, int euc_jp, char* out) {
  const std::string bytes = slimmk::EncodeCharacter(
      static_cast<char32_t>(code_point),
      euc_jp ? slimmk::JapaneseEncoding::kEucJp : slimmk::JapaneseEncoding::kShiftJis);
  bytes.copy(out, 4);
  return static_cast<int>(bytes.size());
}

}  // extern "C"
